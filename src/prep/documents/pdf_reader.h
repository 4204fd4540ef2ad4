#pragma once
// The text of a PDF held in memory, all pages in page order (reading order within a page).
//
// Threads: callable from any thread; reads take turns on one process-wide lock, because the text
// extractor's colour-management state is shared between documents. Its error messages go to one
// process-wide hook that files each message with the thread that caused it.
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::prep {

// The pages' text, or "Could not read this PDF ({error}). Try saving it as DOCX or text." with the
// extractor's error text (damaged, encrypted or unsupported file).
Result<std::string> read_pdf_text(std::string_view bytes);

}  // namespace orvane::prep
