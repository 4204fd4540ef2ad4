#pragma once
// The schema, one fixed block of statements per version. A migration only ever creates objects;
// it never alters or drops what an earlier one made.
#include <span>
#include <string_view>

namespace orvane::storage {

struct Migration {
  int version;
  std::string_view sql;
};

// Versions 1..4 in ascending order; the last is the newest schema this build knows.
std::span<const Migration> schema_migrations();

inline constexpr int kSchemaVersion = 4;

}  // namespace orvane::storage
