/*
 * Turns the stages of an HTTP call into breadcrumbs, and failures also into captured exceptions.
 * The event methods scrub the URL once, so the message and the data map carry the same cleaned
 * form, and hand both to Telemetry. Headers and bodies enter the map only through the sanitize
 * methods. Nothing is kept between calls, so a request and its response are linked only by the
 * method and URL in their records.
 */
#include "observability/http_telemetry.h"

#include "observability/crash_report_config.h"
#include "observability/json_text.h"
#include "observability/telemetry.h"
#include "text/utf16.h"

namespace tarvano::observability {
namespace {

// A map is handed to the scrubber whole and is not cut here. Other values except null come back as
// a string, so the list of 1 and 2 becomes the text "[1, 2]".
nlohmann::ordered_json sanitizeBody(const nlohmann::ordered_json& body, std::size_t limit, std::string_view marker) {
  if (body.is_null()) return nullptr;
  if (body.is_object()) return CrashReportConfig::scrubSensitiveData(body);
  // Lists and other values are judged by their text form like a text body,
  // so a secret inside a list of maps cannot pass in clear.
  const std::string textForm = body.is_string() ? body.get<std::string>() : plainText(body);
  // Tested before the cut, so a secret beyond the limit still redacts the whole body.
  if (HttpTelemetryInterceptor::containsSensitiveData(textForm)) return "[REDACTED - contains sensitive data]";
  // The limit counts UTF-16 units, not bytes, and the marker comes on top: with a limit of 200,
  // 200 units stay as they are and 201 are cut and marked.
  if (text::utf16Length(textForm) > limit) return text::utf16Clamp(textForm, limit) + std::string(marker);
  return textForm;
}

}  // namespace

bool HttpTelemetryInterceptor::containsSensitiveData(std::string_view text) {
  return CrashReportConfig::containsSensitiveData(text);
}

nlohmann::ordered_json HttpTelemetryInterceptor::sanitizeHeaders(const nlohmann::ordered_json& headers) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Anything but a map gives an empty map, so the callers store the result unchecked.
  if (!headers.is_object()) return out;
  for (const auto& [name, value] : headers.items()) {
    // Judged by name alone; the name stays, so the record still shows that the header was there.
    out[name] = CrashReportConfig::isSensitiveField(name) ? nlohmann::ordered_json("[REDACTED]") : value;
  }
  return out;
}

nlohmann::ordered_json HttpTelemetryInterceptor::sanitizeRequestData(const nlohmann::ordered_json& body) {
  return sanitizeBody(body, requestBodyLimit, "...");
}

nlohmann::ordered_json HttpTelemetryInterceptor::sanitizeResponseData(const nlohmann::ordered_json& body) {
  return sanitizeBody(body, responseBodyLimit, "... [truncated]");
}

void HttpTelemetryInterceptor::onRequest(const HttpRequestInfo& request) {
  const std::string url = CrashReportConfig::scrubUrl(request.url);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["method"] = request.method;
  data["url"] = url;
  data["headers"] = sanitizeHeaders(request.headers);
  if (!request.body.is_null()) data["data"] = sanitizeRequestData(request.body);
  Telemetry::addBreadcrumb("HTTP Request: " + request.method + " " + url, "http", data, ServiceLevel::info);
}

void HttpTelemetryInterceptor::onResponse(const HttpRequestInfo& request, int statusCode) {
  const std::string url = CrashReportConfig::scrubUrl(request.url);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["status_code"] = statusCode;
  data["url"] = url;
  data["method"] = request.method;
  Telemetry::addBreadcrumb("HTTP Response: " + std::to_string(statusCode) + " " + url, "http", data,
                           ServiceLevel::info);
}

void HttpTelemetryInterceptor::onError(const HttpRequestInfo& request, const std::optional<HttpResponseInfo>& response,
                                       std::string_view failureKind, const LoggedError& error,
                                       std::string_view stackTrace) {
  const std::string url = CrashReportConfig::scrubUrl(request.url);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["method"] = request.method;
  data["url"] = url;
  // Stored as null without a response, whereas an absent body leaves its key out.
  data["status_code"] = response ? nlohmann::ordered_json(response->statusCode) : nlohmann::ordered_json();
  data["headers"] = sanitizeHeaders(request.headers);
  if (!request.body.is_null()) data["request_data"] = sanitizeRequestData(request.body);
  if (response && !response->body.is_null()) data["response_data"] = sanitizeResponseData(response->body);
  data["error_type"] = std::string(failureKind);

  const std::string status = response ? std::to_string(response->statusCode) : std::string("N/A");
  Telemetry::addBreadcrumb("HTTP Error: " + status + " " + url, "http.error", data, ServiceLevel::error);

  // A status of 404 is captured as a warning and 503 as an error. No response, or a status up to
  // 399, counts as a network error named by the failure kind.
  if (response && response->statusCode > 399) {
    Telemetry::captureException(error, stackTrace, "HTTP " + status + " error", data,
                                response->statusCode < 500 ? ServiceLevel::warning : ServiceLevel::error);
  } else {
    Telemetry::captureException(error, stackTrace, "Network error: " + std::string(failureKind), data,
                                ServiceLevel::error);
  }
}

}  // namespace tarvano::observability
