#pragma once

// Lookups into the catalogue and into reports for the yoga tests.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/domain/yoga_types.h"

namespace yoga_test {

// An expected occurrence.
tarvano::yoga::YogaOccurrence occ(std::string key, tarvano::yoga::YogaParams params,
                                  std::vector<std::string> grahas,
                                  std::optional<tarvano::yoga::YogaCancellation> cancellation = std::nullopt);

// The detector of one catalogue yoga run on the view.
std::vector<tarvano::yoga::YogaOccurrence> detect(const std::string& id, const tarvano::yoga::YogaChartView& view);
const tarvano::yoga::YogaDefinition& definition(const std::string& id);

// The ids of a report's matches, in order.
std::vector<std::string> matchIds(const tarvano::yoga::YogaReport& report);
// The match of a yoga in the report, or nullptr.
const tarvano::yoga::YogaMatch* findMatch(const tarvano::yoga::YogaReport& report, const std::string& id);

}  // namespace yoga_test

namespace tarvano::yoga {
// Readable failure messages.
void PrintTo(const YogaReason& reason, std::ostream* out);
void PrintTo(const YogaOccurrence& occurrence, std::ostream* out);
}  // namespace tarvano::yoga
