/*
 * Builds birth charts for the yoga tests from sign placements. planetRows turns the placements
 * into planet rows, chartOf makes the chart view the rules read, and kundaliOf wraps rows in a
 * chart record for tests that start from a whole record. Placements that cannot make a chart throw
 * std::invalid_argument, so a mistyped test stops at its setup.
 */
#include "yoga_fixture.h"

#include <stdexcept>

#include "time/clock.h"

namespace yoga_test {

using namespace tarvano;

namespace {

// The position runs over the whole zodiac, 30 degrees to a sign: sign 5 at 15 degrees gives 4 * 30
// + 15 = 135.
models::PlanetsPtr row(const std::string& name, int sign, double degree) {
  models::PlanetsFields fields;
  fields.name = name;
  fields.zodiacNumber = sign;
  fields.rawPosition = (sign - 1) * 30.0 + degree;
  return models::Planets::create(std::move(fields));
}

}  // namespace

Placements moved(Placements p, const std::string& graha, int sign) {
  // The pointers go into the by-value copy, so the caller's placements stay as they were. Their
  // order has to match kGrahaNames, because the index found there picks the field.
  int* const fields[] = {&p.sun, &p.moon, &p.mars, &p.mercury, &p.jupiter, &p.venus, &p.saturn, &p.rahu, &p.ketu};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (yoga::kGrahaNames[i] == graha) {
      // Ketu is pinned before Rahu moves; left at 0 it would later be derived from the new sign
      // and move too. With Rahu in 3, Ketu is fixed at (3 + 5) % 12 + 1 = 9.
      if (graha == "Rahu" && p.ketu == 0) p.ketu = (p.rahu + 5) % 12 + 1;
      *fields[i] = sign;
      return p;
    }
  }
  throw std::invalid_argument("no graha " + graha);
}

models::PlanetsList planetRows(const Placements& p) {
  const int ketu = p.ketu != 0 ? p.ketu : (p.rahu + 5) % 12 + 1;
  const std::pair<const char*, int> bodies[] = {
      {"Sun", p.sun},         {"Moon", p.moon},     {"Mercury", p.mercury}, {"Venus", p.venus},
      {"Mars", p.mars},       {"Jupiter", p.jupiter}, {"Saturn", p.saturn}, {"Uranus", 1},
      {"Neptune", 1},         {"Pluto", 1},         {"Rahu", p.rahu},       {"Ketu", ketu}};
  const auto degreeOf = [&](const std::string& name) {
    const auto found = p.degrees.find(name);
    return found == p.degrees.end() ? 15.0 : found->second;
  };
  // The ascendant stands at 10 degrees whatever `degrees` holds. Ketu ends up as the last row, and
  // a test that swaps it through rows.back() relies on that.
  models::PlanetsList rows = {row("Ascendant", p.lagna, 10.0)};
  for (const auto& [name, sign] : bodies) {
    // A graha left at its default 0 is caught here by name.
    if (sign < 1 || sign > 12) throw std::invalid_argument(std::string("no sign for ") + name);
    rows.push_back(row(name, sign, degreeOf(name)));
  }
  return rows;
}

yoga::YogaChartPtr chartOf(const Placements& placements) {
  yoga::YogaChartPtr chart = yoga::YogaChart::fromPlanets(planetRows(placements));
  if (!chart) throw std::invalid_argument("no yoga chart from the placements");
  return chart;
}

models::KundaliModelPtr kundaliOf(const models::PlanetsList& rows) {
  const FixedClock clock;
  // Starts from a copy of the empty record, so that only the birth chart differs from it.
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  return models::KundaliModel::create(std::move(fields));
}

}  // namespace yoga_test
