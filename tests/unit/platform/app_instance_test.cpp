// One copy of the app per user, on the running OS's own claim.
#include <gtest/gtest.h>

#include "platform/app_instance.h"
#include "temp_dir.h"

namespace orvane::platform {
namespace {

// The claim holds for the life of the process, so one process can play both starts.
TEST(AppInstance, TheFirstStartHoldsTheClaimAndALaterStartIsTheSecond) {
  test::TempDir data;
  EXPECT_EQ(claim_app_instance(data.path() / "data"), InstanceRole::First);
  EXPECT_EQ(claim_app_instance(data.path() / "data"), InstanceRole::Second);
}

}  // namespace
}  // namespace orvane::platform
