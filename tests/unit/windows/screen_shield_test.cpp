/*
 * Checks how ScreenShield turns a Windows build number and the affinity Windows reads back into a
 * status and a user-facing detail. A parameterised table drives both windows through apply in
 * start-up order and compares the merged last() result. Separate tests pin down the build
 * threshold for requesting exclusion, which outcome survives a merge, the JSON form, the taskbar
 * and on-top hints, and the real platform factory.
 */
#include <gtest/gtest.h>

#include "windows/screen_shield.h"
#include "core/logging.h"
#include "unit/windows/fake_windows.h"

using namespace orvane;
using app::ShieldStatus;

namespace {

// The "{}" marks where old_windows inserts an optional build suffix.
const char* kOldWindows =
    "This Windows version{} can't hide windows from capture without showing a black box, so Orvane stays "
    "visible in screen shares. Update to Windows 10 version 2004 or later, or share a single window instead of "
    "the entire screen.";

std::string old_windows(const std::string& suffix) {
  std::string text = kOldWindows;
  // Replaces the first "{}". For example, " (build 18363)" gives "This Windows version (build
  // 18363) can't …", while "" closes the gap to "This Windows version can't …".
  return text.replace(text.find("{}"), 2, suffix);
}

// One row of the table: the build the fake reports, per-window read-back overrides (nullopt means
// Windows reports what was requested), an optional refusal for every set_affinity, and the
// expected merged status and detail.
struct Case {
  const char* name;
  std::optional<std::uint32_t> build;
  std::optional<std::uint32_t> main_read_back;
  std::optional<std::uint32_t> copilot_read_back;
  std::optional<std::string> refuse;
  ShieldStatus status;
  std::string detail;
};

class ShieldOutcomes : public ::testing::TestWithParam<Case> {};

// Both windows, main first, as at start-up: the slot ends with the worse of the two outcomes.
TEST_P(ShieldOutcomes, RecordsTheWorstOutcomeOfBothWindows) {
  const Case& c = GetParam();
  test::FakeWindows windows;
  test::FakeAffinity affinity;
  affinity.build = c.build;
  affinity.refuse = c.refuse;
  if (c.main_read_back) affinity.read_back["main"] = *c.main_read_back;
  if (c.copilot_read_back) affinity.read_back["copilot"] = *c.copilot_read_back;
  app::ScreenShield shield(affinity);

  // The third argument switches the shield on, and the fourth decides whether the window is kept
  // on top, as the hint tests below show.
  shield.apply(windows, "main", true, false);
  shield.apply(windows, "copilot", true, true);

  auto last = shield.last();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->status, c.status);
  EXPECT_EQ(last->detail, c.detail);
  EXPECT_EQ(last->build, c.build);
}

// Traced rows: at 19045, main reads back the requested 0x11 (Protected) while copilot reads 0x1
// (Partial), and Partial replaces Protected. When main reads back 0x0 it is Unavailable, and
// copilot's Protected result does not replace that. A refusal puts Windows' text in the detail.
// 18363 is below 19041, so 0x0 is requested and the old-build message names the build. With no
// build known, the suffix is empty. Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(
    WindowsBuilds, ShieldOutcomes,
    ::testing::Values(
        Case{"Build19045BothExcluded", 19045, std::nullopt, std::nullopt, std::nullopt, ShieldStatus::Protected,
             "Hidden from screen shares and recordings that use Windows capture (Google Meet, Zoom, Teams, OBS, "
             "Snipping Tool). Apps using older capture methods may still show Orvane."},
        Case{"MainExcludedCopilotMonitorOnly", 19045, 0x11, 0x1, std::nullopt, ShieldStatus::Partial,
             "Windows applied only the older protection mode: Orvane may appear as a black box in screen shares."},
        Case{"ReadBackOfNothing", 19045, 0x0, std::nullopt, std::nullopt, ShieldStatus::Unavailable,
             "Windows did not apply capture protection (display affinity 0x0). Orvane is visible in screen "
             "shares."},
        Case{"Refused", 22631, std::nullopt, std::nullopt, "Access is denied.", ShieldStatus::Unavailable,
             "Windows refused capture protection (Access is denied.). Orvane is visible in screen shares."},
        Case{"Build18363", 18363, std::nullopt, std::nullopt, std::nullopt, ShieldStatus::Unavailable,
             old_windows(" (build 18363)")},
        Case{"BuildUnknown", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ShieldStatus::Unavailable,
             old_windows("")}),
    [](const auto& info) { return info.param.name; });

