#pragma once
// The process-wide logger: Info and above, to stdout and to "orvane.log" (rotated at 5 MiB).
// Thread-safe. Never pass a token or password in a message.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::log {

enum class Level { Info, Warn, Error };

inline constexpr std::string_view kApp = "orvane_desktop_lib";
inline constexpr std::string_view kSettings = "orvane_desktop_lib::settings";
inline constexpr std::string_view kStorage = "orvane_desktop_lib::storage";
inline constexpr std::string_view kCommands = "orvane_desktop_lib::commands";
inline constexpr std::string_view kCopilot = "orvane_desktop_lib::copilot";
inline constexpr std::string_view kShortcuts = "orvane_desktop_lib::shortcuts";
inline constexpr std::string_view kApi = "orvane_desktop_lib::api";
inline constexpr std::string_view kUpdate = "orvane_desktop_lib::update";
inline constexpr std::string_view kPrep = "orvane_desktop_lib::prep";
inline constexpr std::string_view kAudioCapture = "orvane_desktop_lib::audio::capture";
inline constexpr std::string_view kPipeline = "orvane_desktop_lib::transcription::pipeline";
inline constexpr std::string_view kCloud = "orvane_desktop_lib::transcription::cloud";

inline constexpr std::size_t kMaxFileBytes = 5 * 1024 * 1024;
inline constexpr std::size_t kRotatedFiles = 3;

// Adds the rotating file "orvane.log" in log_dir (created owner-only if missing) to the stdout
// output; the log files are owner-only too. Returns false (and keeps logging to stdout) when the
// folder or file can't be opened.
bool init(const std::filesystem::path& log_dir);

// At exit: flushes and closes the outputs; records written afterwards are dropped.
void shutdown();

void write(Level level, std::string_view target, std::string_view message);
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }

struct Record {
  Level level;
  std::string target;
  std::string message;
};

// Sees every record written while it lives (tests assert on log lines with it).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::vector<Record> records() const;
  std::vector<std::string> messages(std::string_view target) const;
  bool contains(Level level, std::string_view target, std::string_view message) const;

 private:
  int id_;
};

}  // namespace orvane::log
