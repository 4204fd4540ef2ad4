/*
 * Holds the schema as four raw SQL blocks and exposes them in ascending version order;
 * open_database applies those above the file's user_version. Each full-text table is an FTS5
 * external-content index keyed by its base table's rowid. Triggers keep it in step: an insert adds
 * the new text, a delete sends FTS5's 'delete' command with the old text, and a text update does
 * both. The 'delete' command needs the exact old text, so writing the base tables without these
 * triggers would leave the index out of step. The ON DELETE CASCADE and SET NULL clauses act only
 * because open_database turns foreign_keys on first.
 */
#include "storage/migrations.h"

#include <array>

namespace orvane::storage {
namespace {

// Sessions and their transcripts. transcript_fts indexes segment text with the default tokenizer.
constexpr std::string_view kMigration1 = R"sql(
CREATE TABLE interview_sessions (
  id TEXT PRIMARY KEY,
  mode TEXT NOT NULL CHECK (mode IN ('live', 'practice')),
  started_at_ms INTEGER NOT NULL,
  ended_at_ms INTEGER,
  active_ms INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL
);
CREATE TABLE transcript_segments (
  id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES interview_sessions(id) ON DELETE CASCADE,
  source TEXT NOT NULL CHECK (source IN ('microphone', 'systemAudio')),
  start_ms INTEGER NOT NULL,
  end_ms INTEGER NOT NULL,
  text TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'final',
  confidence REAL,
  no_speech_prob REAL,
  corrected INTEGER NOT NULL DEFAULT 0,
  created_at_ms INTEGER NOT NULL
);
CREATE INDEX idx_segments_session ON transcript_segments(session_id, start_ms);
CREATE VIRTUAL TABLE transcript_fts USING fts5(
  text, content='transcript_segments', content_rowid='rowid'
);
CREATE TRIGGER transcript_ai AFTER INSERT ON transcript_segments BEGIN
  INSERT INTO transcript_fts(rowid, text) VALUES (new.rowid, new.text);
END;
CREATE TRIGGER transcript_ad AFTER DELETE ON transcript_segments BEGIN
  INSERT INTO transcript_fts(transcript_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
END;
CREATE TRIGGER transcript_au AFTER UPDATE OF text ON transcript_segments BEGIN
  INSERT INTO transcript_fts(transcript_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
  INSERT INTO transcript_fts(rowid, text) VALUES (new.rowid, new.text);
END;
)sql";

// Resume, candidate profile and facts, target jobs and practice sets.
constexpr std::string_view kMigration2 = R"sql(
CREATE TABLE resumes (
  id TEXT PRIMARY KEY,
  file_name TEXT NOT NULL,
  text TEXT NOT NULL,
  imported_at_ms INTEGER NOT NULL
);
CREATE TABLE candidate_profile (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  resume_id TEXT REFERENCES resumes(id) ON DELETE SET NULL,
  json TEXT NOT NULL,
  updated_at_ms INTEGER NOT NULL
);
CREATE TABLE candidate_facts (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('skill', 'experience', 'project', 'education', 'other')),
  text TEXT NOT NULL,
  created_at_ms INTEGER NOT NULL
);
CREATE VIRTUAL TABLE candidate_facts_fts USING fts5(
  text, content='candidate_facts', content_rowid='rowid', tokenize='porter unicode61'
);
CREATE TRIGGER facts_ai AFTER INSERT ON candidate_facts BEGIN
  INSERT INTO candidate_facts_fts(rowid, text) VALUES (new.rowid, new.text);
END;
CREATE TRIGGER facts_ad AFTER DELETE ON candidate_facts BEGIN
  INSERT INTO candidate_facts_fts(candidate_facts_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
END;
CREATE TRIGGER facts_au AFTER UPDATE OF text ON candidate_facts BEGIN
  INSERT INTO candidate_facts_fts(candidate_facts_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
  INSERT INTO candidate_facts_fts(rowid, text) VALUES (new.rowid, new.text);
END;
CREATE TABLE jobs (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  company TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  updated_at_ms INTEGER NOT NULL
);
CREATE TABLE practice_sessions (
  id TEXT PRIMARY KEY,
  job_id TEXT REFERENCES jobs(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  focus TEXT NOT NULL,
  difficulty TEXT NOT NULL,
  created_at_ms INTEGER NOT NULL
);
CREATE TABLE practice_items (
  id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES practice_sessions(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  question TEXT NOT NULL,
  category TEXT NOT NULL,
  focus TEXT NOT NULL DEFAULT '',
  answer TEXT,
  recording_session_id TEXT,
  feedback_json TEXT,
  score REAL,
  updated_at_ms INTEGER NOT NULL
);
CREATE INDEX idx_practice_items_session ON practice_items(session_id, position);
)sql";

// Knowledge base and the answers shown during live sessions. Chunks are never updated in place,
// so their index needs no update trigger.
constexpr std::string_view kMigration3 = R"sql(
CREATE TABLE knowledge_docs (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  source TEXT NOT NULL CHECK (source IN ('note', 'file')),
  text TEXT NOT NULL,
  created_at_ms INTEGER NOT NULL
);
CREATE TABLE knowledge_chunks (
  id TEXT PRIMARY KEY,
  doc_id TEXT NOT NULL REFERENCES knowledge_docs(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  text TEXT NOT NULL
);
CREATE INDEX idx_knowledge_chunks_doc ON knowledge_chunks(doc_id, position);
CREATE VIRTUAL TABLE knowledge_chunks_fts USING fts5(
  text, content='knowledge_chunks', content_rowid='rowid', tokenize='porter unicode61'
);
CREATE TRIGGER knowledge_ai AFTER INSERT ON knowledge_chunks BEGIN
  INSERT INTO knowledge_chunks_fts(rowid, text) VALUES (new.rowid, new.text);
END;
CREATE TRIGGER knowledge_ad AFTER DELETE ON knowledge_chunks BEGIN
  INSERT INTO knowledge_chunks_fts(knowledge_chunks_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
END;
CREATE TABLE live_answers (
  id TEXT PRIMARY KEY,
  session_id TEXT REFERENCES interview_sessions(id) ON DELETE CASCADE,
  question TEXT NOT NULL,
  answer_json TEXT NOT NULL,
  created_at_ms INTEGER NOT NULL
);
CREATE INDEX idx_live_answers_session ON live_answers(session_id, created_at_ms);
)sql";

// Key/value records of the career pages.
constexpr std::string_view kMigration4 = R"sql(
CREATE TABLE career_store (
  key TEXT PRIMARY KEY,
  json TEXT NOT NULL,
  updated_at_ms INTEGER NOT NULL
);
)sql";

// Entries must stay in ascending order. open_database skips each one at or below the stored
// user_version and treats the last one's version as the newest it can open. For example, a file at
// version 2 gets entries 3 and 4, each in its own BEGIN … COMMIT batch that also sets
// user_version.
constexpr std::array<Migration, 4> kMigrations{{
    {1, kMigration1},
    {2, kMigration2},
    {3, kMigration3},
    {4, kMigration4},
}};

// Ties the header's constant to this list at compile time. Adding a migration without raising
// kSchemaVersion, or raising it without adding one, stops the build.
static_assert(kMigrations.back().version == kSchemaVersion);

}  // namespace

// The span views a namespace-scope constexpr array, and each string_view points at a string
// literal. Both live for the whole program, so callers may keep the span.
std::span<const Migration> schema_migrations() { return kMigrations; }

}  // namespace orvane::storage
