// Accounts: e-mail sign-in and creation, the device link, the account card and sign-out.
#include <fmt/format.h>

#include "core/ids.h"
#include "router.h"

namespace orvane::standin {
namespace {

// The account that approves links when the test does not name one (the browser sign-in).
constexpr std::string_view kLinkEmail = "link.user@example.com";
// kLinkName is the name given to the default link account. It is also the name /me reports for an
// email without an account record.
constexpr std::string_view kLinkName = "Link User";

// Returns an empty string for a body that isn't an object, a missing member or a non-string value.
// Callers therefore only test for emptiness.
std::string text_member(const Json& body, const char* name) {
  if (!body.is_object()) return {};
  auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "deviceCode" compares device codes; any other member compares user codes. This is a linear scan,
// and the first match wins.
Link* find_link(State& state, const std::string& member, const std::string& value) {
  for (auto& link : state.links)
    if ((member == "deviceCode" ? link.device_code : link.user_code) == value) return &link;
  return nullptr;
}

// A pending link expires lazily, only when this is called. For example, started_ms 1000 with
// expires_in 600 (seconds) expires at 601000 ms. Settled links keep their outcome.
void settle_expiry(Link& link) {
  if (link.outcome == LinkOutcome::Pending && now_ms() >= link.started_ms + link.expires_in * 1000)
    link.outcome = LinkOutcome::Expired;
}

}  // namespace

// state is taken by reference once. Every handler that touches accounts, sessions or links locks
// state.mutex first.
void register_account_routes(Router& router) {
  State& state = router.state();

  // The order of the checks decides the error a caller sees: required fields, then terms, then the
  // password rule, then an existing email with 409.
  router.endpoint(api::endpoints::kAuthRegister, [&state](Call& call, httplib::Response& res) {
    auto name = text_member(call.body, "name");
    auto email = text_member(call.body, "email");
    auto password = text_member(call.body, "password");
    if (name.empty() || email.empty() || password.empty())
      return reply_error(res, 400, "Name, email and password are required.");
    // Only the JSON boolean true is accepted. The string "true" or the number 1 is refused.
    if (!call.body.contains("acceptTerms") || call.body["acceptTerms"] != true)
      return reply_error(res, 400, "Accept the terms to create an account.");
    // For example, "abcdefg1" passes, "abcdefgh" has no digit, and "abc1" is too short.
    if (password.size() < 8 || password.find_first_of("0123456789") == std::string::npos)
      return reply_error(res, 400, "Use a password of at least 8 characters, with a number.");
    std::lock_guard lock(state.mutex);
    if (state.accounts.contains(email)) return reply_error(res, 409, "An account with this email already exists.");
    state.accounts[email] = Account{name, email, password};
    // The token is issued while state.mutex is still held. It carries the optional device name
    // from the body.
    reply_json(res, 200, Json{{"token", state.issue_token_locked(email, text_member(call.body, "deviceName"))}});
  });

  router.endpoint(api::endpoints::kAuthLogin, [&state](Call& call, httplib::Response& res) {
    auto email = text_member(call.body, "email");
    auto password = text_member(call.body, "password");
    std::lock_guard lock(state.mutex);
    auto it = state.accounts.find(email);
    // An unknown email and a wrong password get the same 401 reply.
    if (it == state.accounts.end() || it->second.password != password)
      return reply_error(res, 401, "Wrong email or password.");
    reply_json(res, 200, Json{{"token", state.issue_token_locked(email, text_member(call.body, "deviceName"))}});
  });

  router.endpoint(api::endpoints::kAuthLogout, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    auto header = call.request.get_header_value("Authorization");
    // The session key is the Authorization value with the "Bearer " prefix cut off. The reply is
    // ok whether or not a session was removed.
    state.sessions.erase(header.substr(std::string_view("Bearer ").size()));
    reply_json(res, 200, Json{{"ok", true}});
  });

  router.endpoint(api::endpoints::kMe, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    auto header = call.request.get_header_value("Authorization");
    // The device name comes from the session this token belongs to. The user name comes from the
    // account, or kLinkName when none matches the email.
    const Session& session = state.sessions.at(header.substr(std::string_view("Bearer ").size()));
    const auto account = state.accounts.find(*call.email);
    std::string name = account != state.accounts.end() ? account->second.name : std::string(kLinkName);
    reply_json(res, 200,
               Json{{"user", {{"name", name}, {"email", *call.email}}},
                    {"device", {{"name", session.device_name}}},
                    {"plan", "free"}});
  });

