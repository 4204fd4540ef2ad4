// The copilot window during a screen capture: out of the picture unless the shield already keeps
// it out, and never left hidden.
#include <gtest/gtest.h>

#include "app/window_wiring.h"
#include "windows/copilot_capture.h"
#include "windows/screen_shield.h"
#include "windows/window_commands.h"
#include "support/command_fixture.h"
#include "unit/windows/fake_windows.h"

namespace orvane {
namespace {

// Calls capture_without_copilot with a capture function that records whether the copilot window
// was hidden while it ran, then reads the window's visibility on the main thread afterwards. A
// visible copilot is hidden for the capture and shown again whether the capture succeeds or fails.
// A copilot that is already hidden stays hidden. A copilot the screen shield protects, on
// kFirstExcludingBuild, is not hidden at all. Window state is set and read through posts to
// main_thread.
class CaptureWindows : public test::CommandFixture {
 protected:
  CaptureWindows() {
    state.windows = &windows;
    state.shield = &shield;
  }
  test::FakeWindows windows;
  test::FakeAffinity affinity;
  app::ScreenShield shield{affinity};
};

TEST_F(CaptureWindows, CopilotIsHiddenForTheCaptureAndShownAgainWhateverItsOutcome) {
  struct Case {
    const char* name;
    bool shield_protects, copilot_visible, capture_fails;
    bool hidden_during, visible_after;
  };
  const std::vector<Case> cases = {
      {"visible, capture succeeds", false, true, false, true, true},
      {"visible, capture fails", false, true, true, true, true},
      {"already hidden", false, false, false, true, false},
      {"shield keeps it out", true, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that an earlier case's protection does not carry over.
    shield.clear();
    if (c.shield_protects) {
      // At this build the shield can keep the window out of captures, so capture_without_copilot
      // leaves it visible.
      affinity.build = app::kFirstExcludingBuild;
      main_thread.post([&] { shield.apply(windows, "copilot", true, false); });
    }
    main_thread.post([&] { windows.windows["copilot"].visible = c.copilot_visible; });
    bool hidden_during = false;
    // The capture function runs while the copilot should be hidden, so it records the visibility
    // at that moment and can fail on request.
    auto captured = app::capture_without_copilot(app::window_pieces(state), [&]() -> Result<std::string> {
      hidden_during = !windows.windows["copilot"].visible;
      if (c.capture_fails) return fail("Screen capture XGetImage failed: BadMatch");
      return std::string("data:image/png;base64,");
    });
    EXPECT_EQ(captured.has_value(), !c.capture_fails);
    EXPECT_EQ(hidden_during, c.hidden_during);
    std::promise<bool> visible;
    // Read on the main thread through a promise, so the read runs after every earlier post.
    main_thread.post([&] { visible.set_value(windows.windows["copilot"].visible); });
    EXPECT_EQ(visible.get_future().get(), c.visible_after);
  }
}

}  // namespace
}  // namespace orvane
