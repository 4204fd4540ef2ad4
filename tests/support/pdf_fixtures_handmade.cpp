// PDFs for the Windows build, which has no cairo or qpdf: written object by object here, with text
// in the standard Helvetica font (no font file needed) and WinAnsi encoding. Pages are laid out as
// the Linux fixtures draw them: 11 pt text, lines 16 pt apart from 60 pt below the top edge.
#include "support/document_fixtures.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

constexpr int kPageWidth = 595, kPageHeight = 842;  // A4 in points

// `text` as a PDF string literal in WinAnsi: UTF-8 up to U+00FF maps to the same byte.
std::string pdf_string(const std::string& text) {
  std::string out = "(";
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if ((c != 0xC2 && c != 0xC3) || i + 1 == text.size()) throw std::runtime_error("not WinAnsi text: " + text);
      c = static_cast<unsigned char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
    } else if (c < 0x20) {
      throw std::runtime_error("control character in PDF text");
    }
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out + ")";
}

// Objects are numbered when made and may refer ahead; write() puts them in the order given, which
// keeps the catalog last as cairo does (so a truncated file has lost it).
class PdfWriter {
 public:
  int reserve() {
    bodies_.emplace_back();
    return static_cast<int>(bodies_.size());
  }
  void set(int number, std::string body) { bodies_[static_cast<std::size_t>(number - 1)] = std::move(body); }
  int stream(const std::string& data) {
    const int number = reserve();
    set(number, "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    return number;
  }

  void write(const std::filesystem::path& path, const std::vector<int>& order, int catalog) const {
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets(bodies_.size());
    for (const int number : order) {
      offsets[static_cast<std::size_t>(number - 1)] = out.size();
      out += std::to_string(number) + " 0 obj\n" + bodies_[static_cast<std::size_t>(number - 1)] + "\nendobj\n";
    }
    const auto xref = out.size();
    out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
    for (const auto offset : offsets) {
      const auto digits = std::to_string(offset);
      out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";  // entries are 20 bytes
    }
    out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + std::to_string(catalog) +
           " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) throw std::runtime_error("could not write " + path.string());
  }

 private:
  std::vector<std::string> bodies_;
};

// A PDF whose pages show the given content streams, with Helvetica as /F1.
void write_pages(const std::filesystem::path& path, const std::vector<std::string>& contents) {
  PdfWriter pdf;
  const int catalog = pdf.reserve(), pages = pdf.reserve(), font = pdf.reserve();
  pdf.set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::vector<int> order{font};
  std::string kids;
  for (const auto& content : contents) {
    const int stream = pdf.stream(content), page = pdf.reserve();
    pdf.set(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " +
                      std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + "] /Resources << /Font << /F1 " +
                      std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(stream) + " 0 R >>");
    order.insert(order.end(), {stream, page});
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  order.insert(order.end(), {pages, catalog});
  pdf.write(path, order, catalog);
}

}  // namespace

void write_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> contents;
  for (const auto& lines : pages) {
    // PDF's y axis points up: the first baseline is 60 pt below the top edge.
    std::string content = "BT\n/F1 11 Tf\n16 TL\n50 " + std::to_string(kPageHeight - 60) + " Td\n";
    for (const auto& line : lines) content += pdf_string(line) + " Tj T*\n";
    contents.push_back(content + "ET");
  }
  write_pages(path, contents);
}

void write_image_only_pdf(const std::filesystem::path& path) {
  std::string content;
  for (int i = 0; i < 20; ++i) content += "50 " + std::to_string(kPageHeight - 60 - i * 30 - 12) + " 400 12 re f\n";
  write_pages(path, {content});
}

void encrypt_pdf(const std::filesystem::path&, const std::filesystem::path&) {
  throw std::runtime_error("locking a PDF needs qpdf, which the Windows build doesn't have");
}

}  // namespace orvane::test
