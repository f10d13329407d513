#include "observability/crash_report_envelope.h"

#include <algorithm>
#include <cctype>

namespace tarvano::observability {
namespace {

bool allOf(std::string_view s, int (*pred)(int)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [pred](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<CrashReportDsn> parseDsn(std::string_view dsn) {
  const std::size_t schemeEnd = dsn.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  CrashReportDsn out;
  out.scheme = std::string(dsn.substr(0, schemeEnd));
  if (out.scheme != "https" && out.scheme != "http") return std::nullopt;
  std::string_view rest = dsn.substr(schemeEnd + 3);
  const std::size_t at = rest.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view key = rest.substr(0, at);
  if (const std::size_t colon = key.find(':'); colon != std::string_view::npos) key = key.substr(0, colon);
  if (!allOf(key, std::isalnum)) return std::nullopt;
  out.publicKey = std::string(key);
  rest = rest.substr(at + 1);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view hostPort = rest.substr(0, slash);
  std::string_view path = rest.substr(slash + 1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (const std::size_t colon = hostPort.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = hostPort.substr(colon + 1);
    if (!allOf(port, std::isdigit) || port.size() > 5) return std::nullopt;
    out.port = std::stoi(std::string(port));
    hostPort = hostPort.substr(0, colon);
  }
  if (hostPort.empty()) return std::nullopt;
  out.host = std::string(hostPort);
  const std::size_t lastSlash = path.rfind('/');
  const std::string_view project = lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
  if (!allOf(project, std::isdigit)) return std::nullopt;
  out.projectId = std::string(project);
  if (lastSlash != std::string_view::npos) out.path = std::string(path.substr(0, lastSlash));
  return out;
}

std::string envelopeEndpoint(const CrashReportDsn& dsn) {
  std::string url = dsn.scheme + "://" + dsn.host;
  if (dsn.port) url += ":" + std::to_string(*dsn.port);
  url += "/";
  if (!dsn.path.empty()) url += dsn.path + "/";
  return url + "api/" + dsn.projectId + "/envelope/";
}

std::string envelopeAuthHeader(const CrashReportDsn& dsn, std::string_view clientName) {
  return "Sentry sentry_version=7, sentry_key=" + dsn.publicKey + ", sentry_client=" + std::string(clientName);
}

std::string buildEnvelope(SpoolKind kind, const std::string& itemJson, const DateTime& sentAt) {
  nlohmann::ordered_json header = nlohmann::ordered_json::object();
  std::string payload;
  nlohmann::ordered_json itemHeader = nlohmann::ordered_json::object();
  if (kind == SpoolKind::event) {
    const auto event = nlohmann::ordered_json::parse(itemJson, nullptr, false);
    if (event.is_object() && event.contains("event_id")) header["event_id"] = event["event_id"];
    payload = itemJson;
    itemHeader["type"] = "event";
  } else {
    payload = "{\"items\":[" + itemJson + "]}";
    itemHeader["type"] = "log";
    itemHeader["item_count"] = 1;
    itemHeader["content_type"] = "application/vnd.sentry.items.log+json";
  }
  header["sent_at"] = sentAt.toUtc().toIso8601String();
  itemHeader["length"] = payload.size();
  return header.dump() + "\n" + itemHeader.dump() + "\n" + payload + "\n";
}

}  // namespace tarvano::observability
