#include "speech_recognizer.h"

#include <fmt/format.h>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <filesystem>

namespace orvane::standin {
namespace {

// The model folder of the installed package, found by pkg-config at build time.
constexpr const char* kModelDir = ORVANE_POCKETSPHINX_MODELDIR;

}  // namespace

void SpeechRecognizer::DecoderFree::operator()(ps_decoder_s* decoder) const { ps_free(decoder); }

SpeechRecognizer::SpeechRecognizer() = default;
SpeechRecognizer::~SpeechRecognizer() = default;

std::expected<std::string, std::string> SpeechRecognizer::recognize(std::span<const std::int16_t> samples) {
  std::lock_guard lock(mutex_);
  if (!decoder_ && load_error_.empty()) {
    const std::filesystem::path base = std::filesystem::path(kModelDir) / "en-us";
    const std::string hmm = (base / "en-us").string();
    const std::string lm = (base / "en-us.lm.bin").string();
    const std::string dict = (base / "cmudict-en-us.dict").string();
    err_set_logfp(nullptr);  // the decoder's progress lines would flood the stand-in's output
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict", dict.c_str(), nullptr);
    if (config) {
      decoder_.reset(ps_init(config));
      cmd_ln_free_r(config);  // the decoder keeps its own reference
    }
    if (!decoder_)
      load_error_ = fmt::format("Speech recognition is unavailable: no usable model in {}.", base.string());
  }
  if (!decoder_) return std::unexpected(load_error_);
  if (samples.empty()) return std::string();

  ps_decoder_t* ps = decoder_.get();
  if (ps_start_utt(ps) < 0) return std::unexpected(std::string("Speech recognition could not start."));
  const int searched = ps_process_raw(ps, samples.data(), samples.size(), FALSE, TRUE);
  // The utterance is always ended, so the next request starts from a clean decoder.
  const int ended = ps_end_utt(ps);
  if (searched < 0 || ended < 0) return std::unexpected(std::string("Speech recognition failed on this audio."));
  const char* hypothesis = ps_get_hyp(ps, nullptr);
  return std::string(hypothesis ? hypothesis : "");
}

}  // namespace orvane::standin
