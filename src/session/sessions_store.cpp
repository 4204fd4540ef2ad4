/*
 * Reads and writes stored sessions, transcript segments and live answers through the database's
 * with_db, one prepared statement or transaction per call. It also turns each record into ordered
 * JSON with camelCase keys for pages. Each function prepares one of the SQL constants, binds its
 * numbered parameters, then either runs it or collects each result row into a record. Session rows
 * are upserted, so repeated saves of one id update a single row, and a segment correction updates
 * and reads back inside one transaction. transcript_sink adapts the pipeline's accepted segments
 * to these inserts.
 */
#include "session/sessions_store.h"

#include "core/text.h"
#include "storage/database.h"

namespace orvane::storage {
namespace {

// Ties in the declared order fall back to rowid, i.e. the order rows were stored in, so equal
// times still list the same way on every read.
constexpr std::string_view kListSessions =
    "SELECT s.id, s.mode, s.started_at_ms, s.ended_at_ms, s.active_ms, s.status,"
    " (SELECT COUNT(*) FROM transcript_segments t WHERE t.session_id = s.id)"
    " FROM interview_sessions s ORDER BY s.started_at_ms DESC, s.rowid DESC LIMIT ?1";

// Shared by the transcript query and the read-back after a correction, so both yield the column
// order that read_segment expects.
constexpr std::string_view kSegmentColumns =
    "SELECT id, session_id, source, start_ms, end_ms, text, confidence, corrected FROM transcript_segments";

constexpr std::string_view kLiveAnswers =
    "SELECT id, session_id, question, answer_json, created_at_ms FROM live_answers"
    " WHERE session_id = ?1 ORDER BY created_at_ms, rowid";

// The upsert keeps id, mode and started_at_ms from the first insert; later saves of the same id
// change only the end time, the active time and the status.
constexpr std::string_view kSaveSession =
    "INSERT INTO interview_sessions (id, mode, started_at_ms, ended_at_ms, active_ms, status)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT(id) DO UPDATE SET ended_at_ms = excluded.ended_at_ms, active_ms = excluded.active_ms,"
    " status = excluded.status";

// A new segment always starts uncorrected (0); no_speech_prob is stored but is not among the
// columns read back.
constexpr std::string_view kInsertSegment =
    "INSERT INTO transcript_segments"
    " (id, session_id, source, start_ms, end_ms, text, confidence, no_speech_prob, corrected, created_at_ms)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)";

constexpr std::string_view kInsertLiveAnswer =
    "INSERT INTO live_answers (id, session_id, question, answer_json, created_at_ms) VALUES (?1, ?2, ?3, ?4, ?5)";

constexpr std::string_view kCorrectSegment = "UPDATE transcript_segments SET text = ?2, corrected = 1 WHERE id = ?1";

constexpr std::string_view kDeleteSession = "DELETE FROM interview_sessions WHERE id = ?1";

// Column positions follow kSegmentColumns; corrected is stored as an integer, and any nonzero
// value reads as true.
TranscriptSegment read_segment(const Statement& row) {
  return {row.text(0),  row.text(1), row.text(2),          row.int64(3),
          row.int64(4), row.text(5), row.optional_real(6), row.int64(7) != 0};
}

// Stored text that does not parse as JSON is returned as a JSON string holding that text, so one
// bad answer does not fail the whole list.
OrderedJson parse_answer(const std::string& stored) {
  auto parsed = OrderedJson::parse(stored, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return stored;
  return parsed;
}

// An object whose members are appended in declared order. Assigning through operator[] would
// search the members for each key first, which costs more than the rest of a record.
class Members {
 public:
  // Reserving `count` up front means the appends below do not reallocate when count matches the
  // number of add calls.
  explicit Members(std::size_t count) { members().reserve(count); }
  template <class T>
  Members& add(const char* key, T&& value) {
    members().emplace_back(key, std::forward<T>(value));
    return *this;
  }
  OrderedJson take() { return std::move(json_); }

 private:
  // json_ starts as an object, so get_ref to the object type does not throw here.
  OrderedJson::object_t& members() { return json_.get_ref<OrderedJson::object_t&>(); }
  OrderedJson json_ = OrderedJson::object();
};

template <class T>
OrderedJson optional_json(const std::optional<T>& value) {
  // An empty optional becomes JSON null, so pages see the key with a null value rather than a
  // missing key.
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

// Gives a new segment the record shape that pages receive; corrected is false because nothing has
// edited it yet, and no_speech_prob and created_at_ms are dropped.
TranscriptSegment NewSegment::record() const {
  return {id, session_id, source, start_ms, end_ms, text, confidence, false};
}

OrderedJson to_json(const SessionSummary& summary) {
  const SessionRow& s = summary.session;
  return Members(7)
      .add("id", s.id)
      .add("mode", s.mode)
      .add("startedAtMs", s.started_at_ms)
      .add("endedAtMs", optional_json(s.ended_at_ms))
      .add("activeMs", s.active_ms)
      .add("status", s.status)
      .add("segmentCount", summary.segment_count)
      .take();
}

OrderedJson to_json(const TranscriptSegment& segment) {
  return Members(8)
      .add("id", segment.id)
      .add("sessionId", segment.session_id)
      .add("source", segment.source)
      .add("startMs", segment.start_ms)
      .add("endMs", segment.end_ms)
      .add("text", segment.text)
      .add("confidence", optional_json(segment.confidence))
      .add("corrected", segment.corrected)
      .take();
}

OrderedJson to_json(const LiveAnswer& answer) {
  return Members(5)
      .add("id", answer.id)
      .add("sessionId", optional_json(answer.session_id))
      .add("question", answer.question)
      .add("answer", answer.answer)
      .add("createdAtMs", answer.created_at_ms)
      .take();
}

Result<std::vector<SessionSummary>> list_sessions(Database& db) {
  return db.with_db([](Connection& c) -> Result<std::vector<SessionSummary>> {
    auto stmt = c.prepare(kListSessions);
    if (!stmt) return std::unexpected(stmt.error());
    // Only the newest kSessionListLimit sessions are returned; the count column comes from the
    // correlated subquery.
    stmt->bind(1, kSessionListLimit);
    return collect<SessionSummary>(*stmt, [](const Statement& row) {
      return SessionSummary{{row.text(0), row.text(1), row.int64(2), row.optional_int64(3), row.int64(4), row.text(5)},
                            row.int64(6)};
    });
  });
}

Result<std::vector<TranscriptSegment>> get_transcript(Database& db, std::string_view session_id) {
  // Built once, on the first call. Segments sort by start time, then by when they were stored, so
  // segments from different sources interleave by start time.
  static const std::string sql =
      std::string(kSegmentColumns) + " WHERE session_id = ?1 ORDER BY start_ms, created_at_ms, rowid";
  return db.with_db([&](Connection& c) -> Result<std::vector<TranscriptSegment>> {
    auto stmt = c.prepare(sql);
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, session_id);
    return collect<TranscriptSegment>(*stmt, read_segment);
  });
}

Result<std::vector<LiveAnswer>> get_live_answers(Database& db, std::string_view session_id) {
  return db.with_db([&](Connection& c) -> Result<std::vector<LiveAnswer>> {
    auto stmt = c.prepare(kLiveAnswers);
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, session_id);
    return collect<LiveAnswer>(*stmt, [](const Statement& row) {
      // session_id is read as optional, so a NULL column becomes an empty optional.
      return LiveAnswer{row.text(0), row.optional_text(1), row.text(2), parse_answer(row.text(3)), row.int64(4)};
    });
  });
}

Status save_session_row(Database& db, const SessionRow& row) {
  return db.with_db([&](Connection& c) -> Status {
    auto stmt = c.prepare(kSaveSession);
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, row.id).bind(2, row.mode).bind(3, row.started_at_ms).bind(4, row.ended_at_ms);
    stmt->bind(5, row.active_ms).bind(6, row.status);
    return stmt->run();
  });
}

Status insert_segment(Database& db, const NewSegment& segment) {
  return db.with_db([&](Connection& c) -> Status {
    auto stmt = c.prepare(kInsertSegment);
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, segment.id).bind(2, segment.session_id).bind(3, segment.source).bind(4, segment.start_ms);
    stmt->bind(5, segment.end_ms).bind(6, segment.text).bind(7, segment.confidence).bind(8, segment.no_speech_prob);
    stmt->bind(9, segment.created_at_ms);
    return stmt->run();
  });
}

