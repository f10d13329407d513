#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarvano::observability {

// Compact JSON text as the rest of the system writes it (no blanks, non-ASCII
// kept, numbers in the shortest round-trip form with ".0" for whole reals).
// Empty when the value has no JSON form: a NaN or infinite number, or text
// that is not valid UTF-8.
std::optional<std::string> encodeJson(const nlohmann::ordered_json& value);

// The plain text form of a value: maps as "{key: value, ...}", lists as
// "[a, b]", text unquoted, null as "null". Used where JSON encoding fails and
// for attribute values that are not scalars.
std::string plainText(const nlohmann::ordered_json& value);


}  // namespace tarvano::observability
