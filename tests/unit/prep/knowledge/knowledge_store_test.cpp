// The knowledge base and the fact search on a real database file: adding, listing, deleting,
// searching with stemming, and the context gathered for a question.
#include "prep/knowledge/knowledge_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/storage/db_helpers.h"
#include "core/logging.h"
#include "prep/knowledge/answer_context.h"
#include "prep/resume/fact_store.h"
#include "prep/resume/profile_store.h"
#include "support/temp_dir.h"

namespace orvane::prep {
namespace {

// Each test gets a fresh database file in its own temporary directory. The helpers report a
// failure without stopping the test and then return an empty value.
class KnowledgeStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db = test::open_ok(dir / "orvane.db")); }

  KnowledgeSummary add(const std::string& title, const std::string& text, std::string_view source = "note") {
    auto added = add_knowledge(*db, title, source, text);
    EXPECT_TRUE(added) << added.error().message();
    // On failure a default summary comes back, so later checks fail instead of crashing.
    return added.value_or(KnowledgeSummary{});
  }

  void add_fact(const std::string& kind, const std::string& text) {
    auto saved = save_fact(*db, std::nullopt, kind, text);
    ASSERT_TRUE(saved) << saved.error().message();
  }

  std::vector<std::string> context(std::string_view question) {
    auto gathered = gather_answer_context(*db, question);
    EXPECT_TRUE(gathered) << gathered.error().message();
    return gathered.value_or(std::vector<std::string>{});
  }

  test::TempDir dir;
  std::shared_ptr<storage::Database> db;
};

TEST_F(KnowledgeStore, AddedDocumentsAreListedNewestFirstWithTheirSummary) {
  const std::string long_text = "  " + std::string(400, 'a') + "\n\nSecond paragraph.  ";
  auto first = add("  Company research ", long_text);
  EXPECT_EQ(first.title, "Company research");
  EXPECT_EQ(first.source, "note");
  EXPECT_EQ(first.chars, 419);  // trimmed: 400 + 2 line feeds + 17
  // The 400 and 17 characters together stay below the 700 limit of a chunk, so both paragraphs
  // share one chunk.
  EXPECT_EQ(first.chunks, 1);
  // The preview is the first 300 characters, all of them 'a' here.
  EXPECT_EQ(first.preview, std::string(300, 'a'));
  auto second = add("Notes", "Ünïcödé text counts characters", "file");

  auto listed = list_knowledge(*db);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].id, second.id);
  // The text is 30 characters, though more bytes, because each accented letter counts once.
  EXPECT_EQ((*listed)[0].chars, 30);
  EXPECT_EQ((*listed)[0].source, "file");
  EXPECT_EQ((*listed)[1].id, first.id);
  // The JSON record uses the key createdAtMs for created_at_ms.
  EXPECT_EQ(knowledge_json(first).dump(), Json({{"id", first.id},
                                                {"title", "Company research"},
                                                {"source", "note"},
                                                {"chars", 419},
                                                {"chunks", 1},
                                                {"preview", std::string(300, 'a')},
                                                {"createdAtMs", first.created_at_ms}})
                                              .dump());
}

TEST_F(KnowledgeStore, RefusesBadTitlesAndTexts) {
  struct Case {
    std::string title, text, message;
  };
  // A title made only of spaces is refused as too short. The over-limit text has 200 001
  // characters. The last text has no readable words and leaves no chunks.
  const std::vector<Case> cases{
      {std::string(201, 't'), "Some text", "Give it a title of up to 200 characters."},
      {"   ", "Some text", "Give it a title of up to 200 characters."},
      {"Title", " \n\t ", "There's no text to add."},
      {"Title", std::string(200'001, 'x'),
       "That's too long for the knowledge base (limit 200000 characters). Split it into smaller documents."},
      {"Title", "... -- ok ?!", "There's no readable text to add."},
  };
  for (const auto& c : cases) {
    auto added = add_knowledge(*db, c.title, "note", c.text);
    ASSERT_FALSE(added) << c.message;
    EXPECT_EQ(added.error().message(), c.message);
  }
  // No refused case leaves a row behind.
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM knowledge_docs"), 0);

  // The limits themselves are accepted (characters, not bytes).
  EXPECT_TRUE(add_knowledge(*db, std::string(199, 't') + "é", "note", "Fine text"));
  // 100 000 + 2 + 99 997 + 1 is exactly 200 000 characters, while the "é" makes it 200 001 bytes.
  EXPECT_TRUE(add_knowledge(*db, "Long", "note", std::string(100'000, 'x') + "\n\n" + std::string(99'997, 'y') + "é"));
}

TEST_F(KnowledgeStore, ImportTakesTheFileNameAsTitleAndLogs) {
  log::Capture capture;
  auto reader = [](const std::filesystem::path&) -> Result<std::string> { return "Imported body text."; };
  // The title is everything after the last slash, inner dots included.
  auto imported = import_knowledge(*db, "/home/me/notes.final.md", reader);
  ASSERT_TRUE(imported) << imported.error().message();
  EXPECT_EQ(imported->title, "notes.final.md");
  EXPECT_EQ(imported->source, "file");
  EXPECT_TRUE(
      capture.contains(log::Level::Info, log::kCopilot, "Added notes.final.md to the knowledge base (1 chunks)"));

  auto refusing = [](const std::filesystem::path&) -> Result<std::string> {
    return fail("Choose a PDF, DOCX or TXT file.");
  };
  auto refused = import_knowledge(*db, "/home/me/photo.png", refusing);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "Choose a PDF, DOCX or TXT file.");
}

