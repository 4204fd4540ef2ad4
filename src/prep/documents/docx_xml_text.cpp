#include "prep/documents/docx_xml_text.h"

#include <expat.h>

#include <climits>
#include <cstring>

namespace orvane::prep {
namespace {

// The part of an element name after its first ":" ("w:t" is "t").
std::string_view local_name(const XML_Char* name) {
  std::string_view full(name);
  const auto colon = full.find(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

}  // namespace

Error docx_error(std::string_view detail) { return Error::plain("Could not read this DOCX (" + std::string(detail) + ")."); }

struct DocxXmlText::Parser {
  XML_Parser xml = nullptr;
  std::string text;
  bool inside_text = false;
  bool element_empty_so_far = false;  // no content since the innermost element started
  std::size_t depth = 0;
  std::string refusal;  // why a handler stopped the reader, when one did
  bool failed = false;

  Parser() {
    // The part is UTF-8 whatever its declaration says; a byte that isn't is an XML error.
    xml = XML_ParserCreate("UTF-8");
    if (!xml) return;
    XML_SetUserData(xml, this);
    XML_SetElementHandler(xml, &Parser::on_start, &Parser::on_end);
    XML_SetCharacterDataHandler(xml, &Parser::on_text);
    XML_SetEntityDeclHandler(xml, &Parser::on_entity_declaration);
    // Never read anything from outside the part (no external DTD, no external entity).
    XML_SetParamEntityParsing(xml, XML_PARAM_ENTITY_PARSING_NEVER);
  }
  ~Parser() {
    if (xml) XML_ParserFree(xml);
  }

  void stop(std::string reason) {
    if (refusal.empty()) refusal = std::move(reason);
    XML_StopParser(xml, XML_FALSE);
  }

  static void on_start(void* self_ptr, const XML_Char* name, const XML_Char**) {
    auto& self = *static_cast<Parser*>(self_ptr);
    if (++self.depth > kDeepestNesting) {
      self.stop("elements are nested more than " + std::to_string(kDeepestNesting) + " deep");
      return;
    }
    self.element_empty_so_far = true;
    if (local_name(name) == "t") self.inside_text = true;
  }

  static void on_end(void* self_ptr, const XML_Char* name) {
    auto& self = *static_cast<Parser*>(self_ptr);
    --self.depth;
    const bool empty = self.element_empty_so_far;
    self.element_empty_so_far = false;
    const auto local = local_name(name);
    if (local == "t") {
      self.inside_text = false;
    } else if (local == "p") {
      self.text += '\n';
    } else if (local == "tab" && empty) {
      self.text += '\t';
    } else if (local == "br" && empty) {
      self.text += '\n';
    }
  }

  // Character data arrives with entity and character references already resolved.
  static void on_text(void* self_ptr, const XML_Char* data, int length) {
    auto& self = *static_cast<Parser*>(self_ptr);
    self.element_empty_so_far = false;
    if (self.inside_text) self.text.append(data, static_cast<std::size_t>(length));
  }

  static void on_entity_declaration(void* self_ptr, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<Parser*>(self_ptr)->stop("the document declares entities");
  }

  std::string error_text() const {
    if (!refusal.empty()) return refusal;
    return std::string(XML_ErrorString(XML_GetErrorCode(xml))) + " at line " +
           std::to_string(XML_GetCurrentLineNumber(xml)) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(xml) + 1);
  }
};

DocxXmlText::DocxXmlText() : parser_(std::make_unique<Parser>()) {}
DocxXmlText::~DocxXmlText() = default;

Status DocxXmlText::feed(std::string_view piece, bool last) {
  auto& p = *parser_;
  if (!p.xml) return fail(docx_error("out of memory"));
  if (p.failed) return fail(docx_error(p.error_text()));
  do {
    // Expat takes an int length; pieces larger than that go in slices.
    const auto slice = piece.substr(0, INT_MAX);
    piece.remove_prefix(slice.size());
    const bool final_slice = last && piece.empty();
    if (XML_Parse(p.xml, slice.data(), static_cast<int>(slice.size()), final_slice) != XML_STATUS_OK) {
      p.failed = true;
      return fail(docx_error(p.error_text()));
    }
  } while (!piece.empty());
  return {};
}

std::string DocxXmlText::take_text() { return std::move(parser_->text); }

Result<std::string> docx_xml_text(std::string_view xml) {
  DocxXmlText reader;
  if (auto fed = reader.feed(xml, true); !fed) return fail(fed.error());
  return reader.take_text();
}

}  // namespace orvane::prep
