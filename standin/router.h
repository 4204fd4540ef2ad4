#pragma once
// Registers the stand-in's routes on the HTTP server. Every service call is logged for
// GET /dev/requests, checked against the prepared faults, and (for token endpoints) refused with
// 401 {"error": "Unauthorized"} unless its bearer token is known.
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

#include "api/endpoints.h"
#include "core/json.h"
#include "state.h"

namespace orvane::standin {

struct Call {
  const httplib::Request& request;
  Json body;                         // the parsed JSON body (null without one)
  std::optional<std::string> email;  // the account of a token endpoint
};

void reply_json(httplib::Response& res, int status, const Json& body);
void reply_error(httplib::Response& res, int status, std::string_view message);

class Router {
 public:
  using Handler = std::function<void(Call&, httplib::Response&)>;

  Router(httplib::Server& server, State& state) : server_(server), state_(state) {}

  // A service endpoint from the shared table.
  void endpoint(const api::Endpoint& endpoint, Handler handler);
  // A control or page route: not logged, no faults.
  void control(api::Method method, const std::string& path, Handler handler);
  // Unknown service paths: logged, faults apply, then 404 with an empty body.
  void finish();

  State& state() { return state_; }

 private:
  void add(api::Method method, const std::string& pattern, httplib::Server::Handler handler);
  // Logs the request and applies a matching fault; true when the fault produced the reply.
  bool intercept(const httplib::Request& req, httplib::Response& res);
  httplib::Server& server_;
  State& state_;
};

void register_dev_routes(Router& router);
void register_account_routes(Router& router);
void register_live_routes(Router& router);
void register_practice_routes(Router& router);
void register_profile_routes(Router& router);
void register_career_routes(Router& router);
void register_update_routes(Router& router);

}  // namespace orvane::standin
