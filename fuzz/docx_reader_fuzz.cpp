// A Word package in memory → text: any bytes, as archive and XML, without a crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "fuzz_check.h"
#include "prep/documents/docx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto text = orvane::prep::read_docx_text({reinterpret_cast<const char*>(data), size});
  if (text) FUZZ_CHECK(orvane::text::is_valid_utf8(*text));
  return 0;
}
