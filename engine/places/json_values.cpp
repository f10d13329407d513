/*
 * Reads loosely typed JSON values and decodes raw bytes. Decoding checks the UTF-8 first and then
 * parses, turning the parser's own exceptions into std::runtime_error, so callers have one type to
 * catch. Integers that are not stored as such are read through their text form, which lets 42 and
 * "42" give the same result.
 */
#include "places/json_values.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "text/number_text.h"
#include "text/utf8_codec.h"

namespace tarvano::places::detail {

std::string jsonText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
      return text::intToText(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return text::numberToText(value.get<double>());
    case nlohmann::json::value_t::null:
      return "null";
    default:
      return value.dump();
  }
}

std::optional<std::int64_t> integerOf(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    // is_number_integer also holds for unsigned values; one above INT64_MAX would turn negative in
    // the conversion below, so it counts as no integer.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::nullopt;
    }
    return value.get<std::int64_t>();
  }
  return text::parseInt(jsonText(value));
}

void requireUtf8(std::string_view bytes, std::string_view what) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    if (byte < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    // The call advances pos past what it read; start keeps the first byte for the comparison and
    // the error message.
    const char32_t cp = text::decodeUtf8(bytes, pos);
    // U+FFFD also stands for malformed input: it is genuine only when the
    // three bytes read are its own encoding.
    if (cp == text::kReplacementCharacter && bytes.substr(start, pos - start) != "\xEF\xBF\xBD") {
      throw std::runtime_error(std::string(what) + ": malformed UTF-8 at byte " + std::to_string(start));
    }
  }
}

nlohmann::json decodeJsonBytes(std::string_view bytes) {
  requireUtf8(bytes, "JSON");
  try {
    return nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("invalid JSON: ") + e.what());
  }
}

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes of multi-byte UTF-8 characters lie outside a to z, so such characters pass through
    // intact.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace tarvano::places::detail
