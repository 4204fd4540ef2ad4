#pragma once
// The text of a Word (DOCX) package held in memory: its main part "word/document.xml", streamed
// out of the ZIP archive into the XML reader in pieces. Headers, footers, footnotes and comments
// (other parts) are not read.
//
// A main part that expands beyond kLargestDocxPart bytes is refused as soon as the count passes it
// (whatever the archive claims), so a small archive can't fill memory.
//
// Threads: a free function without shared state; any number may run at once.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::prep {

inline constexpr std::size_t kLargestDocxPart = 64u * 1024 * 1024;

// The text by the DOCX rules, or "Could not read this DOCX ({error})." with the archive or XML
// reader's text.
Result<std::string> read_docx_text(std::string_view bytes);

}  // namespace orvane::prep
