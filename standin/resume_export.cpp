/*
 * Turns a resume text into the bytes of one export format, chosen by export_resume from its format
 * name after the text is cut into trimmed non-blank lines. PDF and DOCX are assembled by hand: the
 * PDF as five numbered objects followed by a table of their byte offsets, and the DOCX as three
 * XML parts that zip_stored packs using crc32 and the little-endian writers put16 and put32.
 */
#include "resume_export.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <vector>

#include "text_helpers.h"

namespace orvane::standin {
namespace {

// Replaces the four characters that could end XML or HTML text or a double-quoted attribute early,
// so "R&D <lead>" becomes "R&amp;D &lt;lead&gt;".
std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A PDF string literal of one line; bytes outside printable ASCII become "?" (the standard font
// has no other characters).
std::string pdf_literal(const std::string& line) {
  std::string out = "(";
  // Keeps at most 90 bytes, and puts a backslash before each parenthesis or backslash so it cannot
  // close the literal: "a(b)" becomes "(a\(b\))".
  for (unsigned char c : line.substr(0, 90)) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  }
  return out + ")";
}

std::string render_pdf(const std::vector<std::string>& lines, const std::string& title) {
  // Text starts at 50, 800 in 11-point F1 with a 14-unit leading, and the T* after each Tj moves
  // down one line.
  std::string content = "BT /F1 11 Tf 50 800 Td 14 TL\n" + pdf_literal(title) + " Tj T*\n";
  for (std::size_t i = 0; i < lines.size() && i < 60; ++i) content += pdf_literal(lines[i]) + " Tj T*\n";
  content += "ET\n";
  // Objects are numbered by their place in this vector, so the catalog is 1 and the font is 4, and
  // the "N 0 R" references depend on that order. Length is the byte size of content.
  std::vector<std::string> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      fmt::format("<< /Length {} >>\nstream\n{}endstream", content.size(), content)};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  std::size_t xref = pdf.size();
  // Entry 0 is the fixed free head, followed by one 20-byte line per object with its 10-digit
  // offset, which gives six entries for five objects.
  pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (auto offset : offsets) pdf += fmt::format("{:010} 00000 n \n", offset);
  pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
  return pdf;
}

// The table is built once, on the first call. For no bytes the start value and the final mask
// cancel, so crc32 of "" is 0.
std::uint32_t crc32(const std::string& data) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Writes the least significant byte first; put32 writes the low half and then the high half, so
// put32(0x12345678) appends 78 56 34 12.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A ZIP archive with the entries stored uncompressed.
std::string zip_stored(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  // Each entry's local header, name and data go into out. A central record with the same fields
  // plus that header's offset is gathered in central. Both sizes equal data.size() because the
  // data is stored unchanged.
  for (const auto& [name, data] : entries) {
    auto offset = static_cast<std::uint32_t>(out.size());
    auto crc = crc32(data);
    auto size = static_cast<std::uint32_t>(data.size());
    auto name_size = static_cast<std::uint32_t>(name.size());
    put32(out, 0x04034b50);
    for (std::uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) put16(out, v);  // version, flags, method, time, date
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, name_size);
    put16(out, 0);
    out += name + data;

    put32(central, 0x02014b50);
    for (std::uint32_t v : {20u, 20u, 0u, 0u, 0u, 0x21u}) put16(central, v);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    for (std::uint32_t v : {name_size, 0u, 0u, 0u, 0u}) put16(central, v);
    put32(central, 0);
    put32(central, offset);
    central += name;
  }
  // The central records come after all the data. The end record gives their count twice, their
  // total size and their start offset, which is how a reader finds the entries.
  auto central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  for (std::uint32_t v : {0u, 0u}) put16(out, v);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  return out;
}

std::string render_docx(const std::vector<std::string>& lines, const std::string& title) {
  std::string body;
  // Each line becomes one paragraph of one run, escaped, with its spaces preserved.
  auto paragraph = [&body](const std::string& text) {
    body += "<w:p><w:r><w:t xml:space=\"preserve\">" + html_escape(text) + "</w:t></w:r></w:p>";
  };
  paragraph(title);
  for (const auto& line : lines) paragraph(line);
  const std::string content_types =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/word/document.xml" )"
      R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
      R"(</Types>)";
  const std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" )"
      R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
      R"(Target="word/document.xml"/></Relationships>)";
  const std::string document =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
      body + "</w:body></w:document>";
  // The content types mark document.xml as the main document, and the relationship points the
  // package at it.
  return zip_stored({{"[Content_Types].xml", content_types}, {"_rels/.rels", rels}, {"word/document.xml", document}});
}

}  // namespace

std::optional<ExportedFile> export_resume(const std::string& text, const std::string& format,
                                          const std::string& title) {
  auto lines = lines_of(text);
  if (format == "pdf") return ExportedFile{render_pdf(lines, title), "application/pdf"};
  if (format == "docx")
    return ExportedFile{render_docx(lines, title),
                        "application/vnd.openxmlformats-officedocument.wordprocessingml.document"};
  if (format == "html") {
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + html_escape(title) +
                       "</title></head><body>\n<h1>" + html_escape(title) + "</h1>\n";
    for (const auto& line : lines) html += "<p>" + html_escape(line) + "</p>\n";
    return ExportedFile{html + "</body></html>\n", "text/html; charset=utf-8"};
  }
  if (format == "md") {
    // Markdown and plain text copy the title and the lines unescaped; in Markdown, the blank line
    // after each line keeps the lines as separate paragraphs.
    std::string md = "# " + title + "\n\n";
    for (const auto& line : lines) md += line + "\n\n";
    return ExportedFile{md, "text/markdown; charset=utf-8"};
  }
  if (format == "txt") {
    std::string txt = title + "\n\n";
    for (const auto& line : lines) txt += line + "\n";
    return ExportedFile{txt, "text/plain; charset=utf-8"};
  }
  // Format names must match exactly, so "PDF" returns nothing.
  return std::nullopt;
}

}  // namespace orvane::standin
