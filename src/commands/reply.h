#pragma once
// The one conversion from a module's result to a bridge reply: the value as JSON (through `as_json`
// when the value needs one), null for a Status, or the error's sentence.
#include <functional>
#include <type_traits>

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

}  // namespace orvane::commands
