#include "prep/knowledge/chunking.h"

#include <utility>

#include "prep/resume/unicode_text.h"

namespace orvane::prep {
namespace {

struct Word {
  std::string_view text;
  std::size_t chars;
};

// A text with its length in characters, so lengths are never counted twice.
struct Piece {
  std::string text;
  std::size_t chars = 0;

  bool empty() const { return text.empty(); }
  void add(std::string_view separator, const Word& word) {
    if (!text.empty()) {
      text += separator;
      chars += 1;
    }
    text += word.text;
    chars += word.chars;
  }
};

// The words of a paragraph: the runs between Unicode white space.
std::vector<Word> words_of(std::string_view paragraph) {
  std::vector<Word> words;
  std::size_t start = 0, chars = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < paragraph.size();) {
    const auto c = unicode::char_at(paragraph, i);
    if (unicode::is_white_space(c)) {
      if (in_word) words.push_back({paragraph.substr(start, i - start), chars});
      in_word = false;
    } else {
      if (!in_word) start = i, chars = 0;
      in_word = true;
      ++chars;
    }
    i += c.length;
  }
  if (in_word) words.push_back({paragraph.substr(start), chars});
  return words;
}

bool ends_sentence(const Piece& piece) {
  const char last = piece.text.back();
  return last == '.' || last == '?' || last == '!';
}

// One paragraph's pieces: the whole paragraph when it fits, else word by word, closing a piece
// before a word would take it to the limit, or after a word that ends a sentence once it is long.
void cut_paragraph(const std::vector<Word>& words, std::vector<Piece>& pieces) {
  std::size_t total = words.size() - 1;
  for (const auto& word : words) total += word.chars;

  Piece current;
  if (total <= kChunkLimit) {
    for (const auto& word : words) current.add(" ", word);
    pieces.push_back(std::move(current));
    return;
  }
  for (const auto& word : words) {
    if (!current.empty() && current.chars + word.chars >= kChunkLimit) pieces.push_back(std::exchange(current, {}));
    current.add(" ", word);
    if (current.chars >= kSentenceCutFrom && ends_sentence(current)) pieces.push_back(std::exchange(current, {}));
  }
  if (!current.empty()) pieces.push_back(std::move(current));
}

std::size_t alphanumerics(std::string_view text, std::size_t enough) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size() && n < enough;) {
    const auto c = unicode::char_at(text, i);
    if (unicode::is_alphanumeric(c)) ++n;
    i += c.length;
  }
  return n;
}

}  // namespace

std::vector<std::string> chunk_text(std::string_view text) {
  std::vector<Piece> pieces;
  for (std::size_t start = 0; start <= text.size();) {
    auto end = text.find("\n\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (auto words = words_of(text.substr(start, end - start)); !words.empty()) cut_paragraph(words, pieces);
    start = end + 2;
  }

  // Short pieces are gathered one per line while the chunk stays under the limit.
  std::vector<Piece> chunks;
  for (auto& piece : pieces) {
    if (!chunks.empty() && chunks.back().chars + piece.chars < kChunkLimit) {
      chunks.back().add("\n", {piece.text, piece.chars});
    } else {
      chunks.push_back(std::move(piece));
    }
  }

  std::vector<std::string> out;
  out.reserve(chunks.size());
  for (auto& chunk : chunks)
    if (alphanumerics(chunk.text, kMinChunkAlphanumerics) >= kMinChunkAlphanumerics) out.push_back(std::move(chunk.text));
  return out;
}

}  // namespace orvane::prep
