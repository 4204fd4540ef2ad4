// What a segment becomes before it is sent: the WAV bytes, their Base64 text and the context prompt.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/text.h"
#include "transcription/cloud/prompt.h"
#include "transcription/cloud/wav.h"

namespace orvane::transcription::cloud {
namespace {

// Reads the 16-bit little-endian sample at `index`, two bytes per sample, right after the header.
// The low byte goes through unsigned char so that a byte above 0x7F is not sign-extended before
// the OR.
std::int16_t sample_at(const std::string& wav, std::size_t index) {
  std::size_t at = kWavHeaderBytes + 2 * index;
  return static_cast<std::int16_t>(static_cast<unsigned char>(wav[at]) | static_cast<unsigned char>(wav[at + 1]) << 8);
}

TEST(WavEncoding, OneSecondSegmentHasTheExactHeader) {
  std::vector<float> second(16000, 0.25f);
  std::string wav = encode_wav(second);
  // 16 000 samples at two bytes each give 32 000 data bytes after the 44-byte header.
  ASSERT_EQ(wav.size(), 44u + 32000u);
  // The RIFF size is the file length less the 8 bytes of the tag and the size field itself: 44 +
  // 32 000 - 8 = 32 036.
  const unsigned char expected[44] = {
      'R',  'I',  'F',  'F',  0x24, 0x7D, 0x00, 0x00,               // 32 036
      'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ',  16, 0, 0, 0,  // format block size
      1,    0,    1,    0,                                          // PCM, one channel
      0x80, 0x3E, 0x00, 0x00,                                       // 16 000 Hz
      0x00, 0x7D, 0x00, 0x00,                                       // 32 000 bytes per second
      2,    0,    16,   0,                                          // frame size, bits per sample
      'd',  'a',  't',  'a',  0x00, 0x7D, 0x00, 0x00,               // 32 000 data bytes
  };
  EXPECT_EQ(wav.substr(0, 44), std::string(reinterpret_cast<const char*>(expected), 44));
  // 0.25 × 32 767 = 8 191.75, truncated to 8 191. Both the first and the last sample are checked,
  // so the whole data block must be filled.
  EXPECT_EQ(sample_at(wav, 0), 8191);
  EXPECT_EQ(sample_at(wav, 15999), 8191);
}

TEST(WavEncoding, EmptySegmentIsAHeaderOnly) {
  std::string wav = encode_wav({});
  ASSERT_EQ(wav.size(), 44u);
  // With no samples, the RIFF size is 44 - 8 = 36 and the data size is zero.
  EXPECT_EQ(wav.substr(4, 4), std::string("\x24\0\0\0", 4));
  EXPECT_EQ(wav.substr(40, 4), std::string("\0\0\0\0", 4));
}

TEST(WavEncoding, SamplesAreClampedScaledAndTruncatedTowardZero) {
  const float inf = std::numeric_limits<float>::infinity();
  // Samples are clamped to [-1, 1] and scaled by 32 767, so -1 gives -32 767 and never -32 768.
  // 0.5 gives 16 383.5, truncated to 16 383, and 2e-5 gives about 0.66, truncated to 0. Infinities
  // clamp to the ends and NaN becomes 0.
  const std::vector<std::pair<float, std::int16_t>> cases = {
      {1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767}, {0.5f, 16383}, {-0.5f, -16383}, {-1.5f, -32767},
      {0.0f, 0},     {2e-5f, 0},      {-2e-5f, 0},   {inf, 32767},  {-inf, -32767},  {std::nanf(""), 0},
  };
  std::vector<float> samples;
  for (const auto& [in, out] : cases) samples.push_back(in);
  std::string wav = encode_wav(samples);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    // Each value is checked both through the direct conversion and in the encoded file at the same
    // position.
    EXPECT_EQ(to_pcm16(cases[i].first), cases[i].second);
    EXPECT_EQ(sample_at(wav, i), cases[i].second);  // little-endian in the file
  }
}

TEST(Base64, EncodesTheStandardAlphabetWithPadding) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& [bytes, text] : vectors) {
    SCOPED_TRACE(text);
    // "+/+/" uses only the two non-alphanumeric characters of the standard alphabet, so an encoder
    // with the URL-safe alphabet fails this case.
    EXPECT_EQ(base64::encode(bytes), text);
    EXPECT_EQ(base64::decode(text), bytes);
  }
}

