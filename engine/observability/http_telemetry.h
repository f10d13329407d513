#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "observability/logged_error.h"

namespace tarvano::observability {

// What the interceptor learns of a request. `headers` is a map of header
// name to value text; `body` is null without a body, a text, a map, or any
// other value.
struct HttpRequestInfo {
  std::string method;
  std::string url;
  nlohmann::ordered_json headers = nlohmann::ordered_json::object();
  nlohmann::ordered_json body;
};

struct HttpResponseInfo {
  int statusCode = 0;
  nlohmann::ordered_json body;
};

// Records every request, response and failure of an HTTP client as
// breadcrumbs (and failures as captured exceptions), with headers, bodies
// and URLs sanitised. It records only: the transport hands the request,
// response or error on unchanged.
class HttpTelemetryInterceptor {
 public:
  static constexpr std::size_t requestBodyLimit = 200;
  static constexpr std::size_t responseBodyLimit = 500;

  static void onRequest(const HttpRequestInfo& request);
  static void onResponse(const HttpRequestInfo& request, int statusCode);
  // `failureKind` is the client's failure kind as text (e.g. "timeout");
  // `error` is the error object passed to the capture.
  static void onError(const HttpRequestInfo& request, const std::optional<HttpResponseInfo>& response,
                      std::string_view failureKind, const LoggedError& error, std::string_view stackTrace = {});

  static nlohmann::ordered_json sanitizeHeaders(const nlohmann::ordered_json& headers);
  static nlohmann::ordered_json sanitizeRequestData(const nlohmann::ordered_json& body);
  static nlohmann::ordered_json sanitizeResponseData(const nlohmann::ordered_json& body);
  static bool containsSensitiveData(std::string_view text);
};

}  // namespace tarvano::observability
