#include "standin_process.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <stdexcept>

namespace orvane::test {
namespace {

// The chosen port follows this prefix directly, e.g. a line ending in ":54321" gives port 54321.
constexpr std::string_view kReady = "ORVANE_STANDIN_READY http://127.0.0.1:";

}  // namespace

StandinProcess::StandinProcess() {
  std::unique_ptr<ChildProcess> process;
  try {
    // Port 0 lets the child pick a free port, which is why the ready line has to be parsed; a
    // launch that throws leaves the object not ok.
    process = std::make_unique<ChildProcess>(ORVANE_STANDIN_BIN, std::vector<std::string>{"--port", "0"});
  } catch (const std::exception&) {
    return;
  }
  // Waits up to 15 seconds; without the line, the local pointer goes out of scope and takes the
  // child with it.
  auto line = process->wait_for_line(std::string(kReady), std::chrono::seconds(15));
  if (!line) return;
  const std::string_view digits = std::string_view(*line).substr(kReady.size());
  int port = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // Rejects non-digits, trailing characters such as "8080x", and ports of zero or below.
  if (error != std::errc() || end != digits.data() + digits.size() || port <= 0) return;
  port_ = port;
  url_ = "http://127.0.0.1:" + std::to_string(port_);
  // Assigned last, so ok() becomes true only after every step above passed.
  process_ = std::move(process);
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
