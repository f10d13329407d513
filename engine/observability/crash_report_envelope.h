#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "observability/crash_reporter.h"

namespace tarvano::observability {

// The parts of the project key: "<scheme>://<public key>@<host>[:<port>]/[<path>/]<project id>".
struct CrashReportDsn {
  std::string scheme;
  std::string publicKey;
  std::string host;
  std::optional<int> port;
  std::string path;  // without leading or trailing "/"; usually empty
  std::string projectId;
};

// Empty for an empty or malformed key (no sending then).
std::optional<CrashReportDsn> parseDsn(std::string_view dsn);

// "<scheme>://<host>[:<port>]/[<path>/]api/<project id>/envelope/".
std::string envelopeEndpoint(const CrashReportDsn& dsn);

// The value of the "X-Sentry-Auth" header.
std::string envelopeAuthHeader(const CrashReportDsn& dsn, std::string_view clientName);

// One spooled item as an envelope: a header line, an item header line and
// the payload.
std::string buildEnvelope(SpoolKind kind, const std::string& itemJson, const DateTime& sentAt);

}  // namespace tarvano::observability
