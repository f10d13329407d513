/*
 * Builds expected occurrences, finds yogas by id in the catalogue or in a report, and prints
 * reasons and occurrences for failed comparisons. Detection goes through definition, so a test
 * reaches a rule by the same id that the catalogue holds.
 */
#include "catalog_helpers.h"

#include <stdexcept>

#include "features/yoga/rules/yoga_catalog.h"

namespace yoga_test {

using namespace tarvano;

yoga::YogaOccurrence occ(std::string key, yoga::YogaParams params, std::vector<std::string> grahas,
                         std::optional<yoga::YogaCancellation> cancellation) {
  return yoga::YogaOccurrence{yoga::YogaReason{std::move(key), std::move(params)}, std::move(grahas),
                              std::move(cancellation)};
}

const yoga::YogaDefinition& definition(const std::string& id) {
  for (const yoga::YogaDefinitionPtr& d : yoga::kYogaCatalog()) {
    if (d->id == id) return *d;
  }
  // Throwing keeps a wrong id from looking like a yoga that did not form.
  throw std::invalid_argument("no yoga " + id);
}

std::vector<yoga::YogaOccurrence> detect(const std::string& id, const yoga::YogaChartView& view) {
  return definition(id).detect(view);
}

std::vector<std::string> matchIds(const yoga::YogaReport& report) {
  std::vector<std::string> ids;
  for (const yoga::YogaMatch& match : report.matches) ids.push_back(match.definition->id);
  return ids;
}

// The pointer refers into the report, which must outlive it.
const yoga::YogaMatch* findMatch(const yoga::YogaReport& report, const std::string& id) {
  for (const yoga::YogaMatch& match : report.matches) {
    if (match.definition->id == id) return &match;
  }
  return nullptr;
}

}  // namespace yoga_test

namespace tarvano::yoga {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type.
void PrintTo(const YogaReason& reason, std::ostream* out) {
  *out << reason.key << " {";
  for (const auto& [name, value] : reason.params) *out << " " << name << ": " << value << ";";
  *out << " }";
}

void PrintTo(const YogaOccurrence& occurrence, std::ostream* out) {
  PrintTo(occurrence.reason, out);
  *out << " grahas [";
  for (const std::string& graha : occurrence.grahas) *out << " " << graha;
  *out << " ]";
  // An occurrence without a cancellation prints nothing more.
  if (occurrence.cancellation) {
    *out << (occurrence.cancellation->full ? " cancelled by " : " softened by ");
    PrintTo(occurrence.cancellation->reason, out);
  }
}

}  // namespace tarvano::yoga
