#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "utils/kp_lords.h"

namespace tarvano::utils {
namespace {

constexpr double kNakshatra = 40.0 / 3.0;

TEST(KpLords, StarLordsRepeatTheDashaSequenceThreeTimes) {
  const std::vector<std::string> lords = kpNakshatraLords();
  ASSERT_EQ(lords.size(), 27u);
  EXPECT_EQ(lords[0], "Ketu");
  EXPECT_EQ(lords[7], "Saturn");  // Pushya
  EXPECT_EQ(lords[8], "Mercury");
  EXPECT_EQ(lords[9], "Ketu");  // Magha
  EXPECT_EQ(lords[26], "Mercury");
  for (std::size_t i = 9; i < 27; ++i) EXPECT_EQ(lords[i], lords[i - 9]) << i;
}

TEST(KpLords, SubsOfANakshatraAreSixMinutesFortyPerYear) {
  // Arc minutes of each sub over a whole nakshatra (800'), star lord first.
  const std::vector<std::pair<std::string, double>> ketu = {
      {"Ketu", 46 + 40 / 60.0},   {"Venus", 133 + 20 / 60.0}, {"Sun", 40},
      {"Moon", 66 + 40 / 60.0},   {"Mars", 46 + 40 / 60.0},   {"Rahu", 120},
      {"Jupiter", 106 + 40 / 60.0}, {"Saturn", 126 + 40 / 60.0}, {"Mercury", 113 + 20 / 60.0}};
  const std::vector<KpSubdivision> subs = kpSubdivisions("Ketu", kNakshatra);
  ASSERT_EQ(subs.size(), 9u);
  double expectedStart = 0;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    EXPECT_EQ(subs[i].planet, ketu[i].first);
    EXPECT_NEAR(subs[i].span * 60, ketu[i].second, 1e-9) << ketu[i].first;
    EXPECT_NEAR(subs[i].start, expectedStart, 1e-12) << ketu[i].first;
    if (i > 0) EXPECT_EQ(subs[i].start, subs[i - 1].start + subs[i - 1].span);
    expectedStart += ketu[i].second / 60;
  }
  EXPECT_EQ(subs.front().start, 0.0);
  // Boundaries come from running year totals, so the last one is the whole span.
  EXPECT_EQ(subs.back().start + subs.back().span, kNakshatra);

  const std::vector<KpSubdivision> saturn = kpSubdivisions("Saturn", 2.0);
  ASSERT_EQ(saturn.size(), 9u);
  EXPECT_EQ(saturn[0].planet, "Saturn");
  EXPECT_EQ(saturn[1].planet, "Mercury");
  EXPECT_EQ(saturn[2].planet, "Ketu");
  EXPECT_EQ(saturn[8].planet, "Jupiter");
  EXPECT_DOUBLE_EQ(saturn[0].span, 2.0 * 19 / 120);

  EXPECT_TRUE(kpSubdivisions("Uranus", kNakshatra).empty());
  EXPECT_TRUE(kpSubdivisions("ketu", kNakshatra).empty());
}

TEST(KpLords, SubdivisionAtAnOffset) {
  const std::vector<KpSubdivision> subs = kpSubdivisions("Venus", 10.0);
  // A boundary belongs to the sub that begins there.
  EXPECT_EQ(kpSubdivisionAt("Venus", subs[1].start, 10.0).planet, "Sun");
  EXPECT_EQ(kpSubdivisionAt("Venus", std::nextafter(subs[1].start, 0.0), 10.0).planet, "Venus");
  EXPECT_EQ(kpSubdivisionAt("Venus", 0.0, 10.0).planet, "Venus");
  EXPECT_EQ(kpSubdivisionAt("Venus", -1.0, 10.0).planet, "Venus");
  // At or beyond the end: the last sub.
  const KpSubdivision last = kpSubdivisionAt("Venus", 10.0, 10.0);
  EXPECT_EQ(last.planet, "Ketu");
  EXPECT_EQ(last.start, subs.back().start);
  EXPECT_EQ(kpSubdivisionAt("Venus", 50.0, 10.0).planet, "Ketu");
  // Outside the sequence: the whole arc under the given name.
  const KpSubdivision odd = kpSubdivisionAt("Pluto", 3.0, 7.5);
  EXPECT_EQ(odd.planet, "Pluto");
  EXPECT_EQ(odd.start, 0.0);
  EXPECT_EQ(odd.span, 7.5);
}

struct LordsCase {
  double longitude;
  int index;
  const char* star;
  int pada;
  const char* sub;
  const char* subSub;
};

TEST(KpLords, LordsOfALongitude) {
  const LordsCase cases[] = {
      {0.0, 0, "Ketu", 1, "Ketu", "Ketu"},
      {360.0, 0, "Ketu", 1, "Ketu", "Ketu"},
      {720.0, 0, "Ketu", 1, "Ketu", "Ketu"},
      {100.0, 7, "Saturn", 3, "Venus", "Mercury"},
      // Below 40/3 although the rounded table already says Bharani.
      {13.333, 0, "Ketu", 4, "Mercury", "Saturn"},
      {13.3331, 0, "Ketu", 4, "Mercury", "Saturn"},
      {26.6668, 2, "Sun", 1, "Sun", "Sun"},
      {-0.5, 26, "Mercury", 4, "Saturn", "Rahu"},
      // Past the last quarter of Revati by less than a rounding step.
      {std::nextafter(360.0, 0.0), 26, "Mercury", 4, "Saturn", "Jupiter"},
      // A remainder whose +360 rounds to 360 is Aries 0, not past Pisces.
      {-1e-20, 0, "Ketu", 1, "Ketu", "Ketu"},
  };
  for (const LordsCase& c : cases) {
    SCOPED_TRACE(c.longitude);
    const KpLords lords = kpLordsAt(c.longitude);
    EXPECT_EQ(lords.nakshatraIndex, c.index);
    EXPECT_EQ(lords.nakshatraLord, c.star);
    EXPECT_EQ(lords.pada, c.pada);
    EXPECT_EQ(lords.subLord, c.sub);
    EXPECT_EQ(lords.subSubLord, c.subSub);
  }
}

TEST(KpLords, PadasAreExactQuarters) {
  // Pushya begins at 93 1/3 degrees; its quarters are 10/3 degrees.
  const double start = 7 * kNakshatra;
  EXPECT_EQ(kpLordsAt(start + 0.001).pada, 1);
  EXPECT_EQ(kpLordsAt(start + 10.0 / 3 - 0.001).pada, 1);
  EXPECT_EQ(kpLordsAt(start + 10.0 / 3 + 0.001).pada, 2);
  EXPECT_EQ(kpLordsAt(start + 10.0 - 0.001).pada, 3);
  EXPECT_EQ(kpLordsAt(start + 10.0 + 0.001).pada, 4);
}

TEST(KpLords, NonFiniteLongitudeFails) {
  EXPECT_THROW(kpLordsAt(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
  EXPECT_THROW(kpLordsAt(std::numeric_limits<double>::infinity()), std::domain_error);
  EXPECT_THROW(kpLordsAt(-std::numeric_limits<double>::infinity()), std::domain_error);
}

}  // namespace
}  // namespace tarvano::utils
