#pragma once
#include <nlohmann/json.hpp>

namespace orvane {
using Json = nlohmann::json;
// Where member order is part of a format (settings.json, service request bodies).
using OrderedJson = nlohmann::ordered_json;
}  // namespace orvane
