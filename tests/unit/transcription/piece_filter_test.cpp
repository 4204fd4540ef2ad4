// The piece filters as one table: what a worker stores for a piece given the source's context.
#include "transcription/pipeline/piece_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/text.h"
#include "transcription/pipeline/failure_notice.h"

namespace orvane::transcription::pipeline {
namespace {

// Runs each text piece through screen_piece and then remove_repetition against the source's
// earlier context, and compares what survives with a table of expected stored text. The table
// covers filler and phantom phrases, which are dropped at confidence 0.85 and kept at 0.95. It
// also covers low confidence, likely silence, blank, bracketed and punctuation-only pieces, white
// space folding, and repeats of the context. Further tests check that the context is capped at
// kContextMaxScalars and judged on its last 80 words, and that piece times are held inside their
// segment. The last test checks that FailureNotice announces a message only when it differs from
// the one before or follows a success.
struct Case {
  const char* name;
  std::string text;
  // Engine confidence for the piece: the table uses 0.85 as an ordinary value, 0.95 for a sure
  // engine and 0.39 for a piece that is rejected.
  float confidence;
  // Probability that the audio holds no speech; 0.81 drops a piece, and the other rows use 0.0.
  float no_speech_prob;
  // What the same source already said; an empty context leaves nothing for a piece to repeat.
  std::string context;
  std::optional<std::string> stored;  // none: the piece is thrown away
};

// Screens the piece on its own first and only then compares it with the context, so a piece that
// screen_piece rejects never reaches remove_repetition.
std::optional<std::string> stored_text(const Case& c) {
  // The 0..1000 times are fixed because no row in this table varies them; only the text, no-speech
  // probability and confidence come from the case.
  cloud::TranscriptPiece piece{c.text, 0, 1000, c.no_speech_prob, c.confidence};
  auto screened = screen_piece(piece);
  if (!screened) return std::nullopt;
  return remove_repetition(*screened, c.context);
}

// Eleven-word context shared by the repetition rows, ending in "streaming pipeline" so that pieces
// can start with its tail.
const std::string kTold = "so we moved the nightly batch jobs to a streaming pipeline";

TEST(PieceFilter, StoresOnlyWhatIsNewSpeech) {
  // In the repetition rows, a run of three or more context words drops the piece, while a two-word
  // run is kept. A piece that begins with the context's last two words loses them: "streaming
  // pipeline and cut costs" keeps "and cut costs". A one-word overlap is kept.
  const Case cases[] = {
      {"filler below the sure confidence", "Thank you.", 0.85f, 0.0f, "", std::nullopt},
      {"filler when the engine is sure", "Thank you.", 0.95f, 0.0f, "", "Thank you."},
      {"filler with other punctuation", "  thank — you…  ", 0.85f, 0.0f, "", std::nullopt},
      {"filler inside a sentence is speech", "So you joined in May", 0.85f, 0.0f, "", "So you joined in May"},
      {"phantom among other words", "Great, thanks for watching everyone!", 0.85f, 0.0f, "", std::nullopt},
      {"phantom when the engine is sure", "Great, thanks for watching everyone!", 0.95f, 0.0f, "",
       "Great, thanks for watching everyone!"},
      {"phantom across punctuation", "Subtitles by the Amara.org community", 0.85f, 0.0f, "", std::nullopt},
      {"low confidence", "We use Postgres", 0.39f, 0.0f, "", std::nullopt},
      {"likely no speech", "We use Postgres", 0.85f, 0.81f, "", std::nullopt},
      {"blank", " \t\n", 0.85f, 0.0f, "", std::nullopt},
      {"square-bracketed annotation", "[MUSIC PLAYING]", 0.85f, 0.0f, "", std::nullopt},
      {"parenthesised annotation", " (laughs) ", 0.85f, 0.0f, "", std::nullopt},
      {"parenthesis in the middle", "I used Go (mostly) at work", 0.85f, 0.0f, "", "I used Go (mostly) at work"},
      {"punctuation only", "?! ... --", 0.85f, 0.0f, "", std::nullopt},
      {"digits are speech", "42", 0.85f, 0.0f, "", "42"},
      {"letters of any script", "Привет, мир", 0.85f, 0.0f, "", "Привет, мир"},
      {"white space between words becomes one space", "we   shipped\tit", 0.85f, 0.0f, "", "we shipped it"},
      {"five words repeating the context", "The nightly batch jobs to", 0.85f, 0.0f, kTold, std::nullopt},
      {"repeat ignores case and punctuation", "Nightly, BATCH jobs!", 0.85f, 0.0f, kTold, std::nullopt},
      {"two words already in the context", "batch jobs", 0.85f, 0.0f, kTold, "batch jobs"},
      {"three words repeating the context", "batch jobs to", 0.85f, 0.0f, kTold, std::nullopt},
      {"overlap of two words removed", "streaming pipeline and cut costs", 0.85f, 0.0f, kTold, "and cut costs"},
      {"overlap found across case and script", "ÜBER Größe und mehr", 0.85f, 0.0f, "wir sprechen über größe",
       "und mehr"},
      {"the longest overlap wins", "yes yes yes, no", 0.85f, 0.0f, "I said yes yes yes", "no"},
      {"one-word overlap kept", "pipeline changes were hard", 0.85f, 0.0f, kTold, "pipeline changes were hard"},
      {"a piece never loses its last word", "streaming pipeline", 0.85f, 0.0f, kTold, "streaming pipeline"},
  };
  // The case name is printed with any mismatch, so a failing row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(stored_text(c), c.stored) << c.name;
}

TEST(PieceFilter, ContextKeepsTheLast600Characters) {
  std::string context;
  // Each append adds a space and the six-scalar word, so 100 appends would give 699 scalars before
  // trimming. Counting is in Unicode scalars, not bytes, since ö and ß take two bytes each in
  // UTF-8.
  for (int i = 0; i < 100; ++i) append_to_context(context, "größer");
  EXPECT_EQ(text::scalar_count(context), kContextMaxScalars);
  // Trimming keeps the end of the text, so the newest word stays intact with its leading space.
  EXPECT_TRUE(context.ends_with(" größer"));

  // An empty context gets no leading space; later appends are joined by one space.
  std::string fresh;
  append_to_context(fresh, "first");
  append_to_context(fresh, "second");
  EXPECT_EQ(fresh, "first second");
}

TEST(PieceFilter, RepeatsAreJudgedOnTheLast80ContextWords) {
  // The four marker words are followed by 80 numbered filler words, which pushes them just outside
  // the last 80 words.
  std::string context = "alpha beta gamma delta";
  for (int i = 0; i < 80; ++i) context += " filler" + std::to_string(i);
  // A three-word run found only before the last 80 words does not count as a repeat, so the piece
  // is kept.
  EXPECT_EQ(remove_repetition("alpha beta gamma", context), "alpha beta gamma");
  // A run of the same length inside the window drops the piece.
  EXPECT_EQ(remove_repetition("filler1 filler2 filler3", context), std::nullopt);
}

TEST(PieceFilter, PieceTimesStayInsideTheirSegment) {
  struct TimeCase {
    // Piece times are offsets from the segment start; start and end are the expected absolute
    // results for a segment spanning 10'000..13'000.
    std::int64_t piece_start, piece_end, start, end;
  } cases[] = {
      {0, 2500, 10'000, 12'500}, {-300, 2500, 10'000, 12'500}, {500, 9000, 10'500, 13'000}, {0, -50, 10'000, 10'000}};
  for (const auto& c : cases) {
    cloud::TranscriptPiece piece{"x", c.piece_start, c.piece_end};
    // For example, 500..9000 becomes 10'500..13'000 with the end capped at the segment end, -300
    // is raised to 10'000, and an end of -50 gives the empty span 10'000..10'000.
    auto times = piece_times(10'000, 13'000, piece);
    EXPECT_EQ(times.start_ms, c.start) << c.piece_start << ".." << c.piece_end;
    EXPECT_EQ(times.end_ms, c.end) << c.piece_start << ".." << c.piece_end;
  }
}

TEST(FailureNotice, AnnouncesEachNewFailureOnceAndAgainAfterARecovery) {
  std::vector<std::string> announced;
  // Collects each announcement in the order it is made.
  FailureNotice notice([&](std::string_view m) { announced.emplace_back(m); });
  notice.failed("Service down");
  notice.failed("Service down");
  notice.failed("Timed out");
  // "Service down" is announced again here because it differs from the message just before it.
  notice.failed("Service down");
  // A success resets the notice, so the next failure is announced even though it repeats the last
  // message.
  notice.succeeded();
  notice.failed("Service down");
  EXPECT_EQ(announced, (std::vector<std::string>{"Service down", "Timed out", "Service down", "Service down"}));
}

}  // namespace
}  // namespace orvane::transcription::pipeline
