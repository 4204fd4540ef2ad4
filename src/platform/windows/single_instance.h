#pragma once
// One copy per Windows session of the user: a named mutex created with initial ownership and held
// for the life of the process. A second copy raises the first one's main window and exits; a start
// also ends copies left over from an earlier run.
//
// Call on the starting thread, before any window exists.
#include <string>
#include <string_view>

namespace orvane::platform::win {

inline constexpr std::wstring_view kSingleInstanceMutex = L"Global\\Orvane_Desktop_SingleInstance_Mutex";
inline constexpr std::wstring_view kProgramImage = L"Orvane.exe";

enum class InstanceRole { First, Second };

// Creates the named mutex (its handle is never closed). When it existed already this is the second
// copy; when it can't be created at all this copy carries on as the first one.
InstanceRole claim_single_instance(std::wstring_view mutex_name = kSingleInstanceMutex);

// Finds a top-level window titled exactly `title` (any class), restores, shows and brings it to the
// foreground. False when there is none.
bool raise_window_titled(std::wstring_view title);

// Ends every other process with this image name (taskkill /F /IM image /FI "PID ne {our id}",
// without a console window, output captured). True when taskkill reported that it ended one
// ("SUCCESS" in its output); false when it ended none or couldn't run.
bool end_stray_processes(std::wstring_view image = kProgramImage);

}  // namespace orvane::platform::win
