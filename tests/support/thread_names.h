#pragma once
// The names of this process's threads as the OS shows them (per OS: thread_names_*.cpp). Linux
// keeps 15 bytes of a name; Windows the whole name.
#include <string>
#include <vector>

namespace orvane::test {

std::vector<std::string> thread_names();

}  // namespace orvane::test
