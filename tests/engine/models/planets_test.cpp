// A chart's records made together in one block.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models_test_support.h"

using namespace models_test;

namespace {

PlanetsFields body(const std::string& name, int house) {
  PlanetsFields f;
  f.name = name;
  f.houseNumber = house;
  f.zodiacSign = "Scorpio";
  f.zodiacNumber = 8;
  // Longer than a short string keeps in place.
  f.percentageTravelledInNakshatra = "37.51234567890123";
  f.nakshatra = "Uttara Bhadrapada";
  f.rawPosition = 217.25;
  return f;
}

TEST(PlanetsBlock, CopiesStandInTheirHousesAfterTheRecordsGiven) {
  const std::vector<PlanetsFields> fields = {body("Ascendant", 1), body("Sun", 4), body("Moon", 9)};
  const std::vector<Planets::InHouse> copies = {{1, 7}, {2, 3}, {1, 12}};
  const PlanetsList records = Planets::createAll(fields, copies);

  ASSERT_EQ(records.size(), 6u);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i]->toJson(), Planets::create(fields[i])->toJson());
  }
  const struct {
    std::size_t index;
    std::size_t of;
    std::int64_t house;
  } expected[] = {{3, 1, 7}, {4, 2, 3}, {5, 1, 12}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    PlanetsFields f = fields[e.of];
    f.houseNumber = e.house;
    EXPECT_EQ(records[e.index]->toJson(), Planets::create(f)->toJson());
  }
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t j = i + 1; j < records.size(); ++j) EXPECT_NE(records[i], records[j]);
}

TEST(PlanetsBlock, TheBlockLivesWhileAnyRecordIsHeld) {
  PlanetsList records = Planets::createAll({body("Sun", 4), body("Moon", 9)}, std::vector<Planets::InHouse>{{0, 2}});
  const std::weak_ptr<const Planets> first = records[0];
  PlanetsPtr copy = records[2];
  records.clear();
  EXPECT_FALSE(first.expired());
  EXPECT_EQ(*copy->name, "Sun");
  EXPECT_EQ(*copy->houseNumber, 2);
  EXPECT_EQ(*copy->percentageTravelledInNakshatra, "37.51234567890123");
  copy.reset();
  EXPECT_TRUE(first.expired());
}

TEST(PlanetsBlock, ACopyOfARecordNotGivenIsRefused) {
  EXPECT_THROW(Planets::createAll({body("Sun", 4)}, std::vector<Planets::InHouse>{{1, 2}}), std::invalid_argument);
}

}  // namespace
