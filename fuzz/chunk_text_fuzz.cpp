// libFuzzer target: chunking arbitrary bytes. Besides crashes and sanitizer reports it checks the
// chunk rules: no empty chunk, no chunk over the limit unless it is one single word, no white space
// at either end of a chunk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "prep/knowledge/chunking.h"
#include "prep/resume/unicode_text.h"

namespace {

std::size_t chars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += orvane::prep::unicode::char_at(s, i).length;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& chunk : orvane::prep::chunk_text(text)) {
    if (chunk.empty() || chunk.front() == ' ' || chunk.back() == ' ' || chunk.front() == '\n') std::abort();
    if (chars(chunk) > orvane::prep::kChunkLimit && chunk.find_first_of(" \n") != std::string::npos) std::abort();
  }
  return 0;
}
