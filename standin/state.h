#pragma once
// Everything the stand-in remembers between requests, behind one mutex. Cleared by POST /dev/reset.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "speech_recognizer.h"

namespace orvane::standin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct LoggedRequest {
  std::int64_t at_ms = 0;
  std::string method;
  std::string path;
  std::string query;
  HeaderList headers;  // in the order they came on the wire
  std::string body;
  std::uint64_t connection = 0;  // which accepted connection carried it
};

// A reply (or delay, or dropped connection) prepared by a test for the next matching requests.
struct Fault {
  std::optional<std::string> method;
  std::string path;
  std::optional<int> status;             // absent: answer normally after the delay; 0: close the connection
  std::optional<Json> body;              // a string is sent as it is, anything else as JSON
  std::optional<std::size_t> body_size;  // a body of exactly this many bytes (a valid JSON object)
  std::map<std::string, std::string> headers;
  int times = 1;
  int delay_ms = 0;
};

struct Account {
  std::string name;
  std::string email;
  std::string password;
};

struct Session {
  std::string email;
  std::string device_name;
};

enum class LinkOutcome { Pending, Approved, Denied, Expired };

struct Link {
  std::string device_code;
  std::string user_code;
  std::string device_name;
  std::int64_t started_ms = 0;
  std::int64_t expires_in = 0;
  LinkOutcome outcome = LinkOutcome::Pending;
  std::string token;  // set on approval
};

class State {
 public:
  std::mutex mutex;

  // Everything below is guarded by mutex, except the connection counters.
  std::vector<LoggedRequest> requests;
  std::vector<Fault> faults;
  std::map<std::string, Account> accounts;  // by e-mail
  std::map<std::string, Session> sessions;  // by token
  std::vector<Link> links;
  std::deque<std::string> transcripts;
  std::string latest_version;
  std::int64_t link_interval = 0;
  std::int64_t link_expires_in = 0;
  std::map<std::string, std::map<std::string, Json>> career_context;  // e-mail → key → value
  std::map<std::string, Json> career_dna;                             // e-mail → Career DNA record
  std::map<std::string, std::vector<Json>> applications;              // e-mail → applications, oldest first
  std::map<std::string, Json> resume_scores;                          // e-mail → qualityAnalysis of the last analysis
  std::uint64_t next_serial = 1;
  // The display size a test captures from (POST /dev/screen); none: any picture up to 1024 wide.
  std::optional<std::pair<int, int>> screen_size;

  // Wire-level facts from the front proxy, keyed by the proxy's port on its back-end connection.
  std::map<int, std::deque<HeaderList>> wire_headers;
  std::set<int> close_ports;
  std::map<int, std::uint64_t> port_connection;
  std::uint64_t next_connection = 1;  // never reset, so ids stay unique

  std::atomic<std::uint64_t> connections{0};
  int public_port = 0;

  // Not guarded by mutex (it has its own) and not cleared by a reset: the model stays loaded.
  SpeechRecognizer recognizer;

  State() { reset_locked(); }
  void reset_locked();

  // A fresh token for an account (on the caller's lock).
  std::string issue_token_locked(const std::string& email, const std::string& device_name);
  // The account behind an "Authorization: Bearer" header, if the token is known.
  std::optional<std::string> email_for_locked(const std::string& authorization) const;
  // The first fault matching the request, consumed once.
  std::optional<Fault> take_fault(const std::string& method, const std::string& path);
};

}  // namespace orvane::standin
