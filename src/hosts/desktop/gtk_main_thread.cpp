#include "hosts/desktop/gtk_main_thread.h"

#include <glib.h>

namespace orvane::desktop {

void GtkMainThread::post(Task task) {
  // Always queued, also from the main thread itself: a caller never re-enters its own work.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace orvane::desktop
