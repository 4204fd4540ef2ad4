/*
 * Checks a settings record rule by rule and fails with the first broken rule's sentence. Shortcuts
 * are checked first in their fixed action order, then language, opacity, font scale, custom
 * instructions length and API URL.
 */
#include "settings/validation.h"

#include <fmt/format.h>

#include <vector>

#include "core/text.h"
#include "platform/key_combination.h"

namespace orvane::settings {
namespace {

Status validate_shortcuts(const ShortcutSettings& shortcuts) {
  // Shortcuts are compared as parsed combinations rather than as text, so two spellings of the
  // same keys count as a duplicate. The message quotes the later one's text.
  std::vector<platform::KeyCombination> seen;
  for (auto& [action, text] : shortcuts.in_order()) {
    auto parsed = platform::parse_key_combination(text);
    if (!parsed) return fail(fmt::format("Shortcut '{}' for {} is not a valid key combination", text, action));
    if (!parsed->has(platform::kCtrl) && !parsed->has(platform::kAlt) && !parsed->has(platform::kSuper))
      return fail(
          fmt::format("Shortcut '{}' for {} needs Ctrl, Alt or Win so it doesn't capture normal typing", text, action));
    for (auto& earlier : seen)
      if (earlier == *parsed) return fail(fmt::format("Shortcut '{}' is assigned to more than one action", text));
    seen.push_back(*parsed);
  }
  return {};
}

bool valid_language(const std::string& language) {
  // Empty means detect the language. Otherwise the code must be exactly two lowercase ASCII
  // letters, so "en" passes and "EN" or "eng" fail.
  if (language.empty()) return true;
  return language.size() == 2 && language[0] >= 'a' && language[0] <= 'z' && language[1] >= 'a' && language[1] <= 'z';
}

}  // namespace

Status validate_settings(const Settings& s) {
  if (auto valid = validate_shortcuts(s.shortcuts); !valid) return valid;
  if (!valid_language(s.transcription.language))
    return fail("Language must be a two-letter code such as en, or empty to detect it.");
  // Written as "not within" so that NaN fails too.
  if (!(s.copilot.opacity >= 0.3f && s.copilot.opacity <= 1.0f))
    return fail("Panel opacity must be between 30% and 100%.");
  if (!(s.copilot.fontScale >= 0.8f && s.copilot.fontScale <= 1.5f))
    return fail("Text size must be between 80% and 150%.");
  // Length is counted in Unicode scalars after trimming, so surrounding white space is free and a
  // multi-byte character counts once.
  if (text::scalar_count(text::trim(s.customInstructions)) > kCustomInstructionsLimit)
    return fail(fmt::format("Custom instructions can be up to {} characters.", kCustomInstructionsLimit));
  auto url = text::trim(s.apiBaseUrl);
  if (!url.starts_with("https://") && !url.starts_with("http://localhost") && !url.starts_with("http://127.0.0.1"))
    return fail("API URL must use https:// (http:// is only allowed for localhost)");
  return {};
}

// For example, "  base/// " becomes "base".
std::string normalize_api_base_url(std::string_view url) { return text::without_trailing_slashes(text::trim(url)); }

}  // namespace orvane::settings
