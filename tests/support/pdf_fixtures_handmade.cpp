// PDFs for the Windows build, which has no cairo or qpdf: written object by object here, with text
// in the standard Helvetica font (no font file needed) and WinAnsi encoding. Pages are laid out as
// the Linux fixtures draw them: 11 pt text, lines 16 pt apart from 60 pt below the top edge. A
// locked PDF uses the standard security handler's 40-bit RC4 form, whose MD5 comes from CNG.
#include "support/document_fixtures.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

constexpr int kPageWidth = 595, kPageHeight = 842;  // A4 in points

// `text` as a PDF string literal in WinAnsi: ASCII and U+00A0 to U+00FF (given as UTF-8) are the
// same byte there; 0x80 to 0x9F aren't Latin-1 in WinAnsi, so they are refused with the rest.
std::string pdf_string(const std::string& text) {
  std::string out = "(";
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if ((c != 0xC2 && c != 0xC3) || i + 1 == text.size()) throw std::runtime_error("not WinAnsi text: " + text);
      c = static_cast<unsigned char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
      if (c < 0xA0) throw std::runtime_error("not WinAnsi text: " + text);
    } else if (c < 0x20) {
      throw std::runtime_error("control character in PDF text");
    }
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out + ")";
}

// The standard security handler pads passwords to 32 bytes with these.
constexpr unsigned char kPasswordPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string padded(const std::string& password) {
  std::string out = password.substr(0, 32);
  return out.append(reinterpret_cast<const char*>(kPasswordPadding), 32 - out.size());
}

std::string md5(const std::string& data) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  std::string digest(16, '\0');
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0);
  if (BCRYPT_SUCCESS(status)) {
    status = BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                        static_cast<ULONG>(data.size()), reinterpret_cast<PUCHAR>(digest.data()), 16);
    BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  if (!BCRYPT_SUCCESS(status)) throw std::runtime_error("MD5 failed");
  return digest;
}

std::string rc4(const std::string& key, std::string data) {
  unsigned char state[256];
  for (int i = 0; i < 256; ++i) state[i] = static_cast<unsigned char>(i);
  for (std::size_t i = 0, j = 0; i < 256; ++i) {
    j = (j + state[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(state[i], state[j]);
  }
  std::size_t i = 0, j = 0;
  for (char& c : data) {
    i = (i + 1) & 0xFF;
    j = (j + state[i]) & 0xFF;
    std::swap(state[i], state[j]);
    c = static_cast<char>(static_cast<unsigned char>(c) ^ state[(state[i] + state[j]) & 0xFF]);
  }
  return data;
}

std::string hex_string(const std::string& bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (const unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 0xF]};
  return out + ">";
}

// What a locked file needs: the file key its streams are encrypted with, the dictionary that lets a
// reader check a password, and the document ID that key depends on.
struct Lock {
  std::string key, dictionary, id;
};

Lock lock_for(const std::string& user_password, const std::string& owner_password) {
  Lock lock;
  lock.id = "orvane-test-pdf1";                       // any 16 bytes
  constexpr std::uint32_t kPermissions = 0xFFFFFFFC;  // everything allowed, as -4
  std::string permissions;
  for (int shift = 0; shift < 32; shift += 8) permissions += static_cast<char>((kPermissions >> shift) & 0xFF);
  const auto owner_entry = rc4(md5(padded(owner_password)).substr(0, 5), padded(user_password));
  lock.key = md5(padded(user_password) + owner_entry + permissions + lock.id).substr(0, 5);
  const auto user_entry = rc4(lock.key, padded(""));
  lock.dictionary = "<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O " + hex_string(owner_entry) + " /U " +
                    hex_string(user_entry) + " >>";
  return lock;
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
  // Streams added after this are encrypted; the lock's dictionary is object `dictionary`.
  void lock(Lock lock, int dictionary) {
    set(dictionary, lock.dictionary);
    lock_ = std::move(lock);
    lock_dictionary_ = dictionary;
  }
  int stream(std::string data) {
    const int number = reserve();
    if (lock_) {
      // Each object has its own key: the file key with the object's number and generation (0).
      const std::string object{static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                               static_cast<char>((number >> 16) & 0xFF), 0, 0};
      data = rc4(md5(lock_->key + object).substr(0, lock_->key.size() + 5), std::move(data));
    }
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
    out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + std::to_string(catalog) + " 0 R";
    if (lock_) {
      out += " /Encrypt " + std::to_string(lock_dictionary_) + " 0 R /ID [" + hex_string(lock_->id) +
             hex_string(lock_->id) + "]";
    }
    out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) throw std::runtime_error("could not write " + path.string());
  }

 private:
  std::vector<std::string> bodies_;
  std::optional<Lock> lock_;
  int lock_dictionary_ = 0;
};

// A PDF whose pages show the given content streams, with Helvetica as /F1; locked when given a lock.
void write_pages(const std::filesystem::path& path, const std::vector<std::string>& contents,
                 std::optional<Lock> lock = std::nullopt) {
  PdfWriter pdf;
  const int catalog = pdf.reserve(), pages = pdf.reserve(), font = pdf.reserve();
  pdf.set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::vector<int> order{font};
  if (lock) {
    const int dictionary = pdf.reserve();
    pdf.lock(std::move(*lock), dictionary);
    order.push_back(dictionary);
  }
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

std::vector<std::string> text_contents(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> contents;
  for (const auto& lines : pages) {
    // PDF's y axis points up: the first baseline is 60 pt below the top edge.
    std::string content = "BT\n/F1 11 Tf\n16 TL\n50 " + std::to_string(kPageHeight - 60) + " Td\n";
    for (const auto& line : lines) content += pdf_string(line) + " Tj T*\n";
    contents.push_back(content + "ET");
  }
  return contents;
}

}  // namespace

void write_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages) {
  write_pages(path, text_contents(pages));
}

void write_image_only_pdf(const std::filesystem::path& path) {
  std::string content;
  for (int i = 0; i < 20; ++i) content += "50 " + std::to_string(kPageHeight - 60 - i * 30 - 12) + " 400 12 re f\n";
  write_pages(path, {content});
}

void write_locked_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages) {
  write_pages(path, text_contents(pages), lock_for("secret", "owner-secret"));
}

}  // namespace orvane::test
