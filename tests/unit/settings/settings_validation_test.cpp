/*
 * Runs validate_settings over the defaults with one change each and checks the first rule that
 * breaks. Shortcuts must parse, include Ctrl, Alt or Win (Super counts), and stay distinct even
 * when written in another modifier order. Language must be empty or two letters ("EN" and "eng"
 * fail). Opacity must lie within 0.3 to 1.0 and text size within 0.8 to 1.5, both inclusive, with
 * NaN rejected. Custom instructions are counted in characters, up to 1500. The API URL needs a
 * lower-case https scheme, with http allowed only for localhost and loopback.
 */
#include <gtest/gtest.h>

#include <functional>

#include "settings/validation.h"

using namespace orvane::settings;

TEST(SettingsValidation, FirstBrokenRuleGivesItsMessage) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    const char* message;  // nullptr: valid
  };
  // 1500 two-byte characters make 3000 bytes. The string is accepted, and one more "x" (1501
  // characters) is rejected, so the limit counts characters, not bytes.
  std::string exactly_1500;
  for (int i = 0; i < 1500; ++i) exactly_1500 += "é";
  std::vector<Case> cases = {
      {"defaults", [](Settings&) {}, nullptr},
      {"empty combination", [](Settings& s) { s.shortcuts.toggleMain = ""; },
       "Shortcut '' for toggleMain is not a valid key combination"},
      {"unknown key", [](Settings& s) { s.shortcuts.answerNow = "Ctrl+Banana"; },
       "Shortcut 'Ctrl+Banana' for answerNow is not a valid key combination"},
      {"shift alone", [](Settings& s) { s.shortcuts.endSession = "Shift+F9"; },
       "Shortcut 'Shift+F9' for endSession needs Ctrl, Alt or Win so it doesn't capture normal typing"},
      {"no modifier", [](Settings& s) { s.shortcuts.endSession = "F9"; },
       "Shortcut 'F9' for endSession needs Ctrl, Alt or Win so it doesn't capture normal typing"},
      {"win counts", [](Settings& s) { s.shortcuts.endSession = "Super+F9"; }, nullptr},
      {"duplicate written differently", [](Settings& s) { s.shortcuts.toggleMain = "Shift+Ctrl+V"; },
       "Shortcut 'Shift+Ctrl+V' is assigned to more than one action"},
      {"language upper case", [](Settings& s) { s.transcription.language = "EN"; },
       "Language must be a two-letter code such as en, or empty to detect it."},
      {"language three letters", [](Settings& s) { s.transcription.language = "eng"; },
       "Language must be a two-letter code such as en, or empty to detect it."},
      {"language empty", [](Settings& s) { s.transcription.language = ""; }, nullptr},
      {"opacity low edge", [](Settings& s) { s.copilot.opacity = 0.3f; }, nullptr},
      {"opacity high edge", [](Settings& s) { s.copilot.opacity = 1.0f; }, nullptr},
      {"opacity below", [](Settings& s) { s.copilot.opacity = 0.29f; }, "Panel opacity must be between 30% and 100%."},
      {"opacity NaN", [](Settings& s) { s.copilot.opacity = std::nanf(""); },
       "Panel opacity must be between 30% and 100%."},
      {"text size edges", [](Settings& s) { s.copilot.fontScale = 1.5f; }, nullptr},
      {"text size low edge", [](Settings& s) { s.copilot.fontScale = 0.8f; }, nullptr},
      {"text size above", [](Settings& s) { s.copilot.fontScale = 1.51f; }, "Text size must be between 80% and 150%."},
      {"instructions 1500 multi-byte", [&](Settings& s) { s.customInstructions = exactly_1500; }, nullptr},
      {"instructions 1501", [&](Settings& s) { s.customInstructions = exactly_1500 + "x"; },
       "Custom instructions can be up to 1500 characters."},
      {"https with slash", [](Settings& s) { s.apiBaseUrl = "https://example.com/"; }, nullptr},
      {"localhost with port", [](Settings& s) { s.apiBaseUrl = "http://localhost:8080"; }, nullptr},
      {"loopback address", [](Settings& s) { s.apiBaseUrl = "  http://127.0.0.1:9/  "; }, nullptr},
      {"plain http elsewhere", [](Settings& s) { s.apiBaseUrl = "http://example.com"; },
       "API URL must use https:// (http:// is only allowed for localhost)"},
      {"upper-case scheme", [](Settings& s) { s.apiBaseUrl = "HTTPS://example.com"; },
       "API URL must use https:// (http:// is only allowed for localhost)"},
      {"order: shortcut before opacity",
       [](Settings& s) {
         // Both opacity and the shortcut are broken, and the shortcut message is expected, so
         // shortcut rules are checked before the opacity range.
         s.copilot.opacity = 2;
         s.shortcuts.toggleCopilot = "V";
       },
       "Shortcut 'V' for toggleCopilot needs Ctrl, Alt or Win so it doesn't capture normal typing"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    c.change(s);
    auto result = validate_settings(s);
    // ASSERT_FALSE on an unexpected success ends the whole test, not just this case. SCOPED_TRACE
    // names the case that stopped it.
    if (c.message) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message(), c.message);
    } else {
      // The streamed error() is evaluated only when the expectation fails, that is, only when
      // result actually holds an error.
      EXPECT_TRUE(result) << result.error().message();
    }
  }
}
