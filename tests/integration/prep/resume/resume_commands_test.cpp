// The resume, profile and fact commands as the pages call them, against the stand-in service: its
// profile comes from labelled lines of the resume text, so each case knows the facts it gets.
#include <gtest/gtest.h>

#include "unit/storage/db_helpers.h"
#include "core/logging.h"
#include "platform/credentials.h"
#include "account/account_commands.h"
#include "prep/resume/resume_commands.h"
#include "recording_opener.h"
#include "standin_process.h"
#include "storage/database.h"
#include "support/command_fixture.h"

namespace orvane {
namespace {

using Facts = std::vector<std::pair<std::string, std::string>>;  // kind, text

// Registers the resume commands with a file reader that records each path it is given. It refuses
// .png files and otherwise returns file_text, so no real file is read. Nothing signs in by
// default; tests that need the service call sign_in.
class ResumeCommands : public test::CommandFixture {
 protected:
  ResumeCommands() {
    state.database = test::open_ok(dir / "orvane.db");
    account = prep::make_app_account(state.settings, events, platform::make_test_file_store(dir / "data"),
                                     std::make_shared<test::RecordingOpener>());
    prep::register_resume_commands(dispatcher, *state.database, state.settings, account,
                                   [this](const std::filesystem::path& path) -> Result<std::string> {
                                     read_paths.push_back(path);
                                     if (path.extension() == ".png") return fail("Choose a PDF, DOCX or TXT file.");
                                     return file_text;
                                   });
  }

  void SetUp() override {
    ASSERT_TRUE(standin.ok());
    standin.reset();
    auto s = state.settings.snapshot();
    s.apiBaseUrl = standin.url();
    ASSERT_TRUE(state.settings.save(s));
  }

  // Registering also signs in, which gives later service calls a token.
  void sign_in() {
    auto signed_in = account->register_account("Ada", "ada@example.com", "lovelace1", true);
    ASSERT_TRUE(signed_in) << signed_in.error().message();
  }

  // A failed call returns null Json so the test carries on.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto reply = call(name, std::move(args));
    EXPECT_TRUE(reply) << name << ": " << reply.error();
    return reply.value_or(Json());
  }

  // Returns the refusal message. A success returns "", so the comparison in the test fails
  // visibly.
  std::string error_of(const std::string& name, Json args = Json::object()) {
    auto reply = call(name, std::move(args));
    EXPECT_FALSE(reply) << name << " succeeded: " << reply->dump();
    return reply ? "" : reply.error();
  }

  // Flattens a profile record's facts into (kind, text) pairs, in the order they are returned.
  static Facts facts_of(const Json& record) {
    Facts out;
    for (const auto& fact : record["facts"]) out.emplace_back(fact["kind"], fact["text"]);
    return out;
  }

  // Pastes the resume as the current one, then extracts and returns the resulting facts.
  Facts extract(const std::string& resume) {
    ok("save_resume_text", {{"fileName", "Pasted resume"}, {"text", resume}});
    return facts_of(ok("extract_profile"));
  }

  test::StandinProcess standin;
  std::shared_ptr<prep::Account> account;
  std::string file_text = "Ada Lovelace\nAnalyst";
  std::vector<std::filesystem::path> read_paths;
};

// Import keeps the last path component as fileName. chars counts é once, giving 901. The preview
// is the first 800 characters, and the reply keys come in a fixed order.
TEST_F(ResumeCommands, ImportAndPasteStoreTheNewestResume) {
  EXPECT_TRUE(ok("get_resume").is_null());

  log::Capture capture;
  file_text = std::string(900, 'r') + "é";
  auto imported = ok("import_resume", {{"path", "/home/ada/CV final.pdf"}});
  EXPECT_EQ(read_paths, std::vector<std::filesystem::path>{"/home/ada/CV final.pdf"});
  EXPECT_EQ(imported["fileName"], "CV final.pdf");
  EXPECT_EQ(imported["chars"], 901);
  EXPECT_EQ(imported["preview"], std::string(800, 'r'));
  EXPECT_EQ(imported["text"], file_text);
  // The log line names the file and the character count.
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kPrep, "Imported resume CV final.pdf (901 chars)"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : imported.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "fileName", "chars", "importedAtMs", "preview", "text"}));

  // The reader's refusal message is passed through unchanged.
  EXPECT_EQ(error_of("import_resume", {{"path", "/home/ada/photo.png"}}), "Choose a PDF, DOCX or TXT file.");

  // Pasted text is stored exactly as sent and becomes the current resume.
  auto pasted = ok("save_resume_text", {{"fileName", "Pasted resume"}, {"text", "  raw\n\n\n text  "}});
  EXPECT_EQ(pasted["text"], "  raw\n\n\n text  ");
  auto current = ok("get_resume");
  EXPECT_EQ(current["id"], pasted["id"]);
  EXPECT_EQ(current["fileName"], "Pasted resume");
  // Two rows: the import and the paste. The refused .png import added none.
  EXPECT_EQ(test::query_int(*state.database, "SELECT COUNT(*) FROM resumes"), 2);
}

