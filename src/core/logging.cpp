#include "core/logging.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

#include "core/files.h"

namespace orvane::log {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::map<int, std::vector<Record>> captures;
  int next_capture = 1;
  bool closed = false;
};

// Never destroyed: a thread still finishing its work while the process exits may log.
State& state() {
  static State* s = new State();
  return *s;
}

std::shared_ptr<spdlog::logger> make_stdout_logger() {
  auto logger = std::make_shared<spdlog::logger>("orvane", std::make_shared<spdlog::sinks::stdout_sink_mt>());
  logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z %l %v");
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::info);
  return logger;
}

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

bool init(const std::filesystem::path& log_dir) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (files::create_private_folders(log_dir)) {
    try {
      // Every file the sink opens (the first one, and a fresh one after each rotation) is made
      // owner-only before the sink opens it; rotated files are renames of it and keep that.
      spdlog::file_event_handlers private_files;
      private_files.before_open = [](const spdlog::filename_t& name) {
        (void)files::ensure_private_file(files::path_from_utf8(name));
      };
      auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
          files::path_for_c(log_dir / "orvane.log"), kMaxFileBytes, kRotatedFiles, false, private_files);
      auto logger = std::make_shared<spdlog::logger>(
          "orvane", spdlog::sinks_init_list{std::make_shared<spdlog::sinks::stdout_sink_mt>(), file});
      logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z %l %v");
      logger->set_level(spdlog::level::info);
      logger->flush_on(spdlog::level::info);
      s.logger = std::move(logger);
      return true;
    } catch (const std::exception&) {
      // The file can't be opened: stdout only.
    }
  }
  if (!s.logger) s.logger = make_stdout_logger();
  return false;
}

void shutdown() {
  auto& s = state();
  std::shared_ptr<spdlog::logger> logger;
  {
    std::lock_guard lock(s.mutex);
    s.closed = true;
    logger = std::move(s.logger);
  }
  if (!logger) return;
  try {
    logger->flush();
  } catch (...) {
    // Nothing is left to report a failed flush to.
  }
}

void write(Level level, std::string_view target, std::string_view message) {
  auto& s = state();
  std::shared_ptr<spdlog::logger> logger;
  {
    std::lock_guard lock(s.mutex);
    if (s.closed) return;
    if (!s.logger) s.logger = make_stdout_logger();
    logger = s.logger;
    for (auto& [id, records] : s.captures) records.push_back({level, std::string(target), std::string(message)});
  }
  try {
    logger->log(to_spdlog(level), "{} {}", target, message);
  } catch (...) {
    // A failing log write must never take the caller down.
  }
}

Capture::Capture() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  id_ = s.next_capture++;
  s.captures[id_];
}

Capture::~Capture() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.erase(id_);
}

std::vector<Record> Capture::records() const {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.captures[id_];
}

std::vector<std::string> Capture::messages(std::string_view target) const {
  std::vector<std::string> out;
  for (auto& r : records())
    if (r.target == target) out.push_back(r.message);
  return out;
}

bool Capture::contains(Level level, std::string_view target, std::string_view message) const {
  for (auto& r : records())
    if (r.level == level && r.target == target && r.message == message) return true;
  return false;
}

}  // namespace orvane::log
