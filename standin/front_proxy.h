#pragma once
// The stand-in's public socket. Each accepted connection is counted and relayed byte for byte to the
// HTTP server on a private loopback port, over a back-end connection of its own, so keep-alive on
// the public side is exactly keep-alive on the private side. The relay records each request's
// header lines in wire order (the HTTP server keeps them sorted by name) and drops connections
// that a fault asked to close.
#include "state.h"

namespace orvane::standin {

class FrontProxy {
 public:
  FrontProxy(State& state, int backend_port) : state_(state), backend_port_(backend_port) {}
  // Binds 127.0.0.1:port (0 = any free port). Returns the bound port, or -1.
  int bind(int port);
  // Accepts connections until the process ends.
  void run();

 private:
  void relay(int client_fd);
  State& state_;
  int backend_port_;
  int listen_fd_ = -1;
};

}  // namespace orvane::standin
