#pragma once
// The page bundle, compiled into the program. The table is generated at build time from the Vite
// output (or from a one-page fallback when the pages were not built) and never changes at run time,
// so every function here may be called from any thread without locks.

#include <span>
#include <string_view>

namespace orvane::assets {

struct Asset {
  std::string_view path;  // relative to the bundle root, no leading slash: "assets/index-abc.js"
  std::string_view mime;  // without parameters: "text/html", "text/javascript", ...
  std::string_view body;  // the file's bytes
};

// The asset at exactly `path` ("index.html", "assets/index-abc.js"), or nullptr. No normalisation
// happens here: "/index.html", "./index.html" and "assets/../index.html" are not found.
const Asset* find(std::string_view path);

// Every asset, sorted by path.
std::span<const Asset> all();

}  // namespace orvane::assets
