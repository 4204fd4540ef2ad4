// Fitting a transcribed answer into the answer limit.
#include <gtest/gtest.h>

#include "core/text.h"
#include "prep/practice/practice_store.h"

namespace orvane::prep {
namespace {

// The limit is 8,000 characters: the "exactly the limit" case shows 8,000 letters kept whole, and
// every case checks the result against kMaxAnswerCharacters.
TEST(FitSpokenAnswer, CutsAfterTheLastWholeWordThatFits) {
  // 7,995 letters leave room for one space and exactly four more characters before 8,000 is
  // reached.
  const std::string a7995(7'995, 'a');
  const std::string e_acute = "\xC3\xA9";
  std::string accents;  // 7 998 two-byte characters
  for (int i = 0; i < 7'998; ++i) accents += e_acute;
  struct Case {
    const char* name;
    std::string in;
    std::string out;
    bool cut;
  };
  // For example, 7,995 + 1 + "four" is exactly 8,000, so " four" stays. "overflowing" crosses the
  // limit, so it goes together with its space. One 9,000-letter word has no break to cut at, so it
  // is cut hard at 8,000. In the last case, 7,998 characters + space + 3 characters = 8,002, so
  // the tail goes even though the bytes kept number 15,996.
  const Case cases[] = {
      {"short, trimmed", "  I led the migration.  ", "I led the migration.", false},
      {"exactly the limit", std::string(8'000, 'x'), std::string(8'000, 'x'), false},
      {"limit inside a word", a7995 + " overflowing", a7995, true},
      {"limit at the end of a word", a7995 + " four more words", a7995 + " four", true},
      {"limit just after a space", std::string(7'999, 'a') + " next", std::string(7'999, 'a'), true},
      {"one word longer than the limit", std::string(9'000, 'z'), std::string(8'000, 'z'), true},
      {"characters, not bytes", accents + " " + e_acute + e_acute + e_acute, accents, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FittedAnswer fitted = fit_spoken_answer(c.in);
    EXPECT_EQ(fitted.cut, c.cut);
    EXPECT_EQ(fitted.text.size(), c.out.size());
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print both multi-kilobyte strings;
    // the size check above already says how far apart they are.
    EXPECT_TRUE(fitted.text == c.out);
    EXPECT_LE(text::scalar_count(fitted.text), kMaxAnswerCharacters);
  }
}

}  // namespace
}  // namespace orvane::prep
