// How knowledge documents are cut into chunks: paragraphs, long paragraphs cut at sentence ends or
// at the length limit, short pieces gathered one per line, unreadable chunks dropped.
#include "prep/knowledge/chunking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"

namespace orvane::prep {
namespace {

// A sentence of exactly n characters: four-letter words, the last one cut to fit, then ".".
std::string sentence(std::size_t n) {
  std::string s;
  while (s.size() + 5 < n) s += "abcd ";
  s.append(n - 1 - s.size(), 'x');
  return s + ".";
}

// n words of `width` letters separated by single spaces.
std::string words(std::size_t n, std::size_t width, const std::string& letter = "w") {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    for (std::size_t k = 0; k < width; ++k) s += letter;
  }
  return s;
}

std::string repeat(const std::string& part, int times, const std::string& separator) {
  std::string s;
  for (int i = 0; i < times; ++i) s += (i ? separator : "") + part;
  return s;
}

std::vector<std::size_t> lengths(const std::vector<std::string>& chunks) {
  std::vector<std::size_t> out;
  for (const auto& c : chunks) out.push_back(text::scalar_count(c));
  return out;
}

struct ChunkCase {
  const char* name;
  std::string text;
  std::vector<std::size_t> chunk_lengths;
};

class ChunkLengths : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkLengths, CutsWhereExpected) { EXPECT_EQ(lengths(chunk_text(GetParam().text)), GetParam().chunk_lengths); }

INSTANTIATE_TEST_SUITE_P(
    Documents, ChunkLengths,
    ::testing::Values(
        // 15 sentences of 100 characters: each piece closes at the first sentence end at or after
        // 467 characters (5 sentences and 4 spaces), and two pieces are too long to share a chunk.
        ChunkCase{"LongParagraphClosesAtSentenceEnds", repeat(sentence(100), 15, " "), {504, 504, 504}},
        // 100 nine-letter words (999 characters) without punctuation: only the limit cuts.
        ChunkCase{"LongParagraphWithoutSentencesCutsAtTheLimit", words(100, 9), {699, 299}},
        // One 900-character word is a chunk of its own between its short neighbours.
        ChunkCase{"OverlongWordStandsAlone", "Intro text\n\n" + std::string(900, 'x') + "\n\nOutro", {10, 900, 5}},
        // Gathering needs the two lengths to stay below 700 together.
        ChunkCase{"PiecesBelowTheLimitTogetherMerge", std::string(349, 'a') + "\n\n" + std::string(350, 'b'), {700}},
        ChunkCase{"PiecesReachingTheLimitTogetherDoNotMerge",
                  std::string(350, 'a') + "\n\n" + std::string(350, 'b'),
                  {350, 350}},
        // Lengths are characters, not bytes: 140 four-letter words of "é" are 699 characters (1 259
        // bytes) and stay one piece.
        ChunkCase{"LengthsAreCharacters", words(140, 4, "é"), {699}},
        ChunkCase{"NothingReadableLeft", "... ?? ok !!\n\n--", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkText, ShortParagraphsShareOneChunkOnePerLine) {
  const std::string text = "First paragraph about  the\tproject.\n\n\n\nSecond one,\nwrapped.\n\nThird.";
  EXPECT_EQ(chunk_text(text),
            std::vector<std::string>{"First paragraph about the project.\nSecond one, wrapped.\nThird."});
}

TEST(ChunkText, LongParagraphPiecesGatherWithTheNextShortParagraph) {
  // The last piece of a long paragraph is short enough to take the next paragraph on its line.
  const std::string text = repeat(sentence(100), 8, " ") + "\n\nShort note.";
  EXPECT_EQ(chunk_text(text),
            (std::vector<std::string>{repeat(sentence(100), 5, " "), repeat(sentence(100), 3, " ") + "\nShort note."}));
}

TEST(ChunkText, WhiteSpaceOfAnyKindSeparatesWords) {
  EXPECT_EQ(chunk_text("alpha\u00a0beta\u3000gamma\r\ndelta"), std::vector<std::string>{"alpha beta gamma delta"});
}

}  // namespace
}  // namespace orvane::prep
