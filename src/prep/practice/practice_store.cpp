/*
 * Stores practice sessions and their questions, reads them back as PracticeItem and
 * PracticeSummary values, and turns those into JSON. insert_practice builds the items in memory
 * with fresh ids and 0-based positions, then writes the session and every item in one transaction.
 * The readers share read_item and read_items. The answer and feedback setters run one UPDATE
 * through run_update and then re-read the item, so callers get the row as stored. Setting an
 * answer wipes feedback and score, so feedback has to be stored after the answer it judges.
 * fit_spoken_answer touches no database; it cuts a transcript down to the answer limit before it
 * is passed on as an answer.
 */
#include "prep/practice/practice_store.h"

#include <algorithm>

#include "core/ids.h"
#include "core/text.h"
#include "storage/database.h"

namespace orvane::prep {
namespace {

// The column order fixes the indexes read_item reads (0 id through 8 score). Callers append their
// clause straight after the table name, so that clause must begin with a space.
constexpr std::string_view kItemColumns =
    "SELECT id, session_id, position, question, category, focus, answer, feedback_json, score FROM practice_items";

// Ties in creation time list the later-stored session first.
constexpr std::string_view kListSessions =
    "SELECT s.id, s.job_id, s.title, s.focus, s.difficulty, s.created_at_ms,"
    " COUNT(i.id), COUNT(i.answer), AVG(i.score)"
    " FROM practice_sessions s LEFT JOIN practice_items i ON i.session_id = s.id"
    " GROUP BY s.id ORDER BY s.created_at_ms DESC, s.rowid DESC";

constexpr std::string_view kInsertSession =
    "INSERT INTO practice_sessions (id, job_id, title, focus, difficulty, created_at_ms)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

// Answer, recording session, feedback and score are left out here, so a new item gets whatever the
// table gives them.
constexpr std::string_view kInsertItem =
    "INSERT INTO practice_items (id, session_id, position, question, category, focus, updated_at_ms)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// A NULL ?3 keeps the stored recording session through COALESCE. Feedback and score are reset
// because they judged the previous answer.
constexpr std::string_view kSetAnswer =
    "UPDATE practice_items SET answer = ?2, recording_session_id = COALESCE(?3, recording_session_id),"
    " feedback_json = NULL, score = NULL, updated_at_ms = ?4 WHERE id = ?1";

constexpr std::string_view kSetFeedback =
    "UPDATE practice_items SET feedback_json = ?2, score = ?3, updated_at_ms = ?4 WHERE id = ?1";

// Feedback text that does not parse becomes null instead of an error, so one damaged row cannot
// fail a whole listing. answer_cut stays false because it is never stored.
PracticeItem read_item(const storage::Statement& row) {
  Json feedback = nullptr;
  if (auto text = row.optional_text(7)) {
    // With exceptions off, a parse failure yields a discarded value, which the next line checks
    // for.
    feedback = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (feedback.is_discarded()) feedback = nullptr;
  }
  return {row.text(0), row.text(1),          row.int64(2), row.text(3),         row.text(4),
          row.text(5), row.optional_text(6), feedback,     row.optional_real(8)};
}

// Only ?1 is bound, and it is bound to id, so every clause passed in must use exactly that one
// parameter.
Result<std::vector<PracticeItem>> read_items(storage::Connection& c, std::string_view where, std::string_view id) {
  auto stmt = c.prepare(std::string(kItemColumns) + std::string(where));
  if (!stmt) return std::unexpected(stmt.error());
  stmt->bind(1, id);
  return storage::collect<PracticeItem>(*stmt, read_item);
}

// The bind callback fills the parameters after prepare and before run, all under one with_db call.
Status run_update(storage::Database& db, std::string_view sql, const auto& bind) {
  return db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare(sql);
    if (!stmt) return std::unexpected(stmt.error());
    bind(*stmt);
    return stmt->run();
  });
}

}  // namespace

// Optional members become JSON null. answerCut appears only when true, so stored items never carry
// it.
Json to_json(const PracticeItem& item) {
  Json out{{"id", item.id},
           {"sessionId", item.session_id},
           {"position", item.position},
           {"question", item.question},
           {"category", item.category},
           {"focus", item.focus},
           {"answer", item.answer ? Json(*item.answer) : Json(nullptr)},
           {"feedback", item.feedback},
           {"score", item.score ? Json(*item.score) : Json(nullptr)}};
  if (item.answer_cut) out["answerCut"] = true;
  return out;
}

Json to_json(const PracticeSummary& s) {
  return Json{{"id", s.id},
              {"jobId", s.job_id ? Json(*s.job_id) : Json(nullptr)},
              {"title", s.title},
              {"focus", s.focus},
              {"difficulty", s.difficulty},
              {"createdAtMs", s.created_at_ms},
              {"itemCount", s.item_count},
              {"answeredCount", s.answered_count},
              {"averageScore", s.average_score ? Json(*s.average_score) : Json(nullptr)}};
}

