/*
 * Checks how a longitude becomes its sign, star, sub and sub-sub lords. Hand-worked values pin
 * single points, and the shared kpLordsAt division serves as the reference for the lords below the
 * sign. Cuspal positions and ruling planets are then checked against the same resolve results, so
 * a change in resolve shows up in those tests too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/kp/kp_sub_lords.h"
#include "utils/kp_lords.h"

using namespace tarvano::kp;

TEST(KpSubLords, ResolvesTheLordsOfALongitude) {
  // 330 degrees: 10 degrees into Purva Bhadrapada (Jupiter's star). Its subs
  // from Jupiter end at 1.78, 3.89, 5.78, 6.56, 8.78, 9.44 and 10.56 degrees,
  // so 10 lies in the Moon's sub, 0.56 into it, where the sub-subs from the
  // Moon end at 0.09, 0.16, 0.32, 0.47 and 0.65: Saturn's.
  const KpLords lords = KpSubLords::resolve(330.0);
  EXPECT_DOUBLE_EQ(lords.longitude, 330.0);
  EXPECT_EQ(lords.signLord, "Jupiter");
  EXPECT_EQ(lords.nakshatra, "Purva Bhadrapada");
  EXPECT_EQ(lords.starLord, "Jupiter");
  EXPECT_EQ(lords.subLord, "Moon");
  EXPECT_EQ(lords.subSubLord, "Saturn");
  // The text gives the longitude to four decimals, the nakshatra, then the sign, star, sub and
  // sub-sub lords in that order.
  EXPECT_EQ(lords.toString(), "330.0000 Purva Bhadrapada Jupiter/Jupiter/Moon/Saturn");

  // Angles outside the circle are reduced first.
  EXPECT_EQ(KpSubLords::resolve(-30.0).toString(), lords.toString());
  // 360 wraps to 0, where Ketu's star begins. The sub and sub-sub sequences start from the star's
  // own lord, so Ketu fills all three places.
  EXPECT_EQ(KpSubLords::resolve(360.0).toString(), "0.0000 Ashwini Mars/Ketu/Ketu/Ketu");

  // Every sign's lord, at the start of the sign, with the star, sub and
  // sub-sub of the shared division.
  const char* signLords[] = {"Mars", "Venus", "Mercury", "Moon", "Sun", "Mercury",
                             "Venus", "Mars", "Jupiter", "Saturn", "Saturn", "Jupiter"};
  for (int sign = 0; sign < 12; ++sign) {
    const double longitude = sign * 30.0 + 12.345;
    const KpLords l = KpSubLords::resolve(longitude);
    const tarvano::utils::KpLords shared = tarvano::utils::kpLordsAt(longitude);
    EXPECT_EQ(l.signLord, signLords[sign]) << sign;
    EXPECT_EQ(l.starLord, shared.nakshatraLord) << sign;
    EXPECT_EQ(l.subLord, shared.subLord) << sign;
    EXPECT_EQ(l.subSubLord, shared.subSubLord) << sign;
    EXPECT_FALSE(l.nakshatra.empty()) << sign;
  }
}

TEST(KpSubLords, ALongitudeThatIsNotANumberHasNoLords) {
  const KpLords lords = KpSubLords::resolve(std::nan(""));
  EXPECT_EQ(lords.signLord, "---");
  EXPECT_EQ(lords.nakshatra, "");
  EXPECT_EQ(lords.starLord, "---");
  EXPECT_EQ(lords.subLord, "---");
  EXPECT_EQ(lords.subSubLord, "---");
  // Infinity cannot be reduced to the circle either, so it takes the same dashes as NaN.
  EXPECT_EQ(KpSubLords::resolve(INFINITY).signLord, "---");
}

TEST(KpSubLords, CuspsNeedExactlyTwelveLongitudes) {
  EXPECT_TRUE(KpSubLords::cuspalPositions(std::vector<double>(11, 10.0)).empty());
  EXPECT_TRUE(KpSubLords::cuspalPositions(std::vector<double>(13, 10.0)).empty());
  EXPECT_TRUE(KpSubLords::cuspalPositions({}).empty());

  std::vector<double> cusps;
  // The cusps lie in mid-sign, one per sign: 15, 45, 75 and so on to 345.
  for (int i = 0; i < 12; ++i) cusps.push_back(15.0 + 30.0 * i);
  const std::vector<KpCusp> resolved = KpSubLords::cuspalPositions(cusps);
  ASSERT_EQ(resolved.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(resolved[i].house, i + 1);
    EXPECT_EQ(resolved[i].lords.toString(), KpSubLords::resolve(cusps[i]).toString());
  }
  // The fourth cusp is 15 + 90 = 105 degrees, in Cancer.
  EXPECT_EQ(resolved[3].lords.signLord, "Moon");
}

TEST(KpSubLords, RulingPlanetsAndTheWeekdayLord) {
  const char* lords[] = {"Sun", "Moon", "Mars", "Mercury", "Jupiter", "Venus", "Saturn", "Sun", "Sun"};
  // Weekdays count from Sunday as 0. 7 and 8 lie past Saturday and give the Sun, as does -1 below.
  for (int weekday = 0; weekday <= 8; ++weekday) EXPECT_EQ(KpSubLords::weekdayLord(weekday), lords[weekday]);
  EXPECT_EQ(KpSubLords::weekdayLord(-1), "Sun");

  // The arguments are weekday, ascendant and Moon. The last works out to 330.5, still in Pisces,
  // so its sign lord is Jupiter.
  const RulingPlanets ruling = KpSubLords::rulingPlanets(4, 330.0, -30.0 + 360.0 + 0.5);
  EXPECT_EQ(ruling.dayLord, "Jupiter");
  EXPECT_EQ(ruling.ascendant.subLord, "Moon");
  EXPECT_DOUBLE_EQ(ruling.moon.longitude, 330.5);
  EXPECT_EQ(ruling.moon.signLord, "Jupiter");
}
