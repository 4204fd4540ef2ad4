#include "prep/career/career_store.h"

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/ids.h"
#include "account/account.h"
#include "settings/settings_store.h"
#include "storage/database.h"

namespace orvane::prep {
namespace {

constexpr std::string_view kUpsert =
    "INSERT INTO career_store (key, json, updated_at_ms) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET json = excluded.json, updated_at_ms = excluded.updated_at_ms";

// The service's copy goes only where the row is still as the read before the fetch found it:
// missing (?4 NULL matches no stored text) or holding that same text that isn't JSON. A save that
// landed while the fetch was in flight is newer and stays.
constexpr std::string_view kStoreFetched =
    "INSERT INTO career_store (key, json, updated_at_ms) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET json = excluded.json, updated_at_ms = excluded.updated_at_ms"
    " WHERE career_store.json IS ?4";

struct LocalRow {
  std::optional<Json> value;           // the stored value, when its text is JSON
  std::optional<std::string> garbled;  // the stored text, when it is not
};

Result<LocalRow> read_local(storage::Database& db, std::string_view key) {
  return db.with_db([&](storage::Connection& c) -> Result<LocalRow> {
    auto stmt = c.prepare("SELECT json FROM career_store WHERE key = ?1");
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, key);
    auto row = stmt->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return LocalRow{};
    std::string text = stmt->text(0);
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return LocalRow{.value = std::nullopt, .garbled = std::move(text)};
    return LocalRow{.value = std::move(value), .garbled = std::nullopt};
  });
}

Status write_local(storage::Database& db, std::string_view key, const Json& value) {
  return db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare(kUpsert);
    if (!stmt) return std::unexpected(stmt.error());
    return stmt->bind(1, key).bind(2, json_text(value)).bind(3, now_ms()).run();
  });
}

// True when the fetched value was stored, false when the row had changed since `seen`.
Result<bool> store_fetched(storage::Database& db, std::string_view key, const Json& value, const LocalRow& seen) {
  return db.with_db([&](storage::Connection& c) -> Result<bool> {
    auto stmt = c.prepare(kStoreFetched);
    if (!stmt) return std::unexpected(stmt.error());
    if (auto ran = stmt->bind(1, key).bind(2, json_text(value)).bind(3, now_ms()).bind(4, seen.garbled).run(); !ran)
      return std::unexpected(ran.error());
    return c.changes() > 0;
  });
}

// The saved token for mirroring; none when signed out or when it can't be read.
std::optional<std::string> mirror_token(const CareerDeps& deps) {
  if (!deps.account) return std::nullopt;
  auto token = saved_token(deps.account->credentials());
  if (!token || !*token) return std::nullopt;
  return **token;
}

}  // namespace

std::string encode_context_key(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == ':')
      out += "%3A";
    else if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

Result<Json> get_career_store(const CareerDeps& deps, std::string_view key) {
  auto local = read_local(deps.db, key);
  if (!local) return std::unexpected(local.error());
  if (local->value) return std::move(*local->value);

  auto token = mirror_token(deps);
  if (!token) return Json(nullptr);
  auto client = api::ApiClient::from_settings(deps.settings);
  std::string path = std::string(api::endpoints::kCareerContextGet.path) + "?key=" + encode_context_key(key);
  auto reply = client.get<api::JsonObject>(path, *token);
  if (!reply) return Json(nullptr);
  auto data = reply->value.find("data");
  if (data == reply->value.end() || data->is_null()) return Json(nullptr);
  auto stored = store_fetched(deps.db, key, *data, *local);
  if (stored && !*stored) {
    // Saved here meanwhile: that value is the newer one.
    auto now_local = read_local(deps.db, key);
    if (now_local && now_local->value) return std::move(*now_local->value);
  }
  return *data;
}

Status save_career_store(const CareerDeps& deps, std::string_view key, const Json& value) {
  if (auto saved = write_local(deps.db, key, value); !saved) return saved;
  auto token = mirror_token(deps);
  if (!token) return {};
  auto client = api::ApiClient::from_settings(deps.settings);
  (void)client.post(api::endpoints::kCareerContextPost.path, *token, Json{{"key", key}, {"data", value}});
  return {};
}

}  // namespace orvane::prep
