#pragma once
// The one error type that crosses module boundaries. Its message() is the sentence a page shows.
#include <expected>
#include <string>

namespace orvane {

class Error {
 public:
  enum class Kind { Database, File, SettingsJson, WindowNotFound, SessionState, Plain };

  static Error database(std::string detail) { return {Kind::Database, std::move(detail)}; }
  static Error file(std::string detail) { return {Kind::File, std::move(detail)}; }
  static Error settings_json(std::string detail) { return {Kind::SettingsJson, std::move(detail)}; }
  static Error window_not_found(std::string label) { return {Kind::WindowNotFound, std::move(label)}; }
  static Error session_state(std::string action, std::string status) {
    Error e{Kind::SessionState, std::move(status)};
    e.action_ = std::move(action);
    return e;
  }
  static Error plain(std::string message) { return {Kind::Plain, std::move(message)}; }

  Kind kind() const { return kind_; }
  // The wrapped lower error (SQLite text, OS text, window label, session status, or the plain message).
  const std::string& detail() const { return detail_; }
  std::string message() const;

 private:
  Error(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
  Kind kind_;
  std::string detail_;
  std::string action_;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(Error e) { return std::unexpected(std::move(e)); }
inline std::unexpected<Error> fail(std::string message) { return std::unexpected(Error::plain(std::move(message))); }

}  // namespace orvane
