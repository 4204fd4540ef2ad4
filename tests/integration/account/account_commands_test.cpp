// The account and update commands as the pages call them: through the dispatcher, with the
// service address taken from the settings and "account-changed" sent through the app's emitter.
#include <gtest/gtest.h>

#include "account/account_commands.h"
#include "recording_opener.h"
#include "standin_process.h"
#include "support/command_fixture.h"
#include "update/update_commands.h"

namespace orvane {
namespace {

class AccountCommands : public test::CommandFixture {
 protected:
  AccountCommands() {
    auto account = prep::make_app_account(state.settings, events, platform::make_test_file_store(dir / "data"), opener);
    prep::register_account_commands(dispatcher, account);
    update::register_update_commands(dispatcher, state.settings, opener);
  }

  void SetUp() override {
    ASSERT_TRUE(standin.ok());
    standin.reset();
    auto s = state.settings.snapshot();
    s.apiBaseUrl = standin.url();
    ASSERT_TRUE(state.settings.save(s));
  }

  test::StandinProcess standin;
  std::shared_ptr<test::RecordingOpener> opener = std::make_shared<test::RecordingOpener>();
};

TEST_F(AccountCommands, SignUpShowTheAccountAndSignOut) {
  auto status = call("account_status");
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, (Json{{"signedIn", false}}));

  // Success is a null result plus one signedIn event.
  auto registered =
      call("account_register",
           {{"name", "Grace"}, {"email", "grace@example.com"}, {"password", "hopper123"}, {"acceptTerms", true}});
  ASSERT_TRUE(registered) << registered.error();
  EXPECT_TRUE(registered->is_null());

  status = call("account_status");
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ((*status)["signedIn"], true);
  EXPECT_EQ((*status)["user"]["email"], "grace@example.com");

  auto wrong = call("account_login", {{"email", "grace@example.com"}, {"password", "nope"}});
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), "Wrong email or password.");

  ASSERT_TRUE(call("account_sign_out"));
  using Event = std::pair<std::string, Json>;
  // The refused login adds no event, so exactly two are seen, in send order.
  EXPECT_EQ(events_seen(), (std::vector<Event>{{"account-changed", {{"status", "signedIn"}}},
                                               {"account-changed", {{"status", "signedOut"}}}}));
}

TEST_F(AccountCommands, LinkStartsOpensTheBrowserAndCancels) {
  auto link = call("account_start_link");
  ASSERT_TRUE(link) << link.error();
  EXPECT_EQ(link->size(), 3u);
  // The opener received exactly one address: the verification link from the reply.
  EXPECT_EQ(opener->opened(), std::vector<std::string>{(*link)["verificationUrl"].get<std::string>()});
  auto cancelled = call("account_cancel_link");
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(cancelled->is_null());
}

// Collects member names in the object's own iteration order, which the order test below depends
// on.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

TEST_F(AccountCommands, RecordsKeepTheirMemberOrder) {
  auto link = call("account_start_link");
  ASSERT_TRUE(link) << link.error();
  EXPECT_EQ(keys(*link), (std::vector<std::string>{"userCode", "verificationUrl", "expiresIn"}));
  ASSERT_TRUE(call("account_cancel_link"));

  // The service's own account object comes through as the service ordered it.
  ASSERT_TRUE(
      call("account_register",
           {{"name", "Grace"}, {"email", "grace@example.com"}, {"password", "hopper123"}, {"acceptTerms", true}}));
  standin.fault({{"path", "/api/desktop/me"},
                 {"status", 200},
                 {"body",
                  {{"user", {{"name", "Grace"}, {"email", "grace@example.com"}}},
                   {"signedIn", false},
                   {"device", {{"name", "D"}}}}}});
  auto status = call("account_status");
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(json_text(*status),
            R"({"user":{"name":"Grace","email":"grace@example.com"},"signedIn":true,"device":{"name":"D"}})");

  // The update reply lists currentVersion before latestVersion.
  standin.set_latest("desktop-v9.0.0");
  auto update = call("check_for_update");
  ASSERT_TRUE(update) << update.error();
  EXPECT_EQ(keys(*update), (std::vector<std::string>{"currentVersion", "latestVersion"}));
}

TEST_F(AccountCommands, ArgumentsAreCheckedBeforeAnythingIsSent) {
  auto missing = call("account_register", {{"name", "G"}, {"email", "g@x"}, {"password", "p"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(standin.requests().size(), 0u);
}

TEST_F(AccountCommands, UpdateCheckAndDownloadPageUseTheConfiguredAddress) {
  standin.set_latest("desktop-v9.0.0");
  auto update = call("check_for_update");
  ASSERT_TRUE(update) << update.error();
  EXPECT_EQ((*update)["latestVersion"], "desktop-v9.0.0");
  // currentVersion reports the build's ORVANE_VERSION.
  EXPECT_EQ((*update)["currentVersion"], ORVANE_VERSION);

  // With the latest release equal to the running build, the reply is null.
  standin.set_latest(ORVANE_VERSION);
  update = call("check_for_update");
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->is_null());

  ASSERT_TRUE(call("open_download_page"));
  // The download page is the configured address plus /download.
  EXPECT_EQ(opener->opened().back(), standin.url() + "/download");
}

}  // namespace
}  // namespace orvane
