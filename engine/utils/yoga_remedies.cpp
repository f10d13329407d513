/*
 * Turns the challenging section of a yoga report into remedies grouped by graha instead of by
 * yoga. A first pass collects the yoga name keys under each graha named in an occurrence; a second
 * walks the grahas in their fixed order and builds a remedy from each non-empty list. The view
 * overload only makes the report and passes it on.
 */
#include "utils/yoga_remedies.h"

#include <algorithm>
#include <array>
#include <string>

#include "features/yoga/domain/yoga_types.h"
#include "features/yoga/services/yoga_engine.h"

namespace tarvano::utils {

std::vector<Remedy> _negativeYogaRemedies(const yoga::YogaChartView& view) {
  return negativeYogaRemediesOf(yoga::detectYogasFor(view));
}

std::vector<Remedy> negativeYogaRemediesOf(const yoga::YogaReport& report) {
  const std::vector<yoga::YogaGroupResult>* groups = report.section(yoga::YogaSection::challenging);
  if (!groups) return {};

  // The yoga name keys of each graha, in first-seen order.
  std::array<std::vector<std::string>, 9> keys;
  for (const yoga::YogaGroupResult& group : *groups) {
    for (const yoga::YogaMatch& match : group.matches) {
      const std::string key = match.definition->nameKey();
      for (const yoga::YogaOccurrence& occurrence : match.occurrences) {
        for (const std::string& name : occurrence.grahas) {
          const std::optional<Graha> graha = grahaNamed(name);
          // A name that is no known graha is skipped; the rest of the occurrence still counts.
          if (!graha) continue;
          std::vector<std::string>& own = keys[static_cast<int>(*graha)];
          // Several occurrences of one yoga may name the same graha, so the key is added only
          // once.
          if (std::find(own.begin(), own.end(), key) == own.end()) own.push_back(key);
        }
      }
    }
  }

  std::vector<Remedy> out;
  for (Graha graha : kAllGrahas) {
    const std::vector<std::string>& own = keys[static_cast<int>(graha)];
    if (own.empty()) continue;
    std::string yogas;
    for (const std::string& k : own) yogas += (yogas.empty() ? "" : ",") + k;
    out.push_back(Remedy{"negative_yoga_" + std::string(valueName(graha)),
                         RemedyTrigger::negativeYoga,
                         "remedy_negative_yoga_title",
                         "remedy_negative_yoga_why",
                         {{"planet", std::string(mantraForGraha(graha).key)}, {"yogas", yogas}},
                         grahaRemedyActions(graha)});
  }
  return out;
}

}  // namespace tarvano::utils
