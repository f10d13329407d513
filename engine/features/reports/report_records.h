#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/reports/report_vocabulary.h"
#include "time/date_time.h"

// A finished report as a plain value and its stored JSON document. Every text
// is a translation key with named arguments, resolved only when shown.
namespace tarvano::reports {

using Json = nlohmann::ordered_json;

// Thrown by the readers for a document they cannot accept: a wrong JSON kind,
// an unknown strength, confidence or domain name, a window without a readable
// start, end or domain.
struct ReportFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ReportParagraph {
  std::string key;
  ReportArgs args{};
  std::optional<std::string> rule{};

  Json toJson() const;
  static ReportParagraph fromJson(const Json& json);
  bool operator==(const ReportParagraph&) const = default;
};

struct ReportMetric {
  std::string label;
  PredictionStrength strength = PredictionStrength::moderate;
  PredictionConfidence confidence = PredictionConfidence::low;

  Json toJson() const;
  static ReportMetric fromJson(const Json& json);
  bool operator==(const ReportMetric&) const = default;
};

struct ReportRanking {
  std::string label;
  PredictionStrength strength = PredictionStrength::moderate;

  Json toJson() const;
  static ReportRanking fromJson(const Json& json);
  bool operator==(const ReportRanking&) const = default;
};

struct ReportSection {
  std::string id;
  std::vector<ReportParagraph> paragraphs{};
  std::vector<ReportMetric> metrics{};
  std::vector<ReportRanking> rankings{};

  bool isEmpty() const { return paragraphs.empty() && metrics.empty() && rankings.empty(); }
  Json toJson() const;
  static ReportSection fromJson(const Json& json);
  bool operator==(const ReportSection&) const = default;
};

struct ReportTimelineEntry {
  DateTime start;
  DateTime end;
  ReportDomain domain = ReportDomain::career;
  std::string category;
  PredictionStrength strength = PredictionStrength::moderate;
  PredictionConfidence confidence = PredictionConfidence::low;
  std::vector<ReportParagraph> supporting{};
  std::vector<ReportParagraph> challenging{};
  ReportParagraph interpretation{};

  Json toJson() const;
  static ReportTimelineEntry fromJson(const Json& json);
  bool operator==(const ReportTimelineEntry&) const = default;
};

struct ReportVersions {
  std::string engine = "1.0";
  std::string rules = "1.0";
  std::string templates = "1.1";

  Json toJson() const;
  static ReportVersions fromJson(const Json& json);
  bool operator==(const ReportVersions&) const = default;
};

struct BirthSnapshot {
  std::string name, dob, tob, place, ascendant, moon, sun, nakshatra, pada;

  Json toJson() const;
  static BirthSnapshot fromJson(const Json& json);
  bool operator==(const BirthSnapshot&) const = default;
};

struct GeneratedReport {
  std::string id;
  ReportType type = ReportType::general;
  std::string kundaliId;
  DateTime generatedAt;
  ReportVersions versions{};
  BirthSnapshot birth{};
  std::vector<ReportMetric> summary{};
  std::vector<ReportSection> sections{};
  std::vector<ReportTimelineEntry> timeline{};
  std::map<std::string, int> variants{};
  std::optional<std::string> disclaimer{};
  int omittedWindows = 0;

  Json toJson() const;
  // The compact JSON text of toJson.
  std::string toJsonText() const;
  // None for a missing or unknown "type"; throws ReportFormatError for what
  // the document may not hold.
  static std::optional<GeneratedReport> fromJson(const Json& json);
  bool operator==(const GeneratedReport&) const = default;
};

// A report or why there is none, never both.
class ReportResult {
 public:
  ReportResult(GeneratedReport report) : value_(std::move(report)) {}
  ReportResult(ReportFailure failure) : value_(failure) {}

  bool ok() const { return std::holds_alternative<GeneratedReport>(value_); }
  const GeneratedReport* report() const { return std::get_if<GeneratedReport>(&value_); }
  std::optional<ReportFailure> failure() const {
    if (const auto* f = std::get_if<ReportFailure>(&value_)) return *f;
    return std::nullopt;
  }

 private:
  std::variant<GeneratedReport, ReportFailure> value_;
};

// The reasons of one planet in a timing window.
struct ReportFactorGroup {
  std::string planet;
  std::vector<ReportFactorRole> roles;
  std::vector<ReportParagraph> paragraphs;
  bool operator==(const ReportFactorGroup&) const = default;
};

// Groups by the "planet" argument in order of first appearance; the same
// reason told for two dasha levels is kept once with both roles.
std::vector<ReportFactorGroup> groupReportFactors(const std::vector<ReportParagraph>& paragraphs);

}  // namespace tarvano::reports
