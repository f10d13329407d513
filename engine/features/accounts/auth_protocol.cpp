/*
 * Holds the pure text and JSON rules around the account calls: it builds the body of a link
 * request, reads error answers and OAuth callback queries, and checks the sign-in fields. The
 * error readers share one path: bytes are parsed without exceptions, a named key is turned into
 * text, and the caller's fallback steps in when nothing usable is found. The functions keep no
 * state and can be called in any order.
 */
#include "features/accounts/auth_protocol.h"

#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::accounts {

std::string normalizeEmail(std::string_view email) { return text::toLowerUnicode(text::trimUnicode(email)); }

namespace {

std::string asText(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The last argument turns parse exceptions off, so malformed bytes yield a discarded value. That
// value is not an object, which sends both callers to their fallback.
nlohmann::ordered_json parseBody(std::string_view body) {
  return nlohmann::ordered_json::parse(body.begin(), body.end(), nullptr, false);
}

}  // namespace

std::string extractError(const nlohmann::ordered_json& body, std::string_view fallback) {
  if (body.is_object()) {
    // The array order is the priority: {"error": "x", "msg": "y"} gives "y", wherever the keys
    // stand in the body.
    for (const char* key : {"msg", "message", "error", "err"}) {
      const auto it = body.find(key);
      // A blank message names no failure: the next key or the fallback does.
      if (it == body.end() || it->is_null()) continue;
      std::string message = asText(*it);
      if (!text::trimUnicode(message).empty()) return message;
    }
  }
  return std::string(fallback);
}

std::string extractErrorFromBody(std::string_view body, std::string_view fallback) {
  return extractError(parseBody(body), fallback);
}

// Unlike extractError it does not move on to other keys: {"message": "Denied"} gives the fallback.
std::string extractMsg(std::string_view body, std::string_view fallback) {
  const nlohmann::ordered_json json = parseBody(body);
  if (json.is_object()) {
    const auto it = json.find("msg");
    if (it != json.end() && !it->is_null()) {
      std::string message = asText(*it);
      if (!text::trimUnicode(message).empty()) return message;
    }
  }
  return std::string(fallback);
}

nlohmann::ordered_json linkAccountBody(std::string_view email, std::string_view otp, std::string_view password) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["email"] = normalizeEmail(email);
  if (!password.empty()) body["password"] = std::string(password);
  if (!otp.empty()) body["otp"] = std::string(otp);
  return body;
}

OAuthCallback readOAuthCallback(const std::vector<std::pair<std::string, std::string>>& query) {
  const auto find = [&](std::string_view key) -> std::optional<std::string> {
    for (const auto& [k, v] : query) {
      if (k == key) return v;
    }
    return std::nullopt;
  };
  // Failures are looked up before the code, so a query carrying both counts as failed. Each return
  // fills exactly one of the two members.
  if (auto description = find("error_description")) return {std::nullopt, description};
  if (auto error = find("error")) return {std::nullopt, error};
  if (auto code = find("code")) return {code, std::nullopt};
  return {std::nullopt, std::string(kNoAuthorizationCode)};
}

std::optional<std::string> passwordRule(std::string_view text) {
  if (text::utf16Length(text) < 5) return "Password must be at least 5 characters";
  return std::nullopt;
}

std::optional<std::string> nameRule(std::string_view text) {
  const std::size_t length = text::utf16Length(text);
  // Zero is tested first because the next test would also catch it, with the less fitting message.
  if (length == 0) return "Name cannot be blank";
  if (length < 2) return "Name must be at least 2 characters";
  return std::nullopt;
}

std::optional<std::string> codeRule(std::string_view text) {
  if (text::utf16Length(text) < 6) return "Enter the 6-digit code";
  return std::nullopt;
}

std::string stripExceptionPrefix(std::string_view text) {
  constexpr std::string_view prefix = "Exception: ";
  const std::size_t at = text.find(prefix);
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at)) + std::string(text.substr(at + prefix.size()));
}

}  // namespace tarvano::accounts
