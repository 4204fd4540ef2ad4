#pragma once
// A transcription pipeline for session tests: records what the controller asks of it, fails where
// a test says, and runs a test's hook inside resume and shutdown (where the controller holds its
// locks). The script outlives every pipeline it launches.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/session_controller.h"

namespace orvane::test {

struct PipelineScript {
  std::optional<Error> prepare_error;
  std::optional<std::string> launch_error;
  std::optional<std::string> resume_error;
  transcription::CaptureState capture = transcription::CaptureState::Active;
  std::function<void()> inside_launch;  // before a launch fails or succeeds
  std::function<void()> inside_resume;
  std::function<void()> inside_shutdown;

  std::vector<std::string> launched;  // session ids
  std::vector<std::string> calls;     // "pause", "resume 10000", "shutdown keep" / "shutdown discard"

  session::PreparePipeline prepare() {
    return [this](const session::SessionStartInfo&) -> Result<session::LaunchPipeline> {
      if (prepare_error) return fail(*prepare_error);
      return [this](const std::string& id) -> Result<std::unique_ptr<transcription::RunningPipeline>> {
        if (inside_launch) inside_launch();
        if (launch_error) return fail(*launch_error);
        launched.push_back(id);
        return std::make_unique<Pipeline>(*this);
      };
    };
  }

  class Pipeline final : public transcription::RunningPipeline {
   public:
    explicit Pipeline(PipelineScript& script) : script_(script) {}
    void pause_capture() override { script_.calls.push_back("pause"); }
    Status resume_capture(std::int64_t offset) override {
      script_.calls.push_back("resume " + std::to_string(offset));
      if (script_.inside_resume) script_.inside_resume();
      if (script_.resume_error) return fail(*script_.resume_error);
      return {};
    }
    transcription::CaptureState capture_state(audio::SourceKind kind) const override {
      return kind == audio::SourceKind::SystemAudio ? script_.capture : transcription::CaptureState::Off;
    }
    void shutdown(bool discard) override {
      script_.calls.push_back(discard ? "shutdown discard" : "shutdown keep");
      if (script_.inside_shutdown) script_.inside_shutdown();
    }

   private:
    PipelineScript& script_;
  };
};

}  // namespace orvane::test
