#pragma once
// The name a thread shows in debuggers, `top -H` and crash reports. Declared here for the
// executors; each OS's implementation lives in its platform folder (platform/linux/thread_name.cpp).
//
// Threads: names only the calling thread; safe from any thread.
#include <string_view>

namespace orvane {

// Where the OS keeps only a few bytes of a name and refuses a longer one (Linux: 15), the name is
// cut to fit.
void name_this_thread(std::string_view name);

}  // namespace orvane
