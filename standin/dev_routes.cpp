// /dev/ controls: tests prepare replies and read back what the app sent.
#include <fmt/format.h>

#include <set>

#include "router.h"

namespace orvane::standin {
namespace {

// Only "path" is required; every other member is optional, and a member of the wrong type is
// skipped rather than rejected. "times" is raised to at least 1 and "delayMs" to at least 0, so
// {"times":0,"delayMs":-50} stores times 1 and delay 0. A negative "bodySize" is not unsigned, so
// it is ignored. "error" is written only when nothing is returned.
std::optional<Fault> parse_fault(const Json& j, std::string& error) {
  if (!j.is_object() || !j.contains("path") || !j["path"].is_string()) {
    error = "A fault needs a path.";
    return std::nullopt;
  }
  Fault f;
  f.path = j["path"].get<std::string>();
  if (j.contains("method") && j["method"].is_string()) f.method = j["method"].get<std::string>();
  if (j.contains("status") && j["status"].is_number_integer()) f.status = j["status"].get<int>();
  if (j.contains("body") && !j["body"].is_null()) f.body = j["body"];
  if (j.contains("bodySize") && j["bodySize"].is_number_unsigned()) f.body_size = j["bodySize"].get<std::size_t>();
  if (j.contains("headers") && j["headers"].is_object())
    for (const auto& [name, value] : j["headers"].items())
      if (value.is_string()) f.headers[name] = value.get<std::string>();
  if (j.contains("times") && j["times"].is_number_integer()) f.times = std::max(1, j["times"].get<int>());
  if (j.contains("delayMs") && j["delayMs"].is_number_integer()) f.delay_ms = std::max(0, j["delayMs"].get<int>());
  return f;
}

}  // namespace

void register_dev_routes(Router& router) {
  State& state = router.state();

  // The mutex is taken here and held across reset_locked, which expects the caller to hold it.
  router.control(api::Method::Post, "/dev/reset", [&state](Call&, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    state.reset_locked();
    reply_json(res, 200, Json{{"ok", true}});
  });

  router.control(api::Method::Post, "/dev/faults", [&state](Call& call, httplib::Response& res) {
    // One fault object, or an array of them.
    Json list = call.body.is_array() ? call.body : Json::array({call.body});
    // Every item is parsed before any is stored, so one bad item in an array rejects the whole
    // batch with that item's message and adds nothing.
    std::vector<Fault> parsed;
    for (const auto& item : list) {
      std::string error;
      auto fault = parse_fault(item, error);
      if (!fault) return reply_error(res, 400, error);
      parsed.push_back(std::move(*fault));
    }
    // The lock is taken only after parsing, so parsing never holds the mutex.
    std::lock_guard lock(state.mutex);
    // New faults are appended after any that are still pending; earlier ones stay.
    for (auto& f : parsed) state.faults.push_back(std::move(f));
    reply_json(res, 200, Json{{"ok", true}});
  });

  router.control(api::Method::Get, "/dev/requests", [&state](Call&, httplib::Response& res) {
    Json out = Json::array();
    // The lock is held while the whole reply is built, so no request is added or cleared halfway
    // through.
    std::lock_guard lock(state.mutex);
    for (const auto& r : state.requests) {
      Json headers = Json::array();
      // Headers go out as [name, value] pairs rather than an object, so repeated names and their
      // order survive.
      for (const auto& [name, value] : r.headers) headers.push_back(Json::array({name, value}));
      out.push_back({{"atMs", r.at_ms},
                     {"method", r.method},
                     {"path", r.path},
                     {"query", r.query},
                     {"headers", headers},
                     {"body", r.body},
                     {"connection", r.connection}});
    }
    reply_json(res, 200, out);
  });

  router.control(api::Method::Get, "/dev/connections", [&state](Call&, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    // "connections": how many distinct connections carried the service calls since reset (the
    // /dev/ calls of a test don't count); "accepted": every connection accepted since reset.
    std::set<std::uint64_t> used;
    // The set keeps each connection number once: requests on connections 3, 3 and 5 give
    // "connections" 2 and "requests" 3.
    for (const auto& r : state.requests) used.insert(r.connection);
    reply_json(
        res, 200,
        Json{
            {"connections", used.size()}, {"requests", state.requests.size()}, {"accepted", state.connections.load()}});
  });

  router.control(api::Method::Post, "/dev/transcripts", [&state](Call& call, httplib::Response& res) {
    if (!call.body.is_object() || !call.body["texts"].is_array())
      return reply_error(res, 400, "texts must be an array.");
    std::lock_guard lock(state.mutex);
    // Entries that are not strings are skipped silently. "queued" counts the whole queue, so 2
    // already queued plus ["a", 3, "b"] replies 4.
    for (const auto& t : call.body["texts"])
      if (t.is_string()) state.transcripts.push_back(t.get<std::string>());
    reply_json(res, 200, Json{{"queued", state.transcripts.size()}});
  });

  router.control(api::Method::Post, "/dev/latest", [&state](Call& call, httplib::Response& res) {
    if (!call.body.is_object() || !call.body["version"].is_string())
      return reply_error(res, 400, "version must be a string.");
    std::lock_guard lock(state.mutex);
    // Each call replaces the previous version.
    state.latest_version = call.body["version"].get<std::string>();
    reply_json(res, 200, Json{{"ok", true}});
  });

  // The interval and lifetime handed out by the next link starts (until reset).
  router.control(api::Method::Post, "/dev/link-timing", [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    // Each member is optional, and a missing or non-integer one keeps the current value. An empty
    // body therefore just reads back the values in force.
    if (call.body.is_object() && call.body["interval"].is_number_integer())
      state.link_interval = call.body["interval"].get<std::int64_t>();
    if (call.body.is_object() && call.body["expiresIn"].is_number_integer())
      state.link_expires_in = call.body["expiresIn"].get<std::int64_t>();
    reply_json(res, 200, Json{{"interval", state.link_interval}, {"expiresIn", state.link_expires_in}});
  });
}

}  // namespace orvane::standin
