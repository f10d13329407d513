/*
 * Pins constant tables that are read by position: bodies, signs, dasha years, yogs, karanas,
 * planet friendship and lucky attributes. Several are parallel arrays, where an index must mean
 * the same thing in each, so lengths are checked along with sample entries that would move if a
 * row were lost or swapped. The last two tests cover functions: asset paths looked up by name, and
 * tables whose texts come from a TranslateFn given on first use.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "utils/constants.h"

namespace tarvano::utils {
namespace {

TEST(Constants, BodiesAndNamesLineUp) {
  ASSERT_EQ(planets.size(), planetNames.size());
  // Each body id equals its index, so an id can be used directly as an index into planetNames.
  for (std::size_t i = 0; i < planets.size(); ++i) EXPECT_EQ(planets[i], static_cast<int>(i));
  EXPECT_EQ(planetNames[2], "Mercury");  // Swiss Ephemeris body 2
  EXPECT_EQ(planetNames[4], "Mars");
  EXPECT_EQ(planetNames[9], "Pluto");

  // This list opens with the Ascendant, so its indexes are not the body ids used for planetNames.
  ASSERT_EQ(planetNamesSodashvarga.size(), 13u);
  EXPECT_EQ(planetNamesSodashvarga.front(), "Ascendant");
  EXPECT_EQ(planetNamesSodashvarga[11], "Rahu");
  EXPECT_EQ(planetNamesSodashvarga.back(), "Ketu");

  ASSERT_EQ(zodiacSigns.size(), 12u);
  // Exact comparison holds because the multiples of 30 up to 330 are whole numbers, which a double
  // stores without rounding.
  for (std::size_t i = 0; i < zodiacSigns.size(); ++i) EXPECT_EQ(zodiacSigns[i].angle, 30.0 * i);
  EXPECT_EQ(zodiacSigns[0].name, "Aries");
  EXPECT_EQ(zodiacSigns[8].name, "Sagittarius");
  EXPECT_EQ(zodiacSigns[11].name, "Pisces");
}

TEST(Constants, DashaSequenceCoversOneHundredTwentyYears) {
  ASSERT_EQ(planetsInDashaSequence.size(), 9u);
  ASSERT_EQ(yearsOfDashaInSequence.size(), 9u);
  // The total catches a wrong year at an index that the spot checks below do not touch, unless two
  // errors cancel out.
  EXPECT_EQ(std::accumulate(yearsOfDashaInSequence.begin(), yearsOfDashaInSequence.end(), 0), 120);
  EXPECT_EQ(planetsInDashaSequence[0], "Ketu");
  EXPECT_EQ(planetsInDashaSequence[5], "Rahu");
  // Names and years are joined by index alone: Rahu stands at 5 in one array, so its 18 years must
  // stand at 5 in the other.
  EXPECT_EQ(yearsOfDashaInSequence[5], 18);
  EXPECT_EQ(planetsInDashaSequence[8], "Mercury");
  EXPECT_EQ(yearsOfDashaInSequence[8], 17);
}

TEST(Constants, PanchangNames) {
  ASSERT_EQ(yogNames.size(), 27u);
  EXPECT_EQ(yogNames[0], "Vishkumbha");
  EXPECT_EQ(yogNames[16], "Vyatipata");
  EXPECT_EQ(yogNames[17], "Variyana");
  EXPECT_EQ(yogNames[26], "Vaidhriti");
  ASSERT_EQ(recurrentKaranas.size(), 7u);
  EXPECT_EQ(recurrentKaranas[0], "Bava");
  EXPECT_EQ(recurrentKaranas[6], "Vishti");
}

TEST(Constants, MatriTableReadsRowPlanetsViewOfColumnPlanet) {
  const auto& header = matriTable[0];
  EXPECT_EQ(header[0], "---");
  // Row 0 and column 0 hold the names, so the data starts at 1 in both directions. With the same
  // order along both edges, a planet's view of itself falls on the diagonal, where "---" is
  // expected.
  for (std::size_t r = 1; r < matriTable.size(); ++r) {
    EXPECT_EQ(matriTable[r][0], header[r]) << "row " << r << " names the header planet of column " << r;
    EXPECT_EQ(matriTable[r][r], "---") << matriTable[r][0];
  }
  // Finds the row by its first cell and the column by the header, so the checks below do not
  // depend on the order of the planets. An unknown name gives "?", which matches no expected
  // value.
  auto cell = [&](std::string_view row, std::string_view column) -> std::string_view {
    for (const auto& line : matriTable) {
      if (line[0] != row) continue;
      for (std::size_t c = 1; c < header.size(); ++c) {
        if (header[c] == column) return line[c];
      }
    }
    return "?";
  };
  // Not symmetric.
  EXPECT_EQ(cell("Mercury", "Moon"), "Enemy");
  EXPECT_EQ(cell("Moon", "Mercury"), "Friend");
  EXPECT_EQ(cell("Sun", "Rahu"), "Enemy");
  EXPECT_EQ(cell("Mars", "Ketu"), "Friend");
  EXPECT_EQ(cell("Saturn", "Jupiter"), "Neutral");
  EXPECT_EQ(cell("Ketu", "Venus"), "Friend");
}

TEST(Constants, LuckyAttributesBySign) {
  EXPECT_EQ(luckyGems.size(), 12u);
  EXPECT_EQ(luckyColors.size(), 12u);
  EXPECT_EQ(luckyDays.size(), 12u);
  // Signs of one lord share their attributes.
  for (auto [a, b] : {std::pair{0, 7}, std::pair{1, 6}, std::pair{2, 5}, std::pair{8, 11}, std::pair{9, 10}}) {
    // Signs count from 0 at Aries, so {0, 7} is Aries and Scorpio, and {8, 11} is Sagittarius and
    // Pisces. Indexes 3 and 4 are in no pair and get their own checks below. A pair also carries a
    // value over: Thursday at 11 implies Thursday at 8.
    EXPECT_EQ(luckyGems[a], luckyGems[b]) << a << " " << b;
    EXPECT_EQ(luckyColors[a], luckyColors[b]) << a << " " << b;
    EXPECT_EQ(luckyDays[a], luckyDays[b]) << a << " " << b;
  }
  EXPECT_EQ(luckyGems[3], "Pearl");
  EXPECT_EQ(luckyColors[3], "Milky White");
  EXPECT_EQ(luckyDays[3], "Monday");
  EXPECT_EQ(luckyGems[4], "Ruby");
  EXPECT_EQ(luckyColors[4], "Copper Red");
  EXPECT_EQ(luckyColors[6], "Transparent White");
  EXPECT_EQ(luckyGems[10], "Blue Sapphire");
  EXPECT_EQ(luckyDays[11], "Thursday");
}

TEST(Constants, AssetPaths) {
  // Known names map to lowercase file names, as "Sun" does to sun.svg. Another name goes into the
  // path as it stands, so "Chiron" keeps its capital and no error is reported.
  const std::pair<const char*, const char*> svgs[] = {
      {"Sun", "assets/svgs/sun.svg"},
      {"Ascendant", "assets/svgs/ascendant.svg"},
      {"Ketu", "assets/svgs/ketu.svg"},
      {"sun", "assets/svgs/sun.svg"},  // through the fallback
      {"Chiron", "assets/svgs/Chiron.svg"},
  };
  for (const auto& [name, path] : svgs) EXPECT_EQ(getPlanetSvg(name), path) << name;

  EXPECT_EQ(getSignImage("Aries"), "assets/images/Aries.png");
  EXPECT_EQ(getSignImage("Sagittarius"), "assets/images/Sagittarius.png");
  // Unlike getPlanetSvg, there is no fallback here: a name that does not match exactly gives an
  // empty path.
  EXPECT_EQ(getSignImage("aries"), "");
  EXPECT_EQ(getSignImage(""), "");
}

// The only test that touches the translated tables: they keep the language
// of their first use for the life of the process.
TEST(Constants, TranslatedTablesKeepTheLanguageOfFirstUse) {
  // These translators put a tag before the key, so a result shows both which key was looked up and
  // which translator answered.
  const TranslateFn hindi = [](const std::string& key) { return "hi:" + key; };
  const TranslateFn tamil = [](const std::string& key) { return "ta:" + key; };

  const auto& predictions = kPrediction(hindi);
  EXPECT_EQ(predictions[0].general, "hi:aries_general");
  EXPECT_EQ(predictions[0].body, "hi:aries_body");
  EXPECT_EQ(predictions[0].nature, "hi:aries_nature");
  EXPECT_EQ(predictions[0].weakness, "hi:aries_weakness");
  EXPECT_EQ(predictions[11].famousPersonalities, "hi:pisces_famous_personalities");
  // The Tamil translator is passed, but the call above already fixed the texts, so they still
  // start with "hi:".
  EXPECT_EQ(kPrediction(tamil)[8].general, "hi:sagittarius_general");

  const auto& signs = horoscopeSigns(hindi);
  EXPECT_EQ(signs[0].key, "aries");
  EXPECT_EQ(signs[0].title, "Aries");  // fixed, not translated
  EXPECT_EQ(signs[1].title, "Taurus");
  EXPECT_EQ(signs[2].title, "hi:gemini");
  EXPECT_EQ(signs[11].icon, "assets/images/Pisces.png");
  // number counts from 1, so the sign at index 11 has 12.
  EXPECT_EQ(signs[11].number, 12);
  const HoroscopeSign* leo = findHoroscopeSign(horoscopeSigns(tamil), "leo");
  ASSERT_NE(leo, nullptr);
  EXPECT_EQ(leo->title, "hi:leo");
  EXPECT_EQ(leo->number, 5);
  EXPECT_EQ(leo->icon, "assets/images/Leo.png");
  // The search compares the lowercase key, not the title, and gives nullptr on a miss.
  EXPECT_EQ(findHoroscopeSign(signs, "Leo"), nullptr);
}

}  // namespace
}  // namespace tarvano::utils
