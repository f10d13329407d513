/*
 * Checks the panchang values that follow from the Moon's and Sun's longitudes alone. Tithi,
 * karana, phase and paksha come from the elongation E, the Moon minus the Sun wrapped to 0..360,
 * and the yoga comes from their sum. Each table row goes through the single calculations and
 * through chartPanchang, so the two paths have to agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chart/panchang_repo.h"

namespace tarvano::chart {
namespace {

TEST(ChartPanchang, ValuesOfTheElongation) {
  struct Case {
    double moon, sun;
    int tithi;
    const char* tithiName;
    double percentage;
    const char* karan;
    int angle;
    const char* phase;
    const char* paksha;
  };
  // A tithi is 12 degrees of E and a karana 6. For E = 250, 250 / 12 = 20.83 gives tithi 21 with
  // 83.33 percent passed, and 250 / 6 = 41.67 means 41 karanas are over. The first is Kimstughna
  // and the next 56 repeat a cycle of seven, so the 41st after Kimstughna is the sixth of its
  // cycle, Vanija.
  const Case cases[] = {
      // Moon and Sun together.
      {100, 100, 1, "Pratipada", 0, "Kimstughna", 0, "New Moon", "Shukla Paksha"},
      // E = 12: second tithi, second half tithi.
      {22, 10, 2, "Dwitiya", 0, "Balava", 12, "Waxing Crescent", "Shukla Paksha"},
      {17, 10, 1, "Pratipada", 58.333333333333336, "Bava", 7, "New Moon", "Shukla Paksha"},
      // E = 174: half of Purnima.
      {184, 10, 15, "Purnima", 50, "Bava", 174, "Full Moon", "Shukla Paksha"},
      // E = 180: first tithi of the dark half, karana 30.
      {190, 10, 16, "Pratipada", 0, "Balava", 180, "Full Moon", "Krishna Paksha"},
      {100, 10, 8, "Ashtami", 50, "Bava", 90, "Waxing Gibbous", "Shukla Paksha"},
      {280, 10, 23, "Ashtami", 50, "Kaulava", 270, "Waning Crescent", "Krishna Paksha"},
      {260, 10, 21, "Shashthi", 83.33333333333334, "Vanija", 250, "Waning Gibbous", "Krishna Paksha"},
      // E = 337: karana 56 is the last Vishti.
      {347, 10, 29, "Chaturdashi", 8.333333333333332, "Vishti", 337, "Waning Crescent", "Krishna Paksha"},
      {352, 10, 29, "Chaturdashi", 50, "Shakuni", 342, "Waning Crescent", "Krishna Paksha"},
      {358, 10, 30, "Amavasya", 0, "Chatushpada", 348, "New Moon", "Krishna Paksha"},
      // E = 359.5 across 0 degrees.
      {9.5, 10, 30, "Amavasya", 95.83333333333334, "Naga", 359, "New Moon", "Krishna Paksha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moon " << c.moon << " sun " << c.sun);
    const Tithi t = PanchangRepo::calculateTithi(c.moon, c.sun);
    EXPECT_EQ(t.tithi, c.tithi);
    EXPECT_DOUBLE_EQ(t.tithiPercentage, c.percentage);
    // The Sun comes first here, while the tithi takes the Moon first. Swapped arguments would turn
    // E into 360 - E and still return a plausible name.
    EXPECT_EQ(PanchangRepo::calculateKarana(c.sun, c.moon), c.karan);

    const models::PanchangPtr p = PanchangRepo::chartPanchang(c.moon, c.sun);
    EXPECT_EQ(p->tithi, c.tithi);
    EXPECT_EQ(p->tithiName, c.tithiName);
    EXPECT_DOUBLE_EQ(*p->tithiPercentage, c.percentage);
    EXPECT_EQ(p->karan, c.karan);
    // The angle is E with its fraction cut off, so 359.5 gives 359 and never 360.
    EXPECT_EQ(p->moonPhaseAngle, c.angle);
    EXPECT_EQ(p->moonPhase, c.phase);
    EXPECT_EQ(p->moonPaksha, c.paksha);
    // Filled by no chart computation.
    EXPECT_FALSE(p->nakshatra || p->sunrise || p->sunset || p->moonrise || p->moonset || p->rahuKalam || p->day ||
                 p->month || p->year);
  }
}

TEST(ChartPanchang, YogaOfTheSum) {
  struct Case {
    double moon, sun;
    int number;
    const char* name;
  };
  // Yoga numbers count from 0, each part being 360 / 27 degrees wide. 359 + 0.5 divided by 13.33
  // is 26.96, so 26, the last one. A sum exactly on a boundary belongs to the part that begins
  // there.
  const Case cases[] = {{200, 200, 3, "Saubhagya"},   // 400 mod 360 is exactly 3 parts
                        {19.99, 20, 2, "Ayushman"},  // 39.99
                        {0, 0, 0, "Vishkumbha"},       {359, 0.5, 26, "Vaidhriti"},
                        {6.6666, 6.6667, 0, "Vishkumbha"}, {180, 173.4, 26, "Vaidhriti"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moon + c.sun);
    EXPECT_EQ(PanchangRepo::calculateYoga(c.moon, c.sun), c.number);
    EXPECT_EQ(PanchangRepo::chartPanchang(c.moon, c.sun)->yoga, c.name);
  }
}

TEST(ChartPanchang, TithiNamesAndNonFiniteInput) {
  EXPECT_EQ(PanchangRepo::tithiName(14), "Chaturdashi");
  // Names repeat in the dark half, 17 - 15 = 2 being Dwitiya again; only 15 and 30 have names of
  // their own.
  EXPECT_EQ(PanchangRepo::tithiName(17), "Dwitiya");
  EXPECT_EQ(PanchangRepo::tithiName(29), "Chaturdashi");
  EXPECT_EQ(PanchangRepo::tithiName(31), "---");
  // NaN or infinity has no place on the circle, so the calculation throws instead of returning
  // some tithi or yoga.
  EXPECT_THROW(PanchangRepo::chartPanchang(NAN, 10), std::domain_error);
  EXPECT_THROW(PanchangRepo::calculateYoga(10, INFINITY), std::domain_error);
}

}  // namespace
}  // namespace tarvano::chart
