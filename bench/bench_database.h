#pragma once
// A new database file in a private folder of its own, removed with the folder when done. The
// benchmarks fill it and time our stores against it. Runs on the benchmark's thread; no locks.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "core/ids.h"
#include "quiet_stdout.h"
#include "storage/database.h"

namespace bench {

class BenchDatabase {
 public:
  BenchDatabase() : folder_(std::filesystem::temp_directory_path() / ("orvane-bench-" + orvane::new_id())) {
    std::filesystem::create_directories(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    QuietStdout quiet;  // the migrations log their steps
    auto opened = orvane::storage::open_database(folder_ / "orvane.db");
    if (!opened) throw std::runtime_error(opened.error().message());
    db_ = *opened;
  }
  ~BenchDatabase() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  orvane::storage::Database& db() { return *db_; }
  const std::shared_ptr<orvane::storage::Database>& shared() const { return db_; }
  // For other files the benchmark keeps beside the database.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<orvane::storage::Database> db_;
};

}  // namespace bench
