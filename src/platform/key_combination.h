#pragma once
// The key-combination text of shortcut settings, e.g. "Ctrl+Shift+Space": tokens joined by "+",
// case and surrounding white space ignored, any number of modifier words and exactly one key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

enum Modifier : std::uint8_t { kCtrl = 1, kAlt = 2, kShift = 4, kSuper = 8 };

struct KeyCombination {
  std::uint8_t modifiers = 0;
  // Canonical key name: "A".."Z", "0".."9", "F1".."F24", or a named key ("Space", "Enter",
  // "Backquote", "Up", ...). Two combinations are the same when modifiers and key are equal.
  std::string key;

  bool operator==(const KeyCombination&) const = default;
  bool has(Modifier m) const { return (modifiers & m) != 0; }
  // "Ctrl+Alt+Shift+Super+Key" in that fixed order.
  std::string describe() const;
};

std::optional<KeyCombination> parse_key_combination(std::string_view text);

}  // namespace orvane::platform
