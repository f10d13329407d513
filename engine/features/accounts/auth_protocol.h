#pragma once

// The request and answer rules of the backend's account functions, apart
// from their transport: how e-mail addresses are written, how an error body
// becomes a message, the body of a link request and how an OAuth callback
// address is read. No Qt here.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarvano::accounts {

// Trimmed (Unicode white space) and lower-cased: one spelling of an address
// for every call that names it.
std::string normalizeEmail(std::string_view email);

// The first of "msg", "message", "error", "err" that the body (a JSON
// object) holds with a non-null value, as text (texts as they are, other
// values in their JSON form); the fallback otherwise.
std::string extractError(const nlohmann::ordered_json& body, std::string_view fallback);
// The same for a body given as bytes (JSON or not).
std::string extractErrorFromBody(std::string_view body, std::string_view fallback);
// Only "msg" counts here (the deletion function's answers).
std::string extractMsg(std::string_view body, std::string_view fallback);

// {"email": normalised} plus "password" only when non-empty, plus "otp" only
// when non-empty, in that order.
nlohmann::ordered_json linkAccountBody(std::string_view email, std::string_view otp, std::string_view password);

// What an OAuth callback address's query says: the code, or the message of
// the failure ("error_description" first, then "error", else the missing
// code's message).
struct OAuthCallback {
  std::optional<std::string> code;
  std::optional<std::string> error;
};
inline constexpr std::string_view kNoAuthorizationCode = "No authorization code in the OAuth callback.";
OAuthCallback readOAuthCallback(const std::vector<std::pair<std::string, std::string>>& query);

// Field rules of the sign-in pages: a message, or none for a valid text.
// Nothing is trimmed; lengths are counted in UTF-16 code units.
std::optional<std::string> passwordRule(std::string_view text);  // at least 5 characters
std::optional<std::string> nameRule(std::string_view text);      // at least 2 characters
std::optional<std::string> codeRule(std::string_view text);      // at least 6 characters

// Sentences of account failures that bring no words of their own.
inline constexpr const char* kSessionEndedText = "Your session has ended. Please sign in again.";
inline constexpr const char* kProfileUnavailableText =
    "Your account details could not be loaded. Please try again later.";
inline constexpr const char* kSignInUndoneText =
    "You are not signed in: your account details could not be loaded. Please try again later.";
inline constexpr const char* kSomethingWentWrongText = "Something went wrong. Please try again.";

// The text after the first "Exception: " removed (messages shown in snacks
// and sheets).
std::string stripExceptionPrefix(std::string_view text);

}  // namespace tarvano::accounts
