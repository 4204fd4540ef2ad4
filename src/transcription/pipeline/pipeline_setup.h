#pragma once
// What a pipeline start decides from the settings and the candidate's data: which sources to
// capture and the topics the transcriber is primed with. Pure functions; no threads, no locks.
#include <optional>
#include <string>
#include <vector>

#include "audio/capture/types.h"
#include "core/json.h"
#include "settings/settings.h"
#include "transcription/pipeline/running_pipeline.h"

namespace orvane::transcription::pipeline {

// Tuned for conversational speech: pauses of 650 ms end a segment, segments are at most 8 s.
inline constexpr audio::SegmenterParams kSegmenterParams{0.55f, 650, 250, 8000};
// The microphone stays quiet while the interviewer (system audio) speaks.
inline constexpr bool kLinkSources = true;
inline constexpr std::size_t kProfileSkillsUsed = 25;

// Practice: the microphone. Live: system audio, then the microphone when the user wants their own
// words transcribed too.
std::vector<audio::CaptureRequest> capture_requests(SessionMode mode, const settings::Settings& settings);

// "Interview. Topics: {job title}, {skills}." from the selected job's title and the first 25
// entries of the profile's "skills" array that are texts; none when there is no topic.
std::optional<std::string> topics_prefix(const std::optional<std::string>& job_title,
                                         const std::optional<Json>& profile);

}  // namespace orvane::transcription::pipeline
