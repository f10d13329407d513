#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "time/duration.h"

// The closed value sets that domain reports, their rules, their stored form
// and their screens share. Stored values are written by their value names
// (valueName), a report kind by its text id.
namespace tarvano::reports {

// Named text arguments of a paragraph or a rule match, in insertion order
// (the stored JSON keeps it).
using ReportArgs = std::vector<std::pair<std::string, std::string>>;
// The value of an argument, or nullptr.
const std::string* argOf(const ReportArgs& args, std::string_view name);

// The divisional charts a rule may read, with their division numbers.
enum class Varga { d1, d4, d9, d10, d24, d30 };
inline constexpr std::array<Varga, 6> kVargas = {Varga::d1, Varga::d4, Varga::d9, Varga::d10, Varga::d24, Varga::d30};

// The report kinds in selection order (also the lookup order of fromId).
enum class ReportType {
  general,
  loveMarriage,
  career,
  job,
  health,
  property,
  wealth,
  business,
  trading,
  foreignSettlement,
  education,
  nextTwelveMonths,
};
inline constexpr std::array<ReportType, 12> kReportTypes = {
    ReportType::general,  ReportType::loveMarriage, ReportType::career,   ReportType::job,
    ReportType::health,   ReportType::property,     ReportType::wealth,   ReportType::business,
    ReportType::trading,  ReportType::foreignSettlement, ReportType::education, ReportType::nextTwelveMonths};

// "general", "love_marriage", ..., "foreign_settlement", "next_12_months".
std::string_view id(ReportType type);
// The first kind whose id equals the text exactly; none otherwise (the value
// name "loveMarriage" and the empty text included).
std::optional<ReportType> reportTypeFromId(std::string_view text);
// The divisional charts the report draws on besides D1 (D9 is added by the
// generation itself).
std::vector<Varga> vargas(ReportType type);
std::string titleKey(ReportType type);      // "report_" + id + "_title"
std::string subtitleKey(ReportType type);   // "report_" + id + "_subtitle"
std::string cardBlurbKey(ReportType type);  // "report_" + id + "_blurb"

// The life domains that rules are written for.
enum class ReportDomain { love, marriage, career, job, health, property, wealth, business, trading, foreign, education };
inline constexpr std::array<ReportDomain, 11> kReportDomains = {
    ReportDomain::love,     ReportDomain::marriage, ReportDomain::career,   ReportDomain::job,
    ReportDomain::health,   ReportDomain::property, ReportDomain::wealth,   ReportDomain::business,
    ReportDomain::trading,  ReportDomain::foreign,  ReportDomain::education};

enum class PredictionStrength { veryWeak, weak, moderate, strong, veryStrong };
enum class PredictionConfidence { low, moderate, strong, veryStrong };

enum class EvidenceKind {
  natalConfiguration,
  planetDignity,
  divisionalConfirmation,
  yoga,
  mahadasha,
  antardasha,
  transit,
  minorAspect,
};
enum class EvidenceLayer { natal, divisional, yoga, dasha, transit };

enum class TimelineHorizon { twelveMonths, threeYears };
enum class ReportFailure { noEngine, chartUnreadable, generationError };
enum class ReportFactorRole { maha, antar, pratyantar, transit };
enum class Hora { sun, moon };

// The gates a rule may carry.
enum class Activation { natalPromise, dashaActivation, transitActivation };

// Value names ("veryStrong", "foreign", "natalConfiguration", "d10", ...).
std::string_view valueName(Varga value);
std::string_view valueName(ReportType value);
std::string_view valueName(ReportDomain value);
std::string_view valueName(PredictionStrength value);
std::string_view valueName(PredictionConfidence value);
std::string_view valueName(EvidenceKind value);
std::string_view valueName(EvidenceLayer value);
std::string_view valueName(TimelineHorizon value);
std::string_view valueName(ReportFailure value);
std::string_view valueName(ReportFactorRole value);
std::string_view valueName(Hora value);
std::string_view valueName(Activation value);

// Stored names read back by exact name; none for a name of no value.
std::optional<ReportDomain> reportDomainNamed(std::string_view name);
std::optional<PredictionStrength> predictionStrengthNamed(std::string_view name);
std::optional<PredictionConfidence> predictionConfidenceNamed(std::string_view name);

std::string labelKey(PredictionStrength strength);      // "report_strength_" + name
std::string labelKey(PredictionConfidence confidence);  // "report_confidence_" + name
// "report_period_maha", "_antar", "_pratyantar", "_transit".
std::string labelKey(ReportFactorRole role);

// Low without the natal layer; otherwise by the number of layers: 1 low,
// 2 moderate, 3 strong, 4 or more veryStrong. Repeated layers count once.
PredictionConfidence confidenceFrom(std::span<const EvidenceLayer> layers);

EvidenceLayer layerOf(EvidenceKind kind);

int division(Varga varga);           // 1, 4, 9, 10, 24, 30
std::string_view id(Varga varga);    // "d1" ... "d30"
std::string nameKey(Varga varga);    // "varga_" + id + "_name"
std::string upperCode(Varga varga);  // "D10", as written into activation texts

// 365 or 1095 days.
Duration duration(TimelineHorizon horizon);

// One scored aspect of a domain; equal when both fields are.
struct ReportAxis {
  std::string id;
  ReportDomain domain = ReportDomain::career;

  std::string labelKey() const { return "report_axis_" + id; }
  // "ReportAxis(career_strength)".
  std::string toString() const { return "ReportAxis(" + id + ")"; }

  bool operator==(const ReportAxis&) const = default;
  bool operator<(const ReportAxis& o) const {
    return domain != o.domain ? domain < o.domain : id < o.id;
  }
};

}  // namespace tarvano::reports
