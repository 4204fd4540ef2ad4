// read_document_text on real files: formats by extension, size limits, file errors, PDFs and Word
// packages made on the spot, and the read_document command.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "prep/documents/document_commands.h"
#include "prep/documents/document_reader.h"
#include "support/document_fixtures.h"
#include "support/temp_dir.h"

namespace orvane::prep {
namespace {

using test::TempDir;

// Long enough to count as readable text, unlike the short sentence that is refused further down.
const std::string kParagraph = "The quick brown fox jumps over the lazy dog near 42 river banks";
const std::string kChooseAnother = "Choose a PDF, DOCX or TXT file.";
const std::string kNoText = "No readable text was found. If this is a scanned PDF, export it as text or DOCX instead.";

// Turns any success into "(read)", so each expected outcome can be written as one string.
std::string message_of(const Result<std::string>& result) { return result ? "(read)" : result.error().message(); }

class DocumentFiles : public ::testing::Test {
 protected:
  std::filesystem::path text_file(const std::string& name, const std::string& content) {
    auto path = dir / name;
    test::write_file(path, content);
    return path;
  }
  std::filesystem::path docx(const std::string& name, const std::string& body) {
    auto path = dir / name;
    test::write_docx(path, body);
    return path;
  }
  TempDir dir;
};

TEST_F(DocumentFiles, ChoosesTheReaderByExtensionWithoutCase) {
  const auto pdf = dir / "Resume.PDF";
  // write_pdf takes a list of pages, and each page is a list of lines.
  test::write_pdf(pdf, {{kParagraph}});
  EXPECT_EQ(read_document_text(pdf).value(), kParagraph);
  EXPECT_EQ(read_document_text(docx("Letter.DocX", "<w:p><w:r><w:t>" + kParagraph + "</w:t></w:r></w:p>")).value(),
            kParagraph);

  struct Case {
    std::string name, outcome;
  };
  // Each file holds the same paragraph, so only the name decides the outcome.
  const Case cases[] = {
      {"notes.MD", "(read)"},
      {"notes.txt", "(read)"},
      {"archive.tar.txt", "(read)"},  // only the last extension counts
      {"letter.doc", "Old .doc files aren't supported. Save it as .docx or PDF in Word first."},
      {"Letter.DOC", "Old .doc files aren't supported. Save it as .docx or PDF in Word first."},
      {"photo.png", kChooseAnother},
      {"README", kChooseAnother},
      {"ends-with-dot.", kChooseAnother},
      {"notes.txt.bak", kChooseAnother},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_of(read_document_text(text_file(c.name, kParagraph))), c.outcome) << c.name;
}

TEST_F(DocumentFiles, ReportsFileErrorsAndTheSizeLimit) {
  EXPECT_EQ(message_of(read_document_text(dir / "missing.txt")), "File error: No such file or directory");
  // Passing the folder itself gives the system's "Is a directory".
  EXPECT_EQ(message_of(read_document_text(dir.path())), "File error: Is a directory");
  // Checked before the extension: a missing .doc is a file error.
  EXPECT_EQ(message_of(read_document_text(dir / "missing.doc")), "File error: No such file or directory");

  // Exactly 15 MiB is accepted and one byte more is refused, even for .png, so the size is checked
  // before the extension.
  std::string limit(15 * 1024 * 1024, 'w');
  EXPECT_TRUE(read_document_text(text_file("limit.txt", limit)));
  EXPECT_EQ(message_of(read_document_text(text_file("over.txt", limit + "w"))), "That file is larger than 15 MB.");
  EXPECT_EQ(message_of(read_document_text(text_file("over.png", limit + "w"))), "That file is larger than 15 MB.");
}

TEST_F(DocumentFiles, NormalisesTextFilesAndReplacesBadBytes) {
  const auto crlf = text_file("notes.txt", "  First\tline   with  tabs\r\n\r\n\r\n\r\nSecond " + kParagraph + "\r\n");
  // Worked example: leading spaces are trimmed, tabs and runs of spaces become one space, CRLF
  // becomes LF, four blank lines become one, and the final newline is dropped.
  EXPECT_EQ(read_document_text(crlf).value(), "First line with tabs\n\nSecond " + kParagraph);

  const auto latin1 = text_file("latin1.md", "Caf\xE9 " + kParagraph);
  // A lone byte E9 is not valid UTF-8, so it becomes U+FFFD, whose bytes are EF BF BD.
  EXPECT_EQ(read_document_text(latin1).value(), "Caf\xEF\xBF\xBD " + kParagraph);

  EXPECT_EQ(message_of(read_document_text(text_file("short.txt", "Only a few words here."))), kNoText);
}

TEST_F(DocumentFiles, ReadsEveryPageOfAPdfInOrder) {
  const auto pdf = dir / "three.pdf";
  // Lines within a page and the pages themselves are all joined by single newlines.
  test::write_pdf(pdf, {{"Page one opens here.", "It has two lines."}, {"Page two is second."}, {kParagraph}});
  EXPECT_EQ(read_document_text(pdf).value(),
            "Page one opens here.\nIt has two lines.\nPage two is second.\n" + kParagraph);
}

TEST_F(DocumentFiles, RefusesPdfsItCannotRead) {
  const auto plain = dir / "plain.pdf";
  test::write_pdf(plain, {{kParagraph}});
  const auto locked = dir / "locked.pdf";
  test::write_locked_pdf(locked, {{kParagraph}});
  EXPECT_EQ(message_of(read_document_text(locked)),
            "Could not read this PDF (the file is protected by a password). Try saving it as DOCX or text.");

  const auto scanned = dir / "scanned.pdf";
  test::write_image_only_pdf(scanned);
  EXPECT_EQ(message_of(read_document_text(scanned)), kNoText);

  auto damaged = test::read_file(plain);
  // A third of a real PDF, and below it a text file named .pdf. Both must give the general "Could
  // not read this PDF" sentence.
  damaged.resize(damaged.size() / 3);
  for (const auto& [name, bytes] : {std::pair{"damaged.pdf", damaged}, std::pair{"fake.pdf", kParagraph}}) {
    const auto message = message_of(read_document_text(text_file(name, bytes)));
    EXPECT_TRUE(message.starts_with("Could not read this PDF (") &&
                message.ends_with("). Try saving it as DOCX or text."))
        << name << ": " << message;
  }
}

TEST_F(DocumentFiles, ReadsOnSeveralThreadsAtOnce) {
  // Each reader gets its own text or its own PDF's error, whatever the others are reading.
  const auto pdf = dir / "good.pdf";
  test::write_pdf(pdf, {{kParagraph}});
  const auto fake = text_file("fake.pdf", kParagraph);
  const auto docx_file = docx("good.docx", "<w:p><w:r><w:t>" + kParagraph + "</w:t></w:r></w:p>");
  // The exact sentence the fake PDF gives, reason included.
  const std::string pdf_error = "Could not read this PDF (Couldn't read xref table). Try saving it as DOCX or text.";
  // Six threads, where i % 3 picks the PDF, the fake or the DOCX. After five rounds, each thread's
  // set must hold exactly one outcome.
  std::vector<std::set<std::string>> outcomes(6);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    readers.emplace_back([&, i] {
      const auto& path = i % 3 == 0 ? pdf : i % 3 == 1 ? fake : docx_file;
      for (int round = 0; round < 5; ++round) outcomes[i].insert(message_of(read_document_text(path)));
    });
  }
  for (auto& reader : readers) reader.join();
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i], std::set<std::string>{i % 3 == 1 ? pdf_error : "(read)"}) << i;
  }
}

