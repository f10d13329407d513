#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"

namespace tarvano::test {

// One planet row: a name and a sign number (0 leaves the sign out).
struct Row {
  std::string name;
  int sign = 0;
  std::optional<std::string> nakshatra{};
  std::optional<std::int64_t> house{};
  bool retrograde = false;
};

inline models::PlanetsPtr planetRow(const Row& r) {
  models::PlanetsFields f;
  f.name = r.name;
  if (r.sign > 0) {
    f.zodiacNumber = r.sign;
    static const char* const kSigns[] = {"Aries", "Taurus",      "Gemini",    "Cancer",   "Leo",     "Virgo",
                                         "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
    if (r.sign <= 12) f.zodiacSign = kSigns[r.sign - 1];
  }
  f.nakshatra = r.nakshatra;
  f.houseNumber = r.house;
  if (r.name != "Ascendant") f.isRetrograde = r.retrograde;
  return models::Planets::create(std::move(f));
}

// A chart whose ascendant planet list holds the rows, every other list empty.
inline models::KundaliModelPtr chartOf(const std::vector<Row>& rows) {
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  auto list = std::make_shared<models::PlanetsList>();
  for (const Row& r : rows) list->push_back(planetRow(r));
  f.ascendantPlanets = std::move(list);
  return models::KundaliModel::create(std::move(f));
}

// The lagna and nine grahas; signs are whole-sign placements.
struct NineSigns {
  int lagna, sun, moon, mars, mercury, jupiter, venus, saturn, rahu, ketu;
};

inline std::vector<Row> nineGrahaRows(const NineSigns& s) {
  return {{"Ascendant", s.lagna}, {"Sun", s.sun},         {"Moon", s.moon},     {"Mercury", s.mercury},
          {"Venus", s.venus},     {"Mars", s.mars},       {"Jupiter", s.jupiter}, {"Saturn", s.saturn},
          {"Uranus", 1},          {"Rahu", s.rahu},       {"Ketu", s.ketu}};
}

}  // namespace tarvano::test
