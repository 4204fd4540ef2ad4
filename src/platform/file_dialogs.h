#pragma once
// The native "open" and "save" file dialogs that pages ask the window shell for. The desktop host
// shows the platform's pickers; the browser host answers from paths queued by a test.
//
// Threads: ask() is called on the main thread (the desktop host) or on any thread (the browser
// host's queue); `done` is called exactly once, on the thread the implementation says.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {

struct FileFilter {
  std::string name;                     // shown by the dialog, e.g. "Resume"
  std::vector<std::string> extensions;  // without the dot, e.g. "pdf"
};

struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  std::vector<FileFilter> filters;
  std::string default_name;  // the proposed file name of a save dialog
};

class FileDialogs {
 public:
  // The chosen absolute path, or nullopt when the user cancelled.
  using Done = std::function<void(std::optional<std::string>)>;

  virtual ~FileDialogs() = default;
  // `window` is the label of the window the dialog belongs to.
  virtual void ask(std::string_view window, const FileDialogRequest& request, Done done) = 0;
};

}  // namespace orvane::platform
