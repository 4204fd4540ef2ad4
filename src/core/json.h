#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace orvane {
// Every JSON value keeps its members in insertion order: records reach the pages, the settings file
// and the service with their members in the order they are declared, never sorted.
using Json = nlohmann::ordered_json;
// The same type, for code that wants to say that member order is part of its format.
using OrderedJson = Json;

// The compact text of a value for a page. Strings that are not valid UTF-8 (device names, file
// contents, system texts) get U+FFFD for each bad byte; dump() alone would throw on them.
inline std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace orvane