TEST_F(ResumeCommands, ExtractionDrawsFactsByFixedRules) {
  sign_in();
  struct Case {
    const char* name;
    std::string resume;
    Facts facts;
  };
  std::string skills = "Skills: ";
  // The result starts "Skills: , s1" and has "s4 , s5", so the list holds a blank item before s1
  // and spaces around one comma.
  for (int i = 1; i <= 23; ++i) skills += (i == 5 ? " , " : ", ") + ("s" + std::to_string(i));
  const std::vector<Case> cases{
      {"experiences",
       "Ada\nExperience: Engineer | Acme | 2020 - 2023 | Built the API; Cut costs by 30%\n"
       "Experience: Analyst | Initech | 2018\nExperience: Intern\nSkills:",
       {{"experience", "Engineer at Acme (2020 - 2023): Built the API"},
        {"experience", "Engineer at Acme (2020 - 2023): Cut costs by 30%"},
        {"experience", "Analyst at Initech (2018)"},
        {"experience", "Intern"}}},
      {"skills in groups of ten, blanks skipped",
       "Ada\n" + skills,
       {{"skill", "Skills: s1, s2, s3, s4, s5, s6, s7, s8, s9, s10"},
        {"skill", "Skills: s11, s12, s13, s14, s15, s16, s17, s18, s19, s20"},
        {"skill", "Skills: s21, s22, s23"}}},
      {"blank parts are kept",
       "Ada\nExperience: Engineer | | 2021 |  ; Shipped\nEducation: | |\nSkills:",
       {{"experience", "Engineer (2021): "}, {"experience", "Engineer (2021): Shipped"}, {"education", ", "}}},
      {"projects and education, in kind order",
       "Ada\nEducation: BSc Physics | Uni | 2015\nProject: Orbit | A planner\nProject: Tracker | Logs runs | Go, , "
       "SQL\nSkills: Go",
       {{"project", "Project Orbit: A planner"},
        {"project", "Project Tracker (Go, SQL): Logs runs"},
        {"skill", "Skills: Go"},
        {"education", "BSc Physics, Uni (2015)"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(extract(c.resume), c.facts) << c.name;
}

// Any member of an unexpected type is treated as empty. The non-string name leaves "Project :
// Tool", the string technologies adds nothing, the number and "" in skills are dropped, and the
// numeric period drops the "(…)" part.
TEST_F(ResumeCommands, MembersOfTheWrongTypeCountAsEmpty) {
  sign_in();
  ok("save_resume_text", {{"fileName", "Pasted resume"}, {"text", "Ada"}});
  standin.fault({{"path", "/api/practice/profile"},
                 {"status", 200},
                 {"body",
                  {{"experiences", "not a list"},
                   {"projects", {{{"name", 7}, {"description", " Tool "}, {"technologies", "Go"}}}},
                   {"skills", {1, " Go ", ""}},
                   {"education", {{{"qualification", "BSc"}, {"institution", "Uni"}, {"period", 2015}}}}}}});
  EXPECT_EQ(facts_of(ok("extract_profile")),
            (Facts{{"project", "Project : Tool"}, {"skill", "Skills: Go"}, {"education", "BSc, Uni"}}));
}

// Re-extraction replaces earlier extracted facts, including the hand-edited skill, but keeps facts
// of kind "other". It also stores the profile with the id of the resume it came from.
TEST_F(ResumeCommands, ReextractionKeepsOtherFactsAndStoresTheProfile) {
  sign_in();
  // save_fact stores the text trimmed.
  auto other = ok("save_fact", {{"id", nullptr}, {"kind", "other"}, {"text", " Speaks Welsh "}});
  EXPECT_EQ(other["text"], "Speaks Welsh");
  extract("Ada\nSkills: Go");
  auto skill = ok("get_profile")["facts"][0];
  ASSERT_EQ(skill["kind"], "skill");
  ok("save_fact", {{"id", skill["id"]}, {"kind", "skill"}, {"text", "Skills: Go, hand-edited"}});

  log::Capture capture;
  // Extracted facts come first and the kept "other" facts after them. The log counts only the
  // extracted ones.
  EXPECT_EQ(extract("Ada Lovelace\nSkills: Rust, SQL"),
            (Facts{{"skill", "Skills: Rust, SQL"}, {"other", "Speaks Welsh"}}));
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kPrep, "Profile extracted: 1 facts"));

  auto record = ok("get_profile");
  EXPECT_EQ(record["profile"]["headline"], "Ada Lovelace");
  EXPECT_EQ(record["profile"]["skills"], (Json{"Rust", "SQL"}));
  EXPECT_EQ(test::query_text(*state.database, "SELECT json FROM candidate_profile"), json_text(record["profile"]));
  EXPECT_EQ(test::query_text(*state.database, "SELECT resume_id FROM candidate_profile"),
            ok("get_resume")["id"].get<std::string>());
  auto sent = standin.requests_to("/api/practice/profile");
  // The request body holds the resume text alone.
  EXPECT_EQ(Json::parse(sent.back()["body"].get<std::string>()),
            (Json{{"resumeText", "Ada Lovelace\nSkills: Rust, SQL"}}));
}

// Without a resume, or without a sign-in, extraction is refused before any request is made. A
// service error passes on the service's message and leaves the stored profile as it was.
TEST_F(ResumeCommands, FailedExtractionsChangeNothing) {
  EXPECT_EQ(error_of("extract_profile"), "Import your resume first.");
  ok("save_resume_text", {{"fileName", "Pasted resume"}, {"text", "Ada\nSkills: Go"}});
  EXPECT_EQ(error_of("extract_profile"), "Connect your Orvane account on the Account page first.");
  EXPECT_EQ(standin.requests_to("/api/practice/profile").size(), 0u);

  sign_in();
  auto before = ok("extract_profile");

  standin.fault({{"path", "/api/practice/profile"}, {"status", 500}, {"body", {{"error", "Extraction is down."}}}});
  EXPECT_EQ(error_of("extract_profile"), "Extraction is down.");
  EXPECT_EQ(ok("get_profile"), before);

  // A refused token ends the session: the sign-in is removed and the pages hear "signedOut".
  standin.fault({{"path", "/api/practice/profile"}, {"status", 401}, {"body", {{"error", "Unauthorized"}}}});
  EXPECT_EQ(error_of("extract_profile"), "Your session has ended. Connect your account again on the Account page.");
  EXPECT_EQ(ok("get_profile"), before);
  EXPECT_EQ(events_seen().back(), (std::pair<std::string, Json>{"account-changed", {{"status", "signedOut"}}}));
  // value_or("x") tells a failed read (which would give "x") apart from a store that holds no
  // credentials (nullopt).
  EXPECT_EQ(account->credentials().read().value_or("x"), std::nullopt);
  EXPECT_EQ(error_of("extract_profile"), "Connect your Orvane account on the Account page first.");
}

// Kind is case-sensitive. Text is trimmed and must be 1 to 600 characters, and an unknown id is
// refused.
TEST_F(ResumeCommands, FactEditsAreChecked) {
  struct Case {
    Json args;
    std::string message;
  };
  const std::vector<Case> refused{
      {{{"kind", "Skill"}, {"text", "Go"}}, "Unknown fact type 'Skill'"},
      {{{"kind", "other"}, {"text", "   "}}, "A fact must be between 1 and 600 characters."},
      {{{"kind", "other"}, {"text", std::string(601, 'x')}}, "A fact must be between 1 and 600 characters."},
      {{{"id", "missing"}, {"kind", "other"}, {"text", "Go"}}, "Fact not found"},
  };
  for (const auto& c : refused) EXPECT_EQ(error_of("save_fact", c.args), c.message) << c.args.dump();

  // 599 'x' plus é is 600 characters, though 601 bytes, so the limit counts characters.
  auto long_fact = ok("save_fact", {{"kind", "other"}, {"text", std::string(599, 'x') + "é"}});
  auto edited = ok("save_fact", {{"id", long_fact["id"]}, {"kind", "project"}, {"text", "Project X: y"}});
  EXPECT_EQ(edited, (Json{{"id", long_fact["id"]}, {"kind", "project"}, {"text", "Project X: y"}}));
  // The profile is null because nothing was ever extracted.
  EXPECT_EQ(ok("get_profile"), (Json{{"profile", nullptr}, {"facts", {edited}}}));

  EXPECT_TRUE(ok("delete_fact", {{"id", edited["id"]}}).is_null());
  // Deleting a missing id is not an error.
  EXPECT_TRUE(ok("delete_fact", {{"id", "missing"}}).is_null());
  EXPECT_EQ(ok("get_profile")["facts"], Json::array());
}

// A stored profile row whose json does not parse reads as a null profile, and the facts are still
// listed.
TEST_F(ResumeCommands, ADamagedStoredProfileReadsAsNone) {
  ok("save_fact", {{"kind", "other"}, {"text", "Kept"}});
  test::exec_ok(*state.database, "INSERT INTO candidate_profile (id, json, updated_at_ms) VALUES (1, '{broken', 0)");
  auto record = ok("get_profile");
  EXPECT_TRUE(record["profile"].is_null());
  EXPECT_EQ(record["facts"].size(), 1u);
}

}  // namespace
}  // namespace orvane
