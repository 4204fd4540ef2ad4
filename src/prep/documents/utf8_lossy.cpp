#include "prep/documents/utf8_lossy.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

namespace orvane::prep {

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  // ICU counts in int32_t; documents are bounded far below that (15 MiB files).
  bytes = bytes.substr(0, std::numeric_limits<int32_t>::max());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  std::string out;
  out.reserve(bytes.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);  // on an ill-formed sequence, skips its maximal subpart
    if (c < 0) {
      out += kReplacement;
    } else {
      out.append(bytes.data() + start, static_cast<std::size_t>(i - start));
    }
  }
  return out;
}

}  // namespace orvane::prep
