/*
 * Keeps the user's chart as one record in a storage box and derives values from it. The read, save
 * and clear functions share a single key, while the rest work on a record already loaded and never
 * touch the box. Planet lookups go by position in the chart's list or by name through
 * PlanetsByName. currentMahadasha takes the Moon record from its caller and combines it with the
 * birth data and the clock.
 */
#include "features/user_kundali/user_kundali_values.h"

#include <algorithm>
#include <stdexcept>

#include "storage/box.h"
#include "storage/value.h"
#include "time/clock.h"
#include "utils/ac_helpers.h"

namespace tarvano::user_kundali {

namespace {

// Each link from the user to the planet list may be null, and the index is checked against the
// list's size, so a short list gives null instead of a read past its end.
models::PlanetsPtr planetAt(const models::UserKundaliPtr& user, std::size_t index) {
  if (!user || !user->kundaliModel || !user->kundaliModel->ascendantPlanets) return nullptr;
  const models::PlanetsList& list = *user->kundaliModel->ascendantPlanets;
  return index < list.size() ? list[index] : nullptr;
}

}  // namespace

models::UserKundaliPtr readUserKundali(const storage::Box& box) {
  if (!box.containsKey(kPrimaryKey)) return nullptr;
  const storage::Value value = box.get(kPrimaryKey);
  // A key that is present but holds a null value counts as no chart, like an absent key.
  if (value.isNull()) return nullptr;
  return value.record<models::UserKundali>();
}

models::UserKundaliPtr saveUserKundali(storage::Box& box, const models::KundaliDetailModelPtr& birthData,
                                       const models::KundaliModelPtr& chart, const DateTime& createdAt) {
  models::UserKundaliPtr record =
      models::UserKundali::create({.createdAt = createdAt, .kundaliDetailModel = birthData, .kundaliModel = chart});
  box.put(kPrimaryKey, storage::Value(record));
  return record;
}

void clearUserKundali(storage::Box& box) { box.deleteKey(kPrimaryKey); }

models::PlanetsPtr ascendantPlanetOf(const models::UserKundaliPtr& user) { return planetAt(user, 0); }
models::PlanetsPtr sunPlanetOf(const models::UserKundaliPtr& user) { return planetAt(user, 1); }
models::PlanetsPtr moonPlanetOf(const models::UserKundaliPtr& user) { return planetAt(user, 2); }

// A linear scan over a vector keeps the order of first appearance, which a sorted map would lose.
// Returning after the replacement keeps names unique, so find can stop at its first match.
void PlanetsByName::insert(const std::string& name, models::PlanetsPtr planet) {
  for (auto& entry : entries_) {
    if (entry.first == name) {
      entry.second = std::move(planet);
      return;
    }
  }
  entries_.emplace_back(name, std::move(planet));
}

models::PlanetsPtr PlanetsByName::find(const std::string& name) const {
  for (const auto& entry : entries_)
    if (entry.first == name) return entry.second;
  return nullptr;
}

PlanetsByName planetsByNameOf(const models::UserKundaliPtr& user) {
  PlanetsByName out;
  if (!user || !user->kundaliModel || !user->kundaliModel->ascendantPlanets) return out;
  for (const models::PlanetsPtr& planet : *user->kundaliModel->ascendantPlanets) {
    if (planet && planet->name) out.insert(*planet->name, planet);
  }
  return out;
}

std::optional<CurrentDasha> currentMahadasha(const models::UserKundaliPtr& user, const models::PlanetsPtr& moon,
                                             const Clock& clock) {
  if (!user || !user->kundaliDetailModel) return std::nullopt;
  const std::optional<std::string>& dob = user->kundaliDetailModel->dob;
  if (!dob || *dob == "---") return std::nullopt;
  if (!moon || !moon->nakshtraLord || !moon->percentageTravelledInNakshatra) return std::nullopt;

  // From the birth instant, as the chart's own dasha timeline counts.
  const utils::DashaSequence sequence = utils::ACHelpers::dashasPlanetAndYearsInSequence(
      *moon->nakshtraLord, *moon->percentageTravelledInNakshatra, *user->kundaliDetailModel);
  if (sequence.dashas.empty() || sequence.dashaStart.empty() || sequence.dashaEnd.empty())
    throw std::out_of_range("no mahadasha sequence for the lord " + *moon->nakshtraLord);
  // A negative index would turn into a huge unsigned value here, which the bounds-checked at()
  // calls below reject with std::out_of_range.
  const auto index = static_cast<std::size_t>(utils::ACHelpers::currentDashaIndex(sequence, clock));
  const DateTime& start = sequence.dashaStart.at(index);
  const DateTime& end = sequence.dashaEnd.at(index);
  const DateTime now = clock.now();

  const std::int64_t total = end.difference(start).inSeconds();
  // The inner max keeps the upper bound from falling below 0 when end precedes start; std::clamp
  // has undefined behaviour if its bounds are reversed.
  const std::int64_t elapsed = std::clamp<std::int64_t>(now.difference(start).inSeconds(), 0, std::max<std::int64_t>(total, 0));
  // A period of zero length gives 0 instead of a division by zero. With a total of 1000 seconds
  // and 250 elapsed, the result is 25.
  const double percent = total != 0 ? double(elapsed) / double(total) * 100.0 : 0.0;
  return CurrentDasha{sequence.dashas.at(index), std::clamp(percent, 0.0, 100.0)};
}

}  // namespace tarvano::user_kundali
