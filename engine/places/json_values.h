#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Small readers shared by the place-file parsers and the online search.
namespace tarvano::places::detail {

// The text a value prints as: a text as itself, numbers in their shortest
// form (a double keeps ".0"), null as "null", arrays and objects as JSON.
std::string jsonText(const nlohmann::json& value);

// An integer value as is; otherwise the integer its text form reads as
// (Dart's int.tryParse rules); nullopt when neither.
std::optional<std::int64_t> integerOf(const nlohmann::json& value);

// Decodes JSON straight from bytes; malformed UTF-8 or JSON throws
// std::runtime_error.
nlohmann::json decodeJsonBytes(std::string_view bytes);

// Throws std::runtime_error when the bytes are not well-formed UTF-8.
void requireUtf8(std::string_view bytes, std::string_view what);

// ASCII upper- and lower-casing; other bytes are kept.
std::string asciiUpper(std::string_view text);

}  // namespace tarvano::places::detail
