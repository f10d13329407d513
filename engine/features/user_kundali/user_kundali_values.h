#pragma once

// The user's own chart: its single entry in "user_kundali" and the values
// the rest of the application reads from it (the ascendant, Sun and Moon
// records, the planets by name and the running mahadasha).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "models/user_kundali.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}
namespace tarvano::storage {
class Box;
}

namespace tarvano::user_kundali {

inline constexpr const char* kUserKundaliBoxName = "user_kundali";
// The only key of the box.
inline constexpr const char* kPrimaryKey = "primary";

// The entry under "primary", or null when the key is absent. A value of
// another kind throws (StorageError).
models::UserKundaliPtr readUserKundali(const storage::Box& box);
// Replaces the entry with a new record made at createdAt and returns it; a
// failed write throws and leaves the box as it was.
models::UserKundaliPtr saveUserKundali(storage::Box& box, const models::KundaliDetailModelPtr& birthData,
                                       const models::KundaliModelPtr& chart, const DateTime& createdAt);
// Deletes "primary"; a failed delete throws.
void clearUserKundali(storage::Box& box);

// The first, second and third record of the chart's planet list (the
// ascendant, the Sun, the Moon); null without a chart or when the list is
// shorter.
models::PlanetsPtr ascendantPlanetOf(const models::UserKundaliPtr& user);
models::PlanetsPtr sunPlanetOf(const models::UserKundaliPtr& user);
models::PlanetsPtr moonPlanetOf(const models::UserKundaliPtr& user);

// The planet records by name, in the order the names first appear in the
// list. A record without a name is skipped; a later record of the same name
// replaces the earlier one in its place.
class PlanetsByName {
 public:
  void insert(const std::string& name, models::PlanetsPtr planet);
  // Null for a name that is not there.
  models::PlanetsPtr find(const std::string& name) const;
  const std::vector<std::pair<std::string, models::PlanetsPtr>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, models::PlanetsPtr>> entries_;
};

// Empty without a chart.
PlanetsByName planetsByNameOf(const models::UserKundaliPtr& user);

// The mahadasha running now and the share of it elapsed.
struct CurrentDasha {
  std::string lord;             // as the dasha sequence names the planets
  double progressPercent = 0;  // 0 to 100
  bool operator==(const CurrentDasha&) const = default;
};

// The mahadasha holding the clock's present instant, counted from the Moon's
// nakshatra lord, its share travelled and the birth date of the birth data.
// None without a chart, without a birth date (or "---"), or without the Moon
// record or its lord or share. Throws when the sequence cannot be computed
// (a date that is not day/month/year, a lord outside the sequence).
std::optional<CurrentDasha> currentMahadasha(const models::UserKundaliPtr& user, const models::PlanetsPtr& moon,
                                             const Clock& clock);

}  // namespace tarvano::user_kundali
