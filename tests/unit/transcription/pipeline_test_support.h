#pragma once
// Test doubles for the transcription pipeline: a recorder of the events it sends, a transcriber
// whose calls a test can hold, answer or fail, and a session database in a temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/json.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "temp_dir.h"
#include "transcription/pipeline/pipeline.h"

namespace orvane::test {

using namespace std::chrono_literals;

class EventRecorder {
 public:
  struct Event {
    std::string name;
    OrderedJson payload;
  };

  transcription::pipeline::EmitEvent emitter() {
    return [this](std::string_view name, const OrderedJson& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back({std::string(name), payload});
      changed_.notify_all();
    };
  }
  // "pipeline-event" payloads of one kind (every kind when empty), in the order sent.
  std::vector<OrderedJson> pipeline(std::string_view kind = {}) const {
    std::lock_guard lock(mutex_);
    std::vector<OrderedJson> out;
    for (const auto& e : events_)
      if (e.name == "pipeline-event" && (kind.empty() || e.payload.value("kind", "") == kind)) out.push_back(e.payload);
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  std::vector<Event> all() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  bool wait_for_pipeline(std::string_view kind, std::size_t count, std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      return std::ranges::count_if(events_, [&](const Event& e) {
               return e.name == "pipeline-event" && e.payload.value("kind", "") == kind;
             }) >= static_cast<std::ptrdiff_t>(count);
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

// Answers each call with answer(segment number), where a segment's number is its first sample.
// While held, calls wait inside the transcriber, as workers do during a slow request.
class TranscriberDouble {
 public:
  std::function<transcription::cloud::TranscribeResult(int number)> answer = [](int number) {
    return std::vector<transcription::cloud::TranscriptPiece>{
        {"answer number " + std::to_string(number) + " arrived", 0, 1000}};
  };

  transcription::pipeline::TranscribeCall call() {
    return [this](const transcription::cloud::TranscriberConfig& config, std::span<const float> samples,
                  std::string_view context) {
      std::unique_lock lock(mutex_);
      ++in_flight_;
      configs_.push_back(config);
      contexts_.emplace_back(context);
      changed_.notify_all();
      // A held call ends as the agent would end it when the pipeline's call group gives up.
      auto given_up = [&] { return config.stop && config.stop->calls.abandoned(); };
      while (held_ && !given_up()) changed_.wait_for(lock, 5ms);
      --in_flight_;
      if (held_)
        return transcription::cloud::TranscribeResult(std::unexpected(api::ApiError::abandoned("Orvane is closing.")));
      ++calls_;
      const int number = samples.empty() ? -1 : static_cast<int>(samples[0]);
      lock.unlock();
      return answer(number);
    };
  }
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  bool wait_in_flight(int count, std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return in_flight_ >= count; });
  }
  int calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> contexts() const {
    std::lock_guard lock(mutex_);
    return contexts_;
  }
  std::vector<transcription::cloud::TranscriberConfig> configs() const {
    std::lock_guard lock(mutex_);
    return configs_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int in_flight_ = 0;
  int calls_ = 0;
  std::vector<std::string> contexts_;
  std::vector<transcription::cloud::TranscriberConfig> configs_;
};

// A 1 s segment numbered `number` (its first sample) starting at `start_ms`.
inline audio::SpeechSegment numbered_segment(int number, std::int64_t start_ms,
                                             audio::SourceKind source = audio::SourceKind::SystemAudio) {
  audio::SpeechSegment segment;
  segment.samples.assign(16000, 0.0f);
  segment.samples[0] = static_cast<float>(number);
  segment.start_ms = start_ms;
  segment.end_ms = start_ms + 1000;
  segment.source = source;
  return segment;
}

// orvane.db in a temporary folder with one session row.
struct SessionDatabase {
  static constexpr const char* kSessionId = "6f1d2b8e-4c3a-4e59-9d7a-2f0b8c1e5a34";
  TempDir dir;
  std::shared_ptr<storage::Database> db;

  SessionDatabase() {
    auto opened = storage::open_database(dir / "orvane.db");
    if (!opened) {
      ADD_FAILURE() << opened.error().message();
      return;
    }
    db = *opened;
    auto saved = storage::save_session_row(*db, {kSessionId, "live", 1'700'000'000'000, std::nullopt, 0, "active"});
    if (!saved) ADD_FAILURE() << saved.error().message();
  }
  std::vector<storage::TranscriptSegment> transcript() const {
    auto rows = storage::get_transcript(*db, kSessionId);
    if (!rows) ADD_FAILURE() << rows.error().message();
    return rows.value_or(std::vector<storage::TranscriptSegment>{});
  }
};

}  // namespace orvane::test
