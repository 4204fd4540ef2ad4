// Window-shell requests through the browser host: dialog answers queued by a test, the title bar's
// own window operations, and the same token and Host checks as the other bridge routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>

#include "core/json.h"
#include "integration/hosts/host_process.h"

using namespace orvane;

namespace {

// A request with no response leaves status 0 and a null body.
struct HttpReply {
  int status = 0;
  Json body;
};

// The token defaults to the host's own; a passed one replaces it. An empty host_header keeps the
// client's usual Host header; any other value overrides it.
HttpReply post(test::Host& host, const std::string& path, const Json& body, std::optional<std::string> token = {},
               std::string host_header = "") {
  httplib::Client client("127.0.0.1", host.port);
  httplib::Headers headers{{"X-Orvane-Token", token.value_or(host.token)}};
  if (!host_header.empty()) headers.emplace("Host", host_header);
  auto res = client.Post(path.c_str(), headers, body.dump(), "application/json");
  if (!res) return {};
  return {res->status, Json::parse(res->body, nullptr, false)};
}

// Shell operations are posted for the main window unless told otherwise, and only the reply body
// is returned.
Json shell(test::Host& host, const std::string& op, Json args = Json::object(), std::string window = "main") {
  return post(host, "/ipc/shell", {{"window", window}, {"op", op}, {"args", args}}).body;
}

// GET requests carry the token as a query parameter, while the POSTs above send it in a header.
Json get(test::Host& host, const std::string& path) {
  httplib::Client client("127.0.0.1", host.port);
  auto res = client.Get((path + "?token=" + host.token).c_str());
  return res ? Json::parse(res->body, nullptr, false) : Json();
}

const Json kResumeFilter = {{"filters", {{{"name", "Resume"}, {"extensions", {"pdf", "docx", "txt", "md"}}}}}};

}  // namespace

// Each entry of a queued list answers one dialog, with null meaning cancelled. An empty list
// queues a single cancel, and once the queue is empty further dialogs are cancelled too.
TEST(BrowserHostDialogs, QueuedAnswersServeTheNextDialogsInOrderThenCancel) {
  test::Host host;
  ASSERT_EQ(post(host, "/ipc/dialog", {{"paths", {"/home/ada/cv.pdf", nullptr, "/home/ada/out.docx"}}}).status, 200);
  ASSERT_EQ(post(host, "/ipc/dialog", {{"paths", Json::array()}}).status, 200);  // one cancelled dialog
  ASSERT_EQ(post(host, "/ipc/dialog", {{"paths", {"/home/ada/last.md"}}}).status, 200);

  Json save_args = {{"defaultName", "cv-orvane.docx"},
                    {"filters", {{{"name", "Word (DOCX)"}, {"extensions", {"docx"}}}}}};
  struct Step {
    const char* op;
    Json args;
    Json expected;
  };
  const std::vector<Step> steps = {
      {"open_file_dialog", kResumeFilter, "/home/ada/cv.pdf"},
      {"save_file_dialog", save_args, nullptr},
      {"save_file_dialog", save_args, "/home/ada/out.docx"},
      {"open_file_dialog", kResumeFilter, nullptr},
      {"open_file_dialog", Json::object(), "/home/ada/last.md"},
      {"open_file_dialog", kResumeFilter, nullptr},  // nothing queued
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shell(host, steps[i].op, steps[i].args), (Json{{"ok", true}, {"value", steps[i].expected}}));
  }

  // Every dialog asked is recorded, including the last one that found nothing queued, so six were
  // asked and none remain queued.
  Json seen = get(host, "/ipc/dialog");
  EXPECT_EQ(seen["queued"], 0);
  ASSERT_EQ(seen["asked"].size(), steps.size());
  EXPECT_EQ(seen["asked"][0],
            (Json{{"window", "main"}, {"kind", "open"}, {"defaultName", ""}, {"filters", kResumeFilter["filters"]}}));
  EXPECT_EQ(seen["asked"][1]["kind"], "save");
  EXPECT_EQ(seen["asked"][1]["defaultName"], "cv-orvane.docx");
}

TEST(BrowserHostDialogs, RefusesBadAnswersAndBadDialogOptions) {
  test::Host host;
  // A relative path, a non-string entry and paths that are not a list are each refused whole, and
  // none of them queues anything.
  for (const Json& paths : {Json{{"paths", {"relative/cv.pdf"}}}, Json{{"paths", {7}}}, Json{{"paths", "/a.pdf"}}}) {
    SCOPED_TRACE(paths.dump());
    EXPECT_EQ(post(host, "/ipc/dialog", paths).status, 400);
  }
  EXPECT_EQ(get(host, "/ipc/dialog")["queued"], 0);

  // A wildcard extension, an extension with a leading dot, and filters that are not a list are
  // each refused.
  const std::vector<Json> bad_options = {
      {{"filters", {{{"name", "Any"}, {"extensions", {"*"}}}}}},
      {{"filters", {{{"name", "Resume"}, {"extensions", {".pdf"}}}}}},
      {{"filters", "pdf"}},
  };
  for (const Json& args : bad_options) {
    SCOPED_TRACE(args.dump());
    EXPECT_EQ(shell(host, "open_file_dialog", args)["ok"], false);
  }
  // A default name that contains folder parts is refused for a save dialog.
  EXPECT_EQ(shell(host, "save_file_dialog", {{"defaultName", "../x/cv.pdf"}})["ok"], false);
  EXPECT_EQ(shell(host, "set_always_on_top")["ok"], false);  // reachable only through commands
}

// A wrong token and a foreign Host header are each refused with 403, on both routes.
TEST(BrowserHostDialogs, DialogAndShellRoutesNeedTheTokenAndOurHost) {
  test::Host host;
  std::string own_host = "127.0.0.1:" + std::to_string(host.port);
  for (const char* path : {"/ipc/dialog", "/ipc/shell"}) {
    SCOPED_TRACE(path);
    Json body = std::string(path) == "/ipc/dialog" ? Json{{"paths", {"/a.pdf"}}} : Json{{"op", "minimize"}};
    EXPECT_EQ(post(host, path, body, std::string("0123")).status, 403);
    EXPECT_EQ(post(host, path, body, std::nullopt, "evil.example:" + std::to_string(host.port)).status, 403);
  }
  // Neither refused request had any effect: nothing was queued and the window was not minimized.
  EXPECT_EQ(get(host, "/ipc/dialog")["queued"], 0);
  EXPECT_EQ(get(host, "/ipc/windows")["main"]["minimized"], false);
}

TEST(BrowserHostShell, TitleBarOperationsReachTheWindowsAndCloseEndsTheApp) {
  test::Host host;
  // toggle_maximize answers with the window's new maximized state, so two calls go true and then
  // false.
  EXPECT_EQ(shell(host, "toggle_maximize"), (Json{{"ok", true}, {"value", true}}));
  EXPECT_EQ(get(host, "/ipc/windows")["main"]["maximized"], true);
  EXPECT_EQ(shell(host, "toggle_maximize"), (Json{{"ok", true}, {"value", false}}));
  EXPECT_EQ(shell(host, "minimize"), (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(get(host, "/ipc/windows")["main"]["minimized"], true);

  EXPECT_EQ(shell(host, "close"), (Json{{"ok", true}, {"value", nullptr}}));
  // Closing the main window ends the host process with exit code 0.
  EXPECT_EQ(host.process->wait(std::chrono::seconds(10)), 0);
}
