/*
 * Turns the report enumerations into stored names, text ids and translation keys, reads names back
 * into values, and derives a confidence from evidence layers. An enumerator's integer value is the
 * index into constexpr tables, so each table has to follow the declaration order of its enum;
 * reordering one side alone silently relabels values. nameAt goes from value to text and named
 * goes from text to value, and where both directions exist they share one table, so a written name
 * reads back as the same value. Key builders put a prefix before those names or ids.
 */
#include "features/reports/report_vocabulary.h"

#include <algorithm>

namespace tarvano::reports {

namespace {

// An index below zero or past the end yields "---" instead of reading outside the table, so a
// value cast from a stray integer still gives printable text. The negative check comes first
// because the cast to size_t would turn -1 into a huge number. The tables hold string literals, so
// the returned view stays valid for the whole run.
template <std::size_t N>
std::string_view nameAt(const std::array<std::string_view, N>& names, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)]
                                                           : std::string_view("---");
}

// The inverse of nameAt: the position of the matching entry is cast back to the enum, which works
// because the enumerators count from 0 without gaps. The comparison is exact and case-sensitive:
// "weak" sits at index 1 of kStrengthNames and gives PredictionStrength::weak, while "Weak" gives
// nullopt.
template <class E, std::size_t N>
std::optional<E> named(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 6> kVargaNames = {"d1", "d4", "d9", "d10", "d24", "d30"};
// Parallel to kVargaNames. The enum value is a position and not the division itself: Varga::d10 is
// 3, and index 3 holds 10.
constexpr std::array<int, 6> kDivisions = {1, 4, 9, 10, 24, 30};
constexpr std::array<std::string_view, 12> kTypeNames = {
    "general", "loveMarriage", "career",  "job",   "health",   "property", "wealth", "business",
    "trading", "foreignSettlement", "education", "nextTwelveMonths"};
// Differs from kTypeNames in three entries: love_marriage, foreign_settlement and next_12_months.
// These spellings also go into the title, subtitle and blurb keys, so changing one breaks both the
// reading of stored ids and the lookup of those texts.
constexpr std::array<std::string_view, 12> kTypeIds = {
    "general", "love_marriage", "career",  "job",   "health",   "property", "wealth", "business",
    "trading", "foreign_settlement", "education", "next_12_months"};
constexpr std::array<std::string_view, 11> kDomainNames = {"love",   "marriage", "career",   "job",
                                                           "health", "property", "wealth",   "business",
                                                           "trading", "foreign", "education"};
constexpr std::array<std::string_view, 5> kStrengthNames = {"veryWeak", "weak", "moderate", "strong", "veryStrong"};
constexpr std::array<std::string_view, 4> kConfidenceNames = {"low", "moderate", "strong", "veryStrong"};
constexpr std::array<std::string_view, 8> kKindNames = {"natalConfiguration", "planetDignity", "divisionalConfirmation",
                                                        "yoga",      "mahadasha",   "antardasha",
                                                        "transit",   "minorAspect"};
// Indexed by EvidenceKind. Kinds that share a layer add no breadth to a confidence: mahadasha and
// antardasha both map to dasha, so evidence from both still counts as one layer. minorAspect, last
// in the enum, belongs to natal.
constexpr std::array<EvidenceLayer, 8> kKindLayers = {EvidenceLayer::natal, EvidenceLayer::natal,
                                                      EvidenceLayer::divisional, EvidenceLayer::yoga,
                                                      EvidenceLayer::dasha, EvidenceLayer::dasha,
                                                      EvidenceLayer::transit, EvidenceLayer::natal};
constexpr std::array<std::string_view, 5> kLayerNames = {"natal", "divisional", "yoga", "dasha", "transit"};
constexpr std::array<std::string_view, 2> kHorizonNames = {"twelveMonths", "threeYears"};
constexpr std::array<std::string_view, 3> kFailureNames = {"noEngine", "chartUnreadable", "generationError"};
constexpr std::array<std::string_view, 4> kRoleNames = {"maha", "antar", "pratyantar", "transit"};
constexpr std::array<std::string_view, 2> kHoraNames = {"sun", "moon"};
constexpr std::array<std::string_view, 3> kActivationNames = {"natalPromise", "dashaActivation", "transitActivation"};

// Uses the text id and not the value name, so foreignSettlement with "_title" becomes
// "report_foreign_settlement_title".
std::string reportKey(ReportType type, std::string_view suffix) {
  std::string key = "report_";
  key += id(type);
  key += suffix;
  return key;
}

}  // namespace

// The first entry wins when a name occurs twice. The pointer leads into args, so it must not be
// used after that vector is changed or destroyed.
const std::string* argOf(const ReportArgs& args, std::string_view name) {
  for (const auto& [argName, value] : args) {
    if (argName == name) return &value;
  }
  return nullptr;
}

