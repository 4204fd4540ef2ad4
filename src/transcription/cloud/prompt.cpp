#include "transcription/cloud/prompt.h"

#include "core/text.h"

namespace orvane::transcription::cloud {

std::optional<std::string> compose_prompt(std::string_view context_text, std::string_view topics_prefix) {
  const std::string tail = text::keep_tail(text::trim(context_text), kPromptTailChars);
  const std::string prefix = text::trim(topics_prefix);

  std::string prompt;
  if (prefix.empty()) {
    if (tail.empty()) return std::nullopt;
    prompt = tail;
  } else if (tail.empty()) {
    prompt = prefix;
  } else {
    // The tail is kept whole; the prefix gives way so that both fit with the space between them.
    const std::size_t tail_chars = text::scalar_count(tail);
    const std::size_t prefix_room = tail_chars < kPromptMaxChars - 1 ? kPromptMaxChars - 1 - tail_chars : 0;
    prompt = text::take_scalars(prefix, prefix_room) + " " + tail;
  }
  return text::take_scalars(prompt, kPromptMaxChars);
}

}  // namespace orvane::transcription::cloud
