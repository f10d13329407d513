/*
 * Writes a JSON value as text in two forms by walking it recursively and appending to one string.
 * The strict form can fail: a false from any depth stops the walk, and encodeJson then drops the
 * partial text. The plain form has no failure result and neither escapes nor checks text, so it is
 * meant for reading and cannot be parsed back. Both share numberText, and both write map entries
 * in insertion order, because ordered_json keeps it.
 */
#include "observability/json_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "text/number_text.h"
#include "text/utf8_codec.h"

namespace tarvano::observability {
namespace {

// The decoder reports malformed bytes as U+FFFD, which can also be real text, so the bytes it
// consumed decide which of the two it was.
bool isValidUtf8(const std::string& s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const char32_t cp = text::decodeUtf8(s, pos);
    // A genuine U+FFFD is three bytes EF BF BD; anything else decoded to it
    // was malformed.
    if (cp == text::kReplacementCharacter && !(pos - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0)) {
      return false;
    }
  }
  return true;
}

// Checks the text before writing, so a bad string adds nothing to the output, not even the opening
// quote.
bool appendString(std::string& out, const std::string& s) {
  if (!isValidUtf8(s)) return false;
  out += '"';
  for (const char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below; as unsigned they are copied through, which keeps non-ASCII text intact.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return true;
}

std::string numberText(const nlohmann::ordered_json& value) {
  if (value.is_number_integer()) {
    // is_number_integer is also true for unsigned values, so they are picked out here; read as
    // int64_t, a value above its maximum would turn negative.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    return text::intToText(value.get<std::int64_t>());
  }
  return text::numberToText(value.get<double>());
}

// On false the output holds a half-written value, so a caller must discard it.
bool encodeInto(std::string& out, const nlohmann::ordered_json& value) {
  // The enum is shared by json and ordered_json, so its names fit this value too.
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        if (!appendString(out, key)) return false;
        out += ':';
        if (!encodeInto(out, item)) return false;
      }
      out += '}';
      return true;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        if (!encodeInto(out, item)) return false;
      }
      out += ']';
      return true;
    }
    case nlohmann::json::value_t::string:
      return appendString(out, value.get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return true;
    case nlohmann::json::value_t::number_float:
      // JSON has no form for NaN or infinity, so one such number makes the whole document fail.
      if (!std::isfinite(value.get<double>())) return false;
      out += numberText(value);
      return true;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      out += numberText(value);
      return true;
    case nlohmann::json::value_t::null:
      out += "null";
      return true;
    default:  // binary and discarded values have no JSON form
      return false;
  }
}

// A map with a = 1 and b = [true, null] gives "{a: 1, b: [true, null]}". Text that contains ", "
// or ": " cannot be told from the separators.
void plainInto(std::string& out, const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ", ";
        first = false;
        out += key;
        out += ": ";
        plainInto(out, item);
      }
      out += '}';
      return;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ", ";
        first = false;
        plainInto(out, item);
      }
      out += ']';
      return;
    }
    case nlohmann::json::value_t::string:
      out += value.get_ref<const std::string&>();
      return;
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case nlohmann::json::value_t::number_float:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      out += numberText(value);
      return;
    case nlohmann::json::value_t::binary:
      out += "[binary]";
      return;
    // Null lands here, and so does a discarded value.
    default:
      out += "null";
  }
}

}  // namespace

std::optional<std::string> encodeJson(const nlohmann::ordered_json& value) {
  std::string out;
  if (!encodeInto(out, value)) return std::nullopt;
  return out;
}

std::string plainText(const nlohmann::ordered_json& value) {
  std::string out;
  plainInto(out, value);
  return out;
}

}  // namespace tarvano::observability
