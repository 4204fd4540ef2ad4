#pragma once
// The HTTP agent behind every service call: libcurl with reused connections, safe for any number of
// threads at once, and able to abandon every call in flight when the app closes.
//
// Settings: 60 s for a whole call, no redirects, error statuses handed back as replies, no
// "Expect:" header, request headers in a fixed order. Everything else (TLS, proxy from the
// environment, encodings, user agent) is libcurl's default.
//
// Connection reuse: libcurl's caches (connections, DNS, TLS sessions) must never be used by two
// transfers at once, so the agent keeps a pool of handles per origin instead of one shared cache.
// A call takes an idle handle of its origin (the most recently used one, which keeps sequential
// calls on one connection) or makes a new one, performs without any lock held, and gives the
// handle back. Idle handles are kept at most 4 per origin and 10 in all (the oldest go first), and
// never longer than 90 s idle; each holds at most one open connection. Old handles are let go
// when a call takes or returns one, so an unused connection can stay open past 90 s until the next
// call, but is never reused after that.
//
// Each handle pairs the easy handle with a multi handle of its own (where libcurl keeps its
// connection cache). The transfer waits in curl_multi_poll, which abandon_calls() can wake at once
// with curl_multi_wakeup; a blocking curl_easy_perform would only look at a cancel flag through
// its progress callback, about once a second. One multi handle serving every call on a thread of
// its own was the alternative: it shares one cache safely but cannot keep idle connections per
// host, and every call would hop threads.
//
// Threads: perform() from any thread; the pool's mutex is held only to take, return or wake
// handles, never during a transfer.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvane::api {

class CallGroup;

inline constexpr std::size_t kMaxTextBody = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxDownloadBody = 25 * 1024 * 1024;

struct HttpRequest {
  std::string method;  // "GET", "POST", "PUT", "DELETE"
  std::string url;
  std::optional<std::string> body;   // sent with "Content-Type: application/json"
  std::optional<std::string> token;  // sent as "Authorization: Bearer {token}"
  // How many body bytes to accept for a 2xx reply and for any other status.
  std::size_t success_body_limit = kMaxTextBody;
  std::size_t other_body_limit = kMaxTextBody;
  // When set, abandoning the group ends this call too; it must outlive the call.
  CallGroup* group = nullptr;
};

struct HttpReply {
  long status = 0;
  std::string body;
  // Empty when the whole body was read within its limit; otherwise why reading stopped. The body
  // is then whatever arrived before.
  std::string body_error;
};

// Why no reply was obtained: the client's error text, or the call was abandoned (at exit, or by
// its call group).
struct HttpFailure {
  std::string message;
  bool abandoned = false;
};

struct PoolLimits {
  std::size_t idle_per_origin = 4;
  std::size_t idle_total = 10;
  std::chrono::milliseconds longest_idle = std::chrono::seconds(90);
};

class HttpAgent {
 public:
  explicit HttpAgent(PoolLimits limits = {});
  ~HttpAgent();
  HttpAgent(const HttpAgent&) = delete;
  HttpAgent& operator=(const HttpAgent&) = delete;

  // The process's agent: created on first use and never destroyed, so a thread still finishing a
  // call at exit never meets a destroyed agent.
  static HttpAgent& shared();

  // A reply, or why none was obtained. Never throws. A call of an abandoned group fails at once.
  std::expected<HttpReply, HttpFailure> perform(const HttpRequest& request);

  // For exit: every call in flight ends at once as abandoned, and so does every later call.
  void abandon_calls();

 private:
  struct Handle;
  struct HandleDeleter {
    void operator()(Handle* handle) const;
  };
  using HandlePtr = std::unique_ptr<Handle, HandleDeleter>;

  HandlePtr take(const std::string& origin);
  void give_back(HandlePtr handle, bool reusable);
  // Moves the handles beyond the limits or idle too long into `doomed` (closed after unlocking).
  void trim_locked(std::vector<HandlePtr>& doomed);

  const PoolLimits limits_;
  std::atomic<bool> abandoned_ = false;
  std::mutex mutex_;
  std::list<HandlePtr> idle_;  // most recently returned first
  std::vector<Handle*> busy_;  // performing now; woken by abandon_calls()
};

}  // namespace orvane::api
