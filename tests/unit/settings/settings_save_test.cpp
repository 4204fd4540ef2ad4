/*
 * Covers SettingsStore::save. It validates and normalises the record, writes it through
 * settings.json.tmp beside the target, and returns the record as stored. The in-memory snapshot
 * and the file change only when every step succeeds.
 */
#include <gtest/gtest.h>

#include "settings/settings_store.h"
#include "support/temp_dir.h"

using namespace orvane;
using settings::Settings;
using settings::SettingsStore;

TEST(SettingsSave, WritesIndentedJsonWithKeysInOrderAndNormalisedAddress) {
  test::TempDir dir;
  // The path's folder doesn't exist, so load returns defaults and save must create the folder.
  auto store = SettingsStore::load(dir / "data" / "settings.json");  // folder doesn't exist yet
  Settings s;
  // Both values are rewritten on save. schemaVersion 7 becomes 1, and the address loses its
  // surrounding spaces and its trailing slashes.
  s.schemaVersion = 7;
  s.apiBaseUrl = "  https://example.com/api//  ";
  auto saved = store.save(s);
  ASSERT_TRUE(saved) << saved.error().message();
  EXPECT_EQ(saved->schemaVersion, 1u);
  EXPECT_EQ(saved->apiBaseUrl, "https://example.com/api");
  EXPECT_EQ(store.snapshot(), *saved);

  auto text = test::read_file(dir / "data" / "settings.json");
  // Output is indented two spaces per level, and keys follow a fixed order beginning
  // schemaVersion, theme, answerStyle, shortcuts rather than alphabetical order.
  EXPECT_TRUE(
      text.starts_with("{\n  \"schemaVersion\": 1,\n  \"theme\": \"system\",\n  \"answerStyle\": \"concise\",\n  "
                       "\"shortcuts\": {\n    \"toggleCopilot\": \"Ctrl+Shift+V\","))
      << text;
  EXPECT_NE(text.find("\"opacity\": 0.96,"), std::string::npos) << text;
  EXPECT_LT(text.find("\"customInstructions\""), text.find("\"apiBaseUrl\""));
  // The temporary file is gone after a successful save.
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "settings.json.tmp"));

  // What was written loads back as the same record.
  EXPECT_EQ(SettingsStore::load(dir / "data" / "settings.json").snapshot(), *saved);
}

// Two kinds of failure are exercised: a validation error with its exact message, and a write error
// from a folder blocking the temporary path. After both, the snapshot still says dark and the file
// keeps its original bytes, not a normalised rewrite.
TEST(SettingsSave, FailuresChangeNeitherFileNorMemory) {
  test::TempDir dir;
  auto file = dir / "settings.json";
  test::write_file(file, R"({"theme":"dark"})");
  auto store = SettingsStore::load(file);

  Settings invalid = store.snapshot();
  invalid.transcription.language = "xx1";
  auto rejected = store.save(invalid);
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error().message(), "Language must be a two-letter code such as en, or empty to detect it.");

  // The temporary file can't be created where a folder of its name stands.
  std::filesystem::create_directories(dir / "settings.json.tmp" / "blocker");
  Settings light = store.snapshot();
  light.theme = "light";
  auto failed = store.save(light);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().message().empty());

  EXPECT_EQ(store.snapshot().theme, "dark");
  EXPECT_EQ(test::read_file(file), R"({"theme":"dark"})");
}
