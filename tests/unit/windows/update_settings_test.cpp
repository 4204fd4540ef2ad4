/*
 * Exercises the update_settings command through the dispatcher: validation, saving to
 * settings.json, the settings-changed event, and re-registering global shortcuts with rollback
 * when registration or the save fails. Each test fetches the current record with get_settings,
 * edits one field and sends it back. It then checks the reply, the stored snapshot, the file, the
 * events and the fake hotkey registry.
 */
#include <gtest/gtest.h>

#include "core/logging.h"
#include "windows/settings_commands.h"
#include "support/command_fixture.h"

using namespace orvane;

namespace {

class UpdateSettings : public test::CommandFixture {
 protected:
  UpdateSettings() { settings::register_settings_commands(dispatcher, state.settings, hotkeys, events, state.windows); }

  // update_settings takes the whole record under "settings", so the helper starts from
  // get_settings' reply and wraps the edited copy.
  Json settings_with(const std::function<void(Json&)>& change) {
    Json s = *call("get_settings", Json::object());
    change(s);
    return {{"settings", s}};
  }
};

}  // namespace

TEST_F(UpdateSettings, SavesAnnouncesAndReturnsTheRecord) {
  log::Capture capture;
  auto reply = call("update_settings", settings_with([](Json& s) {
                      s["theme"] = "dark";
                      s["apiBaseUrl"] = "https://example.com/";
                    }));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ((*reply)["theme"], "dark");
  EXPECT_EQ((*reply)["apiBaseUrl"], "https://example.com");
  EXPECT_EQ(state.settings.snapshot().theme, "dark");
  EXPECT_NE(test::read_file(dir / "settings.json").find("\"theme\": \"dark\""), std::string::npos);
  ASSERT_EQ(events_seen().size(), 1u);
  EXPECT_EQ(events_seen()[0].first, "settings-changed");
  EXPECT_EQ(events_seen()[0].second, *reply);
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kCommands, "Settings updated"));
  // Same combinations as before: the registrations are left alone.
  EXPECT_EQ(hotkeys.register_calls, 0);
}

TEST_F(UpdateSettings, InvalidRecordChangesNothing) {
  struct Case {
    std::function<void(Json&)> change;
    std::string message;
  };
  // An opacity of 0.2 is 20%, below the 30% floor. Ctrl+Shift+V already belongs to another action,
  // so giving it to toggleMain makes a duplicate.
  for (auto& c : std::vector<Case>{
           {[](Json& s) { s["copilot"]["opacity"] = 0.2; }, "Panel opacity must be between 30% and 100%."},
           {[](Json& s) { s["answerStyle"] = "verbose"; },
            "Command update_settings needs 'settings' to be a settings record: answerStyle must be one of the listed "
            "values."},
           {[](Json& s) { s["shortcuts"]["toggleMain"] = "Ctrl+Shift+V"; },
            "Shortcut 'Ctrl+Shift+V' is assigned to more than one action"}}) {
    auto reply = call("update_settings", settings_with(c.change));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), c.message);
  }
  // No case reached the save: the file was never written, nothing was announced and no shortcut
  // was re-registered.
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
  EXPECT_TRUE(events_seen().empty());
  EXPECT_EQ(hotkeys.register_calls, 0);
}

TEST_F(UpdateSettings, TakenCombinationFailsAndKeepsTheOldOnesRegistered) {
  hotkeys.taken = {"Ctrl+Alt+M"};
  auto reply = call("update_settings", settings_with([](Json& s) { s["shortcuts"]["toggleMain"] = "Ctrl+Alt+M"; }));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(),
            "Could not register Ctrl+Alt+M for toggleMain; another app may be using it (already registered)");
  // The eight registrations are the previous ones; toggleMain's, at index 1, is still
  // Ctrl+Shift+M.
  EXPECT_EQ(hotkeys.registered.size(), 8u);
  EXPECT_EQ(hotkeys.registered[1], "Ctrl+Shift+M");
  EXPECT_EQ(state.settings.snapshot().shortcuts.toggleMain, "Ctrl+Shift+M");
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
}

TEST_F(UpdateSettings, FailedRestoreIsLogged) {
  // Both the new and the old combination are taken, so rolling back fails too and is logged as an
  // error.
  hotkeys.taken = {"Ctrl+Alt+M", "Ctrl+Shift+M"};
  log::Capture capture;
  auto reply = call("update_settings", settings_with([](Json& s) { s["shortcuts"]["toggleMain"] = "Ctrl+Alt+M"; }));
  ASSERT_FALSE(reply);
  EXPECT_TRUE(capture.contains(log::Level::Error, log::kCommands,
                               "Could not restore previous shortcuts: Could not register Ctrl+Shift+M for toggleMain; "
                               "another app may be using it (already registered)"));
}

TEST_F(UpdateSettings, FailedSaveRestoresThePreviousShortcuts) {
  // A directory with a child at the temporary path blocks writing the file. The save then fails
  // after the new shortcut was registered, so this checks that the old one is put back.
  std::filesystem::create_directories(dir / "settings.json.tmp" / "blocker");
  auto reply = call("update_settings", settings_with([](Json& s) { s["shortcuts"]["toggleMain"] = "Ctrl+Alt+M"; }));
  ASSERT_FALSE(reply);
  EXPECT_EQ(hotkeys.registered[1], "Ctrl+Shift+M");
  EXPECT_EQ(state.settings.snapshot().shortcuts.toggleMain, "Ctrl+Shift+M");
  EXPECT_TRUE(events_seen().empty());
}
