// Career: the per-account key/value context store, and support (help articles and questions).
#include <fmt/format.h>

#include "router.h"

namespace orvane::standin {

void register_career_routes(Router& router) {
  State& state = router.state();

  router.endpoint(api::endpoints::kCareerContextGet, [&state](Call& call, httplib::Response& res) {
    if (!call.request.has_param("key")) return reply_error(res, 400, "key is required.");
    std::string key = call.request.get_param_value("key");
    std::lock_guard lock(state.mutex);
    const auto& store = state.career_context[*call.email];
    auto it = store.find(key);
    reply_json(res, 200, Json{{"key", key}, {"data", it != store.end() ? it->second : Json(nullptr)}});
  });

  router.endpoint(api::endpoints::kCareerContextPost, [&state](Call& call, httplib::Response& res) {
    if (!call.body.is_object() || !call.body.contains("key") || !call.body["key"].is_string())
      return reply_error(res, 400, "key is required.");
    std::lock_guard lock(state.mutex);
    state.career_context[*call.email][call.body["key"].get<std::string>()] = call.body.value("data", Json(nullptr));
    reply_json(res, 200, Json{{"ok", true}});
  });

  router.endpoint(api::endpoints::kSupportGet, [](Call&, httplib::Response& res) {
    reply_json(
        res, 200,
        Json{{"articles",
              Json::array(
                  {{{"id", "connect-account"},
                    {"title", "Connecting your account"},
                    {"body", "Open the Account page and choose Continue with Google or sign in with email."}},
                   {{"id", "audio-setup"},
                    {"title", "Setting up audio"},
                    {"content", "Pick the speaker the interview plays through, then the microphone you speak into."}},
                   {{"id", "screen-share"},
                    {"title", "Staying private in screen shares"},
                    {"body", "Share a single window instead of the entire screen."}}})}});
  });

  router.endpoint(api::endpoints::kSupportPost, [](Call& call, httplib::Response& res) {
    std::string message =
        call.body.is_object() && call.body["message"].is_string() ? call.body["message"].get<std::string>() : "";
    if (message.empty()) return reply_error(res, 400, "message is required.");
    bool escalate = call.body.is_object() && call.body.value("escalate", false) == true;
    std::string reply =
        escalate ? fmt::format("Thanks, the Orvane team received your message: \"{}\".", message)
                 : fmt::format("Here is what usually helps with \"{}\": check the Support articles above.", message);
    reply_json(res, 200, Json{{"reply", reply}, {"escalated", escalate}});
  });
}

}  // namespace orvane::standin
