/*
 * Exposes the compiled-in asset table; find() binary-searches it, which needs the generated table
 * sorted by path.
 */
#include "hosts/assets/assets.h"

#include <algorithm>

namespace orvane::assets {

// Defined in the generated table, sorted by path.
namespace generated {
std::span<const Asset> table();
}

std::span<const Asset> all() { return generated::table(); }

const Asset* find(std::string_view path) {
  const auto table = generated::table();
  const auto it =
      std::lower_bound(table.begin(), table.end(), path, [](const Asset& a, std::string_view p) { return a.path < p; });
  // lower_bound only yields the first path not below the query, so equality is still checked here.
  return it != table.end() && it->path == path ? &*it : nullptr;
}

}  // namespace orvane::assets
