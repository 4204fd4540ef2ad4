// The knowledge commands as the pages call them: argument keys, the summary records and errors.
#include "prep/knowledge/knowledge_commands.h"

#include <gtest/gtest.h>

#include "unit/storage/db_helpers.h"
#include "support/command_fixture.h"

namespace orvane {
namespace {

// Registers the knowledge commands on a fresh database in the fixture's directory. The reader
// stands in for file parsing: it refuses any ".doc" path with its message and returns one fixed
// text for every other path, so imports need no real file.
class KnowledgeCommands : public test::CommandFixture {
 protected:
  KnowledgeCommands() {
    state.database = test::open_ok(dir / "orvane.db");
    prep::register_knowledge_commands(
        dispatcher, *state.database, [](const std::filesystem::path& path) -> Result<std::string> {
          if (path.extension() == ".doc")
            return fail("Old .doc files aren't supported. Save it as .docx or PDF in Word first.");
          return "Design notes for the ingestion service.";
        });
  }
};

TEST_F(KnowledgeCommands, AddImportListAndDelete) {
  auto note = call("add_knowledge_note", {{"title", "STAR stories"}, {"text", "Situation, task, action, result."}});
  ASSERT_TRUE(note) << note.error();
  auto file = call("import_knowledge", {{"path", "/tmp/design.md"}});
  ASSERT_TRUE(file) << file.error();
  // The record's title is the path's file name, and its source is "file".
  EXPECT_EQ((*file)["title"], "design.md");
  EXPECT_EQ((*file)["source"], "file");

  auto listed = call("list_knowledge");
  ASSERT_TRUE(listed) << listed.error();
  // The import comes before the note added earlier, so the list is newest first.
  EXPECT_EQ(*listed, (Json{*file, *note}));

  // The id is taken from the import's own record.
  ASSERT_TRUE(call("delete_knowledge", {{"id", (*file)["id"]}}));
  EXPECT_EQ(*call("list_knowledge"), (Json{*note}));

  auto refused = call("import_knowledge", {{"path", "/tmp/letter.doc"}});
  ASSERT_FALSE(refused);
  // The reader's failure text reaches the caller unchanged.
  EXPECT_EQ(refused.error(), "Old .doc files aren't supported. Save it as .docx or PDF in Word first.");
  auto untitled = call("add_knowledge_note", {{"title", ""}, {"text", "Text"}});
  ASSERT_FALSE(untitled);
  // An empty title is refused with the same text as an overlong one.
  EXPECT_EQ(untitled.error(), "Give it a title of up to 200 characters.");
}

}  // namespace
}  // namespace orvane
