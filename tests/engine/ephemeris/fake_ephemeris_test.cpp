/*
 * Checks the fake ephemeris through the abstract Ephemeris interface. Answers are stored on the
 * fake first, then read back through a session and through direct calls. An event stored as
 * std::nullopt counts as an answer, whereas a request with nothing stored throws.
 */
#include <gtest/gtest.h>

#include "ephemeris/fake_ephemeris.h"

using namespace tarvano::ephemeris;

// Logic tested against the fake sees the same outcomes as against the
// library: set values, "no event" as an outcome, anything else an error.
TEST(FakeEphemeris, AnswersWhatWasSetAndFailsOtherwise) {
  FakeEphemeris fake;
  Position mars;
  mars.longitude = 123.5;
  mars.longitudeSpeed = -0.2;
  fake.setPosition(body::mars, mars);
  fake.setEvent(body::sun, event::rise, 2461000.75);
  fake.setEvent(body::sun, event::set, std::nullopt);

  Ephemeris& eph = fake;
  {
    auto session = eph.session();
    session->setSiderealMode(ayanamsa::lahiri, 0, 0);
    EXPECT_EQ(session->calcUt(2461000.5, body::mars, flag::sidereal).longitudeSpeed, -0.2);
  }
  // The fake remembers the mode and flags it was last given, so a test can check what was asked of
  // it.
  EXPECT_EQ(fake.siderealMode(), ayanamsa::lahiri);
  EXPECT_EQ(fake.lastFlags(), flag::sidereal);

  const GeoPosition where{77.2, 28.6, 0};
  EXPECT_EQ(eph.riseTrans(2461000.5, body::sun, 0, event::rise, where, 1013.25, 15), 2461000.75);
  EXPECT_EQ(eph.riseTrans(2461000.5, body::sun, 0, event::set, where, 1013.25, 15), std::nullopt);
  EXPECT_THROW(eph.riseTrans(2461000.5, body::moon, 0, event::rise, where, 1013.25, 15), EphemerisError);
  EXPECT_THROW(eph.calcUt(2461000.5, body::venus, 0), EphemerisError);
  EXPECT_THROW(eph.housesEx(2461000.5, 0, 28.6, 77.2, house::placidus), EphemerisError);
  EXPECT_THROW(eph.ayanamsaUt(2461000.5, 0), EphemerisError);
}
