/*
 * Tests shortcut registration against a fake hotkey service that refuses every combination in its
 * `taken` set. register_all_shortcuts stops at the first refusal and reports it in its error.
 * register_shortcuts_at_startup tries every shortcut, and conflict_notice turns the failures it
 * collects into one message.
 */
#include <gtest/gtest.h>

#include "support/fake_hotkeys.h"
#include "shortcuts/registration.h"

using namespace orvane;

// With default settings the refused combination is the third one tried. The two registered before
// it stay registered, and nothing after it is attempted.
TEST(ShortcutRegistration, StopsAtTheFirstTakenCombinationKeepingEarlierOnes) {
  test::FakeHotkeys hotkeys;
  hotkeys.taken = {"Ctrl+Shift+Space"};
  settings::ShortcutSettings shortcuts;
  auto registered = shortcuts::register_all_shortcuts(hotkeys, shortcuts);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().message(),
            "Could not register Ctrl+Shift+Space for pauseResume; another app may be using it (already registered)");
  EXPECT_EQ(hotkeys.registered, (std::vector<std::string>{"Ctrl+Shift+V", "Ctrl+Shift+M"}));
}

TEST(ShortcutRegistration, StartupCollectsEveryFailureForOneNotice) {
  test::FakeHotkeys hotkeys;
  settings::ShortcutSettings shortcuts;
  hotkeys.taken = {"Ctrl+Shift+M"};
  auto failed = shortcuts::register_shortcuts_at_startup(hotkeys, shortcuts);
  EXPECT_EQ(shortcuts::conflict_notice(failed),
            "Ctrl+Shift+M is already used by another app. Pick a different shortcut in AI Settings.");
  // Registration carries on past the refused combination, so seven combinations end up registered.
  EXPECT_EQ(hotkeys.registered.size(), 7u);

  hotkeys.taken = {"Ctrl+Shift+K", "Ctrl+Shift+V"};
  failed = shortcuts::register_shortcuts_at_startup(hotkeys, shortcuts);
  // The notice lists the combinations in the order they were tried, not in the order of the taken
  // set, which is why V comes before K.
  EXPECT_EQ(shortcuts::conflict_notice(failed),
            "Ctrl+Shift+V, Ctrl+Shift+K are already used by another app. Pick a different shortcut in AI Settings.");
}
