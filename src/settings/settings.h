#pragma once
// The preferences record. Plain values; copies are cheap and readers always work on a copy.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_identity.h"
#include "core/error.h"
#include "core/json.h"

namespace orvane::settings {

struct ShortcutSettings {
  std::string toggleCopilot = "Ctrl+Shift+V";
  std::string toggleMain = "Ctrl+Shift+M";
  std::string pauseResume = "Ctrl+Shift+Space";
  std::string endSession = "Ctrl+Shift+E";
  std::string answerNow = "Ctrl+Shift+Enter";
  std::string analyzeScreen = "Ctrl+Shift+S";
  std::string toggleAutoAnswer = "Ctrl+Shift+U";
  std::string toggleClickThrough = "Ctrl+Shift+K";

  struct Entry {
    std::string_view action;
    const std::string& combination;
  };
  // The fixed action order used by validation, registration and messages.
  std::array<Entry, 8> in_order() const {
    return {{{"toggleCopilot", toggleCopilot},
             {"toggleMain", toggleMain},
             {"pauseResume", pauseResume},
             {"endSession", endSession},
             {"answerNow", answerNow},
             {"analyzeScreen", analyzeScreen},
             {"toggleAutoAnswer", toggleAutoAnswer},
             {"toggleClickThrough", toggleClickThrough}}};
  }
  bool operator==(const ShortcutSettings&) const = default;
};

struct AudioSettings {
  std::optional<std::string> microphoneDeviceId;
  std::optional<std::string> systemAudioDeviceId;
  bool operator==(const AudioSettings&) const = default;
};

struct TranscriptionSettings {
  std::string language = "en";
  bool operator==(const TranscriptionSettings&) const = default;
};

struct CopilotSettings {
  bool autoAnswerEnabled = false;
  std::optional<std::string> jobId;
  float opacity = 0.96f;
  float fontScale = 1.0f;
  bool alwaysOnTop = true;
  bool clickThrough = false;
  bool showTranscript = true;
  bool transcribeMicrophone = false;
  bool compact = false;
  bool operator==(const CopilotSettings&) const = default;
};

struct Settings {
  std::uint32_t schemaVersion = 1;
  std::string theme = "system";         // "system" | "dark" | "light"
  std::string answerStyle = "concise";  // "concise" | "detailed" | "star"
  ShortcutSettings shortcuts;
  AudioSettings audio;
  TranscriptionSettings transcription;
  CopilotSettings copilot;
  std::string customInstructions;
  std::string apiBaseUrl = std::string(app::kDefaultApiBaseUrl);
  bool operator==(const Settings&) const = default;
};

// The record as written: keys in their fixed order, floats in their shortest decimal form.
OrderedJson to_json(const Settings& settings);

// Reads a record: missing keys take defaults, unknown keys are ignored, a wrong type or an
// enumeration value outside its list fails with a short description of the first offender.
Result<Settings> from_json(const Json& value);

}  // namespace orvane::settings
