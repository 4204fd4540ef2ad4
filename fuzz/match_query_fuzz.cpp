// libFuzzer target: search terms from arbitrary bytes. Besides crashes and sanitizer reports it
// checks what the search relies on: at most 16 distinct terms, none shorter than 3 bytes, none
// holding a double quote or white space that could break out of its phrase.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "prep/resume/match_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto terms = orvane::prep::match_terms(text);
  if (terms.size() > orvane::prep::kMaxMatchTerms) std::abort();
  std::set<std::string_view> seen;
  for (const auto& term : terms) {
    if (term.size() < 3 || term.find_first_of("\" \t\r\n") != std::string::npos) std::abort();
    if (!seen.insert(term).second) std::abort();
  }
  const auto query = orvane::prep::build_match_query(text);
  if (query.has_value() == terms.empty()) std::abort();
  return 0;
}
