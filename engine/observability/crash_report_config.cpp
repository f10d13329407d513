#include "observability/crash_report_config.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <regex>

#include "text/unicode.h"

#ifndef TARVANO_CRASH_ENVIRONMENT
#define TARVANO_CRASH_ENVIRONMENT ""
#endif
#ifndef TARVANO_CRASH_ENVIRONMENT_FALLBACK
#define TARVANO_CRASH_ENVIRONMENT_FALLBACK ""
#endif
#ifndef TARVANO_CRASH_ENABLE_LOGS
#define TARVANO_CRASH_ENABLE_LOGS "true"
#endif
#ifndef TARVANO_CRASH_SEND_USER_EMAIL
#define TARVANO_CRASH_SEND_USER_EMAIL "true"
#endif
#ifndef TARVANO_CRASH_DSN
#define TARVANO_CRASH_DSN ""
#endif

namespace tarvano::observability {
namespace {

constexpr std::string_view kRedacted = "[REDACTED]";

const std::vector<std::string> kPatterns = {
    "email",   "phone",  "mobile", "password",          "token",      "authorization", "bearer",
    "api[_-]?key", "secret", "dob", "date[_-]?of[_-]?birth", "address", "street", "city",
    "postal[_-]?code", "zip[_-]?code", "credit[_-]?card", "cvv", "ssn",
};

const std::vector<std::regex>& compiledPatterns() {
  static const std::vector<std::regex> compiled = [] {
    std::vector<std::regex> out;
    out.reserve(kPatterns.size());
    for (const auto& p : kPatterns) {
      out.emplace_back(p, std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    }
    return out;
  }();
  return compiled;
}

bool anyPatternMatches(std::string_view text) {
  for (const auto& re : compiledPatterns()) {
    if (std::regex_search(text.begin(), text.end(), re)) return true;
  }
  return false;
}

std::atomic<const CrashReportBuildSettings*> g_override{nullptr};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query names are matched in their decoded form, so "api%5Fkey" and
// "api+key" are judged as "api_key" and "api key".
std::string decodeQueryComponent(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
               hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string scrubQuery(std::string_view query) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t amp = query.find('&', start);
    const std::string_view pair = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && CrashReportConfig::isSensitiveField(decodeQueryComponent(pair.substr(0, eq)))) {
      out.append(pair.substr(0, eq + 1));
      out.append(kRedacted);
    } else {
      out.append(pair);
    }
    if (amp == std::string_view::npos) break;
    out += '&';
    start = amp + 1;
  }
  return out;
}

}  // namespace

std::string_view appEnvironmentName(AppEnvironment environment) {
  static constexpr std::array<std::string_view, 3> names{"development", "staging", "production"};
  return names[static_cast<std::size_t>(environment)];
}

const CrashReportBuildSettings& CrashReportConfig::compiledSettings() {
  static const CrashReportBuildSettings compiled{TARVANO_CRASH_ENVIRONMENT, TARVANO_CRASH_ENVIRONMENT_FALLBACK,
                                                 TARVANO_CRASH_ENABLE_LOGS, TARVANO_CRASH_SEND_USER_EMAIL,
                                                 TARVANO_CRASH_DSN};
  return compiled;
}

const CrashReportBuildSettings& CrashReportConfig::settings() {
  const CrashReportBuildSettings* o = g_override.load();
  return o ? *o : compiledSettings();
}

void CrashReportConfig::overrideSettingsForTesting(const CrashReportBuildSettings* settings) {
  g_override.store(settings);
}

std::string CrashReportConfig::resolveEnvironment(std::string_view preferred, std::string_view fallback) {
  std::string p = text::trimUnicode(preferred);
  if (!p.empty()) return p;
  std::string f = text::trimUnicode(fallback);
  if (!f.empty()) return f;
  return "production";
}

AppEnvironment CrashReportConfig::environmentFor(std::string_view environmentName) {
  if (environmentName == "prod" || environmentName == "production") return AppEnvironment::production;
  if (environmentName == "staging") return AppEnvironment::staging;
  return AppEnvironment::development;
}

