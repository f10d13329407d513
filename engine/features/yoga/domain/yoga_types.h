#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The vocabulary of the yoga engine: what a yoga is, what one found in a
// chart carries, and how the findings are grouped for display.
namespace tarvano::yoga {

class YogaChartView;

// The value names of these enums are part of the vocabulary: translation
// keys are formed from them ("yoga_group_" + name, ...).
enum class YogaNature { auspicious, challenging };

enum class YogaGroup {
  panchaMahapurusha,
  raja,
  vipareetaRaja,
  dhana,
  moon,
  sun,
  knowledge,
  auspicious,
  parivartana,
  challenging,
};

// Life areas a yoga speaks to.
enum class YogaCategory {
  career,
  wealth,
  authority,
  fame,
  business,
  intelligence,
  education,
  communication,
  relationships,
  family,
  property,
  creativity,
  spirituality,
  resilience,
  health,
  challenges,
  generalProsperity,
};

enum class YogaSection { mostAuspicious, otherAuspicious, challenging };

// "auspicious", "panchaMahapurusha", "generalProsperity", "mostAuspicious".
std::string_view valueName(YogaNature value);
std::string_view valueName(YogaGroup value);
std::string_view valueName(YogaCategory value);
std::string_view valueName(YogaSection value);

// The textual form: enum name, a point and the value name ("YogaGroup.raja").
std::string toString(YogaNature value);
std::string toString(YogaGroup value);
std::string toString(YogaCategory value);
std::string toString(YogaSection value);

// Parameters of a reason, in the order the rule gives them. Values are
// English tokens: graha names, sign names, ordinals ("1st") or lists of
// graha names joined by ", ".
using YogaParams = std::vector<std::pair<std::string, std::string>>;

// Why a yoga forms (or is cancelled): a translation key beginning
// "yoga_reason_" and its parameters, translated only when displayed.
struct YogaReason {
  std::string key;
  YogaParams params{};

  // The value of a parameter, or nullptr.
  const std::string* param(std::string_view name) const;
  friend bool operator==(const YogaReason&, const YogaReason&) = default;
};

// A full cancellation voids its occurrence; a partial one leaves it standing
// and travels with it as a modifying note.
struct YogaCancellation {
  YogaReason reason;
  bool full = false;
  friend bool operator==(const YogaCancellation&, const YogaCancellation&) = default;
};

// One way a yoga forms in a chart.
struct YogaOccurrence {
  YogaReason reason;
  // The grahas involved, in the order the rule gives them; may be empty.
  std::vector<std::string> grahas{};
  std::optional<YogaCancellation> cancellation{};
  friend bool operator==(const YogaOccurrence&, const YogaOccurrence&) = default;
};

using YogaDetector = std::function<std::vector<YogaOccurrence>(const YogaChartView&)>;

// One yoga of the catalogue. Shared, never changed once the catalogue is
// built.
struct YogaDefinition {
  // Lower case with underscores, unique in the catalogue; the yoga's text
  // keys are formed from it.
  std::string id;
  std::string hindiName;
  YogaNature nature = YogaNature::auspicious;
  YogaGroup group = YogaGroup::auspicious;
  // Two or three life areas, most telling first.
  std::vector<YogaCategory> categories;
  // The occurrences of the yoga in a chart; empty when it is absent.
  YogaDetector detect;

  // "yoga_" + id + "_name", "_explanation", "_prediction", "_potential",
  // "_caution".
  std::string nameKey() const;
  std::string explanationKey() const;
  std::string predictionKey() const;
  std::string potentialKey() const;
  std::string cautionKey() const;
};

using YogaDefinitionPtr = std::shared_ptr<const YogaDefinition>;

// A yoga found in a chart: the occurrences that survived cancellation (at
// least one), in the detector's order.
struct YogaMatch {
  YogaDefinitionPtr definition;
  std::vector<YogaOccurrence> occurrences;
};

// Marks a yoga that formed but whose every occurrence was fully cancelled.
struct YogaCancelled {};

struct YogaGroupResult {
  YogaGroup group = YogaGroup::auspicious;
  std::vector<YogaMatch> matches;  // in catalogue order
};

// Sections in section order, each only when it received a match; within a
// section the groups in group order.
using YogaSections = std::vector<std::pair<YogaSection, std::vector<YogaGroupResult>>>;

// The yogas of one chart.
struct YogaReport {
  std::vector<YogaMatch> matches;        // catalogue order
  std::vector<YogaCancelled> cancelled;  // one per wholly cancelled yoga, catalogue order
  YogaSections sections;

  // No match (whatever was cancelled).
  bool isEmpty() const { return matches.empty(); }
  // The groups of a section, or nullptr when the report has no such section.
  const std::vector<YogaGroupResult>* section(YogaSection section) const;
};

}  // namespace tarvano::yoga
