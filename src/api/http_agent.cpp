#include "api/http_agent.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

#include "api/call_group.h"

namespace orvane::api {
namespace {

constexpr long kCallTimeoutMs = 60'000;
// The longest wait in one poll; abandon_calls() and libcurl's own timers end it sooner.
constexpr int kPollMs = 1000;
constexpr const char* kAbandonedText = "the call was abandoned because the app is closing";

void init_libcurl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string origin_of(const std::string& url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return url;
  auto host_end = url.find_first_of("/?#", scheme_end + 3);
  return url.substr(0, host_end);
}

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Sink {
  CURL* easy = nullptr;
  const HttpRequest* request = nullptr;
  std::string body;
  std::size_t limit = 0;
  bool limit_known = false;
  bool over_limit = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  if (!sink->limit_known) {
    long status = 0;
    curl_easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &status);
    sink->limit = (status >= 200 && status < 300) ? sink->request->success_body_limit : sink->request->other_body_limit;
    sink->limit_known = true;
  }
  if (sink->body.size() + n > sink->limit) {
    sink->over_limit = true;
    return 0;  // stops the transfer; the connection is not reused
  }
  sink->body.append(data, n);
  return n;
}

// Runs the configured transfer in `multi`, where abandon_calls() and the call's group can wake its
// wait. libcurl's result, or none when the call was abandoned.
std::optional<CURLcode> transfer(CURLM* multi, CURL* easy, const std::atomic<bool>& abandoned, const CallGroup* group) {
  curl_multi_add_handle(multi, easy);
  std::optional<CURLcode> code;
  while (!abandoned && !(group && group->abandoned())) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
      if (message->msg == CURLMSG_DONE) code = message->data.result;
    if (code) break;
    if (running == 0) {
      code = CURLE_GOT_NOTHING;  // not expected: libcurl reports every finished transfer
      break;
    }
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  // Removing a transfer that has not finished closes its connection.
  curl_multi_remove_handle(multi, easy);
  return code;
}

}  // namespace

struct HttpAgent::Handle {
  std::string origin;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;  // holds the handle's connection cache between calls
  std::chrono::steady_clock::time_point idle_since;
};

void HttpAgent::HandleDeleter::operator()(Handle* handle) const {
  // The easy handle is never left inside its multi handle, so they part in either order.
  if (handle->multi) curl_multi_cleanup(handle->multi);
  if (handle->easy) curl_easy_cleanup(handle->easy);
  delete handle;
}

HttpAgent::HttpAgent(PoolLimits limits) : limits_(limits) { init_libcurl_once(); }

HttpAgent::~HttpAgent() = default;

HttpAgent& HttpAgent::shared() {
  static HttpAgent* agent = new HttpAgent();
  return *agent;
}

void HttpAgent::trim_locked(std::vector<HandlePtr>& doomed) {
  auto now = std::chrono::steady_clock::now();
  std::map<std::string, std::size_t, std::less<>> per_origin;
  std::size_t total = 0;
  for (auto it = idle_.begin(); it != idle_.end();) {
    Handle& handle = **it;
    std::size_t& of_origin = per_origin[handle.origin];
    bool keep = now - handle.idle_since <= limits_.longest_idle && of_origin < limits_.idle_per_origin &&
                total < limits_.idle_total;
    if (keep) {
      ++of_origin;
      ++total;
      ++it;
    } else {
      doomed.push_back(std::move(*it));
      it = idle_.erase(it);
    }
  }
}

HttpAgent::HandlePtr HttpAgent::take(const std::string& origin) {
  std::vector<HandlePtr> doomed;  // closed after the lock is released
  HandlePtr handle;
  {
    std::lock_guard lock(mutex_);
    trim_locked(doomed);
    auto it = std::find_if(idle_.begin(), idle_.end(), [&](const HandlePtr& h) { return h->origin == origin; });
    if (it != idle_.end()) {
      handle = std::move(*it);
      idle_.erase(it);
      busy_.push_back(handle.get());
      return handle;
    }
  }
  handle.reset(new Handle{origin, curl_easy_init(), curl_multi_init(), {}});
  if (!handle->easy || !handle->multi) return nullptr;
  curl_multi_setopt(handle->multi, CURLMOPT_MAXCONNECTS, 1L);
  std::lock_guard lock(mutex_);
  busy_.push_back(handle.get());
  return handle;
}