TEST_F(DocumentFiles, RefusesWordPackagesItCannotRead) {
  const auto bomb = dir / "bomb.docx";
  // 80 MiB of text compressed to well under a megabyte.
  test::write_zip(bomb, {{"word/document.xml", test::docx_main_part("<w:p><w:r><w:t>" + std::string(80 << 20, 'a') +
                                                                    "</w:t></w:r></w:p>")}});
  // The 80 MiB part is under 1 MiB on disk, so only the part's own size can trip the limit.
  ASSERT_LT(std::filesystem::file_size(bomb), 1u << 20);

  const auto locked = dir / "locked.docx";
  // The entry's third field is set, and the expected reason is that no password was provided.
  test::write_zip(locked, {{"word/document.xml", test::docx_main_part("<w:p/>"), true}});
  const auto no_main_part = dir / "parts.docx";
  test::write_zip(no_main_part, {{"word/styles.xml", "<styles/>"}});
  const auto broken_xml = docx("broken.docx", "<w:p><w:t>" + kParagraph + "</w:p>");

  struct Case {
    std::filesystem::path path;
    std::string message;
  };
  // In order: a main part over 64 MiB, a password, no word/document.xml, not a zip at all, and XML
  // that does not parse.
  const Case cases[] = {
      {bomb, "Could not read this DOCX (its main part is larger than 64 MiB)."},
      {locked, "Could not read this DOCX (No password provided)."},
      {no_main_part, "Could not read this DOCX (No such file)."},
      {text_file("zipless.docx", kParagraph), "Could not read this DOCX (Not a zip archive)."},
      {broken_xml, "Could not read this DOCX (mismatched tag at line 2, column 167)."},
  };
  for (const auto& c : cases) EXPECT_EQ(message_of(read_document_text(c.path)), c.message) << c.path;
}

