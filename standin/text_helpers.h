#pragma once
// Small text readers the stand-in's replies are built with, so every reply follows from its request.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/json.h"

namespace orvane::standin {

inline std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A non-empty text member of an object body, or the fallback.
inline std::string text_or(const Json& body, const char* name, std::string fallback) {
  if (body.is_object()) {
    auto it = body.find(name);
    if (it != body.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return fallback;
}

inline std::int64_t integer_or(const Json& body, const char* name, std::int64_t fallback) {
  if (body.is_object()) {
    auto it = body.find(name);
    if (it != body.end() && it->is_number_integer()) return it->get<std::int64_t>();
  }
  return fallback;
}

inline std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The known skills the text names as whole words (case ignored), in the list's order.
inline std::vector<std::string> skills_in(const std::string& text) {
  static const char* kSkills[] = {"C++",        "Python", "SQL", "React", "TypeScript",
                                  "Kubernetes", "AWS",    "Go",  "Java",  "Rust"};
  std::vector<std::string> found;
  std::string lowered = " " + lower(text) + " ";
  for (const char* skill : kSkills) {
    std::string s = lower(skill);
    for (std::size_t at = lowered.find(s); at != std::string::npos; at = lowered.find(s, at + 1)) {
      bool left = !std::isalnum(static_cast<unsigned char>(lowered[at - 1]));
      bool right = !std::isalnum(static_cast<unsigned char>(lowered[at + s.size()])) || lowered[at + s.size()] == '+';
      if (left && right) {
        found.push_back(skill);
        break;
      }
    }
  }
  return found;
}

// The non-blank lines of a text, trimmed.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    auto b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    auto e = line.find_last_not_of(" \t\r");
    lines.push_back(line.substr(b, e - b + 1));
  }
  return lines;
}

inline Json string_array(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(item);
  return out;
}

}  // namespace orvane::standin
