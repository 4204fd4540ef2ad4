#pragma once
// Owner-only access on Windows: a protected DACL with one entry, full access for the user the
// process runs as, inherited by what is created inside a folder. What POSIX says with 0600/0700.
// Wine applies such a DACL to files it creates but ignores a new DACL on an existing file.
//
// Free functions; safe from any thread.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace orvane::platform::win {

// Security attributes for CreateFileW/CreateDirectoryW that make the new object owner-only. The
// buffers live as long as the object.
class OwnerOnly {
 public:
  // Empty (attributes() null) when the process token can't be read; the caller reports last error.
  static std::unique_ptr<OwnerOnly> create();
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }
  PACL dacl() { return reinterpret_cast<PACL>(acl_.data()); }

 private:
  std::vector<BYTE> user_;  // the token's user SID
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

// True when the object's DACL allows access to the current user alone (and the system account).
// When the DACL can't be read the answer is false and `error` holds the Win32 error (else 0).
bool is_owner_only(const std::filesystem::path& path, DWORD& error);

// Replaces the object's DACL with the owner-only one (protected: nothing inherited). 0 or the
// Win32 error.
DWORD make_owner_only(const std::filesystem::path& path);
DWORD make_owner_only(HANDLE handle);

}  // namespace orvane::platform::win