TEST_F(DocumentFiles, CountsThePartAsItStreamsWhenTheArchiveUnderstatesIt) {
  // The stated size of the main part says 100 bytes; the deflated data holds 70 MiB.
  const auto liar = dir / "liar.docx";
  // 70 MiB is over the 64 MiB limit, while the header will claim 100 bytes.
  const auto part = test::docx_main_part("<w:p><w:r><w:t>" + std::string(70 << 20, 'b') + "</w:t></w:r></w:p>");
  test::write_zip(liar, {{"word/document.xml", part}});
  auto bytes = test::read_file(liar);
  const auto real_size = static_cast<uint32_t>(part.size());
  // Checks that the offset holds the true size before writing 100 over it, so a wrong offset fails
  // the test instead of corrupting other bytes.
  auto patch = [&](std::size_t at) {
    uint32_t stated = 0;
    std::memcpy(&stated, bytes.data() + at, 4);
    ASSERT_EQ(stated, real_size);
    const uint32_t small = 100;
    std::memcpy(bytes.data() + at, &small, 4);
  };
  patch(22);  // local header: uncompressed size
  // The last central directory signature belongs to the only entry.
  const auto central = bytes.rfind("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  patch(central + 24);  // central directory: uncompressed size
  test::write_file(liar, bytes);

  // The reader refuses the part as it inflates it, rather than trusting the stated size.
  EXPECT_EQ(message_of(read_document_text(liar)), "Could not read this DOCX (its main part is larger than 64 MiB).");
}

// Runs the command through a real dispatcher with a one-worker pool. The promise carries the reply
// out of the callback, and get() blocks until it arrives.
commands::Reply call_read_document(const std::filesystem::path& path) {
  SerialExecutor main_thread;
  WorkerPool pool{1};
  commands::Dispatcher dispatcher(main_thread, pool);
  register_document_commands(dispatcher);
  std::promise<commands::Reply> reply;
  dispatcher.dispatch("main", "read_document", Json{{"path", path.string()}},
                      [&](commands::Reply r) { reply.set_value(std::move(r)); });
  return reply.get_future().get();
}

TEST_F(DocumentFiles, CommandGivesTheTextOrTheSentence) {
  // The command trims the text and answers it as a JSON string.
  EXPECT_EQ(call_read_document(text_file("notes.txt", "  " + kParagraph + "  ")).value(), Json(kParagraph));
  // A failure answers the error sentence alone.
  EXPECT_EQ(call_read_document(dir / "photo.png").error(), "File error: No such file or directory");
}

}  // namespace
}  // namespace orvane::prep
