#pragma once

// What the push registration sends and how it remembers what it sent.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tarvano::notifications {

// {"fcm_token", "horoscope_sign" (only 1 .. 12), "horoscope_opt_in"}.
nlohmann::ordered_json buildRegistrationPayload(const std::string& pushToken, std::optional<int> sign, bool optIn);
// The access token, then key=value for each payload key in code-unit order,
// joined with "|".
std::string registrationSignature(const std::string& accessToken, const nlohmann::ordered_json& payload);
// The first 12 characters and "…" when longer; only for log lines.
std::string redactToken(const std::string& token);

struct PushDiagnostics {
  bool supported = false;
  std::optional<std::string> apnsToken;
  std::optional<std::string> fcmToken;
  std::string detail;

  bool hasApnsToken() const { return apnsToken && !apnsToken->empty(); }
  bool hasFcmToken() const { return fcmToken && !fcmToken->empty(); }
  // "APNS=yes · FCM=yes · ok", "unsupported · " first when unsupported.
  std::string summary() const;
};

}  // namespace tarvano::notifications
