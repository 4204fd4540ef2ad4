#pragma once
// Turns one file the candidate chose (PDF, DOCX, TXT or MD) into normalised plain text: single
// spaces inside lines, at most one blank line in a row, trimmed, at most 30 000 characters.
//
// Threads: blocking; call it from a worker thread. It keeps no state and takes no lock.
#include <filesystem>
#include <string>

#include "core/error.h"

namespace orvane::prep {

// The document's text, or the sentence that tells the user what to do instead.
Result<std::string> read_document_text(const std::filesystem::path& path);

}  // namespace orvane::prep
