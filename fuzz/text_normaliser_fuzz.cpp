// Normalisation and lossy UTF-8 on any bytes: the shape they promise holds, and normalising twice
// changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"
#include "fuzz_check.h"
#include "prep/documents/text_normaliser.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Lossy conversion must yield valid UTF-8 and leave input that was already valid byte for byte
  // unchanged.
  const auto valid = text::lossy_utf8(bytes);
  FUZZ_CHECK(text::is_valid_utf8(valid));
  if (text::is_valid_utf8(bytes)) FUZZ_CHECK(valid == bytes);

  // Collapsed text has no double space, no three line ends in a row, no tab, carriage return,
  // vertical tab or form feed, no space beside a line end and no outer white space.
  const auto collapsed = prep::collapse_white_space(valid);
  FUZZ_CHECK(collapsed.find("  ") == std::string::npos);
  FUZZ_CHECK(collapsed.find("\n\n\n") == std::string::npos);
  FUZZ_CHECK(collapsed.find_first_of("\t\r\v\f") == std::string::npos);
  FUZZ_CHECK(collapsed.find(" \n") == std::string::npos && collapsed.find("\n ") == std::string::npos);
  FUZZ_CHECK(text::trim(collapsed) == collapsed);
  FUZZ_CHECK(prep::collapse_white_space(collapsed) == collapsed);

  // When normalisation yields text, it stays within the document limit in scalars and is a prefix
  // of the collapsed text, so it can only shorten it.
  if (auto normalised = prep::normalise_document_text(valid)) {
    FUZZ_CHECK(text::scalar_count(*normalised) <= prep::kDocumentTextLimit);
    FUZZ_CHECK(collapsed.starts_with(*normalised));
  }
  return 0;
}
