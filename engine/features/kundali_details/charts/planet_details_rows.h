#pragma once

// What the planet details tables show: one row of texts per body of a
// chart, in the order given, with sign, sign lord, position, nakshatra,
// pada, nakshatra lord and sub-lord and a one-word disposition.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/planets.h"
#include "utils/translate_fn.h"

namespace tarvano::kundali_details {

// The English name of the lord of sign 1 (Aries) to 12 (Pisces); "---" for
// any other number or none.
std::string signLordOf(std::optional<std::int64_t> zodiacNumber);

// The first entry named "Sun", else an empty record (every field absent).
const models::PlanetsFields& sunOf(const models::PlanetsList& planets);

// "exalted" or "debilitated" by the strength test, else "friendly",
// "enemy" or "neutral" by the body's view of its sign lord; translated.
// Combustion is not a disposition here: such a body falls through to the
// relation.
std::string getMergedDisposition(const models::PlanetsFields& planet, const models::PlanetsFields& sun,
                                 const utils::TranslateFn& translate);

// The title keys of the nine columns (full) or of the five of the phone's
// short form.
const std::vector<std::string>& planetDetailTitleKeys(bool full = true);
std::vector<std::string> getTitles(bool full, const utils::TranslateFn& translate);

// The nine texts of one row: name ("---" without one; " (R)" appended when
// retrograde), sign, sign lord, position, nakshatra, pada without the word
// "Pada", nakshatra lord, sub-lord, disposition. A missing value is "---".
std::vector<std::string> getData(const models::PlanetsFields& planet, const models::PlanetsFields& sun,
                                 const utils::TranslateFn& translate);
// The phone row: the nine texts, or columns 1, 2, 3, 4 and 9 in the short form.
std::vector<std::string> getDataForPlanet(const models::PlanetsFields& planet, const models::PlanetsFields& sun,
                                          bool full, const utils::TranslateFn& translate);

struct PlanetDetailsTable {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> rows;  // one per entry, in list order
};

// The whole table of a list (a missing list or missing entries give no
// rows); the dispositions are taken against the list's own Sun.
PlanetDetailsTable planetDetailsTable(const models::PlanetsListPtr& planets, bool full,
                                      const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
