#pragma once
// The browser host as a test meets it: a real process in a temporary home, ready once it printed
// its address, ended (SIGTERM, then SIGKILL) when the object goes away.
#include <httplib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace orvane::test {

struct Host {
  TempDir home;
  std::unique_ptr<ChildProcess> process;
  int port = 0;
  std::string token;

  // `settings`, unless null, is written as settings.json before the start.
  explicit Host(std::vector<std::string> args = {}, const Json& settings = nullptr) {
    if (!settings.is_null()) {
      std::filesystem::create_directories(data());
      write_file(data() / "settings.json", settings.dump());
    }
    process = std::make_unique<ChildProcess>(
        program_path("orvane-browser-host"), std::move(args),
        std::map<std::string, std::string>{{"HOME", home.path().string()},
                                           {"XDG_DATA_HOME", (home / "data").string()},
                                           {"XDG_STATE_HOME", (home / "state").string()}});
    auto ready = process->wait_for_line("ORVANE_BROWSER_HOST_READY ");
    if (!ready) throw std::runtime_error("browser host did not start: " + process->output());
    // ORVANE_BROWSER_HOST_READY http://127.0.0.1:{port}/?token={token}
    auto url = ready->substr(std::strlen("ORVANE_BROWSER_HOST_READY "));
    port = std::stoi(url.substr(url.rfind(':') + 1));
    token = url.substr(url.find("token=") + 6);
  }

  std::filesystem::path data() const { return home / "data" / "online.orvanehq.desktop"; }
  std::filesystem::path log() const { return home / "state" / "online.orvanehq.desktop" / "logs" / "orvane.log"; }

  Json invoke(const std::string& cmd, Json args = Json::object(), std::string window = "main") {
    httplib::Client client("127.0.0.1", port);
    Json body = {{"window", window}, {"cmd", cmd}, {"args", args}};
    auto res = client.Post("/ipc/invoke", {{"X-Orvane-Token", token}}, body.dump(), "application/json");
    if (!res) throw std::runtime_error("no reply");
    return Json::parse(res->body);
  }
};

}  // namespace orvane::test
