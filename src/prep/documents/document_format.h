#pragma once
// Which reader a file goes to, by its file name's extension (ASCII letters compared without case).
//
// Threads: a free function without state; safe from any thread.
#include <filesystem>

#include "core/error.h"

namespace orvane::prep {

enum class DocumentFormat { Text, Pdf, Docx };

// "txt" and "md" are Text, "pdf" Pdf, "docx" Docx; "doc" and every other extension (or none) are
// refused with the sentence that tells the user what to choose instead.
Result<DocumentFormat> document_format(const std::filesystem::path& path);

}  // namespace orvane::prep
