#pragma once
// Text at the Win32 boundary: the API speaks UTF-16, the app UTF-8; error codes become the
// system's own sentence. Part of the core's Windows half, so every Windows backend can use it.
//
// Free functions without shared state; safe from any thread.
#include <string>
#include <string_view>

namespace orvane::platform::win {

// Invalid UTF-8 becomes U+FFFD; lone surrogates on the way back too.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// The system's text for a Win32 error code (FormatMessageW), without the trailing line break and
// full stop; "error {code}" when the system has none.
std::string error_text(unsigned long code);
// The same for GetLastError() of this thread, read at once.
std::string last_error_text();

}  // namespace orvane::platform::win