void HttpAgent::give_back(HandlePtr handle, bool reusable) {
  std::vector<HandlePtr> doomed;  // closed after the lock is released
  std::lock_guard lock(mutex_);
  std::erase(busy_, handle.get());
  if (reusable && !abandoned_) {
    handle->idle_since = std::chrono::steady_clock::now();
    idle_.push_front(std::move(handle));
  } else {
    doomed.push_back(std::move(handle));
  }
  trim_locked(doomed);
}

void HttpAgent::abandon_calls() {
  abandoned_ = true;
  std::list<HandlePtr> idle;
  std::lock_guard lock(mutex_);
  for (Handle* handle : busy_) curl_multi_wakeup(handle->multi);
  idle.swap(idle_);
}

std::expected<HttpReply, HttpFailure> HttpAgent::perform(const HttpRequest& request) {
  if (abandoned_ || (request.group && request.group->abandoned()))
    return std::unexpected(HttpFailure{kAbandonedText, true});
  HandlePtr handle = take(origin_of(request.url));
  if (!handle) return std::unexpected(HttpFailure{"could not create an HTTP handle"});
  CURL* h = handle->easy;

  // The group wakes this call's poll when it is abandoned; a group abandoned before this point
  // leaves no ticket, and the transfer loop then ends at its first check.
  std::optional<CallGroup::Ticket> ticket;
  if (request.group) ticket = request.group->watch([multi = handle->multi] { curl_multi_wakeup(multi); });

  std::array<char, CURL_ERROR_SIZE> error_buffer{};
  Sink sink;
  sink.easy = h;
  sink.request = &request;

  // Headers in a fixed order; "Expect:" only removes libcurl's own 100-continue header, which
  // would otherwise add a header (and a round trip) on larger bodies.
  curl_slist* raw_headers = nullptr;
  if (request.body) raw_headers = curl_slist_append(raw_headers, "Content-Type: application/json");
  std::string auth_line;
  if (request.token) {
    auth_line = "Authorization: Bearer " + *request.token;
    raw_headers = curl_slist_append(raw_headers, auth_line.c_str());
  }
  raw_headers = curl_slist_append(raw_headers, "Expect:");
  std::unique_ptr<curl_slist, SlistDeleter> headers(raw_headers);

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, kCallTimeoutMs);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(h, CURLOPT_MAXAGE_CONN,
                   static_cast<long>(std::chrono::ceil<std::chrono::seconds>(limits_.longest_idle).count()));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer.data());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  if (request.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
  }

  auto code = transfer(handle->multi, h, abandoned_, request.group);
  // Before the handle goes back: the group must never wake a handle another call has taken.
  if (ticket) request.group->unwatch(*ticket);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The options point into this call's buffers; the cached connection stays.
  curl_easy_reset(h);
  give_back(std::move(handle), code == CURLE_OK);
  if (!code) return std::unexpected(HttpFailure{kAbandonedText, true});

  std::string client_error =
      error_buffer[0] != '\0' ? std::string(error_buffer.data()) : std::string(curl_easy_strerror(*code));
  // A final status line means a reply was obtained, even if its body broke off afterwards.
  if (status < 200) return std::unexpected(HttpFailure{client_error});

  HttpReply reply;
  reply.status = status;
  reply.body = std::move(sink.body);
  if (sink.over_limit) {
    reply.body_error = fmt::format("the reply is longer than {} bytes", sink.limit);
  } else if (code != CURLE_OK) {
    reply.body_error = client_error;
  }
  return reply;
}

}  // namespace orvane::api
