#pragma once
// One copy of the app per user: the first start holds the claim until its process ends, and a
// second start learns that it is the second. Linux: an advisory lock on "instance.lock" in the data
// folder; Windows: a named mutex in the user's session.
//
// Call on the starting thread, before the backend opens the database.
#include <filesystem>

namespace orvane::platform {

enum class InstanceRole { First, Second };

// When the claim can't be set up at all this copy carries on as the first one.
InstanceRole claim_app_instance(const std::filesystem::path& data_folder);

}  // namespace orvane::platform
