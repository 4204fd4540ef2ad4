// Linux thread names: 15 bytes at most.
#include "core/thread_name.h"

#include <pthread.h>

#include <string>

namespace orvane {

void name_this_thread(std::string_view name) {
  const std::string kept(name.substr(0, 15));
  pthread_setname_np(pthread_self(), kept.c_str());
}

}  // namespace orvane
