// The main part of a Word package → text, reached directly (no archive in the way). The text is
// valid UTF-8 and never longer than the part: references resolve to fewer bytes than they take, and
// each tab or line end needs an element of at least four bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "fuzz_check.h"
#include "prep/documents/docx_xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  auto text = orvane::prep::docx_xml_text(xml);
  if (!text) {
    FUZZ_CHECK(text.error().message().starts_with("Could not read this DOCX ("));
    return 0;
  }
  FUZZ_CHECK(orvane::text::is_valid_utf8(*text));
  FUZZ_CHECK(text->size() <= xml.size());

  // Cut into two pieces anywhere, the part reads the same.
  const auto cut = size / 2;
  orvane::prep::DocxXmlText pieces;
  FUZZ_CHECK(pieces.feed(xml.substr(0, cut), false));
  FUZZ_CHECK(pieces.feed(xml.substr(cut), true));
  FUZZ_CHECK(pieces.take_text() == *text);
  return 0;
}