double CrashReportConfig::tracesSampleRateFor(AppEnvironment environment) {
  switch (environment) {
    case AppEnvironment::development: return 1.0;
    case AppEnvironment::staging: return 0.5;
    case AppEnvironment::production: return 0.2;
  }
  return 0.2;
}

double CrashReportConfig::profilesSampleRateFor(AppEnvironment environment) {
  switch (environment) {
    case AppEnvironment::development: return 1.0;
    case AppEnvironment::staging: return 0.3;
    case AppEnvironment::production: return 0.1;
  }
  return 0.1;
}

bool CrashReportConfig::flagEnabled(std::string_view flagText) { return text::toLowerUnicode(flagText) != "false"; }

std::string CrashReportConfig::resolvedEnvironment() {
  const auto& s = settings();
  return resolveEnvironment(s.environment, s.environmentFallback);
}

std::string CrashReportConfig::environmentName() { return text::toLowerUnicode(resolvedEnvironment()); }
AppEnvironment CrashReportConfig::environment() { return environmentFor(environmentName()); }
double CrashReportConfig::tracesSampleRate() { return tracesSampleRateFor(environment()); }
double CrashReportConfig::profilesSampleRate() { return profilesSampleRateFor(environment()); }
bool CrashReportConfig::enableLogs() { return flagEnabled(settings().enableLogs); }
bool CrashReportConfig::sendUserEmail() { return flagEnabled(settings().sendUserEmail); }

const std::vector<std::string>& CrashReportConfig::sensitiveFieldPatterns() { return kPatterns; }

bool CrashReportConfig::isSensitiveField(std::string_view key) { return anyPatternMatches(key); }

bool CrashReportConfig::containsSensitiveData(std::string_view text) {
  return anyPatternMatches(text::toLowerUnicode(text));
}

nlohmann::ordered_json CrashReportConfig::scrubSensitiveData(const nlohmann::ordered_json& data) {
  nlohmann::ordered_json result = nlohmann::ordered_json::object();
  if (!data.is_object()) return result;
  for (const auto& [key, value] : data.items()) {
    if (isSensitiveField(key)) {
      result[key] = kRedacted;
    } else if (value.is_object()) {
      result[key] = scrubSensitiveData(value);
    } else if (value.is_array()) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const auto& element : value) {
        list.push_back(element.is_object() ? scrubSensitiveData(element) : element);
      }
      result[key] = std::move(list);
    } else {
      result[key] = value;
    }
  }
  return result;
}

std::string CrashReportConfig::scrubUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  std::size_t pos = 0;

  // user-info: scheme://user:password@host
  const std::size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    const std::size_t authority = scheme + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", authority);
    const std::string_view auth = url.substr(authority, authorityEnd == std::string_view::npos ? std::string_view::npos
                                                                                              : authorityEnd - authority);
    const std::size_t at = auth.rfind('@');
    const std::size_t colon = at == std::string_view::npos ? std::string_view::npos : auth.substr(0, at).find(':');
    if (colon != std::string_view::npos) {
      out.append(url.substr(0, authority + colon + 1));
      out.append(kRedacted);
      pos = authority + at;
    }
  }

  const std::size_t question = url.find('?', pos);
  if (question == std::string_view::npos) {
    out.append(url.substr(pos));
    return out;
  }
  out.append(url.substr(pos, question + 1 - pos));
  const std::size_t hash = url.find('#', question);
  const std::string_view query =
      url.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos : hash - question - 1);
  out.append(scrubQuery(query));
  if (hash != std::string_view::npos) out.append(url.substr(hash));
  return out;
}

std::string CrashReportConfig::releaseName(std::string_view version, std::string_view buildNumber) {
  return "com.orvelle.tarvano_astrology@" + std::string(version) + "+" + std::string(buildNumber);
}

CrashReporterOptions CrashReportConfig::reporterOptions(std::string_view version, std::string_view buildNumber) {
  CrashReporterOptions o;
  o.dsn = settings().dsn;
  o.environment = environmentName();
  o.release = releaseName(version, buildNumber);
  o.dist = std::string(buildNumber);
  o.tracesSampleRate = tracesSampleRate();
  o.profilesSampleRate = profilesSampleRate();
  o.enableLogs = enableLogs();
  return o;
}

}  // namespace tarvano::observability
