#include "hosts/gtk/gtk_main_thread.h"

#include <glib.h>

namespace orvane::desktop {
namespace {

struct Queued {
  Task task;
  std::shared_ptr<std::atomic<bool>> closed;
};

}  // namespace

void GtkMainThread::post(Task task) {
  if (*closed_) return;
  // Always queued, also from the main thread itself: a caller never re-enters its own work.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* queued = static_cast<Queued*>(data);
        if (!*queued->closed) queued->task();
        return G_SOURCE_REMOVE;
      },
      new Queued{std::move(task), closed_}, [](gpointer data) { delete static_cast<Queued*>(data); });
}

void GtkMainThread::serve_until_done(Task work) {
  std::atomic<bool> done = false;
  std::thread helper([&] {
    work();
    done = true;
    g_main_context_wakeup(nullptr);  // also ends the next iteration if none is waiting yet
  });
  while (!done) g_main_context_iteration(nullptr, TRUE);
  helper.join();
}

void GtkMainThread::close() { *closed_ = true; }

}  // namespace orvane::desktop