// The sink shares ownership of the database, so the database stays usable for as long as the
// pipeline holds the sink.
std::shared_ptr<transcription::pipeline::TranscriptSink> transcript_sink(std::shared_ptr<Database> db) {
  class Sink final : public transcription::pipeline::TranscriptSink {
   public:
    explicit Sink(std::shared_ptr<Database> db) : db_(std::move(db)) {}
    // store writes the row; record builds the JSON of the same segment without the database,
    // through the same row_of conversion.
    Status store(const transcription::pipeline::AcceptedSegment& segment) override {
      return insert_segment(*db_, row_of(segment));
    }
    OrderedJson record(const transcription::pipeline::AcceptedSegment& segment) const override {
      return to_json(row_of(segment).record());
    }

   private:
    static NewSegment row_of(const transcription::pipeline::AcceptedSegment& s) {
      return {s.id,   s.session_id, s.source,         s.start_ms,     s.end_ms,
              s.text, s.confidence, s.no_speech_prob, s.created_at_ms};
    }
    const std::shared_ptr<Database> db_;
  };
  return std::make_shared<Sink>(std::move(db));
}

Status insert_live_answer(Database& db, const LiveAnswer& answer) {
  // Invalid UTF-8 in a service text is replaced rather than thrown on; the rest is stored as it came.
  auto answer_json = answer.answer.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  return db.with_db([&](Connection& c) -> Status {
    auto stmt = c.prepare(kInsertLiveAnswer);
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, answer.id).bind(2, answer.session_id).bind(3, answer.question).bind(4, answer_json);
    stmt->bind(5, answer.created_at_ms);
    return stmt->run();
  });
}

