/*
 * Tests the UTF-8 helpers in text. They count and take whole scalar values, trim Unicode white
 * space, keep a word-aligned tail, check strict well-formedness, strip trailing slashes, and
 * replace ill-formed bytes with U+FFFD.
 */
#include <gtest/gtest.h>

#include "core/text.h"

using namespace orvane::text;

TEST(Text, CountsScalarValuesNotBytes) {
  struct Case {
    const char* text;
    std::size_t count;
  };
  // Bytes that do not form a character count one each, so a three-byte character missing its last
  // byte counts 2, while a four-byte emoji counts 1.
  for (auto c : {Case{"", 0}, Case{"abc", 3}, Case{"é", 1}, Case{"日本語", 3}, Case{"😀x", 2},
                 Case{"\xff\xfe", 2} /* invalid bytes count one each */, Case{"\xe6\x97", 2}}) {
    EXPECT_EQ(scalar_count(c.text), c.count) << c.text;
  }
}

TEST(Text, TakeScalarsNeverSplitsACharacter) {
  // Counts are in characters: 2 takes two three-byte characters (6 bytes), and a count past the
  // end returns the whole text.
  EXPECT_EQ(take_scalars("日本語", 2), "日本");
  EXPECT_EQ(take_scalars("ab", 5), "ab");
  EXPECT_EQ(take_scalars("😀😀", 1), "😀");
}

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
  EXPECT_EQ(trim("  a b \n\t"), "a b");
  EXPECT_EQ(trim("\xc2\xa0x\xe3\x80\x80"), "x");  // no-break space, ideographic space
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_TRUE(is_blank("\n "));
}

TEST(Text, KeepTailIsWordAligned) {
  struct Case {
    const char* text;
    std::size_t limit;
    const char* tail;
  };
  // A cut that lands exactly on a word start still has its leading space dropped, as "one two
  // three" at 7 shows.
  for (auto c :
       {Case{"short", 10, "short"}, Case{"hello world again", 11, "again"},  // "world again" -> drop up to first space
        Case{"one two three", 7, "three"},                                   // " three" -> drop leading space
        Case{"abcdefghij", 4, "ghij"},                                       // no space: kept as cut
        Case{"añb cdé", 5, "cdé"}}) {
    EXPECT_EQ(keep_tail(c.text, c.limit), c.tail) << c.text;
  }
}

TEST(Text, ValidUtf8IsWellFormedOnly) {
  struct Case {
    const char* text;
    bool valid;
  };
  // "\xf4\x8f\xbf\xbf" is U+10FFFF, the highest valid scalar value, and it is accepted, while the
  // last case is one step above it and rejected.
  for (auto c : {Case{"", true}, Case{"plain", true}, Case{"é日😀", true}, Case{"\xf4\x8f\xbf\xbf", true},
                 Case{"\xff", false}, Case{"a\x80", false} /* stray continuation */,
                 Case{"\xe6\x97", false} /* truncated */, Case{"\xc0\xaf", false} /* overlong "/" */,
                 Case{"\xed\xa0\x80", false} /* surrogate */, Case{"\xf4\x90\x80\x80", false} /* above U+10FFFF */}) {
    EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
  }
}

TEST(Text, WithoutTrailingSlashes) {
  // Every trailing slash is removed, not only one, and a slash inside the path stays.
  EXPECT_EQ(without_trailing_slashes("https://x.example//"), "https://x.example");
  EXPECT_EQ(without_trailing_slashes("https://x.example/api"), "https://x.example/api");
  // A string made only of slashes becomes empty.
  EXPECT_EQ(without_trailing_slashes("///"), "");
}

TEST(Utf8Lossy, ReplacesEachIllFormedSequenceOnce) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // r is the UTF-8 encoding of U+FFFD. A cut character before a valid byte is one replacement, and
  // the valid byte after it is kept.
  const Case cases[] = {
      {"plain \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "plain \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"cut \xE2\x82", "cut " + r},  // a truncated character is one replacement
      {"\xE2\x82"
       "x",
       r + "x"},
      {"\xC0\xAF", r + r},                  // overlong: neither byte starts a character
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.in), c.out) << c.in;
}
