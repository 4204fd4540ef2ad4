#pragma once
// The settings store of AppState: the file path and the current record behind one mutex.
// Thread-safe. The lock is held only to copy or swap the record, never during file work.
#include <filesystem>
#include <mutex>

#include "core/error.h"
#include "settings/settings.h"

namespace orvane::settings {

class SettingsStore {
 public:
  // Reads "settings.json"; never fails. A missing file gives defaults silently; an unreadable or
  // invalid one gives defaults, is logged and (when invalid) moved to "settings.corrupt.json".
  static SettingsStore load(std::filesystem::path file);

  SettingsStore(std::filesystem::path file, Settings current);
  SettingsStore(SettingsStore&& other) noexcept;

  Settings snapshot() const;
  const std::filesystem::path& file() const { return file_; }

  // Normalises, validates and writes the record atomically, then swaps it in. On failure the file
  // and the in-memory record are unchanged and the error is the sentence to show.
  Result<Settings> save(Settings settings);

  static std::filesystem::path temp_file_for(const std::filesystem::path& file);
  static std::filesystem::path backup_file_for(const std::filesystem::path& file);

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  Settings current_;
};

}  // namespace orvane::settings
