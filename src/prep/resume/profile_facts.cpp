/*
 * Derives facts from the profile JSON using fixed text templates. text_of and array_of treat a
 * missing or wrongly typed member as empty, so a malformed reply yields blank pieces rather than
 * an error. facts_from_profile calls the four add_ helpers in a set order, each appending to the
 * same vector.
 */
#include "prep/resume/profile_facts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/text.h"

namespace orvane::prep {
namespace {

// For example, 25 skills become facts of 10, 10 and 5.
constexpr std::size_t kSkillsPerFact = 10;

// A text member, trimmed; anything else is the empty text.
std::string text_of(const Json& object, std::string_view name) {
  if (!object.is_object()) return {};
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return {};
  return text::trim(it->get_ref<const std::string&>());
}

std::string text_of(const Json& value) { return value.is_string() ? text::trim(value.get_ref<const std::string&>()) : ""; }

// The elements of an array member; none for anything else.
const Json& array_of(const Json& object, std::string_view name) {
  // A static empty array lets the function return a reference on every path without copying.
  static const Json kEmpty = Json::array();
  if (!object.is_object()) return kEmpty;
  auto it = object.find(name);
  return it != object.end() && it->is_array() ? *it : kEmpty;
}

std::vector<std::string> non_empty_texts(const Json& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    if (auto t = text_of(item); !t.empty()) out.push_back(std::move(t));
  return out;
}

// For example, title "Engineer", company "Shop" and period "two years" give the label "Engineer at
// Shop (two years)". With no title, the label starts with " at".
void add_experiences(const Json& profile, std::vector<DerivedFact>& facts) {
  for (const auto& experience : array_of(profile, "experiences")) {
    std::string label = text_of(experience, "title");
    if (auto company = text_of(experience, "company"); !company.empty()) label = fmt::format("{} at {}", label, company);
    if (auto period = text_of(experience, "period"); !period.empty()) label = fmt::format("{} ({})", label, period);
    const Json& highlights = array_of(experience, "highlights");
    if (highlights.empty()) {
      facts.push_back({"experience", label});
      continue;
    }
    // Each highlight becomes its own fact, prefixed with the label so a search hit still says
    // which role it came from. A highlight that is not a string yields "label: ".
    for (const auto& highlight : highlights) facts.push_back({"experience", fmt::format("{}: {}", label, text_of(highlight))});
  }
}

void add_projects(const Json& profile, std::vector<DerivedFact>& facts) {
  for (const auto& project : array_of(profile, "projects")) {
    auto technologies = non_empty_texts(array_of(project, "technologies"));
    // For example: "Project Site (C++, SQL): description". With no usable technologies, the
    // parentheses are left out.
    std::string tech = technologies.empty() ? "" : fmt::format(" ({})", fmt::join(technologies, ", "));
    facts.push_back(
        {"project", fmt::format("Project {}{}: {}", text_of(project, "name"), tech, text_of(project, "description"))});
  }
}

void add_skills(const Json& profile, std::vector<DerivedFact>& facts) {
  auto skills = non_empty_texts(array_of(profile, "skills"));
  for (std::size_t at = 0; at < skills.size(); at += kSkillsPerFact) {
    auto end = std::min(skills.size(), at + kSkillsPerFact);
    std::vector<std::string> group(skills.begin() + at, skills.begin() + end);
    facts.push_back({"skill", fmt::format("Skills: {}", fmt::join(group, ", "))});
  }
}

void add_education(const Json& profile, std::vector<DerivedFact>& facts) {
  for (const auto& education : array_of(profile, "education")) {
    auto period = text_of(education, "period");
    // This gives "qualification, institution (period)". A missing qualification leaves a leading
    // ", ".
    facts.push_back({"education", fmt::format("{}, {}{}", text_of(education, "qualification"),
                                              text_of(education, "institution"),
                                              period.empty() ? "" : fmt::format(" ({})", period))});
  }
}

}  // namespace

Json fact_json(const Fact& fact) { return Json{{"id", fact.id}, {"kind", fact.kind}, {"text", fact.text}}; }

std::vector<DerivedFact> facts_from_profile(const Json& profile) {
  std::vector<DerivedFact> facts;
  add_experiences(profile, facts);
  add_projects(profile, facts);
  add_skills(profile, facts);
  add_education(profile, facts);
  return facts;
}

}  // namespace orvane::prep
