// Ending the browser host while a service call is in flight, by each way an exit is asked for.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

#include "integration/hosts/host_process.h"
#include "standin_process.h"

using namespace orvane;

namespace {

// Only text ending in '\n' becomes a line: "a\nb\nc" gives {"a", "b"}, and an unfinished last line
// is left out.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (auto end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace

// Each case starts a fresh host and holds one account call in flight, then asks it to exit one way
// and checks how long the exit takes, the pending reply, and the log.
TEST(BrowserHostExit, EndsAtOnceWithAServiceCallInFlightAndAnswersIt) {
  test::StandinProcess standin;
  ASSERT_TRUE(standin.ok());
  struct Case {
    const char* name;
    std::function<void(test::Host&)> ask_to_exit;
  };
  const std::vector<Case> cases = {
      {"SIGTERM", [](test::Host& host) { kill(host.process->pid(), SIGTERM); }},
      {"SIGINT", [](test::Host& host) { kill(host.process->pid(), SIGINT); }},
      {"close_main",
       [](test::Host& host) {
         EXPECT_EQ(host.invoke("close_main"), (Json{{"ok", true}, {"value", nullptr}}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standin.reset();
    // A taken shortcut leaves its notice pending for 4 s: the exit must not wait for it either.
    test::Host host({"--credentials", "file", "--taken-shortcut", "Ctrl+Shift+M"}, {{"apiBaseUrl", standin.url()}});
    auto signed_up = host.invoke(
        "account_register",
        {{"name", "Ada"}, {"email", "ada@example.com"}, {"password", "correct horse 7"}, {"acceptTerms", true}});
    ASSERT_EQ(signed_up["ok"], true) << signed_up.dump();

    // Signing up succeeded before this point; from here the account check to the service hangs for
    // 20 s, so account_status stays in flight.
    standin.fault({{"path", "/api/desktop/me"}, {"delayMs", 20000}});
    auto status = std::async(std::launch::async, [&host] { return host.invoke("account_status"); });
    for (int i = 0; i < 250 && standin.requests_to("/api/desktop/me").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(standin.requests_to("/api/desktop/me").size(), 1u);

    auto asked = std::chrono::steady_clock::now();
    c.ask_to_exit(host);
    // Far sooner than the stand-in's 20 s: the call is abandoned, not waited for.
    EXPECT_EQ(host.process->wait(std::chrono::seconds(10)), 0);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    std::cout << c.name << ": exited " << took.count() << " ms after the request\n";
    // The caller waiting on the abandoned call gets the closing error, not a hang or a dropped
    // connection.
    EXPECT_EQ(status.get(), (Json{{"ok", false}, {"error", "Orvane is closing."}}));

    auto log = lines_of(test::read_file(host.log()));
    EXPECT_NE(
        std::find_if(log.begin(), log.end(),
                     [](const std::string& l) { return l.ends_with("info orvane_desktop_lib Orvane shutting down"); }),
        log.end());
    ASSERT_FALSE(log.empty());
    // Stopping has to be the last thing logged, after the shutting-down line found above.
    EXPECT_TRUE(log.back().ends_with("info orvane_desktop_lib Orvane stopped")) << log.back();
  }
}