Result<TranscriptSegment> correct_segment(Database& db, std::string_view id, std::string_view text) {
  // The checks happen before the database is touched. The text is trimmed first, so
  // whitespace-only input counts as empty, and the length limit counts Unicode scalars of the
  // trimmed text, not bytes.
  const std::string trimmed = text::trim(text);
  if (trimmed.empty()) return fail("Transcript text can't be empty.");
  if (text::scalar_count(trimmed) > kSegmentTextMaxScalars) return fail("Transcript text is too long.");

  static const std::string read_back = std::string(kSegmentColumns) + " WHERE id = ?1";
  return db.with_db([&](Connection& c) -> Result<TranscriptSegment> {
    std::optional<TranscriptSegment> stored;
    // One transaction, so a failed read-back leaves the text as it was.
    auto done = c.transaction([&](Connection& tx) -> Status {
      auto update = tx.prepare(kCorrectSegment);
      if (!update) return std::unexpected(update.error());
      update->bind(1, id).bind(2, trimmed);
      if (auto ran = update->run(); !ran) return ran;
      // changes() counts the rows the UPDATE touched; zero means no segment has this id, and
      // returning the failure leaves the text unchanged.
      if (tx.changes() == 0) return fail("Transcript segment not found");

      auto select = tx.prepare(read_back);
      if (!select) return std::unexpected(select.error());
      select->bind(1, id);
      auto row = select->step();
      if (!row) return std::unexpected(row.error());
      // step() yields false when no row came back. The read-back runs in the same transaction as
      // the update, so it sees the new text.
      if (!*row) return fail("Transcript segment not found");
      stored = read_segment(*select);
      return {};
    });
    if (!done) return std::unexpected(done.error());
    // stored is set whenever the transaction succeeded, because every success path reads the
    // segment first.
    return std::move(*stored);
  });
}

Status delete_session(Database& db, std::string_view id) {
  return db.with_db([&](Connection& c) -> Status {
    auto stmt = c.prepare(kDeleteSession);
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, id);
    return stmt->run();
  });
}

}  // namespace orvane::storage
