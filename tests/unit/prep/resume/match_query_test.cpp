// The search terms drawn from a question: what is kept, in which order, and the query text.
#include "prep/resume/match_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::prep {
namespace {

struct TermCase {
  const char* name;
  std::string text;
  std::vector<std::string> terms;
};

class MatchTerms : public ::testing::TestWithParam<TermCase> {};

TEST_P(MatchTerms, KeepsTheUsableTermsInOrder) { EXPECT_EQ(match_terms(GetParam().text), GetParam().terms); }

std::string thirty_words() {
  std::string text;
  for (char c = 'a'; c < 'a' + 30; ++c) text += std::string("word") + static_cast<char>(c) + " ";
  return text;
}

std::vector<std::string> first_sixteen() {
  std::vector<std::string> terms;
  for (char c = 'a'; c < 'a' + 16; ++c) terms.push_back(std::string("word") + static_cast<char>(c));
  return terms;
}

INSTANTIATE_TEST_SUITE_P(
    Questions, MatchTerms,
    ::testing::Values(
        TermCase{"StopWordsAndShortPiecesGo",
                 "Tell me about a time you migrated a Kubernetes cluster.",
                 {"migrated", "kubernetes", "cluster"}},
        TermCase{"PlusAndNumberSignsStayAfterTheFirstLetter",
                 "C++, C#, ++x, #rust, +++ and ### then f#x",
                 {"c++", "rust", "then", "f#x"}},
        TermCase{"StopWordsInAnyCaseAndRepeatsOnce", "WHAT Python? python, PYTHON; Which Time", {"python"}},
        TermCase{"DigitsAreTermCharacters", "k8s in 2024 on S3", {"k8s", "2024"}},
        TermCase{"OnlyStopWordsAndShortWords", "What did you do, and why?", {}},
        // Lengths are UTF-8 bytes: "añ" (3 bytes) is kept, "ñ" (2 bytes) is not.
        TermCase{"LengthIsCountedInBytes", "añ ñ été", {"añ", "été"}},
        // Full Unicode lower-casing, including the final sigma and the sharp s; letters of any
        // script and full-width digits are term characters, other punctuation splits.
        TermCase{"UnicodeLowerCasingAndLetters",
                 "ÜBER Straße ΟΔΟΣ 東京の質問 «Ärger»—１２３",
                 {"über", "straße", "οδος", "東京の質問", "ärger", "１２３"}},
        TermCase{"NoBreakAndIdeographicSpacesSplit", "alpha\u00a0beta\u3000gamma", {"alpha", "beta", "gamma"}},
        TermCase{"AtMostSixteenTerms", thirty_words(), first_sixteen()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildMatchQuery, QuotesEveryTermAndJoinsWithOr) {
  EXPECT_EQ(build_match_query("Describe migrating C++ services"), R"("migrating" OR "c++" OR "services")");
  EXPECT_EQ(build_match_query("Tell me, how did you?"), std::nullopt);
  EXPECT_EQ(build_match_query(""), std::nullopt);
}

TEST(BuildMatchQuery, BrokenUtf8NeitherCrashesNorJoinsTerms) {
  // A stray byte is neither a letter nor a mark, so it splits like punctuation.
  EXPECT_EQ(match_terms("alpha\xff"
                        "beta\xc3"),
            (std::vector<std::string>{"alpha", "beta"}));
}

}  // namespace
}  // namespace orvane::prep
