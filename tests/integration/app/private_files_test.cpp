// The data and log folders as a real start leaves them: owner-only, whatever the umask, and
// tightened when an earlier version or a copy left them readable.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include "core/json.h"
#include "core/numbers.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary home folder, and the process umask is changed around it. This
// lets a start-up be checked from an empty tree or from a tree the test built beforehand.
class PrivateFolders : public ::testing::Test {
 protected:
  // The user's umask leaves new files readable by everyone; only our own care keeps them private.
  void SetUp() override { previous_umask_ = ::umask(022); }
  // The umask belongs to the whole process, so it is put back to keep later tests in the same
  // binary from inheriting 022.
  void TearDown() override { ::umask(previous_umask_); }

  // These paths follow the XDG_DATA_HOME and XDG_STATE_HOME values that start() gives the child,
  // so the test looks at the same folders the host writes.
  fs::path data() const { return home_ / "data" / "online.orvanehq.desktop"; }
  fs::path app_state() const { return home_ / "state" / "online.orvanehq.desktop"; }
  // The logs live under the state folder. Making that folder owner-only also has to cover this
  // nested one.
  fs::path logs() const { return app_state() / "logs"; }

  // Starts the browser host (the same start-up as the desktop app) and waits until it serves.
  void start() {
    // HOME and both XDG variables point into the temporary home, so the host writes nothing into
    // the real user's folders.
    host_ = std::make_unique<test::ChildProcess>(
        test::program_path("orvane-browser-host"), std::vector<std::string>{"--credentials", "file"},
        std::map<std::string, std::string>{{"HOME", home_.path().string()},
                                           {"XDG_DATA_HOME", (home_ / "data").string()},
                                           {"XDG_STATE_HOME", (home_ / "state").string()}});
    // The ready line carries the URL the host serves; without it the test stops and prints
    // whatever the child wrote.
    auto ready = host_->wait_for_line("ORVANE_BROWSER_HOST_READY ");
    ASSERT_TRUE(ready) << host_->output();
    auto url = ready->substr(std::strlen("ORVANE_BROWSER_HOST_READY "));
    // http://127.0.0.1:{port}/?token={token}
    auto port_at = url.rfind(':') + 1;
    port_ = parse_number<int>(url.substr(port_at, url.find('/', port_at) - port_at)).value_or(0);
    // The 6 is the length of "token=". The token runs to the end of the ready line.
    token_ = url.substr(url.find("token=") + 6);
  }

  // The command travels as the same window/cmd/args JSON the bridge expects. A request with no
  // response gives a null Json, so the caller's checks fail on the value.
  Json invoke(const std::string& cmd, Json args) {
    httplib::Client client("127.0.0.1", port_);
    Json body = {{"window", "main"}, {"cmd", cmd}, {"args", std::move(args)}};
    auto res = client.Post("/ipc/invoke", {{"X-Orvane-Token", token_}}, body.dump(), "application/json");
    return res ? Json::parse(res->body) : Json();
  }

  test::TempDir home_;
  std::unique_ptr<test::ChildProcess> host_;

 private:
  // The umask that was in force before SetUp, kept only so TearDown can restore it.
  mode_t previous_umask_ = 0;
  int port_ = 0;
  std::string token_;
};

}  // namespace

// With umask 022, new folders would come out 0755 and files 0644. The host has to narrow them to
// 0700 and 0600 itself.
TEST_F(PrivateFolders, AFreshStartCreatesEverythingOwnerOnly) {
  start();
  // Saving a setting makes the host write settings.json, so that file exists when its mode is
  // checked below.
  auto saved = invoke("update_settings", {{"settings", {{"theme", "dark"}}}});
  ASSERT_EQ(saved["ok"], true) << saved.dump();

  for (const auto& folder : {data(), app_state(), logs()}) EXPECT_EQ(test::mode_of(folder), 0700u) << folder;
  for (const auto& file : {data() / "settings.json", data() / "orvane.db", data() / "orvane.db-wal",
                           data() / "orvane.db-shm", logs() / "orvane.log"})
    EXPECT_EQ(test::mode_of(file), 0600u) << file;
  // On a fresh tree nothing existed loosely before the start, so no tightening is reported.
  EXPECT_EQ(host_->output().find("Made private"), std::string::npos) << "nothing needed tightening";
}

// The tree is built before the host starts, including files the host only reads or ignores, so
// start-up must tighten whatever it finds.
TEST_F(PrivateFolders, ALooseTreeIsTightenedAtStartAndListedOnce) {
  fs::create_directories(data());
  fs::create_directories(logs());
  test::write_file(data() / "settings.json", R"({"theme": "dark"})");
  test::write_file(data() / "settings.corrupt.json", "{oops");
  test::write_file(data() / "orvane.db", "");
  test::write_file(data() / "instance.lock", "");
  test::write_file(data() / "test-only-credential.txt", "");  // empty: no sign-in to check with the service
  test::write_file(logs() / "orvane.1.log", "rotated\n");
  const std::vector<fs::path> folders = {data(), app_state(), logs()};
  const std::vector<fs::path> files = {
      data() / "settings.json", data() / "settings.corrupt.json",    data() / "orvane.db",
      data() / "instance.lock", data() / "test-only-credential.txt", logs() / "orvane.1.log"};
  // The modes are set explicitly, including on the state folder that create_directories made in
  // passing, so every listed path starts loose whatever the umask.
  for (auto& folder : folders) fs::permissions(folder, fs::perms(0755));
  for (auto& file : files) fs::permissions(file, fs::perms(0644));

  start();

  for (auto& folder : folders) EXPECT_EQ(test::mode_of(folder), 0700u) << folder;
  for (auto& file : files) EXPECT_EQ(test::mode_of(file), 0600u) << file;
  // The WAL and shared-memory files do not exist before the start. They are made by the host, and
  // they must also come out 0600.
  for (auto name : {"orvane.db-wal", "orvane.db-shm"}) EXPECT_EQ(test::mode_of(data() / name), 0600u) << name;

  const auto& output = host_->output();
  // The match includes the level and logger name, so it finds the log line itself and not some
  // other mention of the phrase.
  auto line_at = output.find(" info orvane_desktop_lib Made private to this user: ");
  ASSERT_NE(line_at, std::string::npos) << output;
  auto line_end = output.find('\n', line_at);
  auto line = output.substr(line_at, line_end - line_at);
  // Searching only after the end of the first line proves that every tightened path was reported
  // in that one line.
  EXPECT_EQ(output.find("Made private", line_end), std::string::npos) << "one line for all of them";
  for (auto& path : folders) EXPECT_NE(line.find(path.string()), std::string::npos) << path;
  for (auto& path : files) EXPECT_NE(line.find(path.string()), std::string::npos) << path;
  // The settings were kept: tightening changes access, not content.
  EXPECT_EQ(invoke("get_settings", Json::object())["value"]["theme"], "dark");
}
