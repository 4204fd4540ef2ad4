// The file helpers that need the OS, on Windows: owner-only ACLs in place of modes, FlushFileBuffers
// and a write-through replace in place of fsync and rename.
#include <windows.h>

#include "core/files.h"
#include "core/files_os.h"
#include "platform/windows/owner_only.h"
#include "platform/windows/win_text.h"

namespace orvane::files {
namespace fs = std::filesystem;

// Windows paths are UTF-16; the program's code page is UTF-8 (its manifest), so C libraries take
// UTF-8 names.
std::string path_to_utf8(const fs::path& path) { return platform::win::utf8(path.native()); }
std::string path_for_c(const fs::path& path) { return platform::win::utf8(path.native()); }

namespace {

std::unexpected<Error> os_error(DWORD code) { return fail(Error::file(platform::win::error_text(code))); }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // 0, or the error of a failed close.
  DWORD close() {
    DWORD result = CloseHandle(handle_) ? 0 : GetLastError();
    handle_ = INVALID_HANDLE_VALUE;
    return result;
  }

 private:
  HANDLE handle_;
};

DWORD write_fully(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, text.data(), chunk, &written, nullptr)) return GetLastError();
    text.remove_prefix(written);
  }
  return 0;
}

}  // namespace

Status write_atomically(const fs::path& target, const fs::path& temp, std::string_view text) {
  if (auto folder = create_private_folders(target.parent_path()); !folder) return folder;

  auto owner_only = platform::win::OwnerOnly::create();
  if (!owner_only->attributes()->lpSecurityDescriptor) return os_error(GetLastError());
  Handle out(CreateFileW(temp.c_str(), GENERIC_WRITE | WRITE_DAC | READ_CONTROL, 0, owner_only->attributes(),
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) return os_error(GetLastError());
  // A temp left by an earlier failed save keeps its old ACL unless we replace it (creation's
  // attributes apply to new files only).
  if (GetLastError() == ERROR_ALREADY_EXISTS)
    if (DWORD error = platform::win::make_owner_only(out.get())) return os_error(error);
  if (DWORD error = write_fully(out.get(), text)) return os_error(error);
  if (!FlushFileBuffers(out.get())) return os_error(GetLastError());
  if (DWORD error = out.close()) return os_error(error);

  // The replaced file takes the temp's ACL; write-through returns once the rename is on disk.
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return os_error(GetLastError());
  return {};
}

Status create_private_folders(const fs::path& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  auto parent = folder.parent_path();
  if (parent != folder) {
    if (auto made = create_private_folders(parent); !made) return made;
  }
  auto owner_only = platform::win::OwnerOnly::create();
  if (!owner_only->attributes()->lpSecurityDescriptor) return os_error(GetLastError());
  if (CreateDirectoryW(folder.c_str(), owner_only->attributes())) return {};
  DWORD error = GetLastError();
  // Another process may have made it in the meantime; a file of that name is no folder.
  if (error == ERROR_ALREADY_EXISTS) return fs::is_directory(folder, ec) ? Status{} : os_error(ERROR_DIRECTORY);
  return os_error(error);
}

Status ensure_private_file(const fs::path& file) {
  auto owner_only = platform::win::OwnerOnly::create();
  if (!owner_only->attributes()->lpSecurityDescriptor) return os_error(GetLastError());
  Handle handle(CreateFileW(file.c_str(), READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            owner_only->attributes(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return os_error(GetLastError());
  if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  // Only regular files are ours to change.
  if (GetFileType(handle.get()) != FILE_TYPE_DISK) return {};
  DWORD error = 0;
  if (platform::win::is_owner_only(file, error)) return {};
  if (error) return os_error(error);
  if (DWORD changed = platform::win::make_owner_only(handle.get())) return os_error(changed);
  return {};
}

os::Tightening os::tighten_to_owner(const fs::path& path, const fs::file_status&) {
  DWORD error = 0;
  if (platform::win::is_owner_only(path, error)) return {};
  if (!error) error = platform::win::make_owner_only(path);
  if (error) return {.failure = platform::win::error_text(error)};
  return {.changed = true, .failure = {}};
}

}  // namespace orvane::files