std::string_view valueName(Varga value) { return nameAt(kVargaNames, static_cast<int>(value)); }
std::string_view valueName(ReportType value) { return nameAt(kTypeNames, static_cast<int>(value)); }
std::string_view valueName(ReportDomain value) { return nameAt(kDomainNames, static_cast<int>(value)); }
std::string_view valueName(PredictionStrength value) { return nameAt(kStrengthNames, static_cast<int>(value)); }
std::string_view valueName(PredictionConfidence value) { return nameAt(kConfidenceNames, static_cast<int>(value)); }
std::string_view valueName(EvidenceKind value) { return nameAt(kKindNames, static_cast<int>(value)); }
std::string_view valueName(EvidenceLayer value) { return nameAt(kLayerNames, static_cast<int>(value)); }
std::string_view valueName(TimelineHorizon value) { return nameAt(kHorizonNames, static_cast<int>(value)); }
std::string_view valueName(ReportFailure value) { return nameAt(kFailureNames, static_cast<int>(value)); }
std::string_view valueName(ReportFactorRole value) { return nameAt(kRoleNames, static_cast<int>(value)); }
std::string_view valueName(Hora value) { return nameAt(kHoraNames, static_cast<int>(value)); }
std::string_view valueName(Activation value) { return nameAt(kActivationNames, static_cast<int>(value)); }

std::optional<ReportDomain> reportDomainNamed(std::string_view name) {
  return named<ReportDomain>(kDomainNames, name);
}
std::optional<PredictionStrength> predictionStrengthNamed(std::string_view name) {
  return named<PredictionStrength>(kStrengthNames, name);
}
std::optional<PredictionConfidence> predictionConfidenceNamed(std::string_view name) {
  return named<PredictionConfidence>(kConfidenceNames, name);
}

std::string_view id(ReportType type) { return nameAt(kTypeIds, static_cast<int>(type)); }

std::optional<ReportType> reportTypeFromId(std::string_view text) { return named<ReportType>(kTypeIds, text); }

// Kinds without a case (general, loveMarriage, wealth and trading) take the default and get an
// empty list. A newly added kind would land there too without a compile error, so give it a case
// if it draws on a further chart.
std::vector<Varga> vargas(ReportType type) {
  switch (type) {
    case ReportType::career:
    case ReportType::job:
    case ReportType::business:
    case ReportType::nextTwelveMonths:
      return {Varga::d10};
    case ReportType::health:
      return {Varga::d30};
    case ReportType::property:
    case ReportType::foreignSettlement:
      return {Varga::d4};
    case ReportType::education:
      return {Varga::d24};
    default:
      return {};
  }
}

std::string titleKey(ReportType type) { return reportKey(type, "_title"); }
std::string subtitleKey(ReportType type) { return reportKey(type, "_subtitle"); }
std::string cardBlurbKey(ReportType type) { return reportKey(type, "_blurb"); }

std::string labelKey(PredictionStrength strength) {
  return "report_strength_" + std::string(valueName(strength));
}
std::string labelKey(PredictionConfidence confidence) {
  return "report_confidence_" + std::string(valueName(confidence));
}
std::string labelKey(ReportFactorRole role) { return "report_period_" + std::string(valueName(role)); }

// Natal evidence is a precondition for anything above low: yoga, dasha and transit together still
// give low, while natal, yoga, dasha, dasha has three distinct layers and gives strong.
PredictionConfidence confidenceFrom(std::span<const EvidenceLayer> layers) {
  if (std::find(layers.begin(), layers.end(), EvidenceLayer::natal) == layers.end()) return PredictionConfidence::low;
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // Searches only the elements before i; a search that ends at i found no earlier copy, so this
    // is the first occurrence and counts. In natal, dasha, dasha the third element is found at
    // index 1 and is passed over, leaving 2.
    if (std::find(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(i), layers[i]) ==
        layers.begin() + static_cast<std::ptrdiff_t>(i)) {
      ++distinct;
    }
  }
  // The natal check above guarantees at least one distinct layer here, so the final return stands
  // for natal alone.
  if (distinct >= 4) return PredictionConfidence::veryStrong;
  if (distinct == 3) return PredictionConfidence::strong;
  if (distinct == 2) return PredictionConfidence::moderate;
  return PredictionConfidence::low;
}

// Unlike nameAt this indexes without a range check, as division does, so the argument must be a
// declared enumerator.
EvidenceLayer layerOf(EvidenceKind kind) { return kKindLayers[static_cast<std::size_t>(kind)]; }

int division(Varga varga) { return kDivisions[static_cast<std::size_t>(varga)]; }
std::string_view id(Varga varga) { return valueName(varga); }
std::string nameKey(Varga varga) { return "varga_" + std::string(id(varga)) + "_name"; }
std::string upperCode(Varga varga) { return "D" + std::to_string(division(varga)); }

// Three years are counted as 3 * 365 = 1095 days, with no leap day. Any horizon other than
// threeYears gets 365.
Duration duration(TimelineHorizon horizon) {
  return Duration::days(horizon == TimelineHorizon::threeYears ? 1095 : 365);
}

}  // namespace tarvano::reports
