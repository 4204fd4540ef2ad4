/*
 * Converts the settings record to and from JSON. to_json writes every member with keys in a fixed
 * order, unset optional strings as null and floats through float_json. from_json starts from a
 * default Settings and overwrites a member only when its key is present, using a Reader that keeps
 * the first type error it meets. Top-level scalars are read first, then the shortcuts, audio,
 * transcription and copilot groups, and each later stage runs only while no error is recorded, so
 * the message always names the first offender in that order. Ranges are not checked here.
 */
#include <fmt/format.h>

#include <initializer_list>

#include "core/numbers.h"
#include "settings/settings.h"

namespace orvane::settings {
namespace {

// Floats are stored as 32-bit values; write the shortest text that reads back as the same float
// so 0.96 stays 0.96 in the file. The text round trip is locale-free (see core/numbers.h).
Json float_json(float value) { return parse_number<double>(format_number(value)).value_or(value); }

// Holds the first failure message. Every read overload returns false on a type mismatch and true
// when the key is absent, leaving the output at the default it already held.
struct Reader {
  std::string error;

  const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  // Only the first message is kept, so a later mismatch can't overwrite it. Returning false lets a
  // read return wrong(...) directly and stop the && chain; a string opacity, for example, gives
  // "copilot.opacity must be a number".
  bool wrong(const std::string& path, const char* expected) {
    if (error.empty()) error = fmt::format("{} must be {}", path, expected);
    return false;
  }