  router.endpoint(api::endpoints::kAuthStart, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    Link link;
    // The serial makes both codes unique. For example, serial 7 gives "device-code-7" and
    // "ORV-0007".
    auto serial = state.next_serial++;
    link.device_code = fmt::format("device-code-{}", serial);
    link.user_code = fmt::format("ORV-{:04}", serial);
    link.device_name = text_member(call.body, "deviceName");
    link.started_ms = now_ms();
    // The expiry is copied into the link when it starts. Changing state.link_expires_in later
    // doesn't affect links already issued.
    link.expires_in = state.link_expires_in;
    state.links.push_back(link);
    // "localhost" rather than 127.0.0.1: the app opens plain-HTTP sign-in links only on localhost.
    reply_json(
        res, 200,
        Json{{"deviceCode", link.device_code},
             {"userCode", link.user_code},
             {"verificationUrl", fmt::format("http://localhost:{}/device?code={}", state.public_port, link.user_code)},
             {"interval", state.link_interval},
             {"expiresIn", link.expires_in}});
  });

  router.endpoint(api::endpoints::kAuthPoll, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    // Polls look up by device code. The user code is what the settle routes use.
    Link* link = find_link(state, "deviceCode", text_member(call.body, "deviceCode"));
    if (!link) return reply_error(res, 404, "Unknown device code.");
    // Expiry is settled before the switch, so a pending link past its time answers 410 on this
    // poll and on every later one.
    settle_expiry(*link);
    switch (link->outcome) {
      case LinkOutcome::Pending:
        return reply_json(res, 200, Json{{"status", "pending"}});
      case LinkOutcome::Approved:
        return reply_json(res, 200, Json{{"status", "approved"}, {"token", link->token}});
      case LinkOutcome::Denied:
        return reply_json(res, 200, Json{{"status", "denied"}});
      case LinkOutcome::Expired:
        return reply_error(res, 410, "This sign-in link has expired.");
    }
  });

  // Settles a link as the website would: {"userCode", "outcome": "approve"|"deny"|"expire", "email"?}.
  auto settle = [&state](const std::string& user_code, const std::string& outcome, std::string email,
                         httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    Link* link = find_link(state, "userCode", user_code);
    if (!link) return reply_error(res, 404, "Unknown user code.");
    if (outcome == "approve") {
      // With no email given, approval signs in the default link account.
      if (email.empty()) email = kLinkEmail;
      if (!state.accounts.contains(email))
        state.accounts[email] = Account{email == kLinkEmail ? std::string(kLinkName) : email, email, new_id()};
      link->outcome = LinkOutcome::Approved;
      // The token is stored on the link and handed out at the next poll.
      link->token = state.issue_token_locked(email, link->device_name);
    } else if (outcome == "deny") {
      link->outcome = LinkOutcome::Denied;
    } else if (outcome == "expire") {
      link->outcome = LinkOutcome::Expired;
    } else {
      // An unknown outcome leaves the link unchanged.
      return reply_error(res, 400, "outcome must be approve, deny or expire.");
    }
    reply_json(res, 200, Json{{"ok", true}});
  };

  router.control(api::Method::Post, "/dev/link", [settle](Call& call, httplib::Response& res) {
    settle(text_member(call.body, "userCode"), text_member(call.body, "outcome"), text_member(call.body, "email"), res);
  });

  // The verification page a browser opens, for trying the link flow by hand.
  router.control(api::Method::Get, "/device", [](Call& call, httplib::Response& res) {
    auto code = call.request.get_param_value("code");
    // Only uppercase letters, digits and hyphens, the characters of issued user codes, are put
    // into the page. Any other code, or an empty one, gets a bodiless 404.
    bool safe = !code.empty() && code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") == std::string::npos;
    if (!safe) {
      res.status = 404;
      return;
    }
    res.set_content(fmt::format(R"(<!doctype html><title>Connect Orvane</title>
<h1>Connect Orvane</h1><p>Code <b>{0}</b></p>
<form method="post" action="/device/settle?code={0}&outcome=approve"><button>Approve</button></form>
<form method="post" action="/device/settle?code={0}&outcome=deny"><button>Deny</button></form>)",
                                code),
                    "text/html");
  });
  router.control(api::Method::Post, "/device/settle", [settle](Call& call, httplib::Response& res) {
    settle(call.request.get_param_value("code"), call.request.get_param_value("outcome"), {}, res);
    // settle leaves its own error reply in place. Only a 200 has its JSON body replaced by the
    // short page.
    if (res.status == 200) res.set_content("<!doctype html><p>Done. You can return to Orvane.</p>", "text/html");
  });
}

}  // namespace orvane::standin
