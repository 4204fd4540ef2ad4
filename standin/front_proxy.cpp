/*
 * Loopback relay that sits in front of the HTTP server. run accepts connections and gives each one
 * a detached thread running relay, which opens its own back-end connection and copies bytes both
 * ways with poll. The back-end socket's local port is the key under which the shared State maps
 * hold this connection: its sequence number, the header lists that RequestHeads parses from the
 * client stream, and any pending request to drop the reply. All of those entries are written and
 * removed under State's mutex, and they are erased when the relay ends.
 */
#include "front_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "core/numbers.h"
#include "text_helpers.h"

namespace orvane::standin {
namespace {

// Only spaces and tabs are trimmed. "  gzip \t" becomes "gzip", and an all-blank input gives an
// empty string.
std::string trim_spaces(std::string_view s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// Follows the request stream of one connection: heads are recorded, bodies skipped by length.
class RequestHeads {
 public:
  template <class OnHead>
  void feed(const char* data, std::size_t n, OnHead&& on_head) {
    // Once the stream is lost, all later bytes are ignored for the rest of the connection.
    if (lost_) return;
    buffer_.append(data, n);
    for (;;) {
      if (body_left_ > 0) {
        // This skips the body left over from the previous head. With body_left_ 100 and 60 bytes
        // buffered, 60 are dropped, 40 remain, and the loop waits for more input.
        std::size_t k = std::min(body_left_, buffer_.size());
        buffer_.erase(0, k);
        body_left_ -= k;
        if (body_left_ > 0) return;
      }
      auto end = buffer_.find("\r\n\r\n");
      if (end == std::string::npos) {
        if (buffer_.size() > (1 << 20)) lost_ = true;  // not a request head we can follow
        return;
      }
      HeaderList headers;
      std::string_view head(buffer_.data(), end);
      // Parsing starts after the first CRLF, so the request line itself is never taken as a
      // header.
      std::size_t line_start = head.find("\r\n");
      while (line_start != std::string_view::npos) {
        line_start += 2;
        auto line_end = head.find("\r\n", line_start);
        auto line = head.substr(line_start,
                                line_end == std::string_view::npos ? std::string_view::npos : line_end - line_start);
        auto colon = line.find(':');
        // Lines without a colon are dropped.
        if (colon != std::string_view::npos)
          headers.emplace_back(std::string(line.substr(0, colon)), trim_spaces(line.substr(colon + 1)));
        line_start = line_end;
      }
      buffer_.erase(0, end + 4);
      for (auto& [name, value] : headers) {
        auto key = lower(name);
        // A Content-Length that does not parse counts as no body.
        if (key == "content-length") body_left_ = parse_number<std::size_t>(value).value_or(0);
        if (key == "transfer-encoding") lost_ = true;  // chunked bodies are not followed
      }
      // The head is still reported when Transfer-Encoding marked the stream lost; only the heads
      // after it are not.
      on_head(std::move(headers));
      if (lost_) return;
    }
  }

 private:
  std::string buffer_;
  std::size_t body_left_ = 0;
  bool lost_ = false;
};

// Loops over partial sends. MSG_NOSIGNAL makes a closed peer return an error instead of raising
// SIGPIPE. A send of 0 or an error gives false.
bool write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

int local_port(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof(addr);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  return ntohs(addr.sin_port);
}

}  // namespace

// SO_REUSEADDR lets a restarted process bind the same port again. Port 0 lets the kernel choose,
// and local_port reads back the chosen one.
int FrontProxy::bind(int port) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return -1;
  int yes = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return -1;
  if (::listen(listen_fd_, 128) != 0) return -1;
  return local_port(listen_fd_);
}

void FrontProxy::run() {
  for (;;) {
    int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      // Any other accept error ends run, which returns control to main.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // The connection is counted even if the back-end connect then fails.
    state_.connections++;
    std::thread([this, client] { relay(client); }).detach();
  }
}

void FrontProxy::relay(int client) {
  int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(backend_port_));
  if (backend < 0 || ::connect(backend, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    if (backend >= 0) ::close(backend);
    ::close(client);
    return;
  }
  int yes = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  setsockopt(backend, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  // Back-end connections come from one process on loopback, so their local ports are unique while
  // open, which makes the port usable as a key.
  const int port = local_port(backend);
  {
    std::lock_guard lock(state_.mutex);
    state_.port_connection[port] = state_.next_connection++;
  }

  RequestHeads heads;
  std::vector<char> buffer(256 * 1024);
  pollfd fds[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
  for (bool open = true; open;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      // The head is stored before the bytes are forwarded, so it is already in wire_headers when
      // the server receives the request.
      heads.feed(buffer.data(), static_cast<std::size_t>(n), [&](HeaderList headers) {
        std::lock_guard lock(state_.mutex);
        state_.wire_headers[port].push_back(std::move(headers));
      });
      if (!write_all(backend, buffer.data(), static_cast<std::size_t>(n))) break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::recv(backend, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      {
        std::lock_guard lock(state_.mutex);
        // The entry is consumed by the first reply bytes, which are discarded. Both sockets close,
        // so the client sees the connection end with no reply.
        if (state_.close_ports.erase(port) > 0) open = false;  // a fault asked for no reply at all
      }
      if (open && !write_all(client, buffer.data(), static_cast<std::size_t>(n))) break;
    }
  }
  {
    // Entries are erased so a later connection that reuses this local port starts clean.
    std::lock_guard lock(state_.mutex);
    state_.wire_headers.erase(port);
    state_.close_ports.erase(port);
    state_.port_connection.erase(port);
  }
  ::close(backend);
  ::close(client);
}

}  // namespace orvane::standin
