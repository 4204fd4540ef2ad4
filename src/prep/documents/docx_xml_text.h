#pragma once
// The text of a Word document's main part ("word/document.xml"), read as a stream of XML events so
// that the part never has to be held whole: text runs ("t"), paragraph ends ("p"), tabs ("tab") and
// breaks ("br"), element names compared by their local part. Text boxes and table cells are
// paragraphs of the same part, so their text comes in document order.
//
// Safe on hostile input: the bytes are read as UTF-8 whatever the declaration says, entity
// declarations are refused (no entity is ever expanded, so no entity can multiply the text),
// external entities are never loaded, and elements nested deeper than kDeepestNesting are refused.
// Time and memory are linear in the input.
//
// Threads: one instance belongs to one thread; instances share nothing.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::prep {

inline constexpr std::size_t kDeepestNesting = 1000;

// The refusal of a DOCX, with the archive or XML reader's text: "Could not read this DOCX ({detail})."
Error docx_error(std::string_view detail);

class DocxXmlText {
 public:
  DocxXmlText();
  ~DocxXmlText();
  DocxXmlText(const DocxXmlText&) = delete;
  DocxXmlText& operator=(const DocxXmlText&) = delete;

  // Reads the next piece of the part; `last` marks the final piece (it may be empty). After an
  // error (a DOCX refusal) the reader takes nothing more.
  Status feed(std::string_view piece, bool last);
  // The text gathered so far.
  std::string take_text();

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

// The text of a whole part held in memory (tests and fuzzing).
Result<std::string> docx_xml_text(std::string_view xml);

}  // namespace orvane::prep
