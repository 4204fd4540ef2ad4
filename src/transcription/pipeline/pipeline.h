#pragma once
// The transcription pipeline of one live or practice session: capture sources hand speech
// segments to a bounded queue (12); three workers ("transcriber-0" .. "transcriber-2") send each
// to the transcriber, filter what comes back, store accepted text through the transcript sink
// (transcript_sink.h) and announce it as "pipeline-event". When transcription can't keep up, new speech is dropped and
// announced rather than delayed without bound. An end that keeps queued speech waits for it at most
// 15 s in all; what is still queued or in a call then is given up and announced, and what was
// transcribed stays stored.
//
// Threads and locks:
// - The session controller's thread calls start_pipeline and the RunningPipeline operations, with
//   the session lock and the pipeline lock held; the capture list is touched only from there (and
//   read by capture_state, which the snapshot builder calls under the session lock).
// - Capture processing threads call submit_segment and emit (CaptureSink), sometimes two at once;
//   submit_segment never waits for a worker (a final segment waits at most 5 s for room).
// - Workers take the context lock to copy a source's context before a request and again around
//   the repetition check plus context update of a piece, the failure notice's lock (failure_notice.h)
//   to decide whether a failure is announced, and whatever the transcript sink takes to store a
//   segment (the session's store: the database lock, for one insert). None of these is held during
//   a request or around the sink, and the context and failure locks never nest.
// - emit() only ever asks for a session snapshot through a callback that try-locks the session,
//   so it cannot block a thread that emits while the session lock is held.
// - shutdown() (and the destructor) join every worker and capture thread before returning; it waits
//   for the backlog at most the drain limit, then abandons the workers' calls in flight (only
//   theirs: the calls share nothing with other service calls but the agent) so the joins are quick.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "audio/capture/capture.h"
#include "audio/capture/capture_sink.h"
#include "core/error.h"
#include "core/json.h"
#include "settings/settings.h"
#include "transcription/cloud/cloud_transcriber.h"
#include "transcription/pipeline/failure_notice.h"
#include "transcription/pipeline/pipeline_setup.h"
#include "transcription/pipeline/running_pipeline.h"
#include "transcription/pipeline/segment_queue.h"
#include "transcription/pipeline/transcript_sink.h"

namespace orvane::transcription::pipeline {

inline constexpr std::size_t kQueueCapacity = 12;
inline constexpr std::size_t kWorkerCount = 3;
inline constexpr auto kFinalSegmentWait = std::chrono::seconds(5);
inline constexpr auto kDrainLimit = std::chrono::seconds(15);
inline constexpr std::string_view kSessionChanged = "session-changed";
inline constexpr std::string_view kNoAccountMessage =
    "Cloud transcription uses your Orvane account. Connect it on the Account page, or switch to "
    "on-device transcription in AI Settings.";

// One transcription call; blocks the worker. The default is the cloud transcriber.
using TranscribeCall = std::function<cloud::TranscribeResult(const cloud::TranscriberConfig& config,
                                                             std::span<const float> samples, std::string_view context)>;
// Sends an event to every window; called from workers and capture threads.
using EmitEvent = std::function<void(std::string_view name, const OrderedJson& payload)>;
// The session snapshot when the session lock could be taken without waiting; none when it is held.
using SnapshotIfSessionFree = std::function<std::optional<OrderedJson>()>;

// cloud::transcribe with its real retry pause.
cloud::TranscribeResult cloud_transcribe(const cloud::TranscriberConfig& config, std::span<const float> samples,
                                         std::string_view context);

// What the pipeline works with, handed in by the session controller (tests pass doubles).
struct PipelineServices {
  std::shared_ptr<platform::AudioHost> audio_host;
  std::shared_ptr<TranscriptSink> transcript;      // required
  EmitEvent emit;                                  // required
  SnapshotIfSessionFree session_snapshot_if_free;  // may be left empty: no snapshot is sent
  TranscribeCall transcribe = cloud_transcribe;
  // The saved account token; none when nobody is signed in, an error when the store can't be read.
  std::function<Result<std::optional<std::string>>()> read_token;
  // The title of a saved job, none when it is unknown (may be left empty).
  std::function<std::optional<std::string>(std::string_view job_id)> job_title;
  // The candidate profile's JSON, none without one (may be left empty).
  std::function<std::optional<Json>()> profile;
  // How long an end that keeps queued speech waits for it in all.
  std::chrono::milliseconds drain_limit = kDrainLimit;
};

struct PipelineStart {
  std::string session_id;
  SessionMode mode = SessionMode::Live;
  settings::Settings settings;  // the copy taken when the session starts
};

class Pipeline final : public RunningPipeline, public audio::CaptureSink {
 public:
  ~Pipeline() override;
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // RunningPipeline (the session controller's thread).
  void pause_capture() override;
  Status resume_capture(std::int64_t time_offset_ms) override;
  CaptureState capture_state(audio::SourceKind kind) const override;
  void shutdown(bool discard) override;

  // CaptureSink (capture threads).
  void submit_segment(audio::SpeechSegment segment, bool final) override;
  void emit(std::string_view event, const OrderedJson& payload) override;

 private:
  friend Result<std::unique_ptr<Pipeline>> start_pipeline(const PipelineStart& start, PipelineServices services);

  Pipeline(std::string session_id, std::vector<audio::CaptureRequest> requests, cloud::TranscriberConfig config,
           PipelineServices services);
  Status start_workers();
  Status start_capture(std::int64_t time_offset_ms);
  void run_worker();
  // Waits until every worker has ended or `deadline` passed; true when they all ended.
  bool wait_for_workers(std::chrono::steady_clock::time_point deadline);
  void give_up(audio::SpeechSegment const& segment);
  // The warning and one "segmentDropped" per source, when segments were given up.
  void report_given_up();
  void transcribe_segment(const audio::SpeechSegment& segment);
  void accept_piece(const audio::SpeechSegment& segment, const cloud::TranscriptPiece& piece);

  const std::string session_id_;
  const std::vector<audio::CaptureRequest> requests_;
  const cloud::TranscriberConfig config_;
  const PipelineServices services_;

  audio::CaptureSources sources_;
  SegmentQueue queue_{kQueueCapacity};
  std::atomic<bool> discard_queued_{false};
  std::atomic<bool> giving_up_{false};                  // the drain limit passed: drop what is left
  std::array<std::atomic<std::size_t>, 2> given_up_{};  // by SourceKind
  bool shut_down_ = false;                              // the controller's thread only

  std::mutex context_mutex_;
  std::array<std::string, 2> contexts_;  // by SourceKind

  FailureNotice failures_;

  std::vector<std::thread> workers_;
  std::mutex workers_mutex_;
  std::condition_variable workers_ended_;
  std::size_t workers_running_ = 0;  // under workers_mutex_
};

// Reads the token, works out the topics, starts the workers, then capture. On failure nothing is
// left running, and the error is the sentence for the user.
Result<std::unique_ptr<Pipeline>> start_pipeline(const PipelineStart& start, PipelineServices services);

}  // namespace orvane::transcription::pipeline
