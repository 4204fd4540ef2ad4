#pragma once
// Bytes that should be UTF-8 (a text file the user chose) made into valid UTF-8.
//
// Threads: a free function without state; safe from any thread.
#include <string>
#include <string_view>

namespace orvane::prep {

// `bytes` (shorter than 2 GiB) with every ill-formed sequence replaced by U+FFFD: one replacement per maximal ill-formed
// subpart, as the Unicode standard recommends, so a truncated character becomes one U+FFFD and a
// stray byte another.
std::string utf8_lossy(std::string_view bytes);

}  // namespace orvane::prep
