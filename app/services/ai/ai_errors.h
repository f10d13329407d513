#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

#include "app_export.h"

namespace tarvano::ai {

// A non-200 answer of an AI function, with its status and body.
class APP_EXPORT AiServiceException : public std::runtime_error {
 public:
  AiServiceException(int statusCode, std::string body)
      : std::runtime_error("AiServiceException(" + std::to_string(statusCode) + "): " + body),
        statusCode_(statusCode),
        body_(std::move(body)) {}
  int statusCode() const { return statusCode_; }
  const std::string& body() const { return body_; }

 private:
  int statusCode_;
  std::string body_;
};

// No answer came: no connection, a time-out, the socket closed.
class APP_EXPORT AiNetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer ran past the request's whole deadline or its size cap and was
// stopped; what came until then stays with the listener.
class APP_EXPORT AiLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AiErrorKind { network, serviceIssue, tooLong };

struct APP_EXPORT AiError {
  AiErrorKind kind = AiErrorKind::serviceIssue;

  static AiError from(const std::exception_ptr& failure);
  // The translation key of the sentence a person is shown.
  QString messageKey() const {
    switch (kind) {
      case AiErrorKind::network: return QStringLiteral("aiErrorNetwork");
      case AiErrorKind::tooLong: return QStringLiteral("aiErrorTooLong");
      case AiErrorKind::serviceIssue: break;
    }
    return QStringLiteral("aiErrorService");
  }
  // The sentence in the app's language.
  QString message() const;
};

// The failure's own text, for the developer log.
APP_EXPORT std::string describeFailure(const std::exception_ptr& failure);

}  // namespace tarvano::ai
