#include "router.h"

#include <regex>
#include <thread>

#include "core/ids.h"

namespace orvane::standin {

void reply_json(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void reply_error(httplib::Response& res, int status, std::string_view message) {
  reply_json(res, status, Json{{"error", message}});
}

namespace {

// httplib treats patterns as regexes, so "/api/v1.0" becomes "/api/v1\.0" and matches only itself.
std::string escape_regex(std::string_view path) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(std::string(path), special, R"(\$&)");
}

// A body of exactly n bytes that is still one JSON object with an "error" and a "text", so a
// client that read it whole would show it.
std::string sized_body(std::size_t n) {
  constexpr std::string_view kOpen = R"({"error":"This body is too long.","text":")";
  constexpr std::string_view kClose = R"("})";
  // The frame alone is 44 bytes, so a smaller size gets only spaces; n = 50 gives the frame with
  // six 'a's.
  if (n < kOpen.size() + kClose.size()) return std::string(n, ' ');
  std::string body(kOpen);
  body.append(n - kOpen.size() - kClose.size(), 'a');
  body.append(kClose);
  return body;
}

}  // namespace

void Router::add(api::Method method, const std::string& pattern, httplib::Server::Handler handler) {
  switch (method) {
    case api::Method::Get:
      server_.Get(pattern, std::move(handler));
      break;
    case api::Method::Post:
      server_.Post(pattern, std::move(handler));
      break;
    case api::Method::Put:
      server_.Put(pattern, std::move(handler));
      break;
    case api::Method::Delete:
      server_.Delete(pattern, std::move(handler));
      break;
  }
}

bool Router::intercept(const httplib::Request& req, httplib::Response& res) {
  LoggedRequest logged;
  logged.at_ms = now_ms();
  logged.method = req.method;
  logged.path = req.path;
  auto q = req.target.find('?');
  if (q != std::string::npos) logged.query = req.target.substr(q + 1);
  logged.body = req.body;
  {
    std::lock_guard lock(state_.mutex);
    // Headers reported by the front proxy for this port are used one per request, in arrival
    // order; without them the parsed headers are logged instead.
    auto it = state_.wire_headers.find(req.remote_port);
    if (it != state_.wire_headers.end() && !it->second.empty()) {
      logged.headers = std::move(it->second.front());
      it->second.pop_front();
    } else {
      for (const auto& [name, value] : req.headers) logged.headers.emplace_back(name, value);
    }
    auto conn = state_.port_connection.find(req.remote_port);
    if (conn != state_.port_connection.end()) logged.connection = conn->second;
    state_.requests.push_back(std::move(logged));
  }

  // Called after the lock is released, since take_fault locks the same non-recursive mutex itself.
  auto fault = state_.take_fault(req.method, req.path);
  if (!fault) return false;
  if (fault->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delay_ms));
  // The delay is applied first; a fault without a status then lets normal handling go on.
  if (!fault->status) return false;
  // A status of 0 marks this port in close_ports and answers 500.
  if (*fault->status == 0) {
    std::lock_guard lock(state_.mutex);
    state_.close_ports.insert(req.remote_port);
    res.status = 500;
    return true;
  }
  res.status = *fault->status;
  for (const auto& [name, value] : fault->headers) res.set_header(name, value);
  // A sized body takes precedence over body; the fault's headers are set whichever body is sent.
  if (fault->body_size) {
    res.set_content(sized_body(*fault->body_size), "application/json");
  } else if (fault->body && fault->body->is_string()) {
    res.set_content(fault->body->get<std::string>(), "text/plain");
  } else if (fault->body) {
    res.set_content(fault->body->dump(), "application/json");
  }
  return true;
}

void Router::endpoint(const api::Endpoint& endpoint, Handler handler) {
  add(endpoint.method, escape_regex(endpoint.path),
      [this, endpoint, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        // Faults apply before the token check, so a prepared reply is sent even for an unknown
        // token.
        if (intercept(req, res)) return;
        Call call{req, nullptr, std::nullopt};
        if (endpoint.token) {
          std::lock_guard lock(state_.mutex);
          call.email = state_.email_for_locked(req.get_header_value("Authorization"));
          if (!call.email) return reply_error(res, 401, "Unauthorized");
        }
        if (!req.body.empty()) {
          // An empty body leaves call.body null; invalid JSON is refused with 400.
          call.body = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
          if (call.body.is_discarded()) return reply_error(res, 400, "The request body is not valid JSON.");
        }
        handler(call, res);
      });
}

void Router::control(api::Method method, const std::string& path, Handler handler) {
  add(method, escape_regex(path), [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    Call call{req, nullptr, std::nullopt};
    if (!req.body.empty()) {
      call.body = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
      if (call.body.is_discarded()) return reply_error(res, 400, "The request body is not valid JSON.");
    }
    handler(call, res);
  });
}

void Router::finish() {
  for (auto method : {api::Method::Get, api::Method::Post, api::Method::Put, api::Method::Delete}) {
    // Added last so that the endpoints registered before it match first; a request that reaches it
    // is logged and checked for faults, then gets 404 with no body.
    add(method, "/api/.*", [this](const httplib::Request& req, httplib::Response& res) {
      if (intercept(req, res)) return;
      res.status = 404;
    });
  }
}

}  // namespace orvane::standin
