// The stand-in's transcription endpoint: queued texts first, else real recognition of the audio; a
// request the service couldn't read is refused as the service would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/base64.h"
#include "standin_fixture.h"
#include "temp_dir.h"
#include "transcription/cloud/cloud_transcriber.h"
#include "transcription/cloud/wav.h"

namespace orvane::transcription::cloud {
namespace {

// Every request below posts here; post() adds the signed-in token, while the unauthorized case at
// the end sends a made-up one.
constexpr std::string_view kTranscribePath = "/api/live/transcribe";

class StandinTranscribeTest : public test::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    if (HasFatalFailure()) return;
    auto reply = client().post_anonymous(api::endpoints::kAuthRegister.path, Json{{"name", "Sam"},
                                                                                  {"email", "sam@example.com"},
                                                                                  {"password", "password1"},
                                                                                  {"deviceName", "test"},
                                                                                  {"acceptTerms", true}});
    ASSERT_TRUE(reply) << reply.error().message();
    // Every post() below sends this token, so the tests run as the account registered here.
    token = (*reply)["token"].get<std::string>();
  }
  api::ApiClient client() const { return api::ApiClient(standin().url()); }
  api::ApiResult<Json> post(const Json& body) const { return client().post(kTranscribePath, token, body); }

  std::string token;
};

// Speech from espeak-ng's Klatt voice, as 16 kHz mono samples (the app's capture format).
std::vector<float> spoken(const test::TempDir& dir, const std::string& sentence) {
  auto wav = dir / "speech.wav";
  auto raw = dir / "speech.raw";
  // espeak-ng writes a WAV, then sox turns it into headerless 16 kHz mono signed 16-bit samples,
  // so the loop below needs no WAV parsing.
  std::string command = "espeak-ng -v en-us+klatt -w '" + wav.string() + "' '" + sentence + "' && sox '" +
                        wav.string() + "' -r 16000 -c 1 -b 16 -e signed-integer -t raw '" + raw.string() + "'";
  // A missing tool or a failed command gives an empty vector, which the caller's size check
  // reports as missing test speech.
  if (std::system(command.c_str()) != 0) return {};
  std::string bytes = test::read_file(raw);
  // Two bytes per sample; an odd trailing byte is dropped by the integer division.
  std::vector<float> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Little-endian, low byte first: bytes 0x00 0x80 give -32768, which the next line scales to
    // exactly -1.0.
    auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    samples[i] = static_cast<float>(v) / 32768.0f;
  }
  return samples;
}

TEST_F(StandinTranscribeTest, RecognisesMostWordsOfSpeechWhenNothingIsQueued) {
  test::TempDir dir;
  std::vector<float> samples = spoken(dir, "Tell me about a project where you improved the performance of a database");
  // More than 16000 samples means more than one second of audio at 16 kHz.
  ASSERT_GT(samples.size(), 16000u) << "espeak-ng and sox could not make the test speech";

  TranscriberConfig config{standin().url(), token, "en", std::nullopt, nullptr};
  auto pieces = transcribe(config, samples, "");
  ASSERT_TRUE(pieces) << pieces.error().message();
  ASSERT_EQ(pieces->size(), 1u);
  const std::string& text = pieces->front().text;
  int heard = 0;
  // Matching is by substring, so "improve" also counts "improved"; three of five words leaves room
  // for recognition errors.
  for (const char* word : {"tell", "project", "improve", "performance", "database"})
    if (text.find(word) != std::string::npos) ++heard;
  EXPECT_GE(heard, 3) << "heard: " << text;
}

TEST_F(StandinTranscribeTest, QueuedTextComesFirstAndEmptyAudioIsSilence) {
  const std::string empty_wav = base64::encode(encode_wav({}));
  // The first request consumes the one queued text whatever its audio holds; the second finds the
  // queue empty, and the silent clip yields empty text.
  standin().queue_transcripts({"queued words"});
  EXPECT_EQ(post({{"audio", empty_wav}}).value(), (Json{{"text", "queued words"}}));
  EXPECT_EQ(post({{"audio", empty_wav}}).value(), (Json{{"text", ""}}));
}

TEST_F(StandinTranscribeTest, RefusesRequestsItCannotRead) {
  // A tenth of a second of silence (1600 samples at 16 kHz) is the readable baseline; each variant
  // below changes one place in its bytes.
  std::string wav = encode_wav(std::vector<float>(1600, 0.0f));
  std::string at_8k = wav;
  // The 8 kHz variant rewrites the four bytes at offset 24, the stereo one byte 22, and no_data
  // keeps only the first 36 bytes; the expected messages show which check each trips.
  at_8k.replace(24, 4, std::string("\x40\x1F\0\0", 4));
  std::string stereo = wav;
  stereo[22] = 2;
  std::string no_data = wav.substr(0, 36);

  struct Case {
    const char* name;
    Json body;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no audio", {{"language", "en"}}, "audio is required."},
      {"audio not text", {{"audio", 5}}, "audio is required."},
      {"language not text", {{"audio", base64::encode(wav)}, {"language", 1}}, "language must be text."},
      {"prompt not text", {{"audio", base64::encode(wav)}, {"prompt", Json::array()}}, "prompt must be text."},
      {"not Base64", {{"audio", "RIFF!!"}}, "audio is not Base64."},
      {"not a WAV", {{"audio", base64::encode("hello world!")}}, "audio is not a WAV file."},
      {"no data chunk", {{"audio", base64::encode(no_data)}}, "audio is not a WAV file."},
      {"8 kHz", {{"audio", base64::encode(at_8k)}}, "audio must be 16 kHz mono 16-bit PCM."},
      {"stereo", {{"audio", base64::encode(stereo)}}, "audio must be 16 kHz mono 16-bit PCM."},
  };
  // Queued before the refused requests so the last request can show that none of them consumed it.
  standin().queue_transcripts({"kept for a readable request"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = post(c.body);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().status_code(), 400);
    EXPECT_EQ(reply.error().message(), c.message);
  }
  auto unknown = client().post(kTranscribePath, "not-a-token", Json{{"audio", base64::encode(wav)}});
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(unknown.error().is_unauthorized());
  // Refused requests left the queued text for the next readable one.
  EXPECT_EQ(post({{"audio", base64::encode(wav)}}).value(), (Json{{"text", "kept for a readable request"}}));
}

}  // namespace
}  // namespace orvane::transcription::cloud
