#include "api/http_agent.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <list>
#include <memory>
#include <mutex>

namespace orvane::api {
namespace {

constexpr long kCallTimeoutMs = 60'000;
constexpr long kIdleSeconds = 90;
constexpr long kIdlePerHost = 4;
// Each host gets its own connection cache of kIdlePerHost; keeping at most two hosts' caches keeps
// the whole agent within 10 idle connections.
constexpr std::size_t kHostsKept = 2;

// One libcurl share (connections, TLS sessions, DNS) with the locks libcurl asks for.
class Share {
 public:
  Share() : handle_(curl_share_init()) {
    curl_share_setopt(handle_, CURLSHOPT_LOCKFUNC, &Share::lock);
    curl_share_setopt(handle_, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
    curl_share_setopt(handle_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  ~Share() { curl_share_cleanup(handle_); }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  CURLSH* get() const { return handle_; }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Share*>(user)->mutexes_[index(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Share*>(user)->mutexes_[index(data)].unlock();
  }
  static std::size_t index(curl_lock_data data) {
    auto i = static_cast<std::size_t>(data);
    return i < CURL_LOCK_DATA_LAST ? i : 0;
  }
  CURLSH* handle_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

// Origin ("scheme://host:port") → its share, most recently used first.
class Agent {
 public:
  Agent() { curl_global_init(CURL_GLOBAL_DEFAULT); }

  // The share stays alive while a call holds it, even when a newer host pushes it out.
  std::shared_ptr<Share> share_for(const std::string& origin) {
    std::lock_guard lock(mutex_);
    for (auto it = shares_.begin(); it != shares_.end(); ++it) {
      if (it->first == origin) {
        shares_.splice(shares_.begin(), shares_, it);
        return shares_.front().second;
      }
    }
    shares_.emplace_front(origin, std::make_shared<Share>());
    while (shares_.size() > kHostsKept) shares_.pop_back();
    return shares_.front().second;
  }

 private:
  std::mutex mutex_;
  std::list<std::pair<std::string, std::shared_ptr<Share>>> shares_;
};

Agent& agent() {
  static Agent instance;
  return instance;
}

std::string origin_of(const std::string& url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return url;
  auto host_end = url.find_first_of("/?#", scheme_end + 3);
  return url.substr(0, host_end);
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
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
    sink->limit = (status >= 200 && status < 300) ? sink->request->success_body_limit
                                                   : sink->request->other_body_limit;
    sink->limit_known = true;
  }
  if (sink->body.size() + n > sink->limit) {
    sink->over_limit = true;
    return 0;  // stops the transfer; the connection is not reused
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

std::expected<HttpReply, std::string> perform(const HttpRequest& request) {
  auto share = agent().share_for(origin_of(request.url));
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return std::unexpected(std::string("could not create an HTTP handle"));
  CURL* h = easy.get();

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

  curl_easy_setopt(h, CURLOPT_SHARE, share->get());
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, kCallTimeoutMs);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(h, CURLOPT_MAXCONNECTS, kIdlePerHost);
  curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, kIdleSeconds);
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

  CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

  auto client_error = [&] {
    return error_buffer[0] != '\0' ? std::string(error_buffer.data()) : std::string(curl_easy_strerror(code));
  };

  // A final status line means a reply was obtained, even if its body broke off afterwards.
  if (status < 200) return std::unexpected(client_error());

  HttpReply reply;
  reply.status = status;
  reply.body = std::move(sink.body);
  if (sink.over_limit) {
    reply.body_error = fmt::format("the reply is longer than {} bytes", sink.limit);
  } else if (code != CURLE_OK) {
    reply.body_error = client_error();
  }
  return reply;
}

}  // namespace orvane::api
