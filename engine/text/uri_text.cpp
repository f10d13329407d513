/*
 * Percent-encodes text byte by byte, so a character of several UTF-8 bytes becomes several groups:
 * "é" gives "%C3%A9".
 */
#include "text/uri_text.h"

#include <cstdio>

namespace tarvano::text {

std::string encodeUriComponent(std::string_view utf8) {
  static constexpr std::string_view kKept = "-_.!~*'()";
  std::string out;
  out.reserve(utf8.size());
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alnum || kKept.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      // A percent sign, two hex digits and the closing NUL fill the four bytes exactly.
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

}  // namespace tarvano::text
