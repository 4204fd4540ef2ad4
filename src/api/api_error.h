#pragma once
// The error of every service call: refused token, an unaccepted reply, or no reply at all.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::api {

class ApiError {
 public:
  enum class Kind { Unauthorized, Status, Failed };

  static ApiError unauthorized() { return ApiError(Kind::Unauthorized, 0, {}); }
  static ApiError status(std::uint16_t status, std::string message) {
    return ApiError(Kind::Status, status, std::move(message));
  }
  static ApiError failed(std::string message) { return ApiError(Kind::Failed, 0, std::move(message)); }
  // No reply because the call was abandoned (the app is closing, or its call group gave up).
  static ApiError abandoned(std::string message) {
    ApiError error(Kind::Failed, 0, std::move(message));
    error.abandoned_ = true;
    return error;
  }

  Kind kind() const { return kind_; }
  bool is_unauthorized() const { return kind_ == Kind::Unauthorized; }
  bool is_abandoned() const { return abandoned_; }
  // The HTTP status of a Status error; 0 for the other kinds.
  std::uint16_t status_code() const { return status_; }
  // The sentence shown to the user.
  std::string message() const;

 private:
  ApiError(Kind kind, std::uint16_t status, std::string message)
      : kind_(kind), status_(status), message_(std::move(message)) {}
  Kind kind_;
  std::uint16_t status_;
  std::string message_;
  bool abandoned_ = false;
};

inline constexpr std::string_view kSessionEndedMessage =
    "Your session has ended. Connect your account again on the Account page.";

// The message for an unaccepted status: the body's "error" text when it has one, else a sentence
// chosen by status.
std::string server_error_message(std::uint16_t status, std::string_view body);

}  // namespace orvane::api
