/*
 * Keeps the settings file path and the current record: load reads the file once, and save replaces
 * both file and record. load never fails. A missing, unreadable, unparsable or invalid file each
 * gives defaults, and only the invalid one is renamed aside. save writes through a temporary file
 * and takes the mutex only to swap the record, so snapshot readers never wait on disk work.
 */
#include "settings/settings_store.h"

#include <fmt/format.h>

#include "core/files.h"
#include "core/logging.h"
#include "core/text.h"
#include "settings/validation.h"

namespace orvane::settings {
namespace {

// replace_extension adds the dot, so "settings.json" becomes "settings.json.tmp" or
// "settings.corrupt.json". The path is taken by value, so the caller's copy is unchanged.
std::filesystem::path with_extension(std::filesystem::path file, std::string_view extension) {
  return file.replace_extension(extension);
}

// Parses and validates file text; the reason is only for the log.
Result<Settings> parse_file_text(const std::string& text) {
  // Parsing without exceptions returns a discarded value on bad JSON instead of throwing.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return fail("not valid JSON");
  auto parsed = from_json(json);
  if (!parsed) return parsed;
  if (auto valid = validate_settings(*parsed); !valid) return fail(valid.error());
  return parsed;
}

}  // namespace

std::filesystem::path SettingsStore::temp_file_for(const std::filesystem::path& file) {
  return with_extension(file, "json.tmp");
}

std::filesystem::path SettingsStore::backup_file_for(const std::filesystem::path& file) {
  return with_extension(file, "corrupt.json");
}

SettingsStore::SettingsStore(std::filesystem::path file, Settings current)
    : file_(std::move(file)), current_(std::move(current)) {}

// Written by hand because std::mutex can't be moved; the new store gets a fresh mutex.
SettingsStore::SettingsStore(SettingsStore&& other) noexcept
    : file_(std::move(other.file_)), current_(std::move(other.current_)) {}

SettingsStore SettingsStore::load(std::filesystem::path file) {
  std::error_code exists_error;
  // Only a definite "doesn't exist" gives silent defaults. An error from the check falls through
  // to reading the file.
  if (!std::filesystem::exists(file, exists_error) && !exists_error) return {std::move(file), Settings{}};

  auto text = files::read_all(file);
  if (!text) {
    log::error(log::kSettings, fmt::format("Could not read settings ({}); using defaults", text.error().detail()));
    return {std::move(file), Settings{}};
  }

  auto parsed = parse_file_text(*text);
  if (!parsed) {
    auto backup = backup_file_for(file);
    log::warn(log::kSettings, fmt::format("Settings at {} are invalid; backing up to {} and using defaults",
                                          files::path_to_utf8(file), files::path_to_utf8(backup)));
    std::error_code ec;
    std::filesystem::rename(file, backup, ec);
    if (ec) log::error(log::kSettings, fmt::format("Could not back up invalid settings: {}", ec.message()));
    return {std::move(file), Settings{}};
  }

  Settings settings = std::move(*parsed);
  auto url = text::without_trailing_slashes(settings.apiBaseUrl);
  // Trailing slashes are dropped before the comparison, so the former default written with a final
  // "/" also maps to the current default. The file itself is not rewritten here.
  if (url == app::kFormerDefaultApiBaseUrl) url = app::kDefaultApiBaseUrl;
  settings.apiBaseUrl = url;
  return {std::move(file), std::move(settings)};
}

Settings SettingsStore::snapshot() const {
  std::lock_guard lock(mutex_);
  return current_;
}

Result<Settings> SettingsStore::save(Settings settings) {
  // Normalising before validation means the stored URL is the same trimmed form the rules were
  // checked against.
  settings.schemaVersion = 1;
  settings.apiBaseUrl = normalize_api_base_url(settings.apiBaseUrl);
  if (auto valid = validate_settings(settings); !valid) return fail(valid.error());

  auto written = files::write_atomically(file_, temp_file_for(file_), to_json(settings).dump(2));
  // The reply names the failing step and the system's reason, without the "File error" prefix.
  if (!written) return fail(written.error().detail());

  // The lock covers only the swap. On a failed write, current_ was never touched.
  std::lock_guard lock(mutex_);
  current_ = settings;
  return settings;
}

}  // namespace orvane::settings