  bool read(const Json& object, const char* key, const std::string& path, std::string& out) {
    auto* v = member(object, key);
    if (!v) return true;
    if (!v->is_string()) return wrong(path, "a string");
    out = v->get<std::string>();
    return true;
  }
  bool read(const Json& object, const char* key, const std::string& path, std::optional<std::string>& out) {
    auto* v = member(object, key);
    if (!v) return true;
    // An explicit null clears the value, which is how to_json writes an unset id, so these fields
    // round-trip.
    if (v->is_null()) {
      out.reset();
      return true;
    }
    if (!v->is_string()) return wrong(path, "a string or null");
    out = v->get<std::string>();
    return true;
  }
  bool read(const Json& object, const char* key, const std::string& path, bool& out) {
    auto* v = member(object, key);
    if (!v) return true;
    if (!v->is_boolean()) return wrong(path, "true or false");
    out = v->get<bool>();
    return true;
  }
  bool read(const Json& object, const char* key, const std::string& path, float& out) {
    auto* v = member(object, key);
    if (!v) return true;
    if (!v->is_number()) return wrong(path, "a number");
    // Integers and fractions both pass, and the double is narrowed to float.
    out = static_cast<float>(v->get<double>());
    return true;
  }
  bool read(const Json& object, const char* key, const std::string& path, std::uint32_t& out) {
    auto* v = member(object, key);
    if (!v) return true;
    // Negative and fractional numbers are not unsigned in the JSON library's typing, so -1 and 1.0
    // fail. 4294967296 also fails because it exceeds 32 bits.
    if (!v->is_number_unsigned() || v->get<std::uint64_t>() > 0xFFFFFFFFull)
      return wrong(path, "an unsigned 32-bit integer");
    out = static_cast<std::uint32_t>(v->get<std::uint64_t>());
    return true;
  }
  bool read_enum(const Json& object, const char* key, const std::string& path, std::string& out,
                 std::initializer_list<std::string_view> allowed) {
    // Reads into a copy so that out changes only when the value is listed. An absent key leaves
    // the copy at the current default, which must itself be in the list. For example, theme "blue"
    // fails with "theme must be one of the listed values" and s.theme stays "system".
    std::string value = out;
    if (!read(object, key, path, value)) return false;
    for (auto a : allowed)
      if (value == a) {
        out = value;
        return true;
      }
    return wrong(path, "one of the listed values");
  }
  // An absent group yields null with no error, so all its members keep their defaults. A
  // non-object records an error under the bare key name and also yields null; the caller sees this
  // through r.error, not through ok.
  const Json* group(const Json& object, const char* key) {
    auto* v = member(object, key);
    if (v && !v->is_object()) {
      wrong(key, "an object");
      return nullptr;
    }
    return v;
  }
};

}  // namespace

OrderedJson to_json(const Settings& s) {
  OrderedJson shortcuts = OrderedJson::object();
  // Uses in_order so the shortcut keys come out in the fixed action order, which the ordered
  // object keeps.
  for (auto& entry : s.shortcuts.in_order()) shortcuts[std::string(entry.action)] = entry.combination;
  auto nullable = [](const std::optional<std::string>& v) { return v ? OrderedJson(*v) : OrderedJson(nullptr); };
  OrderedJson out = OrderedJson::object();
  out["schemaVersion"] = s.schemaVersion;
  out["theme"] = s.theme;
  out["answerStyle"] = s.answerStyle;
  out["shortcuts"] = shortcuts;
  out["audio"] = {{"microphoneDeviceId", nullable(s.audio.microphoneDeviceId)},
                  {"systemAudioDeviceId", nullable(s.audio.systemAudioDeviceId)}};
  out["transcription"] = {{"language", s.transcription.language}};
  out["copilot"] = {{"autoAnswerEnabled", s.copilot.autoAnswerEnabled},
                    {"jobId", nullable(s.copilot.jobId)},
                    {"opacity", float_json(s.copilot.opacity)},
                    {"fontScale", float_json(s.copilot.fontScale)},
                    {"alwaysOnTop", s.copilot.alwaysOnTop},
                    {"clickThrough", s.copilot.clickThrough},
                    {"showTranscript", s.copilot.showTranscript},
                    {"transcribeMicrophone", s.copilot.transcribeMicrophone},
                    {"compact", s.copilot.compact}};
  out["customInstructions"] = s.customInstructions;
  out["apiBaseUrl"] = s.apiBaseUrl;
  return out;
}

Result<Settings> from_json(const Json& value) {
  if (!value.is_object()) return fail("the settings must be a JSON object");
  Settings s;
  Reader r;
  bool ok = r.read(value, "schemaVersion", "schemaVersion", s.schemaVersion) &&
            r.read_enum(value, "theme", "theme", s.theme, {"system", "dark", "light"}) &&
            r.read_enum(value, "answerStyle", "answerStyle", s.answerStyle, {"concise", "detailed", "star"}) &&
            r.read(value, "customInstructions", "customInstructions", s.customInstructions) &&
            r.read(value, "apiBaseUrl", "apiBaseUrl", s.apiBaseUrl);
  // Both checks are needed, because a failed group() sets r.error while leaving ok true.
  if (ok && r.error.empty()) {
    if (auto* g = r.group(value, "shortcuts")) {
      auto& k = s.shortcuts;
      ok = r.read(*g, "toggleCopilot", "shortcuts.toggleCopilot", k.toggleCopilot) &&
           r.read(*g, "toggleMain", "shortcuts.toggleMain", k.toggleMain) &&
           r.read(*g, "pauseResume", "shortcuts.pauseResume", k.pauseResume) &&
           r.read(*g, "endSession", "shortcuts.endSession", k.endSession) &&
           r.read(*g, "answerNow", "shortcuts.answerNow", k.answerNow) &&
           r.read(*g, "analyzeScreen", "shortcuts.analyzeScreen", k.analyzeScreen) &&
           r.read(*g, "toggleAutoAnswer", "shortcuts.toggleAutoAnswer", k.toggleAutoAnswer) &&
           r.read(*g, "toggleClickThrough", "shortcuts.toggleClickThrough", k.toggleClickThrough);
    }
  }
  if (ok && r.error.empty()) {
    if (auto* g = r.group(value, "audio")) {
      ok = r.read(*g, "microphoneDeviceId", "audio.microphoneDeviceId", s.audio.microphoneDeviceId) &&
           r.read(*g, "systemAudioDeviceId", "audio.systemAudioDeviceId", s.audio.systemAudioDeviceId);
    }
  }
  if (ok && r.error.empty()) {
    if (auto* g = r.group(value, "transcription"))
      ok = r.read(*g, "language", "transcription.language", s.transcription.language);
  }
  if (ok && r.error.empty()) {
    if (auto* g = r.group(value, "copilot")) {
      auto& c = s.copilot;
      ok = r.read(*g, "autoAnswerEnabled", "copilot.autoAnswerEnabled", c.autoAnswerEnabled) &&
           r.read(*g, "jobId", "copilot.jobId", c.jobId) && r.read(*g, "opacity", "copilot.opacity", c.opacity) &&
           r.read(*g, "fontScale", "copilot.fontScale", c.fontScale) &&
           r.read(*g, "alwaysOnTop", "copilot.alwaysOnTop", c.alwaysOnTop) &&
           r.read(*g, "clickThrough", "copilot.clickThrough", c.clickThrough) &&
           r.read(*g, "showTranscript", "copilot.showTranscript", c.showTranscript) &&
           r.read(*g, "transcribeMicrophone", "copilot.transcribeMicrophone", c.transcribeMicrophone) &&
           r.read(*g, "compact", "copilot.compact", c.compact);
    }
  }
  // Every failed read or group leaves r.error non-empty, so this check alone decides the result.
  if (!r.error.empty()) return fail(r.error);
  return s;
}

}  // namespace orvane::settings