TEST_F(KnowledgeStore, SearchFindsInflectedFormsAndDeletingRemovesChunks) {
  auto doc = add("Migration", "We migrated the billing cluster to Kubernetes in 2023.");
  add("Other", "Notes about cooking pasta and baking bread.");

  auto found = search_knowledge(*db, "How would you approach migrating a cluster?", 5);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, std::vector<std::string>{"We migrated the billing cluster to Kubernetes in 2023."});
  // A question that matches no stored chunk gives an empty list rather than an error.
  EXPECT_EQ(search_knowledge(*db, "What did you do?", 5), std::vector<std::string>{});

  ASSERT_TRUE(delete_knowledge(*db, doc.id));
  // Deleting an unknown id also succeeds.
  ASSERT_TRUE(delete_knowledge(*db, "no-such-id"));
  // Only the "Other" document's single chunk is left.
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM knowledge_chunks"), 1);
  EXPECT_EQ(search_knowledge(*db, "migrating a cluster", 5), std::vector<std::string>{});
}

TEST_F(KnowledgeStore, FactSearchRanksMoreMatchingTermsFirstAndStopsAtFour) {
  add_fact("experience", "Migrated the payments cluster to Kubernetes");
  add_fact("skill", "Skills: Kubernetes");
  // Six facts mention Kubernetes. Only four come back, and the one that also matches "migrating"
  // and "cluster" comes first.
  for (int i = 0; i < 4; ++i) add_fact("other", "Kubernetes note " + std::to_string(i));
  add_fact("project", "Project Bakery: bread");

  auto found = search_facts(*db, "Tell me about migrating a Kubernetes cluster");
  ASSERT_TRUE(found) << found.error().message();
  ASSERT_EQ(found->size(), 4u);
  EXPECT_EQ((*found)[0], "Migrated the payments cluster to Kubernetes");
  // A question that matches no fact gives an empty list.
  EXPECT_EQ(search_facts(*db, "Tell me about a time"), std::vector<std::string>{});
}

TEST_F(KnowledgeStore, AnswerContextPutsFactsFirstCutsLongTextsAndDropsRepeats) {
  add_fact("experience", "Led the database migration at Acme");
  // A chunk over 1 200 characters can only be one long word (a link, say).
  const std::string long_chunk = "https://wiki.example/migration/" + std::string(1300, 'x');
  add("Runbook", long_chunk);
  // This chunk repeats the fact word for word and is dropped, which leaves two texts.
  add("Same", "Led the database migration at Acme");  // identical to the fact

  auto texts = context("Describe a database migration you led");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Led the database migration at Acme");
  // The long chunk is cut to its first 1 200 characters.
  EXPECT_EQ(texts[1], long_chunk.substr(0, 1200));

  EXPECT_EQ(context("Why?"), std::vector<std::string>{});
}

TEST_F(KnowledgeStore, AnswerContextReportsADatabaseFailure) {
  add_fact("skill", "Skills: Go");
  // Dropping the chunks' full-text table makes the search fail. The failure then reaches the
  // caller with the "Database error: " prefix instead of an empty context.
  test::exec_ok(*db, "DROP TABLE knowledge_chunks_fts");
  auto gathered = gather_answer_context(*db, "Go programming");
  ASSERT_FALSE(gathered);
  EXPECT_EQ(gathered.error().message().rfind("Database error: ", 0), 0u) << gathered.error().message();
}

}  // namespace
}  // namespace orvane::prep
