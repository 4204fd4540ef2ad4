// The two GTK windows with their real web views and the embedded page bundle, on the test
// desktop's X display (scripts/test-env). Every command a page sends is recorded and answered
// with an error, which the pages take as "no backend data".
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/gtk/gtk_main_thread.h"
#include "hosts/gtk/web_windows.h"
#include "support/temp_dir.h"

namespace orvane::desktop {
namespace {

using namespace std::chrono_literals;

struct Call {
  std::string window;
  std::string cmd;
};

class GtkWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // GTK and WebKit read the XDG folders: never the real ones.
    static test::TempDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
      setenv(name, home.path().c_str(), 1);
    storage_ = web_storage_folders(home.path());
    prepare_web_storage(storage_, {home.path() / "former", home.path() / "former-cache"});
    has_display_ = std::getenv("DISPLAY") && gtk_init_check(nullptr, nullptr);
  }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run inside scripts/test-env)";
    ASSERT_TRUE(has_display_) << "GTK could not open the display";
    auto record = [this](std::string label, std::string cmd, Json, std::function<void(commands::Reply)> reply) {
      calls_.push_back({label, cmd});
      reply(std::unexpected("No backend in this test."));
    };
    auto created = WebWindows::create(
        main_thread_, storage_,
        {.invoke = record, .close_requested = [](std::string_view) {}, .raise_requested = [] {}, .opener = nullptr});
    ASSERT_TRUE(created) << created.error().message();
    windows_ = std::move(*created);
  }

  void TearDown() override {
    windows_.reset();
    run_for(200ms);  // lets GTK finish destroying the windows
  }

  // Runs the main loop until `done` holds or the time is up.
  template <class Pred>
  bool run_until(Pred done, std::chrono::milliseconds limit = 60s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    guint tick = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
  }

  void run_for(std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    run_until([&] { return std::chrono::steady_clock::now() >= until; }, time + 1s);
  }

  int count(const std::string& window, const std::string& cmd = "") const {
    int n = 0;
    for (const auto& call : calls_) n += call.window == window && (cmd.empty() || call.cmd == cmd);
    return n;
  }

  // A capture source that stopped makes every page read the session again: an event with a
  // visible effect.
  void post_source_failed() { windows_->post_event("pipeline-event", Json{{"kind", "sourceFailed"}}); }

  static inline bool has_display_ = false;
  static inline WebStorageFolders storage_;
  GtkMainThread main_thread_;
  std::unique_ptr<WebWindows> windows_;
  std::vector<Call> calls_;
};

TEST_F(GtkWindows, CopilotPageLoadsWhenFirstShownAndThenTakesCommandsAndEvents) {
  ASSERT_TRUE(run_until([&] { return count("main", "get_settings") > 0; })) << "the main page did not load";
  int main_reads = count("main", "get_session");
  post_source_failed();
  ASSERT_TRUE(run_until([&] { return count("main", "get_session") > main_reads; })) << "main missed the event";
  run_for(500ms);
  EXPECT_EQ(count("copilot"), 0) << "the hidden copilot window loaded its page at start";

  ASSERT_TRUE(windows_->show("copilot"));
  ASSERT_TRUE(run_until([&] { return count("copilot", "get_settings") > 0 && count("copilot", "get_session") > 0; }))
      << "the copilot page did not load when shown";

  int copilot_reads = count("copilot", "get_session");
  post_source_failed();
  EXPECT_TRUE(run_until([&] { return count("copilot", "get_session") > copilot_reads; }))
      << "the copilot page missed an event after it loaded";
}

}  // namespace
}  // namespace orvane::desktop
