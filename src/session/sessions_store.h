#pragma once
// Recording sessions, their transcript segments and the live answers shown during them: the
// records pages see, the queries behind the history page, and the writes the session controller,
// the transcription pipeline (through transcript_sink) and the answer service make. The namespace
// is storage's, where these records grew.
//
// Threads and locks: every function here may be called from any thread. Each takes the database
// lock (Database::with_db) for its one statement or transaction and takes no other lock, so
// callers may hold the session, tracker or pipeline locks around it (never the reverse).
// Enumerations ("live", "systemAudio", "active" ...) are kept as their stored text; the schema's
// CHECK constraints refuse any other value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"
#include "transcription/pipeline/transcript_sink.h"

namespace orvane::storage {

class Database;

// One row of interview_sessions as the session controller writes it.
struct SessionRow {
  std::string id;
  std::string mode;  // "live" or "practice"
  std::int64_t started_at_ms = 0;
  std::optional<std::int64_t> ended_at_ms;  // none while the session runs
  std::int64_t active_ms = 0;
  std::string status;  // "idle", "active", "paused" or "ended"
};

// A session as the history list shows it.
struct SessionSummary {
  SessionRow session;
  std::int64_t segment_count = 0;
};

// A transcript segment as pages see it (history, corrections and the live "segment" event).
struct TranscriptSegment {
  std::string id;
  std::string session_id;
  std::string source;         // "microphone" or "systemAudio"
  std::int64_t start_ms = 0;  // offsets on the session's active-time base
  std::int64_t end_ms = 0;
  std::string text;
  std::optional<double> confidence;
  bool corrected = false;
};

// A segment the pipeline has just accepted. It is stored uncorrected.
struct NewSegment {
  std::string id;
  std::string session_id;
  std::string source;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  std::string text;
  std::optional<double> confidence;
  std::optional<double> no_speech_prob;
  std::int64_t created_at_ms = 0;

  // The record pages see for this segment once stored.
  TranscriptSegment record() const;
};

// An answer shown during (or outside) a live session. `answer` is the service's answer record,
// stored as JSON text and kept in the member order it came with.
struct LiveAnswer {
  std::string id;
  std::optional<std::string> session_id;  // none when asked outside a session
  std::string question;
  OrderedJson answer;
  std::int64_t created_at_ms = 0;
};

// Sessions listed at most, newest first; the history page loads them in one query.
inline constexpr std::int64_t kSessionListLimit = 200;
// The most Unicode scalar values a corrected segment text may hold after trimming.
inline constexpr std::size_t kSegmentTextMaxScalars = 2000;

// The page records, members in their declared order.
OrderedJson to_json(const SessionSummary& summary);
OrderedJson to_json(const TranscriptSegment& segment);
OrderedJson to_json(const LiveAnswer& answer);
template <class Record>
OrderedJson to_json(const std::vector<Record>& records) {
  OrderedJson array = OrderedJson::array();
  array.get_ref<OrderedJson::array_t&>().reserve(records.size());
  for (const auto& record : records) array.push_back(to_json(record));
  return array;
}

// --- Reads -----------------------------------------------------------------------------------

// The newest kSessionListLimit sessions (by start time) with the number of transcript segments each holds.
Result<std::vector<SessionSummary>> list_sessions(Database& db);

// A session's segments in time order; segments that start together come in the order they were
// stored. An unknown session has none.
Result<std::vector<TranscriptSegment>> get_transcript(Database& db, std::string_view session_id);

// A session's live answers, oldest first. A stored answer text that is not valid JSON comes back
// as that text in a JSON string, so one damaged row doesn't hide the rest of the session.
Result<std::vector<LiveAnswer>> get_live_answers(Database& db, std::string_view session_id);

// --- Writes ----------------------------------------------------------------------------------

// Inserts the session, or for an id already stored updates only its end, active time and status.
Status save_session_row(Database& db, const SessionRow& row);

Status insert_segment(Database& db, const NewSegment& segment);

// The transcription pipeline's way into `db`: accepted segments stored with insert_segment and
// announced as their page record.
std::shared_ptr<transcription::pipeline::TranscriptSink> transcript_sink(std::shared_ptr<Database> db);

Status insert_live_answer(Database& db, const LiveAnswer& answer);

// The user's correction of a segment: the text is trimmed and must then hold 1 to 2000 scalars
// ("Transcript text can't be empty.", "Transcript text is too long."); the segment is marked
// corrected and returned as stored. An unknown id fails with "Transcript segment not found".
// Nothing changes when it fails.
Result<TranscriptSegment> correct_segment(Database& db, std::string_view id, std::string_view text);

// Deletes a session with its segments and answers (the schema cascades). An unknown id is no error.
Status delete_session(Database& db, std::string_view id);

}  // namespace orvane::storage
