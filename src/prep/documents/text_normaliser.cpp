#include "prep/documents/text_normaliser.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

#include "core/text.h"

namespace orvane::prep {
namespace {

// One scalar of UTF-8 text; an ill-formed sequence comes as c < 0 with its bytes.
struct Scalar {
  UChar32 c;
  std::string_view bytes;
};

// Calls f(Scalar) for each scalar of s (shorter than 2 GiB, as ICU counts in int32_t) until f
// returns false.
template <class F>
void for_each_scalar(std::string_view s, F&& f) {
  s = s.substr(0, std::numeric_limits<int32_t>::max());
  const auto* data = reinterpret_cast<const uint8_t*>(s.data());
  const auto length = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (!f(Scalar{c, s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))})) return;
  }
}

// ASCII is answered without ICU: it is most of nearly every document.
bool is_white_space(UChar32 c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

bool is_letter_or_digit(UChar32 c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Appends the line's words joined by single spaces; returns whether it appended any.
bool append_words(std::string& out, std::string_view line) {
  bool any = false;
  bool space_pending = false;
  for_each_scalar(line, [&](const Scalar& s) {
    if (is_white_space(s.c)) {
      space_pending = any;
      return true;
    }
    if (space_pending) out += ' ';
    space_pending = false;
    out += s.bytes;
    any = true;
    return true;
  });
  return any;
}

bool has_enough_readable_characters(std::string_view text) {
  std::size_t count = 0;
  for_each_scalar(text, [&](const Scalar& s) {
    if (is_letter_or_digit(s.c)) ++count;
    return count < kFewestReadableCharacters;
  });
  return count >= kFewestReadableCharacters;
}

}  // namespace

std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool previous_empty = false;
  while (true) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    const bool empty = !append_words(out, line);
    if (!empty || !previous_empty) out += '\n';
    previous_empty = empty;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Words never carry white space, so only the line feeds at both ends are left to trim.
  const auto first = out.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  out.erase(out.find_last_not_of('\n') + 1);
  out.erase(0, first);
  return out;
}

Result<std::string> normalise_document_text(std::string_view text) {
  auto collapsed = collapse_white_space(text);
  if (!has_enough_readable_characters(collapsed)) {
    return fail("No readable text was found. If this is a scanned PDF, export it as text or DOCX instead.");
  }
  if (collapsed.size() <= kDocumentTextLimit) return collapsed;
  // The cut may fall right after a word, keeping the space or line feeds that followed it; those
  // are the only white space a collapsed text holds.
  std::string kept = text::take_scalars(collapsed, kDocumentTextLimit);
  kept.erase(kept.find_last_not_of(" \n") + 1);
  return kept;
}

}  // namespace orvane::prep
