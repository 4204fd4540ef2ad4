/*
 * Classifies single UTF-8 characters and lower-cases strings, using ICU for anything beyond ASCII.
 * char_at decodes one sequence at a byte offset and marks malformed bytes as invalid one-byte
 * characters, which both classifiers reject. to_lower takes an ASCII-only fast path and otherwise
 * uses an ICU case map kept per thread.
 */
#include "prep/resume/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace orvane::prep::unicode {

Char char_at(std::string_view s, std::size_t offset) {
  // A sequence is at most 4 bytes, so texts of any size decode within ICU's 32-bit lengths.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data()) + offset;
  // With only 2 bytes left at the end, size is 2, so a 3-byte lead there decodes as broken rather
  // than reading past the text.
  const auto size = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - offset, 4));
  std::int32_t i = 0;
  UChar32 c;
  U8_NEXT(bytes, i, size, c);
  // U8_NEXT sets c negative for a malformed sequence. Only the first byte is consumed and reported
  // as its raw value, so the next call resumes at offset + 1.
  if (c < 0) return {offset, 1, static_cast<char32_t>(bytes[0]), false};
  return {offset, static_cast<std::size_t>(i), static_cast<char32_t>(c), true};
}

bool is_alphanumeric(const Char& c) {
  if (!c.valid) return false;
  const auto value = static_cast<UChar32>(c.value);
  // OR-ing with 0x20 folds ASCII capitals onto lower case: 'A' (0x41) becomes 0x61 and passes the
  // a–z test, and digits are checked directly.
  if (value < 0x80) return (value >= '0' && value <= '9') || ((value | 0x20) >= 'a' && (value | 0x20) <= 'z');
  if (u_hasBinaryProperty(value, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(value);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_white_space(const Char& c) {
  if (!c.valid) return false;
  const auto value = static_cast<UChar32>(c.value);
  // ASCII white space is the space plus tab, line feed, vertical tab, form feed and carriage
  // return (0x09–0x0D).
  if (value < 0x80) return value == ' ' || (value >= 0x09 && value <= 0x0D);
  return u_isUWhiteSpace(value);
}

namespace {

struct CaseMapClose {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// One case map per thread: opening one per call would cost more than most lower-casings.
UCaseMap* root_case_map() {
  thread_local std::unique_ptr<UCaseMap, CaseMapClose> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale string selects the root locale. If opening fails, the pointer stays null
    // and to_lower falls back to returning its input.
    return std::unique_ptr<UCaseMap, CaseMapClose>(ucasemap_open("", 0, &status));
  }();
  return map.get();
}

// A single byte at or above 0x80 sends the whole text through ICU.
bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string to_lower(std::string_view s) {
  if (is_ascii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  UCaseMap* map = root_case_map();
  // The cap keeps the grown buffer (size + size/2 + 8) within ICU's int32 lengths.
  if (map == nullptr || s.size() > static_cast<std::size_t>(INT32_MAX / 2)) return std::string(s);
  // Lower-casing rarely changes a text's length much; a second pass gets the exact size otherwise.
  std::string out(s.size() + s.size() / 2 + 8, '\0');
  for (int pass = 0; pass < 2; ++pass) {
    UErrorCode status = U_ZERO_ERROR;
    const auto written = ucasemap_utf8ToLower(map, out.data(), static_cast<std::int32_t>(out.size()), s.data(),
                                              static_cast<std::int32_t>(s.size()), &status);
    // On overflow ICU returns the length it needs. The buffer is resized to that length and the
    // second pass fits. If the second pass still overflows, the loop ends and the input is
    // returned unchanged.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(written));
      continue;
    }
    if (U_FAILURE(status)) break;
    // Shrinks the buffer to the bytes actually written.
    out.resize(static_cast<std::size_t>(written));
    return out;
  }
  return std::string(s);
}

}  // namespace orvane::prep::unicode
