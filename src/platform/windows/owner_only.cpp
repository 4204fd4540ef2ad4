/*
 * Builds and checks owner-only DACLs from the current user's SID, read from the process token.
 * create wraps that SID in a one-entry protected DACL inside a security descriptor the returned
 * object keeps alive; is_owner_only walks an existing object's DACL entry by entry; both
 * make_owner_only overloads apply a fresh OwnerOnly's DACL to a path or an open handle.
 */
#include "platform/windows/owner_only.h"

#include <aclapi.h>

namespace orvane::platform::win {
namespace {

// The first call, with no buffer, only reports the size needed. The SID is copied out because
// TOKEN_USER points into buffer, which is freed on return. Empty on any failure.
std::vector<BYTE> current_user_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  std::vector<BYTE> sid;
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    auto* user = reinterpret_cast<TOKEN_USER*>(buffer.data());
    DWORD length = GetLengthSid(user->User.Sid);
    sid.resize(length);
    CopySid(length, sid.data(), user->User.Sid);
  }
  CloseHandle(token);
  return sid;
}

}  // namespace

std::unique_ptr<OwnerOnly> OwnerOnly::create() {
  auto out = std::make_unique<OwnerOnly>();
  out->user_ = current_user_sid();
  if (out->user_.empty()) return out;
  PSID sid = out->user_.data();
  // Room for the ACL header, one allowed entry and the user's SID, enough for the single
  // AddAccessAllowedAceEx below.
  DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
  out->acl_.assign(acl_size, 0);
  PACL acl = out->dacl();
  // Inherited by files and folders made inside, so a new file in a private folder is private too.
  if (!InitializeAcl(acl, acl_size, ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS, sid) ||
      !InitializeSecurityDescriptor(&out->descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&out->descriptor_, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&out->descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    // Clearing the SID and leaving attributes_ zeroed is how failure shows:
    // attributes()->lpSecurityDescriptor stays null.
    out->user_.clear();
    return out;
  }
  // Points into this heap object, which is why create hands out a unique_ptr rather than a value
  // that could move.
  out->attributes_ = {sizeof(SECURITY_ATTRIBUTES), &out->descriptor_, FALSE};
  return out;
}

bool is_owner_only(const std::filesystem::path& path, DWORD& error) {
  error = 0;
  auto user = current_user_sid();
  if (user.empty()) {
    error = GetLastError();
    return false;
  }
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return false;
  // The system account may stay: it is the OS itself (and Wine lists it on every file). Anyone
  // else allowed in, or no DACL at all (everyone has full access), makes the object shared.
  SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
  PSID system = nullptr;
  AllocateAndInitializeSid(&nt_authority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
  // A null DACL grants everyone access, so it starts false; an empty DACL grants nobody and counts
  // as private.
  bool private_to_user = dacl != nullptr;
  for (DWORD i = 0; private_to_user && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) {
      private_to_user = false;
      break;
    }
    auto* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;  // takes access away: harmless
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      private_to_user = false;
      break;
    }
    PSID who = reinterpret_cast<PSID>(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
    if (!EqualSid(who, user.data()) && !(system && EqualSid(who, system))) private_to_user = false;
  }
  if (system) FreeSid(system);
  // GetNamedSecurityInfoW allocated the descriptor and dacl points into it, so it is freed last.
  LocalFree(descriptor);
  return private_to_user;
}

DWORD make_owner_only(const std::filesystem::path& path) {
  auto owner_only = OwnerOnly::create();
  // When creation failed without a last error, ERROR_ACCESS_DENIED is returned so failure never
  // reads as 0.
  if (!owner_only->attributes()->lpSecurityDescriptor) return GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
  std::wstring name = path.native();
  // PROTECTED_DACL_SECURITY_INFORMATION keeps the parent folder's entries from being inherited on
  // top of the new one.
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                               owner_only->dacl(), nullptr);
}

DWORD make_owner_only(HANDLE handle) {
  auto owner_only = OwnerOnly::create();
  if (!owner_only->attributes()->lpSecurityDescriptor) return GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
  return SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                         nullptr, nullptr, owner_only->dacl(), nullptr);
}

}  // namespace orvane::platform::win
