/*
 * Parses text such as "ctrl+shift+k" into a KeyCombination and writes one back as text.
 * parse_key_combination splits on '+', trims and upper-cases each token, and tries the modifier
 * table before the key lookup. Modifiers are OR-ed into one bit set, and exactly one key is
 * required. key_of accepts single letters and digits, KeyX/DigitN forms, F1 to F24 and the
 * named-key table, returning a canonical spelling. describe prints the modifiers in a fixed order
 * before the key.
 */
#include "platform/key_combination.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/numbers.h"

namespace orvane::platform {
namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view strip(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Several aliases share one bit, so "Ctrl+Control+X" is accepted and sets kCtrl once; repeated
// modifiers are not rejected.
std::optional<std::uint8_t> modifier_of(const std::string& word) {
  static const std::array<std::pair<std::string_view, std::uint8_t>, 14> words{{
      {"CTRL", kCtrl},
      {"CONTROL", kCtrl},
      {"CMDORCTRL", kCtrl},
      {"CMDORCONTROL", kCtrl},
      {"COMMANDORCTRL", kCtrl},
      {"COMMANDORCONTROL", kCtrl},
      {"ALT", kAlt},
      {"OPTION", kAlt},
      {"SHIFT", kShift},
      {"SUPER", kSuper},
      {"META", kSuper},
      {"CMD", kSuper},
      {"COMMAND", kSuper},
      {"WIN", kSuper},
  }};
  for (auto& [name, bit] : words)
    if (word == name) return bit;
  return std::nullopt;
}

// Named keys with their aliases (upper case) -> canonical name.
std::optional<std::string> named_key(const std::string& word) {
  // Lookup is by the upper-cased token. "PLUS" maps to "Equal" because a literal "+" can never
  // reach here: it is the separator.
  static const std::array<std::pair<std::string_view, std::string_view>, 52> names{{
      {"SPACE", "Space"},
      {"ENTER", "Enter"},
      {"RETURN", "Enter"},
      {"TAB", "Tab"},
      {"ESC", "Escape"},
      {"ESCAPE", "Escape"},
      {"BACKSPACE", "Backspace"},
      {"DELETE", "Delete"},
      {"DEL", "Delete"},
      {"INSERT", "Insert"},
      {"HOME", "Home"},
      {"END", "End"},
      {"PAGEUP", "PageUp"},
      {"PAGEDOWN", "PageDown"},
      {"UP", "Up"},
      {"ARROWUP", "Up"},
      {"DOWN", "Down"},
      {"ARROWDOWN", "Down"},
      {"LEFT", "Left"},
      {"ARROWLEFT", "Left"},
      {"RIGHT", "Right"},
      {"ARROWRIGHT", "Right"},
      {"BACKQUOTE", "Backquote"},
      {"`", "Backquote"},
      {"MINUS", "Minus"},
      {"-", "Minus"},
      {"EQUAL", "Equal"},
      {"=", "Equal"},
      {"BRACKETLEFT", "BracketLeft"},
      {"[", "BracketLeft"},
      {"BRACKETRIGHT", "BracketRight"},
      {"]", "BracketRight"},
      {"BACKSLASH", "Backslash"},
      {"\\", "Backslash"},
      {"SEMICOLON", "Semicolon"},
      {";", "Semicolon"},
      {"QUOTE", "Quote"},
      {"'", "Quote"},
      {"COMMA", "Comma"},
      {",", "Comma"},
      {"PERIOD", "Period"},
      {".", "Period"},
      {"SLASH", "Slash"},
      {"/", "Slash"},
      {"PRINTSCREEN", "PrintScreen"},
      {"SCROLLLOCK", "ScrollLock"},
      {"PAUSE", "Pause"},
      {"CAPSLOCK", "CapsLock"},
      {"NUMLOCK", "NumLock"},
      {"PLUS", "Equal"},
      {"MEDIAPLAYPAUSE", "MediaPlayPause"},
      {"AUDIOVOLUMEMUTE", "AudioVolumeMute"},
  }};
  for (auto& [alias, canonical] : names)
    if (word == alias) return std::string(canonical);
  return std::nullopt;
}

std::optional<std::string> key_of(const std::string& word) {
  // A single letter or digit is its own key, already upper-cased, so "a" becomes "A".
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) return word;
  // "KeyA" and "Digit1" are the names some keyboards layers report; accept them too.
  if (word.size() == 4 && word.starts_with("KEY") && std::isalpha(static_cast<unsigned char>(word[3])))
    return word.substr(3);
  if (word.size() == 6 && word.starts_with("DIGIT") && std::isdigit(static_cast<unsigned char>(word[5])))
    return word.substr(5);
  // "F12" gives 12 and then "F12"; "F0" and "F25" fail. A lone "F" was already taken as a letter
  // above.
  if (word.size() >= 2 && word.size() <= 3 && word[0] == 'F' &&
      std::all_of(word.begin() + 1, word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    int n = parse_number<int>(std::string_view(word).substr(1)).value_or(0);
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
    return std::nullopt;
  }
  // Everything else goes to the named-key table; an unknown word gives nullopt, which rejects the
  // whole text.
  return named_key(word);
}

}  // namespace

// Modifiers are written in a fixed order whatever the input order: Shift|Ctrl with key "K" gives
// "Ctrl+Shift+K".
std::string KeyCombination::describe() const {
  std::string out;
  if (has(kCtrl)) out += "Ctrl+";
  if (has(kAlt)) out += "Alt+";
  if (has(kShift)) out += "Shift+";
  if (has(kSuper)) out += "Super+";
  return out + key;
}

std::optional<KeyCombination> parse_key_combination(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (;;) {
    auto plus = text.find('+', start);
    // Empty pieces are kept. "Ctrl++" yields "Ctrl", "" and "", and "" yields one empty token, so
    // a doubled, leading or trailing '+' fails below.
    tokens.push_back(strip(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  KeyCombination combination;
  bool have_key = false;
  for (auto token : tokens) {
    if (token.empty()) return std::nullopt;
    auto word = upper(token);
    // Modifiers may appear anywhere, so "K+Ctrl" parses the same as "Ctrl+K".
    if (auto bit = modifier_of(word)) {
      combination.modifiers |= *bit;
      continue;
    }
    auto key = key_of(word);
    // A second key is rejected: "Ctrl+A+B" fails.
    if (!key || have_key) return std::nullopt;
    combination.key = *key;
    have_key = true;
  }
  // Modifiers alone, such as "Ctrl+Shift", are not a combination.
  if (!have_key) return std::nullopt;
  return combination;
}

}  // namespace orvane::platform
