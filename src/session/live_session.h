#pragma once
// The live session as one record: its status, mode, times and active-time count, and the snapshot
// pages see. Plain values; the session controller keeps the one record behind its session lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "transcription/pipeline/running_pipeline.h"

namespace orvane::session {

enum class SessionStatus { Idle, Active, Paused, Ended };
using SessionMode = transcription::SessionMode;

// "idle", "active", ... as JSON, the database and refusal sentences spell them.
std::string_view to_text(SessionStatus status);
// "Idle", "Active", ... as log lines spell them.
std::string_view log_name(SessionStatus status);
std::string_view to_text(SessionMode mode);
std::optional<SessionMode> parse_mode(std::string_view text);

struct LiveSession {
  std::optional<std::int64_t> started_at_ms;
  std::optional<std::int64_t> ended_at_ms;
  std::optional<std::int64_t> active_since_ms;  // present exactly while active
  std::optional<std::string> id;                // kept after the end until the next start
  std::uint64_t active_ms = 0;                  // the finished stretches
  std::optional<SessionMode> mode;              // none before the first start and after a failed one
  SessionStatus status = SessionStatus::Idle;

  // Active time at `now`, counting the running stretch. A clock that went back adds nothing.
  std::uint64_t active_ms_at(std::int64_t now) const;
  void open_stretch(std::int64_t now) { active_since_ms = now; }
  void close_stretch(std::int64_t now);
};

// What each capture source of the held pipeline is doing; off/off when none is held.
struct CaptureStates {
  transcription::CaptureState microphone = transcription::CaptureState::Off;
  transcription::CaptureState system_audio = transcription::CaptureState::Off;
};

struct SessionSnapshot {
  LiveSession session;
  std::uint64_t active_ms = 0;
  CaptureStates capture;
};

SessionSnapshot snapshot_of(const LiveSession& session, std::int64_t now, CaptureStates capture);

// {id, mode, status, startedAtMs, endedAtMs, activeMs, capture{microphone, systemAudio, screen}}
// in this order; there is no screen capture source, so "screen" is always "unavailable".
OrderedJson to_json(const SessionSnapshot& snapshot);

}  // namespace orvane::session
