#pragma once
// The stand-in service as a child process for integration tests: started with --port 0, ready once
// it printed its READY line, stopped with its ChildProcess. Helpers wrap its /dev/ controls.
#include <memory>
#include <string>
#include <string_view>

#include "core/json.h"
#include "child_process.h"

namespace orvane::test {

class StandinProcess {
 public:
  // Starts the stand-in; check ok() (a failure to start is a failed test, not a crash).
  StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  bool ok() const { return process_ && port_ > 0; }
  pid_t pid() const { return process_ ? process_->pid() : -1; }
  const std::string& url() const { return url_; }  // "http://127.0.0.1:{port}"
  int port() const { return port_; }

  void reset();
  // {"method"?, "path", "status"?, "body"?, "bodySize"?, "headers"?, "times"?, "delayMs"?}
  void fault(const Json& fault);
  Json requests();  // every service call since reset
  Json requests_to(std::string_view path);
  std::uint64_t connections();  // TCP connections accepted since reset
  void queue_transcripts(const Json& texts);
  void settle_link(std::string_view user_code, std::string_view outcome);
  void set_latest(std::string_view version);
  void set_link_timing(std::int64_t interval, std::int64_t expires_in);

  Json dev_get(std::string_view path);
  Json dev_post(std::string_view path, const Json& body);

 private:
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::string url_;
};

}  // namespace orvane::test
