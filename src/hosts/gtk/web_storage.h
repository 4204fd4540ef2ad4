#pragma once
// Where the web views keep what pages store (localStorage, IndexedDB, the HSTS list) and WebKit's
// caches: inside the app's private data folder, beside the settings and the database. Left to
// itself WebKit would use folders named after the program in the user's data and cache folders,
// which earlier versions did; their website data is moved over once.
//
// Threads: the starting thread, after the logger and before the first web view exists.
#include <filesystem>

namespace orvane::desktop {

struct WebStorageFolders {
  std::filesystem::path data;   // "webkit" in the app's data folder
  std::filesystem::path cache;  // "webkit-cache" in the app's data folder
};

// The folders inside the app's data folder; nothing is created.
WebStorageFolders web_storage_folders(const std::filesystem::path& app_data);

// The folders earlier versions left to WebKit: "orvane" in the user's data and cache folders.
struct FormerWebStorage {
  std::filesystem::path data;
  std::filesystem::path cache;
};
FormerWebStorage former_web_storage();

// Readies the folders for the first web view. When `folders.data` doesn't exist yet and
// `former.data` is a folder, that folder is renamed into place (the pages keep their state) and
// the former cache folder, which holds only what WebKit rebuilds, is removed. A rename that fails
// leaves both folders as they are and logs one warning. Then both folders are created owner-only
// (0700) where missing, and a moved folder loses group and other access.
void prepare_web_storage(const WebStorageFolders& folders, const FormerWebStorage& former);

}  // namespace orvane::desktop
