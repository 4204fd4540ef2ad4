// What a pipeline start decides from the settings and the candidate's data.
#include "transcription/pipeline/pipeline_setup.h"

#include <gtest/gtest.h>

namespace orvane::transcription::pipeline {
namespace {

using audio::SourceKind;

// Checks two decisions a pipeline start makes: which sources to capture on which devices, and the
// topics prefix built from a job title and a profile's skills. Practice mode captures only the
// microphone, and Live mode captures system audio. In Live mode the microphone is added second
// when copilot.transcribeMicrophone is set. An unset device id passes through as nullopt. There is
// no prefix unless a title or a non-empty array of text skills exists; non-text skills are
// skipped, and at most 25 skills are used.
TEST(PipelineSetup, CapturesTheSourcesTheSessionNeedsOnTheChosenDevices) {
  settings::Settings s;
  s.audio.microphoneDeviceId = "pulse:mic";
  s.audio.systemAudioDeviceId = "pulse:speaker";

  auto practice = capture_requests(SessionMode::Practice, s);
  ASSERT_EQ(practice.size(), 1u);
  EXPECT_EQ(practice[0].kind, SourceKind::Microphone);
  EXPECT_EQ(practice[0].device_id, "pulse:mic");

  auto live = capture_requests(SessionMode::Live, s);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].kind, SourceKind::SystemAudio);
  EXPECT_EQ(live[0].device_id, "pulse:speaker");

  s.copilot.transcribeMicrophone = true;
  // With no system audio device set, the request is still made, with a nullopt device id.
  s.audio.systemAudioDeviceId.reset();
  auto both = capture_requests(SessionMode::Live, s);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].kind, SourceKind::SystemAudio);
  EXPECT_EQ(both[0].device_id, std::nullopt);
  EXPECT_EQ(both[1].kind, SourceKind::Microphone);
}

TEST(PipelineSetup, TopicsComeFromTheJobTitleAndTheFirst25TextSkills) {
  Json many_skills = Json::array();
  // Thirty skills named s0..s29; the expected text lists only s0 through s24, separated by ", ".
  for (int i = 0; i < 30; ++i) many_skills.push_back("s" + std::to_string(i));
  std::string first_25;
  for (int i = 0; i < 25; ++i) first_25 += (i ? ", s" : "s") + std::to_string(i);

  struct Case {
    const char* name;
    std::optional<std::string> job;
    std::optional<Json> profile;
    std::optional<std::string> prefix;
  } cases[] = {
      {"job only", "Data Engineer", std::nullopt, "Interview. Topics: Data Engineer."},
      {"nothing", std::nullopt, std::nullopt, std::nullopt},
      {"job and skills, non-texts skipped", "SRE", Json{{"skills", {"Go", 3, "Kubernetes", nullptr}}},
       "Interview. Topics: SRE, Go, Kubernetes."},
      {"no skills array", std::nullopt, Json{{"skills", "Go"}}, std::nullopt},
      {"empty skills", std::nullopt, Json{{"skills", Json::array()}}, std::nullopt},
      {"profile not an object", std::nullopt, Json::array({"Go"}), std::nullopt},
      {"only the first 25 entries", std::nullopt, Json{{"skills", many_skills}},
       "Interview. Topics: " + first_25 + "."},
  };
  // The case name is printed with any mismatch, so a failing row can be identified.
  for (const auto& c : cases) EXPECT_EQ(topics_prefix(c.job, c.profile), c.prefix) << c.name;
}

}  // namespace
}  // namespace orvane::transcription::pipeline
