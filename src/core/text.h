#pragma once
// Texts are counted in Unicode scalar values wherever a limit is stated. Inputs are UTF-8; a byte
// that doesn't start a well-formed sequence counts as one scalar, so that limits can never be
// bypassed with broken input.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::text {

std::size_t scalar_count(std::string_view s);
// The first n scalar values of s (whole characters, never a split sequence).
std::string take_scalars(std::string_view s, std::size_t n);
// White space (Unicode White_Space) trimmed from both ends.
std::string trim(std::string_view s);
bool is_blank(std::string_view s);
// Whether s is well-formed UTF-8: no stray continuation bytes, truncated or overlong sequences,
// surrogates or values above U+10FFFF.
bool is_valid_utf8(std::string_view s);
// s with every ill-formed sequence replaced by U+FFFD, one replacement per maximal ill-formed
// subpart as the Unicode standard recommends: a truncated character becomes one U+FFFD, a stray
// byte another.
std::string lossy_utf8(std::string_view s);
// An address without its trailing "/" characters ("https://x.example//" → "https://x.example").
std::string without_trailing_slashes(std::string_view address);
// The word-aligned tail: s whole when it fits, else its last max_scalars scalars with everything up
// to and including their first space dropped (kept whole when they hold no space).
std::string keep_tail(std::string_view s, std::size_t max_scalars);

}  // namespace orvane::text
