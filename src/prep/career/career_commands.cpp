/*
 * Registers the career commands on the dispatcher, all of them on the pool. Each handler reads its
 * arguments from the call and hands them to the career store, proxy or file-saving function. It
 * then turns that function's result into a reply with to_reply.
 */
#include "prep/career/career_commands.h"

#include "commands/reply.h"
#include "core/files.h"
#include "prep/career/career_proxy.h"
#include "prep/career/saved_file.h"

namespace orvane::prep {
namespace {

using commands::ArgType;
using commands::Call;
using commands::RunsOn;

}  // namespace

void register_career_commands(commands::Dispatcher& dispatcher, CareerDeps deps) {
  // Each handler captures its own copy of deps, so the parameter may go once this returns; the
  // database, settings and account it refers to must not.
  dispatcher.add({"get_career_store", {{"key", ArgType::String}}, RunsOn::Pool, [deps](const Call& call) {
                    return commands::to_reply(get_career_store(deps, call.string("key")));
                  }});
  dispatcher.add({"save_career_store",
                  {{"key", ArgType::String}, {"value", ArgType::Json}},
                  RunsOn::Pool,
                  [deps](const Call& call) {
                    return commands::to_reply(save_career_store(deps, call.string("key"), call.args.at("value")));
                  }});

  // Registers one proxy command. Capturing dispatcher by reference holds only because this lambda
  // is called just below, while this function runs.
  auto forward = [&dispatcher, deps](const char* name, api::Method method, bool with_body) {
    std::vector<commands::Arg> args{{"path", ArgType::String}};
    if (with_body) args.push_back({"body", ArgType::Json});
    dispatcher.add({name, std::move(args), RunsOn::Pool, [deps, method, with_body](const Call& call) {
                      // Commands without a body pass JSON null; forward_career_request does not
                      // send it for GET and DELETE.
                      Json body = with_body ? call.args.at("body") : Json(nullptr);
                      return commands::to_reply(forward_career_request(deps, method, call.string("path"), body));
                    }});
  };
  forward("career_api_get", api::Method::Get, false);
  forward("career_api_post", api::Method::Post, true);
  forward("career_api_put", api::Method::Put, true);
  forward("career_api_delete", api::Method::Delete, false);

  dispatcher.add({"career_api_download",
                  {{"path", ArgType::String}, {"body", ArgType::Json}, {"savePath", ArgType::String}},
                  RunsOn::Pool,
                  [deps](const Call& call) {
                    // savePath arrives as UTF-8 and becomes a filesystem path before the download
                    // writes there.
                    return commands::to_reply(download_career_file(deps, call.string("path"), call.args.at("body"),
                                                                   files::path_from_utf8(call.string("savePath"))));
                  }});

  // A text the page built (a report export), saved where the user's save dialog pointed.
  dispatcher.add(
      {"save_text_file", {{"path", ArgType::String}, {"text", ArgType::String}}, RunsOn::Pool, [](const Call& call) {
         return commands::to_reply(save_user_file(files::path_from_utf8(call.string("path")), call.string("text")));
       }});
}

}  // namespace orvane::prep
