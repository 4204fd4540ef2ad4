/*
 * These tests check that parse_key_combination reads modifier words and their aliases in any case
 * and with spaces. It refuses any text that is not modifiers plus exactly one key. Equal
 * combinations compare equal however they were written.
 */
#include <gtest/gtest.h>

#include "platform/key_combination.h"

using namespace orvane::platform;

TEST(KeyCombination, ParsesModifierWordsAndKeysInAnyCase) {
  struct Case {
    const char* text;
    const char* described;
  };
  // describe gives one spelling for each alias: Option becomes Alt, Cmd becomes Super, CmdOrCtrl
  // becomes Ctrl, and ` becomes Backquote. A repeated modifier, as in Ctrl+Ctrl+K, counts once.
  for (auto c :
       {Case{"Ctrl+Shift+V", "Ctrl+Shift+V"}, Case{" ctrl + shift + v ", "Ctrl+Shift+V"},
        Case{"CONTROL+Alt+Space", "Ctrl+Alt+Space"}, Case{"Option+F12", "Alt+F12"},
        Case{"CmdOrCtrl+Enter", "Ctrl+Enter"}, Case{"commandorcontrol+return", "Ctrl+Enter"},
        Case{"Super+Esc", "Super+Escape"}, Case{"Meta+Escape", "Super+Escape"}, Case{"Cmd+ArrowUp", "Super+Up"},
        Case{"Command+PageDown", "Super+PageDown"}, Case{"Ctrl+`", "Ctrl+Backquote"},
        Case{"Ctrl+Backquote", "Ctrl+Backquote"}, Case{"Ctrl+-", "Ctrl+Minus"}, Case{"Alt+7", "Alt+7"},
        Case{"Ctrl+Ctrl+K", "Ctrl+K"}, Case{"F9", "F9"}}) {
    auto parsed = parse_key_combination(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->describe(), c.described) << c.text;
  }
}

TEST(KeyCombination, RejectsTextsThatAreNotOneKeyWithModifiers) {
  // These are refused: empty text, no key, an empty part, two keys, an unknown modifier, F0 and
  // F25, and a multi-letter key.
  for (auto text :
       {"", "Ctrl+Shift", "Ctrl++V", "Ctrl+V+B", "Ctrl+Hyper+V", "Ctrl+F25", "Ctrl+F0", "Ctrl+VV", "+", "Ctrl+"}) {
    EXPECT_FALSE(parse_key_combination(text)) << text;
  }
}

TEST(KeyCombination, SameCombinationHoweverWritten) {
  // The modifiers' order and the spellings of the modifiers and keys do not change equality, but a
  // missing modifier does.
  EXPECT_EQ(parse_key_combination("Ctrl+Shift+V"), parse_key_combination("shift+CONTROL+v"));
  EXPECT_EQ(parse_key_combination("Ctrl+Up"), parse_key_combination("ctrl+arrowup"));
  EXPECT_NE(parse_key_combination("Ctrl+Shift+V"), parse_key_combination("Ctrl+V"));
}
