/*
 * Checks and carries out the window-shell requests pages send. For the two dialog operations the
 * argument object becomes a FileDialogRequest, and the dialog facility's answer becomes the reply.
 * minimize, toggle_maximize and close go straight to the window shell. Every bad argument or shell
 * failure is turned into the reply's error sentence, and each branch calls reply once and then
 * returns.
 */
#include "hosts/shell/shell_requests.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace orvane::hosts {
namespace {

// Extensions become glob patterns in the desktop dialog: only plain names are taken.
bool plain_extension(const std::string& ext) {
  // The alphanumeric test with a 16-character cap keeps glob characters such as "*" or "." out of
  // the pattern. "pdf" passes, while ".pdf", "p*" and "" fail.
  return !ext.empty() && ext.size() <= 16 &&
         std::all_of(ext.begin(), ext.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::expected<std::vector<platform::FileFilter>, std::string> filters_from(const Json& args) {
  std::vector<platform::FileFilter> filters;
  // A missing or null "filters" gives an empty list, meaning no filter. Any other non-list fails,
  // and one bad filter or extension rejects the whole request.
  if (!args.contains("filters") || args["filters"].is_null()) return filters;
  if (!args["filters"].is_array()) return std::unexpected("The dialog's filters must be a list.");
  for (const Json& f : args["filters"]) {
    if (!f.is_object() || !f.value("name", Json()).is_string() || !f.value("extensions", Json()).is_array())
      return std::unexpected("Each dialog filter needs a name and a list of extensions.");
    platform::FileFilter filter{f["name"].get<std::string>(), {}};
    for (const Json& ext : f["extensions"]) {
      if (!ext.is_string() || !plain_extension(ext.get<std::string>()))
        return std::unexpected("A dialog filter extension must be letters and digits only, without the dot.");
      filter.extensions.push_back(ext.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// The dialog a request asks for, or a sentence saying what is wrong with its arguments.
std::expected<platform::FileDialogRequest, std::string> dialog_request_from(std::string_view op, const Json& args) {
  if (!args.is_object()) return std::unexpected("The dialog's options must be an object.");
  platform::FileDialogRequest request;
  // Any op other than "save_file_dialog" gets Open; the caller only passes the two dialog names
  // here.
  request.kind =
      op == "save_file_dialog" ? platform::FileDialogRequest::Kind::Save : platform::FileDialogRequest::Kind::Open;
  auto filters = filters_from(args);
  if (!filters) return std::unexpected(filters.error());
  request.filters = std::move(*filters);
  if (request.kind == platform::FileDialogRequest::Kind::Save) {
    // A missing defaultName gives an empty proposed name. Only save requests read it, so an open
    // request's defaultName is ignored.
    Json name = args.value("defaultName", Json(""));
    if (!name.is_string()) return std::unexpected("The proposed file name must be text.");
    request.default_name = name.get<std::string>();
    // A proposed name, not a place: the user picks the folder.
    if (request.default_name.find('/') != std::string::npos)
      return std::unexpected("The proposed file name must not contain a folder.");
  }
  return request;
}

}  // namespace

void handle_shell_request(const ShellPieces& pieces, std::string_view window, std::string_view op, const Json& args,
                          std::function<void(commands::Reply)> reply) {
  // Maps a shell Status to a reply: null on success, the error's message otherwise.
  auto status_reply = [](const Status& s) -> commands::Reply {
    if (!s) return std::unexpected(s.error().message());
    return Json(nullptr);
  };

  if (op == "open_file_dialog" || op == "save_file_dialog") {
    auto request = dialog_request_from(op, args);
    if (!request) {
      reply(std::unexpected(request.error()));
      return;
    }
    // The reply is moved into the callback, so it runs on whatever thread the dialog facility
    // answers on. A cancel (nullopt) replies null rather than an error.
    pieces.dialogs.ask(window, *request, [reply = std::move(reply)](std::optional<std::string> path) {
      reply(path ? Json(*path) : Json(nullptr));
    });
    return;
  }
  if (op == "minimize") {
    reply(status_reply(pieces.windows.minimize(window)));
    return;
  }
  if (op == "toggle_maximize") {
    // The state is read first so the reply can report the state afterwards. If the window is
    // maximised it is unmaximised and the reply is false; otherwise it is maximised and the reply
    // is true.
    auto maximized = pieces.windows.is_maximized(window);
    if (!maximized) {
      reply(std::unexpected(maximized.error().message()));
      return;
    }
    auto changed = *maximized ? pieces.windows.unmaximize(window) : pieces.windows.maximize(window);
    if (!changed) {
      reply(std::unexpected(changed.error().message()));
      return;
    }
    reply(Json(!*maximized));
    return;
  }
  if (op == "close") {
    // close checks existence itself because pieces.close returns nothing and cannot report an
    // unknown label.
    if (!pieces.windows.exists(window)) {
      reply(std::unexpected(Error::window_not_found(std::string(window)).message()));
      return;
    }
    pieces.close(window);
    reply(Json(nullptr));
    return;
  }
  // Any other op fails with its name quoted in the sentence.
  reply(std::unexpected(fmt::format("The window shell has no function \"{}\".", op)));
}

}  // namespace orvane::hosts