TEST(Base64, EveryByteValueRoundTripsAtEachPaddingLength) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Dropping 0, 1 and 2 of the 256 bytes gives lengths 256, 255 and 254, so the last group ends
  // with two, zero and one padding characters in turn.
  for (std::size_t trim = 0; trim < 3; ++trim) {
    std::string bytes = all.substr(0, all.size() - trim);
    EXPECT_EQ(base64::decode(base64::encode(bytes)), bytes);
  }
  // Every sample of -0.3 becomes -9 830, whose two bytes are both above 0x7F, and the file must
  // survive the round trip byte for byte.
  EXPECT_EQ(base64::decode(base64::encode(encode_wav(std::vector<float>(777, -0.3f)))),
            encode_wav(std::vector<float>(777, -0.3f)));
}

TEST(Base64, MalformedTextDoesNotDecode) {
  // Decoding refuses wrong padding, missing padding, text after padding, a line break, a space and
  // the URL-safe characters "-" and "_".
  for (const char* text : {"Zg=", "Zg", "Zg=a", "Z===", "====", "=Zg=", "Zg==Zg==", "Zm9v\n", "Zm9-", "Zm9_", "Zm 9"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(base64::decode(text).has_value());
  }
}

// "w001 w002 ..." with single spaces: n words of four characters.
std::string words(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    if (!out.empty()) out += ' ';
    out += fmt::format("w{:03}", i);
  }
  return out;
}

// With a multi-byte unit such as "é", the result has n times the unit's bytes but n characters,
// which the prompt cases rely on.
std::string repeat(std::string_view unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// An empty `prompt` means compose_prompt is expected to return no prompt at all.
struct PromptCase {
  const char* name;
  std::string context;
  std::string prefix;
  std::optional<std::string> prompt;
};

TEST(Prompt, ComposesPrefixAndWordAlignedTail) {
  const std::string prefix = "Interview. Topics: C++, SQL.";
  const std::string long_prefix = repeat("p", 900);
  const std::string hundred = repeat("t", 100);
  // 650 characters: the last 300 begin with "w071", which is dropped like any cut word.
  const std::string context_650 = words(130) + "z";
  // 130 four-character words with 129 spaces make 649 characters, and "z" brings the total to 650.
  ASSERT_EQ(context_650.size(), 650u);
  // w071 starts at (71 - 1) × 5 = 350, exactly where the last 300 characters begin.
  ASSERT_EQ(context_650.substr(350, 5), "w071 ");
  const std::string tail_650 = context_650.substr(context_650.find("w072"));
  // 60 words make 4 × 60 + 59 = 299 characters, so the "x" joined to the last word gives exactly
  // 300 with no space to cut at.
  const std::string exactly_300 = words(60).substr(0, 299) + "x";
  ASSERT_EQ(exactly_300.size(), 300u);

  // The prompt keeps at most 800 characters. The context tail gets up to 300, and the trimmed
  // prefix fills what is left after one joining space; for example, 900 p's and 100 t's give 699 +
  // 1 + 100 = 800.
  const std::vector<PromptCase> cases = {
      {"nothing to send", "", "", std::nullopt},
      {"blank context and prefix", " \n\t ", "   ", std::nullopt},
      {"context only, trimmed", "  so tell me more  ", "", "so tell me more"},
      {"blank prefix counts as absent", "hello there", "  ", "hello there"},
      {"prefix only, trimmed", "", "  " + prefix + " ", prefix},
      {"prefix and tail", "about your last role", prefix, prefix + " about your last role"},
      {"650-character context keeps a word-aligned tail", context_650 + " ", "", tail_650},
      {"300 characters are kept whole", exactly_300, "", exactly_300},
      {"a long word without spaces keeps its last 300", repeat("x", 400), "", repeat("x", 300)},
      {"prefix gives way to the tail", hundred, long_prefix, long_prefix.substr(0, 699) + " " + hundred},
      {"a long prefix alone is cut at 800", "", long_prefix, long_prefix.substr(0, 800)},
      {"characters, not bytes", repeat("é", 100), repeat("ü", 900), repeat("ü", 699) + " " + repeat("é", 100)},
      {"a long multi-byte word keeps its last 300 characters", repeat("é", 400), "", repeat("é", 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto prompt = compose_prompt(c.context, c.prefix);
    EXPECT_EQ(prompt, c.prompt);
    if (prompt) {
      // The limit is counted in Unicode scalar values, so the "é" and "ü" cases would go over 800
      // if bytes were counted.
      EXPECT_LE(text::scalar_count(*prompt), 800u);
    }
  }
  // The tail is 295 characters: 650 less the 355 that come before w072.
  EXPECT_LE(tail_650.size(), 300u);
  EXPECT_EQ(text::scalar_count(*compose_prompt(hundred, long_prefix)), 800u);
}

}  // namespace
}  // namespace orvane::transcription::cloud
