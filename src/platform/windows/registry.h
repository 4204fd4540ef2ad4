#pragma once
// Reading the machine's registry values the facilities need (the Windows product name and build).
// Safe from any thread.
#include <cstdint>
#include <optional>
#include <string>

namespace orvane::platform::win {

// A REG_SZ value under HKEY_LOCAL_MACHINE, as UTF-8; none when missing or of another type.
std::optional<std::string> machine_string(const wchar_t* key, const wchar_t* value);

// The running Windows' build: "CurrentBuildNumber" under ...\Windows NT\CurrentVersion, trimmed,
// the part before a ".", as an unsigned 32-bit decimal. None when missing or not a number.
std::optional<std::uint32_t> windows_build();

// Its product name ("ProductName"), none when missing.
std::optional<std::string> windows_product_name();

}  // namespace orvane::platform::win
