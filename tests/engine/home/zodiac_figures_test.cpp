/*
 * Pins down the line drawings and the glints that go with zodiac signs. A sign's name is looked up
 * with case and surrounding spaces ignored, and the figure found is walked step by step to check
 * its shape. The glints start from a hash of the name, so a change in the hash or in the layout
 * shows up as a changed number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/home/daily_content.h"
#include "features/home/zodiac_figures.h"

namespace tarvano::home {
namespace {

TEST(ZodiacFiguresTest, KeysIgnoreCaseAndSpacesAndOnlyTheTwelveSignsHaveEmblems) {
  EXPECT_TRUE(hasZodiacEmblem(" Leo "));
  EXPECT_TRUE(hasZodiacEmblem("LEO"));
  EXPECT_FALSE(hasZodiacEmblem("ophiuchus"));
  EXPECT_FALSE(hasZodiacEmblem(""));
  EXPECT_EQ(zodiacFigure(" Scorpio "), zodiacFigure("scorpio"));
  EXPECT_EQ(zodiacFigure("ophiuchus"), nullptr);
  EXPECT_EQ(asterismFor("aries")->points.size(), 4u);
  EXPECT_EQ(asterismFor("aries")->brightStar, 1);
  EXPECT_EQ(zodiacFigureAsset(" Virgo"), "assets/images/zodiac_line/virgo.png");
  for (const char* sign : {"aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio", "sagittarius",
                           "capricorn", "aquarius", "pisces"}) {
    const ZodiacFigure* f = zodiacFigure(sign);
    ASSERT_NE(f, nullptr) << sign;
    EXPECT_FALSE(f->path.empty()) << sign;
    EXPECT_TRUE(f->path.front().kind == PathStep::Kind::move || f->path.front().kind == PathStep::Kind::oval)
        << sign;
    for (const PathStep& s : f->path) {
      for (const UnitPoint& p : s.p) {
        // An oval's values are exempt from the 0 to 1 bound; the points of the other kinds must
        // stay inside the unit square.
        if (s.kind == PathStep::Kind::oval) break;
        EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) << sign;
      }
    }
  }
}

TEST(ZodiacFiguresTest, MirroredHalvesMeetOnTheCentreLine) {
  // Gemini's inner arms both end at (0.5, 0.487).
  int atJoin = 0;
  for (const PathStep& s : zodiacFigure("gemini")->path) {
    if (s.kind == PathStep::Kind::line && std::abs(s.p[0].x - 0.5) < 1e-9 && std::abs(s.p[0].y - 0.487) < 1e-9) {
      ++atJoin;
    }
  }
  EXPECT_EQ(atJoin, 2);
  const auto half = std::vector<PathStep>{{PathStep::Kind::move, {{{0.2, 0.3}}}}};
  // The given steps stay and a copy turned about (0.5, 0.5) follows: (0.2, 0.3) becomes (1 - 0.2,
  // 1 - 0.3) = (0.8, 0.7).
  const auto turned = withHalfTurn(half);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_NEAR(turned[1].p[0].x, 0.8, 1e-12);
  EXPECT_NEAR(turned[1].p[0].y, 0.7, 1e-12);
}

TEST(ZodiacFiguresTest, TheGlintsOfASeedAreFixed) {
  const std::int64_t seed = photoKeyHash("aries");
  EXPECT_EQ(seed, 589643143);
  const auto glints = glintLayout(seed);
  ASSERT_EQ(glints.size(), 11u);
  EXPECT_NEAR(glints[0].position.x, 0.3765, 1e-4);
  EXPECT_NEAR(glints[0].position.y, 0.3667, 1e-4);
  EXPECT_NEAR(glints[0].size, 0.0348, 1e-4);
  EXPECT_NEAR(glints[0].phase, 0.3218, 1e-4);
  EXPECT_FALSE(glints[0].sparkle);
}

}  // namespace
}  // namespace tarvano::home
