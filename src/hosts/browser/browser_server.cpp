/*
 * Runs the browser host's loopback HTTP server: a pre-routing check refuses requests with a wrong
 * Host header or, under /ipc/, a wrong token, and the routes then dispatch commands and shell
 * operations, stream backend events, queue dialog answers for tests and serve bundled assets.
 * Backend events reach pages through events_, which the constructor feeds from a backend listener
 * and each /ipc/events connection drains. The command and shell routes block their worker thread
 * on a promise until the dispatcher or shell handler replies. bind() must succeed before serve(),
 * since the Host check compares against the port it records.
 */
#include "hosts/browser/browser_server.h"

#include <httplib.h>

#include <future>

#include "app/window_wiring.h"
#include "windows/window_commands.h"
#include "hosts/assets/assets.h"
#include "hosts/shell/shell_requests.h"
#include "platform/system_info.h"

namespace orvane::browser_host {
namespace {

// How long an event stream waits for a frame before writing a keep-alive comment instead.
constexpr auto kKeepAliveEvery = std::chrono::seconds(15);

// Every byte is compared whatever the position of the first mismatch, so the time taken does not
// depend on how much of the token matches; only a length difference returns early.
bool same_secret(const std::string& given, const std::string& expected) {
  if (given.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < given.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return diff == 0;
}

void reply_json(httplib::Response& res, const Json& body, int status = 200) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(json_text(body), "application/json");
}

// The page's reply envelope: {"ok": true, "value"} or {"ok": false, "error": "sentence"}.
void reply_envelope(httplib::Response& res, const commands::Reply& result) {
  if (result)
    reply_json(res, {{"ok", true}, {"value", *result}});
  else
    reply_json(res, {{"ok", false}, {"error", result.error()}});
}

}  // namespace

BrowserServer::BrowserServer(app::Backend& backend, LogicalWindows& windows, RecordingHotkeys& hotkeys,
                             std::string token)
    : backend_(backend),
      windows_(windows),
      hotkeys_(hotkeys),
      token_(std::move(token)),
      server_(std::make_unique<httplib::Server>()) {
  // One thread per open event stream plus the calls in flight.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Each backend event is formatted once and queued for every open stream, whatever window the
  // stream subscribed with.
  backend_.events().add_listener(
      [this](const std::string& name, const Json& payload) { events_.publish(name, payload); });
  install_routes();
}

BrowserServer::~BrowserServer() { stop(); }

// With port 0 the OS picks a free port, which bind_to_any_port returns (or -1); with a fixed port
// such as 5173 the result is 5173 or -1. Until a bind succeeds port_ is -1, so the Host check
// refuses every request.
int BrowserServer::bind(int port) {
  port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  return port_;
}

void BrowserServer::serve() { server_->listen_after_bind(); }

// Closing the subscribers first wakes each stream handler waiting in next(), which then ends its
// response with sink.done().
void BrowserServer::stop() {
  events_.close_all();
  server_->stop();
}

void BrowserServer::install_routes() {
  using httplib::Request;
  using httplib::Response;
  using httplib::Server;

  server_->set_pre_routing_handler([this](const Request& req, Response& res) {
    auto host = req.get_header_value("Host");
    bool host_ok = host == "127.0.0.1:" + std::to_string(port_) || host == "localhost:" + std::to_string(port_);
    bool needs_token = req.path.starts_with("/ipc/");
    std::string token =
        req.has_header("X-Orvane-Token") ? req.get_header_value("X-Orvane-Token") : req.get_param_value("token");
    if (!host_ok || (needs_token && !same_secret(token, token_))) {
      res.status = 403;
      res.set_content("Forbidden", "text/plain");
      return Server::HandlerResponse::Handled;
    }
    return Server::HandlerResponse::Unhandled;
  });

  server_->Post("/ipc/invoke", [this](const Request& req, Response& res) {
    // With exceptions disabled, malformed JSON yields a discarded value instead of throwing, and
    // the check below turns it into a 400.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
      reply_json(res, {{"ok", false}, {"error", "The request must be a JSON object with a command name."}}, 400);
      return;
    }
    std::string window = body.value("window", "main");
    // Any other label falls back to "main", so "settings" is dispatched as "main".
    if (window != "main" && window != "copilot") window = "main";
    Json args = body.contains("args") ? body["args"] : Json::object();

    // The promise is captured by reference; it stays alive because get() below waits for set_value
    // before this frame returns.
    std::promise<commands::Reply> promise;
    auto reply = promise.get_future();
    backend_.dispatcher().dispatch(window, body["cmd"].get<std::string>(), std::move(args),
                                   [&promise](commands::Reply r) { promise.set_value(std::move(r)); });
    reply_envelope(res, reply.get());
  });

