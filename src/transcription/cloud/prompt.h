#pragma once
// The context prompt sent with a segment: the topics prefix and the word-aligned tail of what the
// same speaker said last, at most 800 characters (Unicode scalar values). Pure, any thread.
#include <optional>
#include <string>
#include <string_view>

namespace orvane::transcription::cloud {

inline constexpr std::size_t kPromptTailChars = 300;
inline constexpr std::size_t kPromptMaxChars = 800;

// nullopt when there is neither a prefix nor any context (the request then carries no prompt).
std::optional<std::string> compose_prompt(std::string_view context_text, std::string_view topics_prefix);

}  // namespace orvane::transcription::cloud
