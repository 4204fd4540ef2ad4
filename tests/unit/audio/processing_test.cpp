// Conversion, resampling, metering and segmentation on synthetic signals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numbers>

#include "audio/capture/resampler.h"
#include "audio/capture/sample_convert.h"
#include "audio/capture/segmenter.h"
#include "audio/capture/source_processor.h"
#include "unit/audio/audio_test_support.h"

namespace orvane::audio {
namespace {

using platform::InputBuffer;
using platform::SampleFormat;
using test::concat;
using test::silence;
using test::tone;

// 480 samples is 30 ms at 16 kHz, the frame length the segmenter counts in, so 7 frames of
// pre-roll are 210 ms.
constexpr std::size_t kFrame = 480;
constexpr float kSpeech = 0.1f;

// ---- conversion and down-mix

struct ConversionCase {
  const char* name;
  SampleFormat format;
  // bytes_of copies each value's object representation, so the bytes are in the host's own byte
  // order.
  std::vector<std::uint8_t> bytes;  // native-endian samples
  std::vector<float> expected;
};

template <class T>
std::vector<std::uint8_t> bytes_of(std::initializer_list<T> values) {
  std::vector<std::uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

// Signed integers divide by the magnitude of their minimum, so i16 16384 gives 0.5 and 32767 gives
// 32767/32768; unsigned formats subtract the midpoint first, so u8 192 gives (192-128)/128 = 0.5.
// Floats pass through without clipping, as 1.5 shows.
TEST(SampleConversion, EachSupportedFormatMapsToUnitRange) {
  const std::vector<ConversionCase> cases = {
      {"i16",
       SampleFormat::I16,
       bytes_of<std::int16_t>({-32768, 0, 16384, 32767}),
       {-1.0f, 0.0f, 0.5f, 32767.0f / 32768}},
      {"i32", SampleFormat::I32, bytes_of<std::int32_t>({INT32_MIN, 0, 1 << 30}), {-1.0f, 0.0f, 0.5f}},
      {"u8", SampleFormat::U8, bytes_of<std::uint8_t>({0, 128, 192, 255}), {-1.0f, 0.0f, 0.5f, 127.0f / 128}},
      {"u16", SampleFormat::U16, bytes_of<std::uint16_t>({0, 32768, 49152}), {-1.0f, 0.0f, 0.5f}},
      {"f32", SampleFormat::F32, bytes_of<float>({-0.25f, 0.75f, 1.5f}), {-0.25f, 0.75f, 1.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(is_supported_format(c.format));
    std::vector<float> out;
    convert_to_mono(InputBuffer{c.bytes.data(), c.expected.size(), c.format, 1}, out);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "sample " << i;
  }
  // Formats outside the five above are reported unsupported.
  for (auto other : {SampleFormat::I8, SampleFormat::I24, SampleFormat::F64, SampleFormat::U32}) {
    EXPECT_FALSE(is_supported_format(other)) << platform::sample_format_name(other);
  }
}

// Zero channels is treated like one. With two, (0.2+0.4)/2 = 0.3 and (-1+1)/2 = 0, and the
// trailing 0.9 is dropped; with three, (0.3+0.3+0.6)/3 = 0.4 and the two leftover samples are
// dropped.
TEST(SampleConversion, DownMixAveragesFramesAndDropsAnIncompleteOne) {
  struct Case {
    std::uint16_t channels;
    std::vector<float> in;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {0, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},
      {1, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},
      {2, {0.2f, 0.4f, -1.0f, 1.0f, 0.9f}, {0.3f, 0.0f}},
      {3, {0.3f, 0.3f, 0.6f, 0.5f, 0.5f}, {0.4f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels");
    std::vector<float> out;
    convert_to_mono(InputBuffer{c.in.data(), c.in.size(), SampleFormat::F32, c.channels}, out);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6);
  }
}

// ---- resampling

TEST(Resampler, SixteenKilohertzPassesThroughUntouched) {
  Resampler r(16000);
  EXPECT_TRUE(r.passes_through());
  auto in = tone(1000, 0.5f);
  std::vector<float> out;
  r.process(in, out);
  EXPECT_EQ(out, in);
}

TEST(Resampler, EightKilohertzIsInterpolatedWithoutFiltering) {
  Resampler r(8000);
  // alpha 1.0 means upsampling applies no low-pass, so the output is plain linear interpolation.
  EXPECT_EQ(r.alpha(), 1.0);
  const std::vector<float> in = {0.2f, 0.6f, -0.4f, 1.0f};
  std::vector<float> out;
  r.process(in, out);
  // Two outputs per input: the previous sample, then the midpoint towards the new one.
  const std::vector<float> expected = {0.0f, 0.1f, 0.2f, 0.4f, 0.6f, 0.1f, -0.4f, 0.3f};
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
}

// One second at each rate must give 16000 outputs, plus or minus one. Feeding it in 441-sample
// chunks must give identical output, which holds only if filter and interpolation state carry
// across process calls.
TEST(Resampler, DownsamplingGivesTheTargetCountAndIsIndependentOfChunking) {
  for (double rate : {48000.0, 44100.0, 22050.0}) {
    SCOPED_TRACE(rate);
    auto in = tone(static_cast<std::size_t>(rate), 0.5f, rate);  // one second
    Resampler whole(rate), chunked(rate);
    EXPECT_LT(whole.alpha(), 1.0);
    std::vector<float> a, b;
    whole.process(in, a);
    for (std::size_t i = 0; i < in.size(); i += 441) {
      chunked.process(std::span(in).subspan(i, std::min<std::size_t>(441, in.size() - i)), b);
    }
    EXPECT_NEAR(static_cast<double>(a.size()), 16000.0, 1.0);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_FLOAT_EQ(a[i], b[i]) << i;
  }
}

TEST(Resampler, LowPassRemovesWhatWouldAliasAt16Kilohertz) {
  // 15 kHz at 48 kHz would fold to 1 kHz; the filter keeps it well below a 1 kHz tone's level.
  auto rms = [](const std::vector<float>& v) {
    double s = 0;
    for (float x : v) s += double(x) * x;
    return std::sqrt(s / v.size());
  };
  Resampler high(48000), low(48000);
  std::vector<float> out_high, out_low;
  high.process(tone(48000, 0.5f, 48000, 15000), out_high);
  low.process(tone(48000, 0.5f, 48000, 1000), out_low);
  // Half the 1 kHz tone's RMS is the bound the filtered 15 kHz tone must stay under.
  EXPECT_LT(rms(out_high), 0.5 * rms(out_low));
}

// ---- segmentation

struct Run {
  std::vector<Segmenter::Piece> pieces;
  bool in_speech_at_end = false;
};

// Pushes 320-sample chunks (20 ms), which do not line up with 480-sample frames, so the segmenter
// must carry partial frames between calls. in_speech is read before finish, so a test can see
// speech still open at the end.
Run segment(const std::vector<float>& signal, bool flush = false, std::size_t chunk = 320) {
  Segmenter s(SegmenterParams{});
  Run run;
  for (std::size_t i = 0; i < signal.size(); i += chunk)
    s.push(std::span(signal).subspan(i, std::min(chunk, signal.size() - i)), run.pieces);
  run.in_speech_at_end = s.in_speech();
  if (flush) s.finish(run.pieces);
  return run;
}

std::vector<float> frames(std::size_t n, float amplitude) {
  // Zero amplitude means exact digital silence rather than a tone.
  return amplitude == 0 ? silence(n * kFrame) : tone(n * kFrame, amplitude);
}

TEST(Segmenter, NeedsNineVoicedFramesForASegment) {
  struct Case {
    std::size_t voiced;
    std::size_t segments;
  };
  // 8 voiced frames (240 ms) give no segment and 9 (270 ms) give one; the 40 trailing silent
  // frames leave time for any open segment to close.
  for (auto c : {Case{8, 0}, Case{9, 1}}) {
    SCOPED_TRACE(testing::Message() << c.voiced << " voiced frames");
    auto run = segment(concat({frames(10, 0), frames(c.voiced, kSpeech), frames(40, 0)}));
    EXPECT_EQ(run.pieces.size(), c.segments);
    EXPECT_FALSE(run.in_speech_at_end);
  }
}

TEST(Segmenter, PauseOf22FramesEndsASegmentKeeping150MsOfSilence) {
  struct Case {
    std::size_t gap;
    std::size_t segments;
  };
  // Between two 20-frame bursts, a gap of 21 unvoiced frames keeps one segment and 22 (660 ms)
  // splits it in two. Every piece ends with 2400 samples (150 ms) of silence, and its length in ms
  // is its sample count divided by 16.
  for (auto c : {Case{21, 1}, Case{22, 2}}) {
    SCOPED_TRACE(testing::Message() << c.gap << " unvoiced frames");
    auto run =
        segment(concat({frames(10, 0), frames(20, kSpeech), frames(c.gap, 0), frames(20, kSpeech), frames(40, 0)}));
    ASSERT_EQ(run.pieces.size(), c.segments);
    for (const auto& piece : run.pieces) {
      // The last 2 400 samples are the kept silence; the sample before them is speech.
      const auto& s = piece.samples;
      ASSERT_GT(s.size(), 2400u);
      for (std::size_t i = s.size() - 2400; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << i;
      bool speech_before = false;
      for (std::size_t i = s.size() - 2400 - kFrame; i < s.size() - 2400; ++i) speech_before |= s[i] != 0.0f;
      EXPECT_TRUE(speech_before);
      EXPECT_EQ(piece.end_ms - piece.start_ms, static_cast<std::int64_t>(s.size() * 1000 / 16000));
    }
  }
  // First segment of the 22-frame case: 7 frames of pre-roll, 20 of speech, 150 ms of silence.
  auto run = segment(concat({frames(10, 0), frames(20, kSpeech), frames(22, 0), frames(20, kSpeech), frames(40, 0)}));
  // Only the last 7 of the 10 leading silent frames are kept as pre-roll, so the piece starts at 3
  // × 30 = 90 ms and holds 7 + 20 frames plus 2400 samples.
  EXPECT_EQ(run.pieces[0].samples.size(), 7 * kFrame + 20 * kFrame + 2400);
  EXPECT_EQ(run.pieces[0].start_ms, 90);
}

TEST(Segmenter, PreRollReachesBackAtMost210Ms) {
  struct Case {
    std::size_t silent_frames;
    std::int64_t start_ms;
    std::size_t pre_roll_samples;
  };
  // Pre-roll takes whatever silence exists, up to 7 frames: 0, 3 or 7 frames start at 0 ms, while
  // 20 frames start at (20 - 7) × 30 = 390 ms with 7 frames kept.
  for (auto c : {Case{0, 0, 0}, Case{3, 0, 3 * kFrame}, Case{7, 0, 7 * kFrame}, Case{20, 390, 7 * kFrame}}) {
    SCOPED_TRACE(testing::Message() << c.silent_frames << " silent frames");
    auto run = segment(concat({frames(c.silent_frames, 0), frames(15, kSpeech), frames(40, 0)}));
    ASSERT_EQ(run.pieces.size(), 1u);
    EXPECT_EQ(run.pieces[0].start_ms, c.start_ms);
    EXPECT_EQ(run.pieces[0].samples.size(), c.pre_roll_samples + 15 * kFrame + 2400);
  }
}

TEST(Segmenter, LongSpeechIsSplitInto8SecondPiecesOverlappingBy300Ms) {
  // 667 frames × 30 ms is 20.01 s. Pieces close at 128000 samples (8 s), overshooting by less than
  // one frame (at most 128479). Each next piece repeats the previous one's last 4800 samples (300
  // ms), so it starts 300 ms before that piece ends. The first piece starts at 600 - 210 = 390 ms.
  auto run = segment(concat({frames(20, 0), frames(667, kSpeech), frames(40, 0)}));  // 20.01 s of speech
  ASSERT_EQ(run.pieces.size(), 3u);
  for (std::size_t i = 0; i + 1 < run.pieces.size(); ++i) {
    const auto& piece = run.pieces[i];
    EXPECT_GE(piece.samples.size(), 128000u);
    EXPECT_LE(piece.samples.size(), 128479u);
    const auto& next = run.pieces[i + 1];
    EXPECT_EQ(next.start_ms, piece.end_ms - 300);
    // The next piece begins with the previous piece's last 4 800 samples.
    EXPECT_TRUE(std::equal(piece.samples.end() - 4800, piece.samples.end(), next.samples.begin()));
  }
  EXPECT_LT(run.pieces.back().samples.size(), 128000u);
  // The whole span of speech is covered from pre-roll to the kept silence.
  EXPECT_EQ(run.pieces.front().start_ms, 390);
  EXPECT_EQ(run.pieces.back().end_ms, 600 + 20010 + 150);
}

TEST(Segmenter, NoiseFloorFollowsSteadyBackgroundSoItIsNotSpeech) {
  // A steady hum is quiet sound, not speech; speech well above it still is.
  auto hum = tone(5 * 16000, 0.01f, 16000, 120);
  // Five seconds of 120 Hz hum at 0.01, one second of tone at 0.2, then more hum; the single
  // segment should start about 210 ms of pre-roll before the 5 s mark.
  auto run = segment(concat({hum, tone(16000, 0.2f), hum}));
  ASSERT_EQ(run.pieces.size(), 1u);
  EXPECT_NEAR(static_cast<double>(run.pieces[0].start_ms), 5000 - 210, 30);
}

TEST(Segmenter, DigitalSilenceDoesNotMakeRoomNoiseLookLikeSpeech) {
  // A muted microphone or an idle speaker capture delivers exact zeros. They must not pull the
  // noise floor down so far that ordinary room noise afterwards counts as speech.
  constexpr std::size_t kSecond = 16000;
  constexpr float kRoomRms = 0.003f;
  // Speech-like: a voice at 4 syllables a second whose loudness swings between 0.06 and 0.2.
  auto speech = tone(2 * kSecond, 1.0f, 16000, 220);
  for (std::size_t i = 0; i < speech.size(); ++i)
    speech[i] *=
        0.13f + 0.07f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 4.0 * static_cast<double>(i) / kSecond));
  struct Case {
    const char* name;
    std::vector<float> before_speech;
  };
  const std::vector<Case> cases = {
      {"muted at the start", concat({silence(2 * kSecond), test::room_noise(10 * kSecond, kRoomRms, 1)})},
      {"muted for a while", concat({test::room_noise(5 * kSecond, kRoomRms, 2), silence(2 * kSecond),
                                    test::room_noise(5 * kSecond, kRoomRms, 3)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lead-in length sets when speech starts. The first case is 12 s long, so the segment
    // should start near 11790 ms and end near 12000 + 2000 + 150 ms.
    const auto speech_starts_ms = static_cast<std::int64_t>(c.before_speech.size() * 1000 / kSecond);
    auto run = segment(concat({c.before_speech, test::mix(speech, test::room_noise(speech.size(), kRoomRms, 4)),
                               test::room_noise(2 * kSecond, kRoomRms, 5)}),
                       /*flush=*/true);
    EXPECT_EQ(run.pieces.size(), 1u);
    // Skips the timing checks rather than index pieces[0] when the count is already wrong.
    if (run.pieces.size() != 1u) continue;
    EXPECT_NEAR(static_cast<double>(run.pieces[0].start_ms), static_cast<double>(speech_starts_ms - 210), 30);
    EXPECT_NEAR(static_cast<double>(run.pieces[0].end_ms), static_cast<double>(speech_starts_ms + 2000 + 150), 60);
    EXPECT_FALSE(run.in_speech_at_end);
  }
}

TEST(Segmenter, FinishDeliversSpeechInProgress) {
  // Five silent frames, then 30 speech frames with no silence after them, so speech is still open.
  // finish delivers it with all 5 silent frames as pre-roll (fewer than 7) and no added silence:
  // 35 frames.
  auto run = segment(concat({frames(5, 0), frames(30, kSpeech)}), true);
  EXPECT_TRUE(run.in_speech_at_end);
  ASSERT_EQ(run.pieces.size(), 1u);
  EXPECT_EQ(run.pieces[0].samples.size(), 35 * kFrame);
}

// ---- the processing thread's work

using Clock = SourceProcessor::Clock;

// Bundles a sink that records segments and events with the start time each SourceProcessor gets as
// its time zero.
struct Processing {
  test::RecordingSink sink;
  Clock::time_point t0 = Clock::now();
};

SourceProcessor::Config config(SourceKind kind, double rate, LinkRole role = LinkRole::None,
                               std::shared_ptr<std::atomic<bool>> flag = nullptr, std::int64_t offset = 0) {
  SourceProcessor::Config c;
  c.kind = kind;
  c.device_rate = rate;
  c.role = role;
  c.system_speech = std::move(flag);
  c.time_offset_ms = offset;
  return c;
}

// Feeds `mono` in 20 ms chunks, advancing the clock by 20 ms per chunk.
void feed(SourceProcessor& p, const std::vector<float>& mono, double rate, Clock::time_point& now) {
  // rate / 50 samples is 20 ms: 960 at 48 kHz, 320 at 16 kHz. Its remainder is dropped, so rates
  // that are not multiples of 50 would feed slightly shorter chunks.
  const std::size_t chunk = static_cast<std::size_t>(rate / 50);
  for (std::size_t i = 0; i < mono.size(); i += chunk) {
    now += std::chrono::milliseconds(20);
    p.on_samples(std::span(mono).subspan(i, std::min(chunk, mono.size() - i)), now);
  }
}

TEST(SourceProcessor, FortyEightKilohertzStereoBecomes16KilohertzMonoSegments) {
  Processing t;
  // time_offset_ms 5000 moves every timestamp, so speech one second into the stream starts near
  // 5000 + 1000 - 210 ms.
  SourceProcessor p(config(SourceKind::SystemAudio, 48000, LinkRole::None, nullptr, 5000), t.sink, t.t0);
  auto mono48 = concat({silence(48000), tone(48000 * 2, 0.2f, 48000, 300), silence(48000 * 2)});
  auto stereo = test::interleave_stereo(mono48);
  std::vector<float> mono;
  convert_to_mono(InputBuffer{stereo.data(), stereo.size(), SampleFormat::F32, 2}, mono);
  auto now = t.t0;
  // 1 s of silence, 2 s of tone and 2 s of silence at 48 kHz, down-mixed and then resampled inside
  // the processor. The segment closes on trailing silence while samples are still arriving, so it
  // is not final, and 2.36 s is 2 s + 0.21 s + 0.15 s.
  feed(p, mono, 48000, now);
  auto segments = t.sink.segments();
  ASSERT_EQ(segments.size(), 1u);
  const auto& s = segments[0].segment;
  EXPECT_FALSE(segments[0].final);
  EXPECT_EQ(s.source, SourceKind::SystemAudio);
  EXPECT_EQ(s.end_ms - s.start_ms, static_cast<std::int64_t>(s.samples.size() * 1000 / 16000));
  // About two seconds of speech, 210 ms of pre-roll and 150 ms of silence, on the offset time base.
  EXPECT_NEAR(static_cast<double>(s.samples.size()), 16000 * 2.36, 16000 * 0.05);
  EXPECT_NEAR(static_cast<double>(s.start_ms), 5000 + 1000 - 210, 20);
}

TEST(SourceProcessor, StoppingMidSpeechFlushesItAsFinalAndReportsSilence) {
  Processing t;
  SourceProcessor p(config(SourceKind::Microphone, 16000), t.sink, t.t0);
  auto now = t.t0;
  // Half a second of silence, then a second of tone with no silence after it: no segment closes
  // during feeding, so on_end must flush the speech as final and report a level of zero.
  feed(p, concat({silence(8000), tone(16000, 0.2f)}), 16000, now);
  EXPECT_TRUE(t.sink.segments().empty());
  p.on_end();
  auto segments = t.sink.segments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(segments[0].final);
  auto levels = t.sink.events("level");
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.back().dump(), R"({"kind":"level","source":"microphone","rms":0.0})");
}

TEST(SourceProcessor, LevelEventsCarryThePeakAtMostEvery220Ms) {
  Processing t;
  SourceProcessor p(config(SourceKind::Microphone, 16000), t.sink, t.t0);
  // 100 ms chunks: loud, quiet, quiet -> the first event (at 300 ms) carries the loud chunk's RMS.
  const std::vector<float> amplitudes = {0.4f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    auto chunk = tone(1600, amplitudes[i]);
    p.on_samples(chunk, t.t0 + std::chrono::milliseconds(100 * (i + 1)));
  }
  auto levels = t.sink.events("level");
  // Events fall at 300 and 600 ms because 200 and 500 ms are less than 220 ms after time zero and
  // the 300 ms event. The RMS of a sine of amplitude 0.4 is 0.4/√2, about 0.28.
  ASSERT_EQ(levels.size(), 2u);  // at 300 ms and 600 ms
  EXPECT_NEAR(levels[0]["rms"].get<double>(), 0.4 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(levels[1]["rms"].get<double>(), 0.1 / std::sqrt(2.0), 0.01);
}

// Leader and follower share the atomic flag. While the leader is in speech the follower, given the
// same signal, produces no segment but still emits level events. Once both end, the flag is back
// to false.
TEST(SourceProcessor, FollowerSegmentsSilenceWhileTheLeaderHearsSpeechButShowsItsLevel) {
  Processing t;
  auto flag = std::make_shared<std::atomic<bool>>(false);
  SourceProcessor leader(config(SourceKind::SystemAudio, 16000, LinkRole::Leader, flag), t.sink, t.t0);
  SourceProcessor follower(config(SourceKind::Microphone, 16000, LinkRole::Follower, flag), t.sink, t.t0);
  // Half a second of silence, 2 s of tone and 1.5 s of silence make 64000 samples, a multiple of
  // 320, so subspan(i, 320) never runs past the end.
  auto speech = concat({silence(8000), tone(32000, 0.2f), silence(24000)});
  auto now = t.t0;
  for (std::size_t i = 0; i < speech.size(); i += 320) {
    now += std::chrono::milliseconds(20);
    auto chunk = std::span(speech).subspan(i, 320);
    leader.on_samples(chunk, now);
    follower.on_samples(chunk, now);
  }
  leader.on_end();
  follower.on_end();
  EXPECT_FALSE(flag->load());
  auto segments = t.sink.segments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].segment.source, SourceKind::SystemAudio);
  double loudest_microphone = 0;
  for (const auto& e : t.sink.events("level"))
    if (e["source"] == "microphone") loudest_microphone = std::max(loudest_microphone, e["rms"].get<double>());
  EXPECT_GT(loudest_microphone, 0.1);
}

TEST(SourceProcessor, UnlinkedMicrophoneSegmentsTheSameSpeech) {
  // The control for the test above: without a role the microphone keeps its own segments.
  Processing t;
  // The flag is set, but with no role the microphone does not consult it and still produces its
  // own segment.
  auto flag = std::make_shared<std::atomic<bool>>(true);
  SourceProcessor microphone(config(SourceKind::Microphone, 16000, LinkRole::None, flag), t.sink, t.t0);
  auto now = t.t0;
  feed(microphone, concat({silence(8000), tone(32000, 0.2f), silence(24000)}), 16000, now);
  EXPECT_EQ(t.sink.segments().size(), 1u);
}

TEST(SourceProcessor, LevelOfANonFiniteChunkIsNull) {
  // A NaN RMS serialises as null, and a failure event carries the source name and the message as
  // given.
  EXPECT_EQ(level_event(SourceKind::SystemAudio, std::nanf("")).dump(),
            R"({"kind":"level","source":"systemAudio","rms":null})");
  EXPECT_EQ(source_failed_event(SourceKind::Microphone, "gone").dump(),
            R"({"kind":"sourceFailed","source":"microphone","message":"gone"})");
}

}  // namespace
}  // namespace orvane::audio
