#include "observability/crash_report_config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>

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

// The sensitive-key patterns as one table the matcher walks in a single
// pass over a key: lower-case ASCII letters, '?' standing for an optional
// "_" or "-" (the "[_-]?" of the regular-expression form). The patterns are
// case-insensitive and hold only ASCII, so comparing ASCII-lower-cased bytes
// finds what the regular expressions find.
struct KeyPattern {
  std::string_view text;
  // Whole words only ("pin" in "userPin", "PIN" or "pin_code", never in
  // "spinner" or "mapping"): short words that many harmless keys hold.
  bool word = false;
};

constexpr std::array<KeyPattern, 24> kKeyPatterns = {{
    {"email"}, {"phone"}, {"mobile"}, {"password"}, {"token"}, {"authorization"}, {"bearer"}, {"api?key"},
    {"secret"}, {"dob"}, {"date?of?birth"}, {"address"}, {"street"}, {"city"}, {"postal?code"}, {"zip?code"},
    {"credit?card"}, {"cvv"}, {"ssn"},
    // Sign-in and session data: cookies (also the Cookie and Set-Cookie
    // headers), session ids, short password and one-time-code names.
    {"cookie"}, {"session"}, {"pwd"}, {"otp", true}, {"pin", true},
}};
// The first 19 are the listed patterns (sensitiveFieldPatterns).
constexpr std::size_t kListedPatterns = 19;

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isLower(c) || isUpper(c); }

// A word boundary between text[i - 1] and text[i]: a non-letter on either
// side, a lower-case letter before an upper-case one ("userPin"), or the end
// of an upper-case run before a capitalised word ("OTPCode").
bool wordBoundary(std::string_view text, std::size_t i) {
  if (i == 0 || i >= text.size()) return true;
  const char before = text[i - 1], at = text[i];
  if (!isLetter(before) || !isLetter(at)) return true;
  if (isLower(before) && isUpper(at)) return true;
  return isUpper(before) && isUpper(at) && i + 1 < text.size() && isLower(text[i + 1]);
}

bool matchesAt(std::string_view text, std::size_t start, const KeyPattern& pattern) {
  std::size_t j = start;
  for (const char p : pattern.text) {
    if (p == '?') {
      // Greedy is exact: the next pattern character is always a letter.
      if (j < text.size() && (text[j] == '_' || text[j] == '-')) ++j;
      continue;
    }
    if (j >= text.size() || asciiLower(text[j]) != p) return false;
    ++j;
  }
  return !pattern.word || (wordBoundary(text, start) && wordBoundary(text, j));
}

// The patterns by their first letter, so each position of a key is tried
// only against the few that can start there.
const std::array<std::vector<const KeyPattern*>, 26>& patternsByFirstLetter() {
  static const auto table = [] {
    std::array<std::vector<const KeyPattern*>, 26> out;
    for (const KeyPattern& p : kKeyPatterns) out[static_cast<std::size_t>(p.text[0] - 'a')].push_back(&p);
    return out;
  }();
  return table;
}

bool anyPatternMatches(std::string_view text) {
  const auto& table = patternsByFirstLetter();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = asciiLower(text[i]);
    if (!isLower(c)) continue;
    for (const KeyPattern* pattern : table[static_cast<std::size_t>(c - 'a')]) {
      if (matchesAt(text, i, *pattern)) return true;
    }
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

const std::vector<std::string>& CrashReportConfig::sensitiveFieldPatterns() {
  static const std::vector<std::string> patterns = [] {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kListedPatterns; ++i) {
      std::string regex;
      for (const char c : kKeyPatterns[i].text) regex += c == '?' ? std::string("[_-]?") : std::string(1, c);
      out.push_back(std::move(regex));
    }
    return out;
  }();
  return patterns;
}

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

  // The fragment is judged like a query: sign-in redirects carry
  // "#access_token=...".
  const std::size_t hash = url.find('#', pos);
  const std::size_t question = url.substr(0, hash).find('?', pos);
  const std::size_t pathEnd = std::min(question, hash);
  out.append(url.substr(pos, pathEnd == std::string_view::npos ? std::string_view::npos : pathEnd - pos));
  if (question != std::string_view::npos) {
    out += '?';
    out.append(scrubQuery(
        url.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos : hash - question - 1)));
  }
  if (hash != std::string_view::npos) {
    out += '#';
    out.append(scrubQuery(url.substr(hash + 1)));
  }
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
