#include "platform/app_instance.h"

#include "platform/windows/single_instance.h"

namespace orvane::platform {

// The named mutex belongs to the user's session, so the data folder plays no part.
InstanceRole claim_app_instance(const std::filesystem::path&) {
  return win::claim_single_instance() == win::InstanceRole::Second ? InstanceRole::Second : InstanceRole::First;
}

}  // namespace orvane::platform
