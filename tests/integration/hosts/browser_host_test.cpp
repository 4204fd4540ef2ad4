// The browser host as a page meets it: real process, real HTTP, real files in a temporary home.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "core/json.h"
#include "integration/hosts/host_process.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace orvane;

namespace {

// Collects Server-Sent Events frames on a background thread.
struct EventReader {
  // Guards `received`: the stream callback appends to it on the reader thread while wait_for scans
  // it on the test thread.
  std::mutex mutex;
  std::string received;
  // Checked after each chunk arrives. Once it is set, the callback returns false, and httplib then
  // ends the streaming GET so the thread can finish.
  std::atomic<bool> stop = false;
  std::thread thread;

  // The window and token go in the query string, because this GET sends no token header.
  EventReader(int port, const std::string& token, const std::string& window) {
    thread = std::thread([this, port, token, window] {
      httplib::Client client("127.0.0.1", port);
      // The stream can stay silent for a long time between events, so the read timeout is 30
      // seconds.
      client.set_read_timeout(30, 0);
      client.Get(("/ipc/events?window=" + window + "&token=" + token).c_str(), [this](const char* data, size_t n) {
        std::lock_guard lock(mutex);
        received.append(data, n);
        return !stop.load();
      });
    });
  }
  // `stop` is only seen when the next chunk arrives. Until then, join waits for another frame, the
  // end of the stream or the read timeout.
  ~EventReader() {
    stop = true;
    thread.join();
  }
  bool wait_for(const std::string& text) {
    // Polls up to 200 times at 25 ms each, about 5 seconds in all, before giving up.
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard lock(mutex);
        // Searches everything received so far, so text split across two chunks is found once both
        // have arrived.
        if (received.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
};

}  // namespace

// Goes from defaults to an update sent through the main window, then checks the event that reaches
// another window, the file on disk, and a rejected update.
TEST(BrowserHost, SettingsRoundTripFromPageToFileAndBackAsAnEvent) {
  test::Host host;
  auto defaults = host.invoke("get_settings");
  ASSERT_TRUE(defaults["ok"]) << defaults.dump();
  EXPECT_EQ(defaults["value"]["shortcuts"]["toggleCopilot"], "Ctrl+Shift+V");
  EXPECT_EQ(defaults["value"]["copilot"]["opacity"], 0.96);
  EXPECT_EQ(defaults["value"]["apiBaseUrl"], "https://www.orvanehq.online");

  // Listens on the copilot window while invoke sends as "main", so the settings event must reach a
  // window other than the sender.
  EventReader copilot_events(host.port, host.token, "copilot");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the stream open

  auto changed = defaults["value"];
  changed["theme"] = "light";
  changed["transcription"]["language"] = "de";
  auto saved = host.invoke("update_settings", {{"settings", changed}});
  ASSERT_TRUE(saved["ok"]) << saved.dump();
  EXPECT_EQ(saved["value"]["theme"], "light");

  // An SSE frame is an event line followed by a data line. The next wait checks that the data
  // carries the new language.
  EXPECT_TRUE(copilot_events.wait_for("event: settings-changed\ndata: "));
  EXPECT_TRUE(copilot_events.wait_for("\"language\":\"de\""));

  // data() is the folder the host was given through XDG_DATA_HOME, so this is the file the host
  // wrote.
  auto on_disk = Json::parse(test::read_file(host.data() / "settings.json"));
  EXPECT_EQ(on_disk["theme"], "light");
  EXPECT_EQ(on_disk["transcription"]["language"], "de");
  EXPECT_EQ(host.invoke("get_settings")["value"]["theme"], "light");

  // A rejected update changes nothing and says why.
  changed["copilot"]["fontScale"] = 2.0;
  // A fontScale of 2.0 is outside the range named in the expected message.
  auto rejected = host.invoke("update_settings", {{"settings", changed}});
  EXPECT_EQ(rejected, (Json{{"ok", false}, {"error", "Text size must be between 80% and 150%."}}));
  // Comparing the re-read file with the earlier parse shows the rejected update did not touch the
  // disk.
  EXPECT_EQ(Json::parse(test::read_file(host.data() / "settings.json")), on_disk);

  // The database was created and migrated beside the settings.
  EXPECT_TRUE(std::filesystem::exists(host.data() / "orvane.db"));
}

TEST(BrowserHost, RefusesRequestsWithoutTheTokenOrFromAForeignHost) {
  test::Host host;
  httplib::Client client("127.0.0.1", host.port);
  Json body = {{"window", "main"}, {"cmd", "get_settings"}, {"args", Json::object()}};
  struct Case {
    const char* name;
    httplib::Headers headers;
    int status;
  };
  // Every case posts the same body and changes only its headers. The wrong token keeps the real
  // token's length, so only its content differs. The Host header is checked by name and port, and
  // "localhost" with the right port is accepted.
  std::vector<Case> cases = {
      {"no token", {}, 403},
      {"wrong token", {{"X-Orvane-Token", std::string(host.token.size(), '0')}}, 403},
      {"foreign host", {{"X-Orvane-Token", host.token}, {"Host", "evil.example:" + std::to_string(host.port)}}, 403},
      {"other port", {{"X-Orvane-Token", host.token}, {"Host", "127.0.0.1:1"}}, 403},
      {"localhost name", {{"X-Orvane-Token", host.token}, {"Host", "localhost:" + std::to_string(host.port)}}, 200},
  };
  for (auto& c : cases) {
    auto res = client.Post("/ipc/invoke", c.headers, body.dump(), "application/json");
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
  }
  // /ipc/windows takes the token in the query instead of the header.
  EXPECT_EQ(client.Get("/ipc/windows")->status, 403);
  EXPECT_EQ(client.Get(("/ipc/windows?token=" + host.token).c_str())->status, 200);
  // The page itself is refused for a foreign Host header. A plain request for "/" is served as
  // HTML without any token.
  EXPECT_EQ(client.Get("/", {{"Host", "evil.example"}})->status, 403);
  auto index = client.Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->get_header_value("Content-Type"), "text/html");
}

TEST(BrowserHost, WindowStateAndTakenShortcutsAreObservable) {
  // The flag makes the host treat this combination as held by another app.
  test::Host host({"--taken-shortcut", "ctrl+shift+m"});
  // Opened before any request, so the start-up notice is not missed.
  EventReader notices(host.port, host.token, "main");
  httplib::Client client("127.0.0.1", host.port);
  auto windows = Json::parse(client.Get(("/ipc/windows?token=" + host.token).c_str())->body);
  EXPECT_EQ(windows["main"]["visible"], true);
  EXPECT_EQ(windows["copilot"]["visible"], false);
  EXPECT_EQ(windows["copilot"]["alwaysOnTop"], true);

  // The flag was given in lower case and this press is in mixed case, yet the test expects it to
  // be refused, so the two spellings must match.
  auto taken = client.Post(("/ipc/shortcut?token=" + host.token).c_str(),
                           R"({"combination":"Ctrl+Shift+M","state":"pressed"})", "application/json");
  EXPECT_EQ(Json::parse(taken->body)["delivered"], false);
  auto free_one = client.Post(("/ipc/shortcut?token=" + host.token).c_str(),
                              R"({"combination":"Ctrl+Shift+V","state":"pressed"})", "application/json");
  EXPECT_EQ(Json::parse(free_one->body)["delivered"], true);

  // Host::log() is the log file under the XDG_STATE_HOME given to the host.
  auto log = test::read_file(host.log());
  EXPECT_NE(log.find("Ctrl+Shift+M is already used by another app. Pick a different shortcut in AI Settings."),
            std::string::npos)
      << log;
  // The pages hear of the conflict a few seconds after start-up, when they are listening.
  EXPECT_TRUE(
      notices.wait_for("event: app-notice\ndata: \"Ctrl+Shift+M is already used by another app. "
                       "Pick a different shortcut in AI Settings.\""));
  // Ending the process closes the stream, so the EventReader destructor's join does not wait for
  // the 30-second read timeout.
  host.process->terminate();  // ends the event stream
}

TEST(BrowserHost, ANewerDatabaseStopsStartUpAndIsLeftAlone) {
  test::TempDir home;
  // The same data folder layout that Host::data() builds.
  auto data = home / "data" / "online.orvanehq.desktop";
  std::filesystem::create_directories(data);
  {
    // A valid SQLite file at user_version 5, made by the sqlite3 shell.
    std::string command = "sqlite3 '" + (data / "orvane.db").string() + "' 'CREATE TABLE t(x); PRAGMA user_version=5;'";
    // Needs the sqlite3 shell on PATH. A nonzero exit stops the test before the host is run.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // A byte copy kept for comparison after the host has run.
  auto before = test::read_file(data / "orvane.db");
  // Run directly rather than through Host, because Host throws when no ready line appears.
  test::ChildProcess process(test::program_path("orvane-browser-host"), {},
                             {{"HOME", home.path().string()},
                              {"XDG_DATA_HOME", (home / "data").string()},
                              {"XDG_STATE_HOME", (home / "state").string()}});
  EXPECT_EQ(process.wait(), 1);
  EXPECT_EQ(test::read_file(data / "orvane.db"), before);
  // No -wal file is left beside the database.
  EXPECT_FALSE(std::filesystem::exists(data / "orvane.db-wal"));
}
