#include "transcription/pipeline/pipeline_setup.h"

namespace orvane::transcription::pipeline {

std::vector<audio::CaptureRequest> capture_requests(SessionMode mode, const settings::Settings& settings) {
  const audio::CaptureRequest microphone{audio::SourceKind::Microphone, settings.audio.microphoneDeviceId};
  if (mode == SessionMode::Practice) return {microphone};
  std::vector<audio::CaptureRequest> requests{{audio::SourceKind::SystemAudio, settings.audio.systemAudioDeviceId}};
  if (settings.copilot.transcribeMicrophone) requests.push_back(microphone);
  return requests;
}

std::optional<std::string> topics_prefix(const std::optional<std::string>& job_title,
                                         const std::optional<Json>& profile) {
  std::vector<std::string> topics;
  if (job_title) topics.push_back(*job_title);
  if (profile && profile->is_object()) {
    auto skills = profile->find("skills");
    if (skills != profile->end() && skills->is_array()) {
      for (std::size_t i = 0; i < skills->size() && i < kProfileSkillsUsed; ++i)
        if ((*skills)[i].is_string()) topics.push_back((*skills)[i].get<std::string>());
    }
  }
  if (topics.empty()) return std::nullopt;
  std::string prefix = "Interview. Topics: ";
  for (std::size_t i = 0; i < topics.size(); ++i) prefix += (i ? ", " : "") + topics[i];
  return prefix + ".";
}

}  // namespace orvane::transcription::pipeline
