// Settings under a comma-decimal locale: the numbers in settings.json keep their meaning.
#include <gtest/gtest.h>

#include "settings/settings_store.h"
#include "support/comma_locale.h"
#include "support/temp_dir.h"

using namespace orvane;
using settings::SettingsStore;

namespace {

// All setup and teardown come from test::CommaDecimalLocale; the empty subclass only gives these
// tests their own suite name.
class SettingsInCommaLocale : public test::CommaDecimalLocale {};

}  // namespace

// Each number must survive three steps: parse as 0.5 and 1.25 rather than be misread, be written
// back with a dot, and reload to the saved record without being taken for a corrupt file.
TEST_F(SettingsInCommaLocale, FileWithFractionsLoadsSavesAndLoadsBackUnchanged) {
  test::TempDir dir;
  auto file = dir / "settings.json";
  test::write_file(file, R"({"copilot": {"opacity": 0.5, "fontScale": 1.25}})");

  auto store = SettingsStore::load(file);
  EXPECT_EQ(store.snapshot().copilot.opacity, 0.5f);
  EXPECT_EQ(store.snapshot().copilot.fontScale, 1.25f);
  EXPECT_FALSE(std::filesystem::exists(SettingsStore::backup_file_for(file))) << "a valid file was set aside";

  auto saved = store.save(store.snapshot());
  ASSERT_TRUE(saved) << saved.error().message();
  auto text = test::read_file(file);
  EXPECT_NE(text.find("\"opacity\": 0.5,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"fontScale\": 1.25,"), std::string::npos) << text;

  auto again = SettingsStore::load(file);
  EXPECT_EQ(again.snapshot(), *saved);
  EXPECT_FALSE(std::filesystem::exists(SettingsStore::backup_file_for(file)));
}

// 0.96f widened to double would print as 0.959999978…, so the exact text shows the value is
// written as the short form. 1.0 keeps its decimal point rather than becoming 1.
TEST_F(SettingsInCommaLocale, DefaultOpacityIsWrittenAsTyped) {
  test::TempDir dir;
  auto store = SettingsStore::load(dir / "settings.json");
  ASSERT_TRUE(store.save(store.snapshot()));
  auto text = test::read_file(dir / "settings.json");
  EXPECT_NE(text.find("\"opacity\": 0.96,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"fontScale\": 1.0,"), std::string::npos) << text;
}
