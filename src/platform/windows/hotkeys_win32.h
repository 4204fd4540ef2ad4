#pragma once
#include <memory>

#include "platform/hotkeys.h"

namespace orvane::platform {

// Global hot keys with RegisterHotKey on a thread of their own, which owns a message-only window
// and runs its message loop. Registrations from other threads are carried out on that thread and
// waited for; presses (and the releases that follow, seen by polling the key) are delivered there.
// A combination another program holds fails with "already used by another app".
std::unique_ptr<HotkeyFacility> make_win32_hotkeys();

}  // namespace orvane::platform
