/*
 * Builds small charts in memory for dasha tests. bornOn packs a birth moment into detail fields,
 * leaving the hour and minute unset unless they are given, and chartWith combines those fields
 * with a list of planet rows into a finished model. A test passes the first function's result to
 * the second.
 */
#pragma once

// Charts with only the rows and birth fields a dasha reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"

namespace char_yogini_test {

struct Row {
  std::optional<std::string> name;
  std::optional<std::int64_t> sign;
  std::optional<double> longitude;
};

inline tarvano::models::KundaliModelPtr chartWith(const std::vector<Row>& rows,
                                                  tarvano::models::KundaliDetailModelFields data) {
  using namespace tarvano::models;
  // The empty model fills in whatever the caller leaves out. Building it takes a clock, and a
  // fixed one keeps the result independent of the real time.
  tarvano::FixedClock clock;
  KundaliModelFields fields = *KundaliModel::empty(clock);
  auto list = std::make_shared<PlanetsList>();
  for (const Row& r : rows) {
    PlanetsFields p;
    p.name = r.name;
    p.zodiacNumber = r.sign;
    p.rawPosition = r.longitude;
    list->push_back(Planets::create(p));
  }
  fields.ascendantPlanets = list;
  fields.data = KundaliDetailModel::create(std::move(data));
  return KundaliModel::create(std::move(fields));
}

inline tarvano::models::KundaliDetailModelFields bornOn(int year, int month, int day, std::optional<int> hour = {},
                                                        std::optional<int> minute = {}) {
  tarvano::models::KundaliDetailModelFields d;
  d.year = year;
  d.month = month;
  d.day = day;
  if (hour) d.hour = *hour;
  if (minute) d.minute = *minute;
  return d;
}

}  // namespace char_yogini_test
