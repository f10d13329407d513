/*
 * Builds the push registration payload, a signature that changes when the access token or payload
 * does, and short texts for diagnostics. The signature is derived from the finished payload, so a
 * field added there enters it without further work.
 */
#include "features/notifications/push_registration.h"

#include <algorithm>
#include <vector>

#include "storage/box_key.h"
#include "text/utf16.h"

namespace tarvano::notifications {

nlohmann::ordered_json buildRegistrationPayload(const std::string& pushToken, std::optional<int> sign, bool optIn) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["fcm_token"] = pushToken;
  // An absent or out-of-range sign leaves the key out instead of sending null.
  if (sign && *sign >= 1 && *sign <= 12) payload["horoscope_sign"] = *sign;
  payload["horoscope_opt_in"] = optIn;
  return payload;
}

std::string registrationSignature(const std::string& accessToken, const nlohmann::ordered_json& payload) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : payload.items()) keys.push_back(key);
  // Sorting makes the signature independent of the payload's insertion order. Access token A, push
  // token T, sign 5 and opt-in give "A|fcm_token=T|horoscope_opt_in=true|horoscope_sign=5".
  std::sort(keys.begin(), keys.end(),
            [](const std::string& a, const std::string& b) { return storage::compareUtf16(a, b) < 0; });
  std::string signature = accessToken;
  for (const std::string& key : keys) {
    const auto& value = payload.at(key);
    // Strings are added raw because dump would put them in quotes.
    signature += "|" + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
  }
  return signature;
}

std::string redactToken(const std::string& token) {
  if (text::utf16Length(token) <= 12) return token;
  return text::utf16Clamp(token, 12) + "…";
}

std::string PushDiagnostics::summary() const {
  std::string text;
  if (!supported) text += "unsupported · ";
  // An empty token is reported as MISSING, just like an absent one.
  text += std::string("APNS=") + (hasApnsToken() ? "yes" : "MISSING");
  text += std::string(" · FCM=") + (hasFcmToken() ? "yes" : "MISSING");
  text += " · " + detail;
  return text;
}

}  // namespace tarvano::notifications
