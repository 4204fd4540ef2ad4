#pragma once
// Window-shell functions the pages call directly instead of through the app's commands: the native
// "open" and "save" file dialogs, and the title bar's own minimise, maximise toggle and close (its
// fallback when a window command fails). Both hosts answer them here, so pages behave the same.
//
// A request is an operation name and an argument object:
//   "open_file_dialog" {filters: [{name, extensions}]}            -> the chosen path, or null
//   "save_file_dialog" {defaultName, filters: [{name, extensions}]} -> the chosen path, or null
//   "minimize" {}, "close" {}                                       -> null
//   "toggle_maximize" {}                                            -> bool: maximised afterwards
//
// Threads: call on the thread that may operate `windows` (the desktop host's main thread; any
// thread for the browser host's logical windows). `reply` is called exactly once, on the calling
// thread or on the thread the dialog facility answers on.
#include <functional>
#include <string_view>

#include "commands/dispatcher.h"
#include "core/json.h"
#include "platform/file_dialogs.h"
#include "platform/window_shell.h"

namespace orvane::hosts {

struct ShellPieces {
  platform::WindowShell& windows;
  platform::FileDialogs& dialogs;
  // Closes a window as its own close button would (for the main window, the app's exit path).
  std::function<void(std::string_view label)> close;
};

void handle_shell_request(const ShellPieces& pieces, std::string_view window, std::string_view op, const Json& args,
                          std::function<void(commands::Reply)> reply);

}  // namespace orvane::hosts
