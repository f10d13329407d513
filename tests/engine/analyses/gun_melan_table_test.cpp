#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/ac_helpers.h"
#include "utils/gun_melan_table.h"

namespace tarvano::utils {
namespace {

std::string cellText(const GunMelanCell& c) { return c.pointsText() + (c.nadi ? "*" : ""); }

// The published row of an Ashwini bride; '*' marks a nadi flag.
TEST(GunMelanTable, AshwiniBrideRowMatchesThePublishedRow) {
  const std::vector<std::string> expected = {
      "36",   "36",   "36", "17.5", "22.5", "23.5", "26.5", "16.5*", "17.5*", "22.5*", "30.5", "27",
      "23",   "27",   "16.5*", "0", "0",    "0",    "22",   "26",    "22",    "22.5",  "29.5", "18*",
      "15.5*", "28.5", "26", "25",  "27",   "20",   "19.5", "14.5*", "15.5*", "17.5*", "25.5", "29"};
  std::vector<std::string> row;
  for (const GunMelanCell& c : gunMelanTable()[0]) row.push_back(cellText(c));
  EXPECT_EQ(row, expected);
}

TEST(GunMelanTable, RulesListedCellsAndAsymmetry) {
  struct Case {
    int bride, groom;
    const char* text;
  };
  const Case cases[] = {
      // Not symmetric: the bride's index comes first.
      {0, 3, "17.5"},
      {3, 0, "18.5"},
      // Listed cells over the rules, among them the one 19.6.
      {15, 12, "19.6"},
      {7, 0, "18*"},
      {2, 9, "25"},
      {24, 25, "36*"},
      {12, 21, "22.5"},
      // Same sign, and the single-pada indices with themselves.
      {0, 0, "36"},
      {13, 12, "36"},
      {13, 13, "36"},
      {2, 2, "0"},
      {33, 33, "0"},
      // One nakshatra across two signs.
      {2, 3, "36"},
      {33, 32, "36"},
      // Barred sign pairs in both orders; Scorpio, also 6/8 apart, is not barred.
      {1, 16, "0"},
      {16, 1, "0"},
      {0, 21, "22.5"},
      {9, 17, "19.5"},
      {13, 35, "28.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellText(gunMelanTable()[c.bride][c.groom]), c.text) << c.bride << "/" << c.groom;
  }
}

TEST(GunMelanTable, EveryCellLiesWithinTheScaleAndIndicesMatchTheLookup) {
  for (const GunMelanRow& row : gunMelanTable()) {
    for (const GunMelanCell& c : row) {
      EXPECT_GE(c.points, 0);
      EXPECT_LE(c.points, 36);
    }
  }
  // A partner's Moon picks its row through the shared index lookup.
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Krittika", 1), 2);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Krittika", 2), 3);
  EXPECT_EQ(cellText(gunMelanTable()[ACHelpers::getGunMelanTableIndex("Uttara Phalguni", 3)]
                                    [ACHelpers::getGunMelanTableIndex("Magha", 1)]),
            "19.6");
}

}  // namespace
}  // namespace tarvano::utils
