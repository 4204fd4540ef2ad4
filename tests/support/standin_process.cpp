#include "standin_process.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace orvane::test {
namespace {

constexpr std::string_view kReady = "ORVANE_STANDIN_READY http://127.0.0.1:";

}  // namespace

StandinProcess::StandinProcess() {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* bin = ORVANE_STANDIN_BIN;
  char* argv[] = {const_cast<char*>(bin), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, bin, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return;
  }
  pid_ = pid;

  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c;
    if (read(out[0], &c, 1) != 1) break;
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    if (line.rfind(kReady, 0) == 0) {
      port_ = std::stoi(line.substr(kReady.size()));
      url_ = "http://127.0.0.1:" + std::to_string(port_);
      break;
    }
    line.clear();
  }
  close(out[0]);
}

StandinProcess::~StandinProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

Json StandinProcess::dev_get(std::string_view path) {
  httplib::Client client("127.0.0.1", port_);
  auto res = client.Get(std::string(path).c_str());
  if (!res || res->status != 200) throw std::runtime_error("stand-in GET failed: " + std::string(path));
  return Json::parse(res->body);
}

Json StandinProcess::dev_post(std::string_view path, const Json& body) {
  httplib::Client client("127.0.0.1", port_);
  auto res = client.Post(std::string(path).c_str(), body.dump(), "application/json");
  if (!res || res->status != 200) throw std::runtime_error("stand-in POST failed: " + std::string(path));
  return Json::parse(res->body);
}

void StandinProcess::reset() { dev_post("/dev/reset", Json::object()); }
void StandinProcess::fault(const Json& fault) { dev_post("/dev/faults", fault); }
Json StandinProcess::requests() { return dev_get("/dev/requests"); }

Json StandinProcess::requests_to(std::string_view path) {
  Json out = Json::array();
  for (auto& r : requests())
    if (r["path"] == path) out.push_back(r);
  return out;
}

std::uint64_t StandinProcess::connections() { return dev_get("/dev/connections")["connections"].get<std::uint64_t>(); }
void StandinProcess::queue_transcripts(const Json& texts) { dev_post("/dev/transcripts", Json{{"texts", texts}}); }
void StandinProcess::settle_link(std::string_view user_code, std::string_view outcome) {
  dev_post("/dev/link", Json{{"userCode", user_code}, {"outcome", outcome}});
}
void StandinProcess::set_latest(std::string_view version) { dev_post("/dev/latest", Json{{"version", version}}); }
void StandinProcess::set_link_timing(std::int64_t interval, std::int64_t expires_in) {
  dev_post("/dev/link-timing", Json{{"interval", interval}, {"expiresIn", expires_in}});
}

}  // namespace orvane::test
