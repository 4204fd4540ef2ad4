// orvane-standin [--port N]: the stand-in Orvane service on 127.0.0.1. Prints
// "ORVANE_STANDIN_READY http://127.0.0.1:{port}" once it accepts connections.
#include <httplib.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "core/numbers.h"
#include "front_proxy.h"
#include "router.h"

int main(int argc, char** argv) {
  using namespace orvane::standin;
  // 0 asks the front proxy for any free port.
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // "--port" without a valid number, or any other argument, prints usage and exits with 2. When
    // "--port" is repeated, the last value wins.
    auto number = arg == "--port" && i + 1 < argc ? orvane::parse_number<int>(argv[++i]) : std::nullopt;
    if (number) {
      port = *number;
    } else {
      std::cerr << "usage: orvane-standin [--port N]\n";
      return 2;
    }
  }

  State state;
  httplib::Server server;
  // Idle keep-alive connections each hold a thread, and the app keeps several open.
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(120);
  server.set_payload_max_length(64u * 1024 * 1024);
  server.set_tcp_nodelay(true);

  Router router(server, state);
  register_dev_routes(router);
  register_account_routes(router);
  register_live_routes(router);
  register_practice_routes(router);
  register_profile_routes(router);
  register_career_routes(router);
  register_update_routes(router);
  // finish runs after every register call.
  router.finish();

  int backend_port = server.bind_to_any_port("127.0.0.1");
  if (backend_port <= 0) {
    std::cerr << "orvane-standin: could not bind the private port\n";
    return 1;
  }
  // listen runs on its own thread because front.run blocks the main thread.
  std::thread backend([&server] { server.listen_after_bind(); });

  FrontProxy front(state, backend_port);
  int public_port = front.bind(port);
  if (public_port <= 0) {
    std::cerr << "orvane-standin: could not bind 127.0.0.1:" << port << "\n";
    // _Exit skips destructors. A plain return would destroy the still-joinable backend thread, and
    // that calls std::terminate.
    std::_Exit(1);
  }
  {
    std::lock_guard lock(state.mutex);
    state.public_port = public_port;
  }
  // The line prints only after both sockets listen; endl flushes it so a waiting test sees it at
  // once.
  std::cout << "ORVANE_STANDIN_READY http://127.0.0.1:" << public_port << std::endl;
  front.run();
  // run returns only on an accept failure; the server is then stopped and its thread joined.
  server.stop();
  backend.join();
  return 0;
}
