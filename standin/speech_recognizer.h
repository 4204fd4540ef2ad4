#pragma once
// The stand-in's own speech recognition, so the app against it transcribes for real: PocketSphinx
// with its general US English acoustic and language models (no grammar), loaded on first use.
//
// Threads: the HTTP server calls recognize() from many threads; one decoder serves them in turn
// behind mutex_. Owned by State, which outlives the server's threads.
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>

struct ps_decoder_s;

namespace orvane::standin {

class SpeechRecognizer {
 public:
  SpeechRecognizer();
  ~SpeechRecognizer();
  SpeechRecognizer(const SpeechRecognizer&) = delete;
  SpeechRecognizer& operator=(const SpeechRecognizer&) = delete;

  // The words heard in 16 kHz mono samples, lower case and separated by single spaces ("" for
  // silence), or why the model could not be loaded or run.
  std::expected<std::string, std::string> recognize(std::span<const std::int16_t> samples);

 private:
  struct DecoderFree {
    void operator()(ps_decoder_s* decoder) const;
  };
  std::mutex mutex_;
  std::unique_ptr<ps_decoder_s, DecoderFree> decoder_;  // guarded by mutex_
  std::string load_error_;                              // guarded by mutex_; set once loading failed
};

}  // namespace orvane::standin
