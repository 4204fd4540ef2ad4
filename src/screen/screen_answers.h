#pragma once
// Screen questions: a picture of the primary display, with the copilot kept out of it, sent to the
// service's screen endpoint with the answer context; the answer becomes an ordinary answer card
// ("copilot-answer" events, stored with the session). An unchanged screen within 119 s is answered
// from the last reply without asking the service again.
//
// Threads and locks: answer() blocks (capture, database, HTTP) and runs on worker threads, several
// at once. The cache mutex is held only to compare or replace the entry; deps.session_id takes the
// session lock; window operations happen inside deps.keep_overlay_out on the main thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "copilot/live_answers.h"
#include "core/ids.h"
#include "screen/screenshot.h"

namespace orvane::screen {

inline constexpr std::string_view kAnalyzingQuestion = "Analyzing screen question…";
inline constexpr std::string_view kScreenQuestion = "Screen Question";
inline constexpr std::string_view kScreenContextQuery = "interview technical coding question";
inline constexpr std::string_view kNoAccountForScreenMessage =
    "Sign in to your Orvane account to analyze screen questions.";
inline constexpr std::int64_t kCacheSeconds = 119;

// Runs `capture` with the copilot window out of the picture and shown again afterwards.
using KeepOverlayOut = std::function<Result<std::string>(const std::function<Result<std::string>()>& capture)>;

struct ScreenDeps {
  copilot::AnswerDeps answers;
  CaptureScreen capture = platform::capture_primary_screen;
  KeepOverlayOut keep_overlay_out = nullptr;  // none: capture as the screen is
  std::function<std::int64_t()> clock = now_ms;
};

// The screen endpoint's body, members in alphabetical order; members with nothing to say are left
// out.
Json screen_request_body(std::string_view image, const settings::Settings& settings,
                         const std::optional<prep::Job>& job, const std::vector<std::string>& knowledge,
                         std::string_view conversation);

class ScreenAnswers {
 public:
  explicit ScreenAnswers(ScreenDeps deps) : deps_(std::move(deps)) {}

  // The stored answer; the error is the sentence to show.
  Result<storage::LiveAnswer> answer();

 private:
  struct CachedAnswer {
    std::int64_t at_ms = 0;
    std::uint64_t hash = 0;
    Json result;
  };

  void emit(const Json& payload) const { deps_.answers.events.emit(std::string(copilot::kAnswerEvent), payload); }
  std::optional<Json> cached_result(std::uint64_t hash);
  // Files the answer and announces it; a failure is announced unless `quiet`.
  Result<storage::LiveAnswer> store(const std::string& request_id, const std::optional<std::string>& session_id,
                                    Json result, bool quiet);

  ScreenDeps deps_;
  std::mutex cache_mutex_;
  std::optional<CachedAnswer> cache_;  // under cache_mutex_
};

}  // namespace orvane::screen
