/*
 * Gives the shortcut handler its actions by forwarding each one to the window operations over
 * WindowPieces, or to the session controller and answer services those pieces hold. The target
 * only routes tasks. Posted work goes to the main thread's queue, the general worker pool or the
 * separate ordered session pool, and the caller picks which. Every action reports a Status. A
 * missing controller or answer service becomes a refusal sentence instead of a call through a null
 * pointer.
 */
#include "windows/shortcut_target.h"

#include "commands/events.h"
#include "copilot/live_answers.h"
#include "screen/screen_answers.h"
#include "session/session_controller.h"
#include "windows/settings_commands.h"

namespace orvane::app {
namespace {

// Pausing and ending from a shortcut; without a controller nothing can run, so both are refused as
// for an idle session.
Status toggle_pause(const WindowPieces& pieces) {
  // With no controller, the refusal is the idle-session state error under the "pause" operation
  // name.
  if (!pieces.session) return fail(Error::session_state("pause", "idle"));
  auto toggled = pieces.session->toggle_pause();
  if (!toggled) return fail(toggled.error());
  return {};
}

Status end_live_session_keeping_speech(const WindowPieces& pieces) {
  if (!pieces.session) return fail(Error::session_state("end", "idle"));
  // end(false) is the same ending that closing the copilot window queues, so queued speech is
  // kept.
  auto ended = pieces.session->end(false);
  if (!ended) return fail(ended.error());
  return {};
}

// The answer shortcuts; without the answer services (tests of the window commands) there is no
// answer to ask for.
Status live_answer_latest(const WindowPieces& pieces) {
  if (!pieces.live_answers) return fail(std::string(shortcuts::kAnswerNowWithoutSession));
  // Both arguments are empty, so the shortcut names no question of its own.
  auto answered = pieces.live_answers->answer(std::nullopt, std::nullopt);
  if (!answered) return fail(answered.error());
  return {};
}

Status live_screen_answer(const WindowPieces& pieces) {
  if (!pieces.screen_answers) return fail(std::string(shortcuts::kAnalyzeScreenWithoutSession));
  auto answered = pieces.screen_answers->answer();
  if (!answered) return fail(answered.error());
  return {};
}

}  // namespace

settings::Settings AppShortcutTarget::settings() const { return pieces_.settings.snapshot(); }

void AppShortcutTarget::on_main_thread(std::function<void()> task) { pieces_.main_thread->post(std::move(task)); }

void AppShortcutTarget::in_background(std::function<void()> task) { pool_.submit(std::move(task)); }

// This is a separate pool from pool_, so pause and end run in submission order and not alongside
// answer work.
void AppShortcutTarget::in_session_order(std::function<void()> task) { session_work_.submit(std::move(task)); }

void AppShortcutTarget::notice(const std::string& text) { commands::emit_app_notice(pieces_.events, text); }

Status AppShortcutTarget::toggle_copilot() { return app::toggle_copilot(pieces_); }

// app::toggle_main reports whether the window ended up shown. The shortcut only needs success, so
// that bool is dropped.
Status AppShortcutTarget::toggle_main() {
  auto shown = app::toggle_main(pieces_);
  if (!shown) return fail(shown.error());
  return {};
}

Status AppShortcutTarget::show_copilot() { return app::show_copilot(pieces_); }

// Going through save_and_announce means a shortcut toggle updates the copilot window and sends
// "settings-changed" just as update_settings does.
Result<settings::Settings> AppShortcutTarget::save_settings(settings::Settings changed) {
  return settings::save_and_announce(pieces_.settings, pieces_.windows, pieces_.events, std::move(changed));
}

bool AppShortcutTarget::live_session_running() { return app::live_session_running(pieces_); }
// The app:: qualifier is needed. An unqualified toggle_pause here would find this member, not the
// free function.
Status AppShortcutTarget::toggle_pause() { return app::toggle_pause(pieces_); }
Status AppShortcutTarget::end_session() { return end_live_session_keeping_speech(pieces_); }
Status AppShortcutTarget::answer_now() { return live_answer_latest(pieces_); }
Status AppShortcutTarget::analyze_screen() { return live_screen_answer(pieces_); }

}  // namespace orvane::app
