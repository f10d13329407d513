/*
 * Checks the eighteen label and value rows of the avakahada table. A chart is assembled from a
 * setup whose flags leave out single parts, and the rows are compared by position, so the row
 * order is part of what these tests fix. The last argument of avakahadaRows selects the phone
 * layout, which translates joined values as a whole where the other layout translates their parts.
 */
#include "features/kundali_details/avakahada/avakahada_rows.h"

#include <gtest/gtest.h>

#include <map>

#include "models/kundali_model.h"
#include "time/clock.h"
#include "utils/ac_helpers.h"

namespace {

using namespace tarvano;
using kundali_details::avakahadaRows;

std::string same(const std::string& key) { return key; }
// Brackets show exactly which stretch of text was handed to the translator as one key.
std::string bracketed(const std::string& key) { return "[" + key + "]"; }

// The defaults give a complete chart, and each test switches off the one part whose absence it
// checks.
struct ChartSetup {
  bool withSun = true;
  bool withSunTimes = true;
  bool withMoon = true;
  bool withPanchang = true;
};

models::KundaliModelPtr chartOf(const ChartSetup& setup) {
  models::PlanetsList rows;
  models::PlanetsFields asc;
  asc.name = "Ascendant";
  // Differs from the Moon's Aries, so a Moon row read from the ascendant by mistake would show up.
  asc.zodiacSign = "Leo";
  rows.push_back(models::Planets::create(asc));
  if (setup.withSun) {
    models::PlanetsFields sun;
    sun.name = "Sun";
    if (setup.withSunTimes) {
      sun.risingTime = "07:14 AM";
      sun.setingTime = "05:38 PM";
    }
    rows.push_back(models::Planets::create(sun));
  }
  if (setup.withMoon) {
    models::PlanetsFields moon;
    moon.name = "Moon";
    moon.zodiacSign = "Aries";
    moon.nakshatra = "Ashwini";
    moon.pada = "Pada 1";
    moon.nakshtraLord = "Ketu";
    moon.risingTime = "10:02 AM";
    // A time that is present but not a clock time. It must come through unchanged, unlike a
    // missing one, which becomes three hyphens.
    moon.setingTime = "--";
    rows.push_back(models::Planets::create(moon));
  }
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  if (setup.withPanchang) {
    models::PanchangFields p;
    p.tithiName = "Panchami";
    p.yoga = "Siddhi";
    p.karan = "Bava";
    p.moonPaksha = "Shukla Paksha";
    p.moonPhase = "Waxing Crescent";
    p.moonPhaseAngle = 61;
    f.panchang = models::Panchang::create(p);
  }
  return models::KundaliModel::create(std::move(f));
}

std::vector<std::string> values(const std::vector<kundali_details::AvakahadaRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.value);
  return out;
}

TEST(AvakahadaRowsTest, EighteenRowsInOrderWithTheirValues) {
  const auto rows = avakahadaRows(*chartOf({}), bracketed, "en", false);
  std::vector<std::string> labels;
  for (const auto& row : rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"[moonSign]", "[nakshatra]", "[nakshatraLord]", "[birthLetter]",
                                              "[tithi]", "[yog]", "[karan]", "[naadi]", "[gan]", "[varna]",
                                              "[paya]", "[sunRising]", "[sunSetting]", "[moonRising]",
                                              "[moonSetting]", "[moonPaksha]", "[moonPhase]",
                                              "[moonPhaseAngle]"}));
  // Only parts are translated here: the nakshatra without its pada, and the AM or PM without the
  // digits. The "--" has neither suffix and stays bare, as do the birth letters and the phase
  // angle.
  EXPECT_EQ(values(rows),
            (std::vector<std::string>{
                "[Aries]", "[Ashwini] - Pada 1", "[Ketu]", utils::ACHelpers::getBirthLetters("Ashwini", "Pada 1", "en"),
                "[Panchami]", "[Siddhi]", "[Bava]", "[" + utils::ACHelpers::getNadi("Ashwini") + "]",
                "[" + utils::ACHelpers::getGanFromNakshtra("Ashwini") + "]",
                "[" + utils::ACHelpers::getVarnaFromRashi("Aries") + "]", "[Gold]", "07:14 [AM]", "05:38 [PM]",
                "10:02 [AM]", "--", "[Shukla Paksha]", "[Waxing Crescent]", "61"}));
}

