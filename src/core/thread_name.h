#pragma once
// The name a thread shows in debuggers, `top -H` and crash reports.
//
// Threads: names only the calling thread; safe from any thread.
#include <string_view>

namespace orvane {

// Linux keeps 15 bytes of a thread name and refuses a longer one, so the name is cut to fit.
void name_this_thread(std::string_view name);

}  // namespace orvane
