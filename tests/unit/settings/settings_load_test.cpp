/*
 * Checks how SettingsStore::load turns a settings file into a record. Readable fields are applied
 * over the defaults and unknown keys are skipped. A file that does not parse, has a wrong type or
 * an out-of-list value, or fails validation is renamed to settings.corrupt.json beside it, logged
 * as a warning, and replaced by the defaults as a whole. Loading a good or missing file writes
 * nothing and logs nothing. An unreadable path or a failed backup still yields the defaults, with
 * one log line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/logging.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"

using namespace orvane;
using settings::Settings;
using settings::SettingsStore;

namespace {

// One load scenario. expect edits a default Settings into the expected snapshot, so each case
// states only what differs from the defaults.
struct LoadCase {
  const char* name;
  const char* file;  // nullptr: no file at all
  bool backed_up;
  std::function<void(Settings&)> expect;  // applied to defaults to get the expected record
};

}  // namespace

TEST(SettingsLoad, ReadsWhatIsUsableAndBacksUpTheRest) {
  // One bad value discards the whole file. For example, "wrong type" gives defaults for every
  // field, not just jobId, while a file that merely lacks keys or adds unknown ones is kept as
  // read.
  std::vector<LoadCase> cases = {
      {"missing file", nullptr, false, [](Settings&) {}},
      {"empty object", "{}", false, [](Settings&) {}},
      {"one nested key", R"({"copilot":{"opacity":0.5}})", false, [](Settings& s) { s.copilot.opacity = 0.5f; }},
      {"unknown keys ignored", R"({"theme":"dark","later":{"x":1},"copilot":{"newKey":true}})", false,
       [](Settings& s) { s.theme = "dark"; }},
      {"null device ids", R"({"audio":{"microphoneDeviceId":"pulse:mic","systemAudioDeviceId":null}})", false,
       [](Settings& s) { s.audio.microphoneDeviceId = "pulse:mic"; }},
      {"former default address", R"({"apiBaseUrl":"https://orvanehq.online//"})", false, [](Settings&) {}},
      {"trailing slashes", R"({"apiBaseUrl":"http://127.0.0.1:8080/"})", false,
       [](Settings& s) { s.apiBaseUrl = "http://127.0.0.1:8080"; }},
      {"enum out of list", R"({"theme":"blue"})", true, [](Settings&) {}},
      {"wrong type", R"({"copilot":{"jobId":5}})", true, [](Settings&) {}},
      {"group of wrong type", R"({"shortcuts":"Ctrl+V"})", true, [](Settings&) {}},
      {"negative schema version", R"({"schemaVersion":-1})", true, [](Settings&) {}},
      {"fails validation", R"({"transcription":{"language":"EN"}})", true, [](Settings&) {}},
      {"not JSON", "{\"theme\": ", true, [](Settings&) {}},
      {"not an object", "[1,2]", true, [](Settings&) {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so a backup left by one case can't satisfy the next case's
    // exists check.
    test::TempDir dir;
    auto file = dir / "settings.json";
    if (c.file) test::write_file(file, c.file);
    // The capture is opened before load so the warning that load writes is recorded.
    log::Capture capture;

    auto store = SettingsStore::load(file);

    Settings expected;
    c.expect(expected);
    EXPECT_EQ(store.snapshot(), expected);
    // A backup is a rename: its bytes equal the bad file, and the original path is gone, so the
    // next start loads defaults instead of the same bad file.
    EXPECT_EQ(std::filesystem::exists(dir / "settings.corrupt.json"), c.backed_up);
    if (c.backed_up) {
      EXPECT_EQ(test::read_file(dir / "settings.corrupt.json"), c.file);
      EXPECT_FALSE(std::filesystem::exists(file));
      EXPECT_TRUE(capture.contains(log::Level::Warn, log::kSettings,
                                   "Settings at " + file.string() + " are invalid; backing up to " +
                                       (dir / "settings.corrupt.json").string() + " and using defaults"));
    } else {
      // Accepted files, including those with ignored unknown keys or a null device id, produce no
      // settings log line at all.
      EXPECT_TRUE(capture.messages(log::kSettings).empty());
      // Loading never writes.
      if (c.file) {
        EXPECT_EQ(test::read_file(file), c.file);
      }
    }
  }
}

// An existing backup is overwritten, so only the most recent bad file is kept.
TEST(SettingsLoad, ANewerBadFileReplacesTheOldBackup) {
  test::TempDir dir;
  test::write_file(dir / "settings.corrupt.json", "old backup");
  test::write_file(dir / "settings.json", "{oops");
  SettingsStore::load(dir / "settings.json");
  EXPECT_EQ(test::read_file(dir / "settings.corrupt.json"), "{oops");
}

TEST(SettingsLoad, UnreadableFileAndFailedBackupStillGiveDefaults) {
  test::TempDir dir;
  {
    // A folder where the file should be can't be read.
    std::filesystem::create_directories(dir / "settings.json");
    log::Capture capture;
    auto store = SettingsStore::load(dir / "settings.json");
    EXPECT_EQ(store.snapshot(), Settings{});
    auto lines = capture.messages(log::kSettings);
    // Exactly one line means no backup was attempted for a file that could not be read. The reason
    // inside the parentheses is not checked, only the fixed start and end.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Could not read settings (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("); using defaults")) << lines[0];
  }
  {
    test::TempDir other;
    // theme "blue" fails, so load tries to back the file up. The rename then fails and is logged
    // at Error, yet the snapshot is still the defaults.
    test::write_file(other / "settings.json", R"({"theme":"blue"})");
    // A non-empty folder in the backup's place makes the rename fail.
    test::write_file(other / "settings.corrupt.json" / "keep", "x");
    log::Capture capture;
    auto store = SettingsStore::load(other / "settings.json");
    EXPECT_EQ(store.snapshot(), Settings{});
    bool logged = false;
    for (auto& r : capture.records())
      logged |= r.level == log::Level::Error && r.message.starts_with("Could not back up invalid settings: ");
    EXPECT_TRUE(logged);
  }
}
