// Normalisation: the shape every document's text is given.
#include <gtest/gtest.h>

#include <string>

#include "prep/documents/text_normaliser.h"

namespace orvane::prep {
namespace {

const std::string kNoReadableText =
    "No readable text was found. If this is a scanned PDF, export it as text or DOCX instead.";

TEST(CollapseWhiteSpace, GivesSingleSpacesOneBlankLineAndNoSurroundingSpace) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a  b\tc", "a b c"},
      {"one\r\ntwo\r\n", "one\ntwo"},
      {"para one\n\n\n\npara two", "para one\n\npara two"},
      {"para one\n  \t \n\t\npara two", "para one\n\npara two"},  // lines of white space are empty
      {"\n\n  lead and trail  \n\n", "lead and trail"},
      {"a\rb", "a b"},  // a lone CR is white space
      {"last\r", "last"},
      {"no\xC2\xA0"
       "break\xE3\x80\x80wide\xE2\x80\x83"
       "em",
       "no break wide em"},              // Unicode spaces
      {"x\xE2\x80\xA8y", "x y"},         // a line separator is white space inside a line, not a line end
      {"bad\xFF byte", "bad\xFF byte"},  // bytes that aren't UTF-8 are kept
      {" \t\r\n \n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(collapse_white_space(c.in), c.out) << c.in;
}

TEST(NormaliseDocumentText, RefusesFewerThanFiftyLettersAndDigits) {
  // Punctuation and white space don't count; letters and digits of any script do.
  const std::string punctuation = " -- ... !!! ??? \n\n *** ";
  auto letters = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i % 3 == 0 ? "\xC3\xA9" : i % 3 == 1 ? "7" : "\xD9\xA3") + punctuation;
    return s;
  };
  auto refused = normalise_document_text(letters(49));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), kNoReadableText);
  EXPECT_TRUE(normalise_document_text(letters(50)));
  EXPECT_FALSE(normalise_document_text(""));
}

TEST(NormaliseDocumentText, KeepsTheFirstThirtyThousandCharacters) {
  std::string text;
  for (int i = 0; i < 40'000; ++i) text += i % 2 ? "\xC3\xA9" : "a";  // two-byte characters count once
  auto kept = normalise_document_text(text);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 45'000u);
  EXPECT_EQ(*kept, text.substr(0, 45'000));

  std::string exactly(30'000, 'z');
  EXPECT_EQ(normalise_document_text(exactly).value(), exactly);
  EXPECT_EQ(normalise_document_text(exactly + "y").value(), exactly);
}

TEST(NormaliseDocumentText, EndsWithoutWhiteSpaceWhereTheCutFallsAfterAWord) {
  // The cut keeps a word followed by the space to the next word, by a line end, or by the blank
  // line between paragraphs: the kept text ends with that word.
  struct Case {
    std::size_t word_length;
    std::string gap;
  };
  const Case cases[] = {{29'999, " "}, {29'999, "\n"}, {29'998, "\n\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.gap));
    const std::string word(c.word_length, 'w');
    auto kept = normalise_document_text(word + c.gap + "next words");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), word.size());
    EXPECT_TRUE(kept->ends_with('w'));
  }
}

}  // namespace
}  // namespace orvane::prep
