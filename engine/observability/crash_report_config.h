#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarvano::observability {

enum class AppEnvironment { development, staging, production };

// "development", "staging", "production".
std::string_view appEnvironmentName(AppEnvironment environment);

// The build-time settings of crash reporting, compiled in (never read at run
// time). The build supplies them as the compile definitions
// TARVANO_CRASH_ENVIRONMENT, TARVANO_CRASH_ENVIRONMENT_FALLBACK,
// TARVANO_CRASH_ENABLE_LOGS, TARVANO_CRASH_SEND_USER_EMAIL and
// TARVANO_CRASH_DSN (string literals); a standard build leaves them unset.
struct CrashReportBuildSettings {
  std::string environment;          // preferred environment text
  std::string environmentFallback;  // used when the preferred one is blank
  std::string enableLogs = "true";
  std::string sendUserEmail = "true";
  std::string dsn;  // project key of the service; empty: nothing is ever sent
};

// How the crash reporter is started.
struct CrashReporterOptions {
  std::string dsn;
  std::string environment;
  std::string release;
  std::string dist;
  double tracesSampleRate = 0.0;
  double profilesSampleRate = 0.0;
  bool enableLogs = true;
  bool autoNativeBreadcrumbs = true;
  int maxBreadcrumbs = 100;
  int maxCacheItems = 100;
  int connectTimeoutMs = 10000;
  int readTimeoutMs = 10000;
  // Personal data collected by the reporter itself stays off; the only
  // identity sent is the one the logger sets on the scope. Events pass
  // unchanged (there is no before-send filtering).
  bool attachScreenshot = false;
  bool attachViewHierarchy = false;
  bool sendDefaultPii = false;
};

class CrashReportConfig {
 public:
  // The settings in force: the compiled ones, or a test's override.
  static const CrashReportBuildSettings& settings();
  static const CrashReportBuildSettings& compiledSettings();
  // Tests only: replaces the compiled settings until called with nullptr.
  // The object must outlive the override.
  static void overrideSettingsForTesting(const CrashReportBuildSettings* settings);

  static std::string resolvedEnvironment();
  static std::string environmentName();
  static AppEnvironment environment();
  static double tracesSampleRate();
  static double profilesSampleRate();
  static bool enableLogs();
  static bool sendUserEmail();

  // The same rules over given texts.
  static std::string resolveEnvironment(std::string_view preferred, std::string_view fallback);
  static AppEnvironment environmentFor(std::string_view environmentName);
  static double tracesSampleRateFor(AppEnvironment environment);
  static double profilesSampleRateFor(AppEnvironment environment);
  // True unless the lower-cased text is "false".
  static bool flagEnabled(std::string_view flagText);

  // The 19 case-insensitive patterns, searched anywhere in a key.
  static const std::vector<std::string>& sensitiveFieldPatterns();
  // True when one of the 19 patterns, or a sign-in word (cookie, session,
  // pwd anywhere; otp and pin as whole words), is found in the key. One pass
  // over the key.
  static bool isSensitiveField(std::string_view key);
  // True when a pattern matches anywhere in the lower-cased text.
  static bool containsSensitiveData(std::string_view text);

  // A new map in the input's key order with the value of every sensitive
  // key replaced by "[REDACTED]", nested maps and maps inside lists
  // scrubbed too. Null (absent) or a value that is not a map gives {}.
  static nlohmann::ordered_json scrubSensitiveData(const nlohmann::ordered_json& data);

  // The URL with the value of every query parameter whose (decoded) name is
  // sensitive replaced by "[REDACTED]", the same for name=value pairs of the
  // fragment, and a password in the user-info part replaced likewise.
  // Everything else is kept byte for byte.
  static std::string scrubUrl(std::string_view url);

  // "com.orvelle.tarvano_astrology@<version>+<build>".
  static std::string releaseName(std::string_view version, std::string_view buildNumber);
  static CrashReporterOptions reporterOptions(std::string_view version, std::string_view buildNumber);
};

}  // namespace tarvano::observability