TEST(ScreenShield, AsksForExclusionOnlyOnBuildsThatSupportIt) {
  // 19041 is the lowest build that gets 0x11; an unknown build, or a shield switched off, gets
  // 0x0.
  EXPECT_EQ(app::requested_affinity(true, 19041), 0x11u);
  EXPECT_EQ(app::requested_affinity(true, 19040), 0x0u);
  EXPECT_EQ(app::requested_affinity(true, std::nullopt), 0x0u);
  EXPECT_EQ(app::requested_affinity(false, 22631), 0x0u);

  test::FakeWindows windows;
  test::FakeAffinity affinity;
  affinity.build = 18363;
  app::ScreenShield shield(affinity);
  shield.apply(windows, "main", true, false);
  EXPECT_EQ(affinity.requested["main"], 0x0u);  // an old build gets no protection rather than a black box
}

TEST(ScreenShield, MergeKeepsTheWorseResultAndTakesEqualOnes) {
  using S = ShieldStatus;
  // stored, incoming, replaced
  struct Row {
    S stored, incoming;
    bool replaced;
  };
  // Partial replaces Protected, and one Partial replaces another. A Partial does not replace
  // Unavailable, and Protected does not replace Partial. Disabled replaces Protected but is not
  // replaced by it.
  for (auto [stored, incoming, replaced] : std::vector<Row>{{S::Protected, S::Partial, true},
                                                            {S::Partial, S::Protected, false},
                                                            {S::Unavailable, S::Partial, false},
                                                            {S::Disabled, S::Protected, false},
                                                            {S::Protected, S::Disabled, true},
                                                            {S::Partial, S::Partial, true}})
    EXPECT_EQ(app::replaces(stored, incoming), replaced)
        << app::status_name(stored) << " <- " << app::status_name(incoming);
}

TEST(ScreenShield, SwitchedOffIsDisabledAndStatusJsonCarriesTheBuild) {
  test::FakeWindows windows;
  test::FakeAffinity affinity;
  affinity.build = 19045;
  app::ScreenShield shield(affinity);
  // Switched off, apply still calls set_affinity, with 0x0, and reports Disabled.
  auto result = shield.apply(windows, "copilot", false, true);
  EXPECT_FALSE(shield.enabled());
  EXPECT_EQ(result.status, ShieldStatus::Disabled);
  EXPECT_EQ(affinity.requested["copilot"], 0x0u);
  EXPECT_EQ(app::to_json(result),
            (Json{{"state", "disabled"},
                  {"detail", "Screen Shield is off: Orvane is visible in screen shares and recordings."},
                  {"windowsBuild", 19045}}));
  // A fake that reports no mechanism and no build, so windowsBuild comes out as JSON null.
  test::FakeAffinity linux_like;
  linux_like.unsupported = "No capture exclusion here.";
  app::ScreenShield other(linux_like);
  EXPECT_EQ(app::to_json(other.apply(windows, "main", true, false))["windowsBuild"], nullptr);
}

TEST(ScreenShield, AppliesTaskbarAndBandHintsAndLogsTheReadBack) {
  test::FakeWindows windows;
  // Main starts on top so the test proves apply clears on_top when the fourth argument is false.
  windows.windows["main"].on_top = true;
  test::FakeAffinity affinity;
  affinity.build = 19045;
  app::ScreenShield shield(affinity);
  log::Capture capture;

  shield.apply(windows, "main", true, false);
  shield.apply(windows, "copilot", true, true);

  EXPECT_FALSE(windows.windows["main"].skip_taskbar);
  EXPECT_FALSE(windows.windows["main"].on_top);
  EXPECT_TRUE(windows.windows["copilot"].skip_taskbar);
  EXPECT_TRUE(windows.windows["copilot"].on_top);
  // The read-back is logged per window at Info in the app category, with the requested and applied
  // values in hex.
  EXPECT_TRUE(
      capture.contains(log::Level::Info, log::kApp, "Display affinity on copilot: requested 0x11, applied 0x11"));
}

TEST(ScreenShield, CopilotWithoutKeepAbovePreferenceIsNotForcedOnTop) {
  test::FakeWindows windows;
  windows.windows["copilot"].on_top = true;
  test::FakeAffinity affinity;
  app::ScreenShield shield(affinity);
  shield.apply(windows, "copilot", true, false);
  EXPECT_FALSE(windows.windows["copilot"].on_top);
}

TEST(ScreenShield, DesktopWithoutCaptureExclusionIsUnavailableWithItsReason) {
  test::FakeWindows windows;
  // Uses the real factory; the test expects the host to report no capture exclusion, so the detail
  // is the generic desktop sentence and no build is recorded.
  auto affinity = platform::make_capture_affinity();
  app::ScreenShield shield(*affinity);
  shield.apply(windows, "main", true, false);
  shield.apply(windows, "copilot", true, true);
  auto last = shield.last();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->status, ShieldStatus::Unavailable);
  EXPECT_EQ(last->detail,
            "This desktop can't hide windows from screen capture, so Orvane stays visible in screen shares. Share a "
            "single window instead of the entire screen.");
  EXPECT_FALSE(last->build);
  EXPECT_TRUE(windows.windows["copilot"].skip_taskbar);  // the hints still apply
}

}  // namespace
