// Profile extraction. The profile is read from the resume text by simple line rules, so tests can
// write a resume whose facts they know in advance:
//   - headline: the first non-blank line;
//   - "Experience: title | company | period | highlight; highlight"
//   - "Project: name | description | technology, technology"
//   - "Skills: skill, skill"
//   - "Education: qualification | institution | period"
// Fields left off the end of a line are left out of its object; a present field may be blank.
// Without a "Skills:" line the skills are the well-known ones the text mentions. A resume without
// any labelled line (a real one, in a demo) gets a sample experience, project and education, so
// every member the pages show is filled.
#include <string>
#include <string_view>
#include <vector>

#include "router.h"
#include "text_helpers.h"

namespace orvane::standin {
namespace {

std::string trimmed(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> split(std::string_view s, char separator) {
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    auto at = s.find(separator, start);
    out.push_back(trimmed(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

Json text_array(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(item);
  return out;
}

// The object of a labelled line: the named fields present on it, in order.
Json fields(const std::vector<std::string>& values, std::initializer_list<const char*> names) {
  Json object = Json::object();
  std::size_t i = 0;
  for (const char* name : names) {
    if (i >= values.size()) break;
    object[name] = values[i++];
  }
  return object;
}

Json profile_for(const std::string& resume) {
  std::string headline;
  Json experiences = Json::array(), projects = Json::array(), education = Json::array(), skills = Json::array();
  bool skills_given = false;

  auto labelled = [](std::string_view line, std::string_view label) -> std::optional<std::string_view> {
    if (line.substr(0, label.size()) != label) return std::nullopt;
    return line.substr(label.size());
  };
  std::size_t start = 0;
  while (start <= resume.size()) {
    auto end = resume.find('\n', start);
    if (end == std::string::npos) end = resume.size();
    std::string line = trimmed(std::string_view(resume).substr(start, end - start));
    start = end + 1;
    if (headline.empty()) headline = line;
    if (auto rest = labelled(line, "Experience:")) {
      auto values = split(*rest, '|');
      Json experience = fields(values, {"title", "company", "period"});
      if (values.size() > 3) experience["highlights"] = text_array(split(values[3], ';'));
      experiences.push_back(std::move(experience));
    } else if (auto rest = labelled(line, "Project:")) {
      auto values = split(*rest, '|');
      Json project = fields(values, {"name", "description"});
      if (values.size() > 2) project["technologies"] = text_array(split(values[2], ','));
      projects.push_back(std::move(project));
    } else if (auto rest = labelled(line, "Skills:")) {
      skills_given = true;
      for (auto& skill : split(*rest, ',')) skills.push_back(std::move(skill));
    } else if (auto rest = labelled(line, "Education:")) {
      education.push_back(fields(split(*rest, '|'), {"qualification", "institution", "period"}));
    }
  }
  if (!skills_given) skills = string_array(skills_in(resume));
  if (!skills_given && experiences.empty() && projects.empty() && education.empty()) {
    experiences.push_back({{"title", "Software Engineer"},
                           {"company", "Example Corp"},
                           {"period", "2020 - 2024"},
                           {"highlights", Json::array({"Shipped the main product", "Led a team of 4"})}});
    projects.push_back({{"name", "Interview Tool"},
                        {"description", "A desktop tool for interview practice"},
                        {"technologies", skills}});
    education.push_back(
        {{"qualification", "BSc Computer Science"}, {"institution", "Example University"}, {"period", "2016 - 2020"}});
  }
  return Json{{"headline", headline.empty() ? "Software engineer" : headline},
              {"experiences", experiences},
              {"projects", projects},
              {"skills", skills},
              {"education", education}};
}

}  // namespace

void register_profile_routes(Router& router) {
  router.endpoint(api::endpoints::kPracticeProfile, [](Call& call, httplib::Response& res) {
    std::string resume;
    if (call.body.is_object() && call.body.contains("resumeText") && call.body["resumeText"].is_string())
      resume = call.body["resumeText"].get<std::string>();
    if (trimmed(resume).empty()) return reply_error(res, 400, "resumeText is required.");
    reply_json(res, 200, profile_for(resume));
  });
}

}  // namespace orvane::standin