// Ids and the timestamp are made before the database lock is taken. The session's created time and
// every item's updated time are the same millisecond. The items returned are the ones built here,
// not re-read from the table.
Result<std::pair<std::string, std::vector<PracticeItem>>> insert_practice(storage::Database& db,
                                                                          const NewPracticeSession& session,
                                                                          const std::vector<NewQuestion>& questions) {
  std::string session_id = new_id();
  std::int64_t now = now_ms();
  std::vector<PracticeItem> items;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const auto& q = questions[i];
    items.push_back({new_id(), session_id, static_cast<std::int64_t>(i), q.text, q.category, q.focus, std::nullopt,
                     nullptr, std::nullopt});
  }
  auto stored = db.with_db([&](storage::Connection& c) {
    return c.transaction([&](storage::Connection& tx) -> Status {
      auto insert_session = tx.prepare(kInsertSession);
      if (!insert_session) return std::unexpected(insert_session.error());
      auto done = insert_session->bind(1, session_id)
                      .bind(2, session.job_id)
                      .bind(3, session.title)
                      .bind(4, session.focus)
                      .bind(5, session.difficulty)
                      .bind(6, now)
                      .run();
      if (!done) return done;
      auto insert_item = tx.prepare(kInsertItem);
      if (!insert_item) return std::unexpected(insert_item.error());
      for (const auto& item : items) {
        // The one prepared insert is reused for each item, so it is reset before new values are
        // bound and run again.
        insert_item->reset();
        auto added = insert_item->bind(1, item.id)
                         .bind(2, session_id)
                         .bind(3, item.position)
                         .bind(4, item.question)
                         .bind(5, item.category)
                         .bind(6, item.focus)
                         .bind(7, now)
                         .run();
        if (!added) return added;
      }
      return {};
    });
  });
  // On failure the new session id and items are dropped and only the error comes back.
  if (!stored) return std::unexpected(stored.error());
  return std::pair{session_id, std::move(items)};
}

// The LEFT JOIN keeps sessions with no items. COUNT(i.id) counts items, COUNT(i.answer) counts
// only non-NULL answers, and AVG over scores is NULL when none are scored. So an empty session
// reads as 0, 0 and no average.
Result<std::vector<PracticeSummary>> list_practice(storage::Database& db) {
  return db.with_db([&](storage::Connection& c) -> Result<std::vector<PracticeSummary>> {
    auto stmt = c.prepare(kListSessions);
    if (!stmt) return std::unexpected(stmt.error());
    return storage::collect<PracticeSummary>(*stmt, [](const storage::Statement& row) -> PracticeSummary {
      return {row.text(0),  row.optional_text(1), row.text(2),  row.text(3),         row.text(4),
              row.int64(5), row.int64(6),         row.int64(7), row.optional_real(8)};
    });
  });
}

Result<std::vector<PracticeItem>> get_practice_items(storage::Database& db, std::string_view session_id) {
  return db.with_db(
      [&](storage::Connection& c) { return read_items(c, " WHERE session_id = ?1 ORDER BY position", session_id); });
}

// A database error passes through unchanged. Only an empty result becomes kItemNotFoundMessage.
Result<PracticeItem> get_practice_item(storage::Database& db, std::string_view item_id) {
  auto items = db.with_db([&](storage::Connection& c) { return read_items(c, " WHERE id = ?1", item_id); });
  if (!items) return std::unexpected(items.error());
  if (items->empty()) return fail(std::string(kItemNotFoundMessage));
  return std::move(items->front());
}

Status delete_practice(storage::Database& db, std::string_view session_id) {
  return run_update(db, "DELETE FROM practice_sessions WHERE id = ?1",
                    [&](storage::Statement& s) { s.bind(1, session_id); });
}

Result<PracticeItem> set_practice_answer(storage::Database& db, std::string_view item_id, std::string_view answer,
                                         std::optional<std::string_view> recording_session_id) {
  // Trimming comes before the length check, and the limit counts scalars rather than bytes. An
  // answer that is only white space is stored as NULL, so it does not count as answered.
  std::string trimmed = text::trim(answer);
  if (text::scalar_count(trimmed) > kMaxAnswerCharacters) return fail("The answer is longer than 8,000 characters.");
  std::optional<std::string> stored = trimmed.empty() ? std::nullopt : std::optional(trimmed);
  auto updated = run_update(db, kSetAnswer, [&](storage::Statement& s) {
    s.bind(1, item_id).bind(2, stored).bind(3, recording_session_id).bind(4, now_ms());
  });
  if (!updated) return std::unexpected(updated.error());
  // An unknown id updates no row and does not fail the UPDATE. The re-read then reports not found.
  return get_practice_item(db, item_id);
}

// Example: the limit falls after "be" in "alpha beta". The kept text ends "alpha be", and the next
// character 't' is not a gap, so everything from the last gap on is erased and "alpha" is left.
// Reading trimmed[kept.size()] is in range because this branch runs only when trimmed is longer
// than kept.
FittedAnswer fit_spoken_answer(std::string_view answer) {
  std::string trimmed = text::trim(answer);
  if (text::scalar_count(trimmed) <= kMaxAnswerCharacters) return {std::move(trimmed), false};
  std::string kept = text::take_scalars(trimmed, kMaxAnswerCharacters);
  auto is_gap = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  // The limit falls inside a word unless the next character is white space.
  if (!is_gap(trimmed[kept.size()])) {
    auto gap = std::find_if(kept.rbegin(), kept.rend(), is_gap);
    // rend() - gap - 1 turns the reverse iterator into the forward index of that gap. Erasing from
    // there drops the gap and the partial word. With no gap, the word stays cut inside.
    if (gap != kept.rend()) kept.erase(static_cast<std::size_t>(kept.rend() - gap) - 1);
  }
  // The second trim removes white space left before the dropped word. cut is true on every path
  // through this line.
  return {text::trim(kept), true};
}

// The feedback is stored as JSON text and the score beside it. It does not check whether the item
// has an answer.
Result<PracticeItem> set_practice_feedback(storage::Database& db, std::string_view item_id, const Json& feedback,
                                           double score) {
  auto updated = run_update(db, kSetFeedback, [&](storage::Statement& s) {
    s.bind(1, item_id).bind(2, json_text(feedback)).bind(3, score).bind(4, now_ms());
  });
  if (!updated) return std::unexpected(updated.error());
  return get_practice_item(db, item_id);
}

}  // namespace orvane::prep
