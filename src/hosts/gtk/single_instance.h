#pragma once
// One copy per user: an advisory lock on "instance.lock" in the data folder, held for the life of
// the process. A second copy raises the first one's main window and exits.
#include <filesystem>

namespace orvane::desktop {

// Xlib's locking, before any display is opened: GTK's connection and the hot-key thread's
// connection are used from different threads.
void init_x_threads();

// The client message a second start sends to the first one's main window.
inline constexpr const char* kRaiseMessage = "_ORVANE_RAISE";

enum class InstanceRole { First, Second };

// Takes the lock (creating the folder and file when missing). When the lock can't be set up at all
// this copy carries on as the first one.
InstanceRole claim_single_instance(const std::filesystem::path& data_folder);

// Finds the top-level window titled exactly `title` on the X display and asks its owner to restore,
// show and focus it. False when there is no display or no such window.
bool raise_window_titled(const char* title);

}  // namespace orvane::desktop
