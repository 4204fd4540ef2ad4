#pragma once
// The one conversion from a module's result to a bridge reply: the value as JSON (through `as_json`
// when the value needs one), null for a Status, or the error's sentence.
#include <functional>
#include <type_traits>
#include <vector>

#include "commands/dispatcher.h"
#include "core/error.h"

namespace orvane::commands {

template <class T, class AsJson = std::identity>
Reply to_reply(const Result<T>& result, AsJson as_json = {}) {
  if (!result) return std::unexpected(result.error().message());
  if constexpr (std::is_void_v<T>) {
    return Json(nullptr);
  } else {
    return Json(std::invoke(as_json, *result));
  }
}

// Records become their page JSON (the `to_json` declared beside the record), lists of them arrays;
// a JSON value stays as it is.
struct RecordJson {
  Json operator()(const Json& value) const { return value; }
  template <class R>
  Json operator()(const R& record) const {
    return to_json(record);
  }
  template <class R>
  Json operator()(const std::vector<R>& records) const {
    Json list = Json::array();
    for (const auto& record : records) list.push_back(to_json(record));
    return list;
  }
};

template <class T>
Reply record_reply(const Result<T>& result) {
  return to_reply(result, RecordJson{});
}

}  // namespace orvane::commands