TEST(AvakahadaRowsTest, PhoneTranslatesWholeValuesAndTheJoinedNakshatra) {
  const auto rows = avakahadaRows(*chartOf({}), bracketed, "en", true);
  // Name and pada are joined first and looked up as a single key.
  EXPECT_EQ(rows[1].value, "[Ashwini - Pada 1]");
  EXPECT_EQ(rows[11].value, "[07:14 AM]");
  EXPECT_EQ(rows[3].value, utils::ACHelpers::getBirthLetters("Ashwini", "Pada 1", "en"));  // never translated
  EXPECT_EQ(rows[17].value, "61");
}

TEST(AvakahadaRowsTest, BirthSyllablesInTheScriptOfTheLanguage) {
  const std::string hindi = avakahadaRows(*chartOf({}), same, "hi", false)[3].value;
  const std::string french = avakahadaRows(*chartOf({}), same, "fr", false)[3].value;
  ASSERT_FALSE(hindi.empty());
  // U+0900..U+097F is E0 A4 80 .. E0 A5 BF in UTF-8.
  EXPECT_EQ(static_cast<unsigned char>(hindi[0]), 0xE0u);
  // French gets the same letters as English, while Hindi gets Devanagari.
  EXPECT_EQ(french, utils::ACHelpers::getBirthLetters("Ashwini", "Pada 1", "en"));
  EXPECT_LT(static_cast<unsigned char>(french[0]), 0x80u);
}

TEST(AvakahadaRowsTest, MissingPartsShowDashes) {
  const std::string d = "---";
  ChartSetup noTimes;
  noTimes.withSunTimes = false;
  // The Sun's row exists but has no times, so rows 11 and 12 show dashes while the Moon's rising
  // time is unaffected.
  auto rows = values(avakahadaRows(*chartOf(noTimes), same, "en", false));
  EXPECT_EQ(rows[11], d);
  EXPECT_EQ(rows[12], d);
  EXPECT_EQ(rows[13], "10:02 AM");

  ChartSetup noPanchang;
  noPanchang.withPanchang = false;
  for (bool phone : {false, true}) {
    rows = values(avakahadaRows(*chartOf(noPanchang), same, "en", phone));
    // These are the tithi, yog, karan, paksha, phase and phase angle, the rows that come from the
    // panchang. The phone layout uses the same dashes.
    for (int i : {4, 5, 6, 15, 16, 17}) EXPECT_EQ(rows[static_cast<std::size_t>(i)], d) << i;
    EXPECT_EQ(rows[0], "Aries");
  }

  // Without a Sun row the Moon's rows stay the Moon's (found by name).
  ChartSetup noSun;
  noSun.withSun = false;
  rows = values(avakahadaRows(*chartOf(noSun), same, "en", false));
  EXPECT_EQ(rows[11], d);
  EXPECT_EQ(rows[0], "Aries");
  EXPECT_EQ(rows[13], "10:02 AM");

  ChartSetup noMoon;
  noMoon.withMoon = false;
  rows = values(avakahadaRows(*chartOf(noMoon), same, "en", false));
  // Besides the Moon's own fields, rows 3 and 7 to 10 depend on its nakshatra, pada or sign, so
  // they fall back with it.
  for (int i : {0, 1, 2, 3, 7, 8, 9, 10, 13, 14}) EXPECT_EQ(rows[static_cast<std::size_t>(i)], d) << i;
  EXPECT_EQ(rows[11], "07:14 AM");
  // The phone layout fills each missing half before joining them, so two sets of dashes remain
  // where the other layout shows one.
  EXPECT_EQ(values(avakahadaRows(*chartOf(noMoon), same, "en", true))[1], "--- - ---");

  const FixedClock clock;
  rows = values(avakahadaRows(*models::KundaliModel::empty(clock), same, "en", false));
  // Even an empty record keeps its eighteen rows, so positions stay valid whatever data is
  // missing.
  ASSERT_EQ(rows.size(), 18u);
  for (const std::string& v : rows) EXPECT_EQ(v, d);
}

}  // namespace
