/*
 * Spells session statuses and modes as text and renders a session snapshot as ordered JSON. Active
 * time is kept as finished stretches in active_ms plus an open stretch starting at
 * active_since_ms. open_stretch and close_stretch bracket each active period, and snapshot_of
 * freezes the total at a given time.
 */
#include "session/live_session.h"

namespace orvane::session {

std::string_view to_text(SessionStatus status) {
  switch (status) {
    case SessionStatus::Idle:
      return "idle";
    case SessionStatus::Active:
      return "active";
    case SessionStatus::Paused:
      return "paused";
    case SessionStatus::Ended:
      return "ended";
  }
  // Reached only for a value outside the enumerators.
  return "idle";
}

std::string_view log_name(SessionStatus status) {
  switch (status) {
    case SessionStatus::Idle:
      return "Idle";
    case SessionStatus::Active:
      return "Active";
    case SessionStatus::Paused:
      return "Paused";
    case SessionStatus::Ended:
      return "Ended";
  }
  return "Idle";
}

std::string_view to_text(SessionMode mode) { return mode == SessionMode::Live ? "live" : "practice"; }

std::optional<SessionMode> parse_mode(std::string_view text) {
  if (text == "live") return SessionMode::Live;
  if (text == "practice") return SessionMode::Practice;
  return std::nullopt;
}

std::uint64_t LiveSession::active_ms_at(std::int64_t now) const {
  // For example, with active_ms 5000 and active_since_ms 10 000, now 12 500 gives 7500, while now
  // 9000 gives 5000.
  if (!active_since_ms || now < *active_since_ms) return active_ms;
  return active_ms + static_cast<std::uint64_t>(now - *active_since_ms);
}

void LiveSession::close_stretch(std::int64_t now) {
  // Folds the running stretch into active_ms before clearing it. With no open stretch, active_ms
  // stays as it was.
  active_ms = active_ms_at(now);
  active_since_ms.reset();
}

SessionSnapshot snapshot_of(const LiveSession& session, std::int64_t now, CaptureStates capture) {
  return {session, session.active_ms_at(now), capture};
}

namespace {

template <class T>
OrderedJson or_null(const std::optional<T>& value) {
  // An absent value becomes JSON null, so every key is always present.
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

OrderedJson to_json(const SessionSnapshot& snapshot) {
  const LiveSession& s = snapshot.session;
  OrderedJson capture = OrderedJson::object();
  capture["microphone"] = transcription::to_text(snapshot.capture.microphone);
  capture["systemAudio"] = transcription::to_text(snapshot.capture.system_audio);
  capture["screen"] = transcription::to_text(transcription::CaptureState::Unavailable);

  // OrderedJson keeps insertion order, which fixes the member order below.
  OrderedJson out = OrderedJson::object();
  out["id"] = or_null(s.id);
  // The mode is spelled through to_text, so it cannot go through or_null.
  out["mode"] = s.mode ? OrderedJson(to_text(*s.mode)) : OrderedJson(nullptr);
  out["status"] = to_text(s.status);
  out["startedAtMs"] = or_null(s.started_at_ms);
  out["endedAtMs"] = or_null(s.ended_at_ms);
  out["activeMs"] = snapshot.active_ms;
  out["capture"] = std::move(capture);
  return out;
}

}  // namespace orvane::session