  server_->Get("/ipc/events", [this](const Request& req, Response& res) {
    // The subscription lives until the provider's release callback unsubscribes it when the
    // connection ends.
    auto subscriber = events_.subscribe(req.get_param_value("window"));
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream",
        [subscriber](std::size_t, httplib::DataSink& sink) {
          // Each provider call writes at most one thing: a queued frame, a keep-alive comment
          // after 15 s without events, or the end of the stream once close_all has marked it
          // closed.
          auto frame = EventStream::next(*subscriber, kKeepAliveEvery);
          if (frame) return sink.write(frame->data(), frame->size());
          if (subscriber->closed) {
            sink.done();
            return true;
          }
          static constexpr std::string_view kComment = ": keep-alive\n\n";
          return sink.write(kComment.data(), kComment.size());
        },
        [this, subscriber](bool) { events_.unsubscribe(subscriber); });
  });

  server_->Post("/ipc/shell", [this](const Request& req, Response& res) {
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.value("op", Json()).is_string()) {
      reply_json(res, {{"ok", false}, {"error", "The request must be a JSON object with an operation name."}}, 400);
      return;
    }
    std::string window = body.value("window", "main");
    if (window != "main" && window != "copilot") window = "main";
    Json args = body.contains("args") ? body["args"] : Json::object();
    // A window closed from its page takes the path of its close button, on the main thread.
    auto pieces = app::window_pieces(backend_.state());
    // The close callback copies the label into an owned string before posting, since the task runs
    // later on the main thread.
    hosts::ShellPieces shell{windows_, dialogs_, [pieces](std::string_view label) {
                               std::string owned(label);
                               pieces.main_thread->post([pieces, owned] { app::on_close_requested(pieces, owned); });
                             }};
    std::promise<commands::Reply> promise;
    auto reply = promise.get_future();
    hosts::handle_shell_request(shell, window, body["op"].get<std::string>(), args,
                                [&promise](commands::Reply r) { promise.set_value(std::move(r)); });
    reply_envelope(res, reply.get());
  });

  // Answers for the next dialogs, in order: each path answers one dialog, null (or an empty list)
  // answers one as cancelled.
  server_->Post("/ipc/dialog", [this](const Request& req, Response& res) {
    // A discarded parse needs no separate check here: is_object() is false for it.
    Json body = Json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.value("paths", Json()).is_array()) {
      reply_json(res, {{"ok", false}, {"error", "The request must be a JSON object with a list of paths."}}, 400);
      return;
    }
    std::vector<std::optional<std::string>> answers;
    for (const Json& p : body["paths"]) {
      if (p.is_null()) {
        answers.emplace_back();
      } else if (p.is_string() && p.get<std::string>().starts_with('/')) {
        answers.emplace_back(p.get<std::string>());
      } else {
        reply_json(res, {{"ok", false}, {"error", "Each path must be absolute, or null for a cancelled dialog."}}, 400);
        return;
      }
    }
    // An empty list still queues one cancelled answer, so {"paths": []} answers the next dialog as
    // cancelled.
    if (answers.empty()) answers.emplace_back();
    dialogs_.queue(std::move(answers));
    reply_json(res, {{"ok", true}});
  });

  server_->Get("/ipc/dialog", [this](const Request&, Response& res) { reply_json(res, dialogs_.to_json()); });

  server_->Get("/ipc/windows", [this](const Request&, Response& res) { reply_json(res, windows_.to_json()); });

  server_->Get("/ipc/platform", [](const Request&, Response& res) {
    reply_json(res, {{"platform", platform::os_family()}});
  });

  server_->Post("/ipc/shortcut", [this](const Request& req, Response& res) {
    Json body = Json::parse(req.body, nullptr, false);
    // A missing or non-string combination, or one that parse_key_combination rejects, gives 400.
    auto parsed = body.is_object() && body.value("combination", Json()).is_string()
                      ? platform::parse_key_combination(body["combination"].get<std::string>())
                      : std::nullopt;
    if (!parsed) {
      reply_json(res, {{"ok", false}, {"error", "The combination is not a valid key combination."}}, 400);
      return;
    }
    // A missing state counts as "pressed"; the reply reports what deliver() returned.
    std::string state = body.value("state", "pressed");
    reply_json(res, {{"ok", true}, {"delivered", hotkeys_.deliver(*parsed, state)}});
  });

  // Registered last so the /ipc/ GET routes above match first. Leading slashes are stripped, so
  // "//assets/x.js" becomes "assets/x.js" and "/" becomes "index.html"; nothing else is
  // normalised, so "./index.html" gives 404.
  server_->Get(".*", [](const Request& req, Response& res) {
    std::string_view path = req.path;
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) path = "index.html";
    const assets::Asset* asset = assets::find(path);
    if (!asset) {
      res.status = 404;
      res.set_content("Not found", "text/plain");
      return;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::string(asset->body), std::string(asset->mime));
  });
}

}  // namespace orvane::browser_host
