// A chart's records made together in one block.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // Each entry gives the index of a record in fields and the house for its copy: {1, 7} is the Sun
  // once more, in house 7. Index 1 comes twice, so one record may be copied more than once.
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
    // Only the house is changed before the comparison, so a copy that lost or altered another
    // field of its source fails here.
    f.houseNumber = e.house;
    EXPECT_EQ(records[e.index]->toJson(), Planets::create(f)->toJson());
  }
  // The pointers are compared, not the contents: the Sun at 1, 3 and 5 must be three objects.
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t j = i + 1; j < records.size(); ++j) EXPECT_NE(records[i], records[j]);
}

TEST(PlanetsBlock, TheBlockLivesWhileAnyRecordIsHeld) {
  PlanetsList records = Planets::createAll({body("Sun", 4), body("Moon", 9)}, std::vector<Planets::InHouse>{{0, 2}});
  // The weak pointer watches record 0 without holding it. After the clear only copy, which is
  // record 2, is held, so record 0 can stay alive only if both share one owner.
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

// Derived records view the texts of the records they come from: those must
// live as long as the derived ones, and a copy taken out of a record must
// hold its own texts.
TEST(PlanetsBlock, DerivedRecordsKeepWhatTheyViewAliveAndNoLonger) {
  // The placements carry the address of this text, so it must outlast the records derived from
  // them; static storage sees to that.
  static const std::optional<std::string> kLibra = std::string("Libra");
  const std::vector<Planets::Placement> placements = {{7, &kLibra, 1}, {7, &kLibra, 1}};
  // One block, then records made one by one: one owner, then several.
  std::vector<PlanetsList> sources;
  sources.push_back(Planets::createAll({body("Sun", 4), body("Moon", 9)}));
  sources.push_back({Planets::create(body("Sun", 4)), Planets::create(body("Moon", 9))});
  for (PlanetsList& from : sources) {
    SCOPED_TRACE(sources.size());
    const std::weak_ptr<const Planets> sun = from[0], moon = from[1];
    PlanetsList derived = Planets::withSigns(from, placements);
    // from is a reference, so this empties the source list itself and leaves derived to keep the
    // records alive.
    from.clear();
    EXPECT_FALSE(sun.expired());
    EXPECT_FALSE(moon.expired());
    EXPECT_EQ(*derived[1]->name, "Moon");
    EXPECT_EQ(*derived[1]->zodiacSign, "Libra");
    EXPECT_EQ(*derived[1]->percentageTravelledInNakshatra, "37.51234567890123");

    // Both are made while derived still lives and are read after it is gone. The sources must
    // expire although taken and remade remain, so neither may keep a share in them.
    const PlanetsFields taken = *derived[1];
    const PlanetsPtr remade = Planets::create(taken);
    derived.clear();
    EXPECT_TRUE(sun.expired());
    EXPECT_TRUE(moon.expired());
    EXPECT_EQ(taken.nakshatra, "Uttara Bhadrapada");
    EXPECT_EQ(*remade->percentageTravelledInNakshatra, "37.51234567890123");
    EXPECT_EQ(remade->toJson()["zodiacSign"], "Libra");
  }
}

TEST(RecordText, ReadsAsAnOptionalTextAndACopyHoldsItsOwn) {
  RecordText copy;
  {
    const RecordText source = std::string("Uttara Bhadrapada");
    RecordText viewing;
    viewing.view(source);
    EXPECT_EQ(viewing, "Uttara Bhadrapada");
    EXPECT_EQ(&viewing.get(), &source.get());
    copy = viewing;
    // Equal addresses above mean that view copies nothing; a copy, and a moved-to text below, must
    // have an address of its own.
    EXPECT_NE(&copy.get(), &source.get());
    RecordText moved = std::move(viewing);
    EXPECT_NE(&moved.get(), &source.get());
    EXPECT_EQ(*moved, "Uttara Bhadrapada");
  }
  // source ended with the block above, so this reads valid text only because copy took its own.
  EXPECT_EQ(copy.value_or(""), "Uttara Bhadrapada");
  EXPECT_EQ(copy.get(), std::optional<std::string>("Uttara Bhadrapada"));
  EXPECT_TRUE(std::string_view("Uttara Bhadrapada") == copy);
  EXPECT_NE(copy, RecordText());
  copy = std::nullopt;
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy, std::nullopt);
  EXPECT_EQ(copy.value_or("none"), "none");
}

TEST(PlanetsBlock, ACopyOfARecordNotGivenIsRefused) {
  // One record is given, so 0 is the sole valid index and 1 is just past the end.
  EXPECT_THROW(Planets::createAll({body("Sun", 4)}, std::vector<Planets::InHouse>{{1, 2}}), std::invalid_argument);
}

}  // namespace
