/*
 * Runs one session's transcription. Capture threads push segments into the bounded queue through
 * submit_segment. Worker threads pop them in run_worker, call the transcribe service with a copy
 * of the source's context, and pass each returned piece through the filters before storing and
 * announcing it. start_pipeline builds the transcriber config from the token, job title and
 * profile, starts the workers and then capture. shutdown stops capture, closes the queue, drains
 * within the deadline when asked to keep speech, and joins every worker.
 */
#include "transcription/pipeline/pipeline.h"

#include <fmt/format.h>

#include <charconv>

#include "core/ids.h"
#include "core/logging.h"
#include "core/thread_name.h"
#include "transcription/pipeline/piece_filter.h"

namespace orvane::transcription::pipeline {
namespace {

// Microphone uses slot 0, and every other kind shares slot 1 of the two-element per-source arrays.
constexpr std::size_t index_of(audio::SourceKind kind) { return kind == audio::SourceKind::Microphone ? 0 : 1; }

// The engine's float as the decimal it prints as (0.85, not 0.8500000238418579), so the stored
// value and the announced one read the same as the engine's figure.
double as_decimal(float value) {
  char buffer[32];
  // to_chars without a precision writes the shortest text that reads back as the same float. If
  // either conversion fails, the plainly widened value is returned.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = value;
  if (ec == std::errc{}) std::from_chars(buffer, end, out);
  return out;
}

OrderedJson event_with_source(std::string_view kind, audio::SourceKind source) {
  OrderedJson event;
  event["kind"] = kind;
  event["source"] = audio::to_text(source);
  return event;
}

}  // namespace

cloud::TranscribeResult cloud_transcribe(const cloud::TranscriberConfig& config, std::span<const float> samples,
                                         std::string_view context) {
  return cloud::transcribe(config, samples, context);
}

Pipeline::Pipeline(std::string session_id, std::vector<audio::CaptureRequest> requests, cloud::TranscriberConfig config,
                   PipelineServices services)
    : session_id_(std::move(session_id)),
      requests_(std::move(requests)),
      config_(std::move(config)),
      services_(std::move(services)),
      failures_([this](std::string_view message) {
        OrderedJson event;
        event["kind"] = "transcriberFailed";
        event["message"] = message;
        services_.emit(audio::kPipelineEvent, event);
      }) {}

// Discarding: the destructor drops queued speech rather than waiting for it.
Pipeline::~Pipeline() { shutdown(true); }

Status Pipeline::start_workers() {
  try {
    // The count is raised before each thread starts, so a worker that ends at once cannot bring
    // workers_running_ below zero or let wait_for_workers see zero too early.
    for (std::size_t i = 0; i < kWorkerCount; ++i) {
      {
        std::lock_guard lock(workers_mutex_);
        ++workers_running_;
      }
      workers_.emplace_back([this, name = fmt::format("transcriber-{}", i)] {
        name_this_thread(name);
        run_worker();
        std::lock_guard lock(workers_mutex_);
        --workers_running_;
        workers_ended_.notify_all();
      });
    }
  } catch (const std::system_error& e) {
    std::lock_guard lock(workers_mutex_);
    // Workers already started keep running. When start_pipeline drops the pipeline, the
    // destructor's shutdown closes the queue and joins them.
    --workers_running_;  // counted for the thread that did not start
    return fail(fmt::format("Could not start transcriber: {}", e.what()));
  }
  return {};
}

Status Pipeline::start_capture(std::int64_t time_offset_ms) {
  const audio::CaptureOptions options{.host = services_.audio_host, .sink = this};
  return audio::start_capture(sources_, options, requests_, kSegmenterParams, kLinkSources, time_offset_ms);
}

void Pipeline::pause_capture() { audio::stop_capture(sources_); }

Status Pipeline::resume_capture(std::int64_t time_offset_ms) { return start_capture(time_offset_ms); }

CaptureState Pipeline::capture_state(audio::SourceKind kind) const {
  // Active when any running source of the kind has no failed flag or an unset one. Otherwise
  // Failed if the kind failed to start or a running source failed, and Off when neither holds.
  bool failed = std::ranges::find(sources_.failed_kinds, kind) != sources_.failed_kinds.end();
  for (const auto& source : sources_.running) {
    if (source.kind != kind) continue;
    if (!source.failed || !source.failed->load()) return CaptureState::Active;
    failed = true;
  }
  return failed ? CaptureState::Failed : CaptureState::Off;
}

void Pipeline::shutdown(bool discard) {
  // Later calls, including the destructor's after an explicit shutdown, do nothing.
  if (shut_down_) return;
  shut_down_ = true;
  // The deadline is fixed before capture stops, so the time spent stopping capture counts against
  // the drain limit.
  const auto deadline = std::chrono::steady_clock::now() + services_.drain_limit;
  // From here on a failed call is not tried again: the end is not held up by retries.
  config_.stop->closing.store(true, std::memory_order_release);
  // Set before capture stops, so that the segments it flushes are dropped as well and the workers
  // make room for them at once instead of transcribing the backlog.
  if (discard) discard_queued_.store(true, std::memory_order_release);
  audio::stop_capture(sources_);
  // run_worker's loop ends once pop yields nothing.
  queue_.close();
  // A discarding end skips the wait. Past the deadline, giving_up_ makes workers count the
  // remaining segments as given up, and abandon() cuts short calls in flight, which come back as
  // abandoned errors and are counted too.
  if (!discard && !wait_for_workers(deadline)) {
    giving_up_.store(true, std::memory_order_release);
    config_.stop->calls.abandon();
  }
  for (auto& worker : workers_)
    if (worker.joinable()) worker.join();
  // Only an end that keeps speech reports given-up segments.
  if (!discard) report_given_up();
}

bool Pipeline::wait_for_workers(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(workers_mutex_);
  return workers_ended_.wait_until(lock, deadline, [this] { return workers_running_ == 0; });
}

void Pipeline::give_up(const audio::SpeechSegment& segment) {
  // Relaxed order is enough here, because report_given_up reads the counts only after every worker
  // is joined.
  given_up_[index_of(segment.source)].fetch_add(1, std::memory_order_relaxed);
}

void Pipeline::report_given_up() {
  std::size_t total = 0;
  for (const auto& count : given_up_) total += count.load(std::memory_order_relaxed);
  if (total == 0) return;
  log::warn(log::kPipeline, fmt::format("Transcription did not finish in time; gave up {} segments", total));
  for (auto source : {audio::SourceKind::Microphone, audio::SourceKind::SystemAudio})
    if (given_up_[index_of(source)].load(std::memory_order_relaxed) > 0)
      emit(audio::kPipelineEvent, event_with_source("segmentDropped", source));
}

void Pipeline::submit_segment(audio::SpeechSegment segment, bool final) {
  const audio::SourceKind source = segment.source;
  // A final segment may wait up to 5 s for room; any other segment is dropped at once when the
  // queue is full.
  const bool queued = final ? queue_.push_within(segment, kFinalSegmentWait) : queue_.try_push(segment);
  if (queued) return;
  log::warn(log::kPipeline, fmt::format("Transcription is behind; dropped a {} segment", audio::to_text(source)));
  emit(audio::kPipelineEvent, event_with_source("segmentDropped", source));
}

void Pipeline::emit(std::string_view event, const OrderedJson& payload) {
  services_.emit(event, payload);
  // Only a sourceFailed pipeline event also triggers a snapshot.
  if (event != audio::kPipelineEvent || payload.value("kind", "") != "sourceFailed") return;
  // The pages learn of the failed source from a fresh snapshot too. When the session lock is held
  // its holder publishes its own snapshot once done.
  if (!services_.session_snapshot_if_free) return;
  if (auto snapshot = services_.session_snapshot_if_free()) services_.emit(kSessionChanged, *snapshot);
}

void Pipeline::run_worker() {
  while (auto segment = queue_.pop()) {
    // Discarded segments are still popped, so the queue empties and the loop reaches its end.
    if (discard_queued_.load(std::memory_order_acquire)) continue;
    if (giving_up_.load(std::memory_order_acquire)) {
      give_up(*segment);
      continue;
    }
    transcribe_segment(*segment);
  }
}

void Pipeline::transcribe_segment(const audio::SpeechSegment& segment) {
  // The context is copied and the lock released before the request, so other workers are never
  // blocked during a call.
  std::string context;
  {
    std::lock_guard lock(context_mutex_);
    context = contexts_[index_of(segment.source)];
  }
  auto pieces = services_.transcribe(config_, segment.samples, context);
  if (!pieces) {
    // An abandoned call is not the service failing: the pipeline (or the app) stopped waiting.
    if (pieces.error().is_abandoned()) {
      give_up(segment);
      return;
    }
    failures_.failed(cloud::transcription_error_message(pieces.error()));
    return;
  }
  // Any success clears the remembered failure, so the next failure is announced again.
  failures_.succeeded();
  for (const auto& piece : *pieces) accept_piece(segment, piece);
}

void Pipeline::accept_piece(const audio::SpeechSegment& segment, const cloud::TranscriptPiece& piece) {
  auto screened = screen_piece(piece);
  if (!screened) return;
  std::optional<std::string> text;
  {
    std::lock_guard lock(context_mutex_);
    std::string& context = contexts_[index_of(segment.source)];
    // The repetition check and the context update share one lock hold, so two pieces from one
    // source cannot both pass against the same context.
    text = remove_repetition(*screened, context);
    if (text) append_to_context(context, *text);
  }
  if (!text) return;

  const auto times = piece_times(segment.start_ms, segment.end_ms, piece);
  const AcceptedSegment row{.id = new_id(),
                            .session_id = session_id_,
                            .source = std::string(audio::to_text(segment.source)),
                            .start_ms = times.start_ms,
                            .end_ms = times.end_ms,
                            .text = std::move(*text),
                            .confidence = as_decimal(piece.confidence),
                            .no_speech_prob = as_decimal(piece.no_speech_prob),
                            .created_at_ms = now_ms()};
  if (auto stored = services_.transcript->store(row); !stored)
    log::error(log::kPipeline, "Could not save transcript segment: " + stored.error().message());
  // Announced even when it could not be stored: the pages still show what was said.
  OrderedJson event;
  event["kind"] = "segment";
  event["segment"] = services_.transcript->record(row);
  services_.emit(audio::kPipelineEvent, event);
}

Result<std::unique_ptr<Pipeline>> start_pipeline(const PipelineStart& start, PipelineServices services) {
  // A missing read_token callback counts as no token.
  auto token = services.read_token ? services.read_token() : Result<std::optional<std::string>>(std::nullopt);
  if (!token) return std::unexpected(token.error());
  // Both a missing token and an empty one fail, with the sentence meant for the user.
  if (!*token || (*token)->empty()) return fail(std::string(kNoAccountMessage));

  const auto& settings = start.settings;
  std::optional<std::string> job_title;
  if (settings.copilot.jobId && services.job_title) job_title = services.job_title(*settings.copilot.jobId);
  const std::optional<Json> profile = services.profile ? services.profile() : std::nullopt;
  cloud::TranscriberConfig config{settings.apiBaseUrl, std::move(**token), settings.transcription.language,
                                  topics_prefix(job_title, profile), std::make_shared<cloud::TranscriberStop>()};

  std::unique_ptr<Pipeline> pipeline(
      new Pipeline(start.session_id, capture_requests(start.mode, settings), std::move(config), std::move(services)));
  OrderedJson loading;
  loading["kind"] = "transcriberLoading";
  loading["modelId"] = cloud::kModelId;
  pipeline->emit(audio::kPipelineEvent, loading);

  // On failure the pipeline is dropped here, and its destructor closes the queue and joins any
  // worker that did start.
  if (auto started = pipeline->start_workers(); !started) return std::unexpected(started.error());

  OrderedJson ready;
  ready["kind"] = "transcriberReady";
  ready["modelId"] = cloud::kModelId;
  ready["loadMs"] = 0;
  pipeline->emit(audio::kPipelineEvent, ready);

  // If capture fails, a discarding shutdown lets the workers end without draining before the error
  // is returned.
  if (auto captured = pipeline->start_capture(0); !captured) {
    pipeline->shutdown(true);
    return std::unexpected(captured.error());
  }
  return pipeline;
}

}  // namespace orvane::transcription::pipeline
