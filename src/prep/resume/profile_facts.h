#pragma once
// The facts drawn on the device from the profile the service extracted, by fixed rules so that
// their wording stays stable and searchable. Pure; callable from any thread.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace orvane::prep {

inline constexpr std::array<std::string_view, 5> kFactKinds{"skill", "experience", "project", "education", "other"};

struct Fact {
  std::string id;
  std::string kind;
  std::string text;

  bool operator==(const Fact&) const = default;
};

// {id, kind, text}
Json fact_json(const Fact& fact);

// A fact to be stored: its kind and text (the id is given when it is inserted).
struct DerivedFact {
  std::string kind;
  std::string text;

  bool operator==(const DerivedFact&) const = default;
};

// Experiences, then projects, skills (in groups of 10) and education, in the profile's order. A
// member that is missing or not of its type counts as empty; blank facts are kept.
std::vector<DerivedFact> facts_from_profile(const Json& profile);

}  // namespace orvane::prep
