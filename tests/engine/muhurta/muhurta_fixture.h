#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ephemeris/swiss_ephemeris.h"
#include "features/muhurta/muhurta_scanner.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/zoned_time.h"
#include "sandbox.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::muhurta::test {

inline const TimeZone& kolkata() {
  static const TimeZone zone = TimeZone::find("Asia/Kolkata");
  return zone;
}

// Wall-clock time in Kolkata.
inline ZonedTime ist(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return ZonedTime::fromLocal(kolkata(), y, mo, d, h, mi, s);
}

// A sunrise snapshot with the fields the rules and the scores read.
inline PanchangSnapshot snapshot(const std::string& nakshatra, int tithi, const std::string& karana = "Bava") {
  PanchangSnapshot s;
  s.tithiNumber = tithi;
  s.paksha = tithi <= 15 ? "Shukla" : "Krishna";
  s.tithiName = "Tithi " + std::to_string(tithi);
  s.nakshatra = nakshatra;
  s.yoga = "Siddhi";
  s.karana = karana;
  s.moonSign = "Taurus";
  return s;
}

// Real positions from the installed data files; each test has its own
// new-moon cache.
class SwissMuhurtaTest : public ::testing::Test {
 protected:
  void SetUp() override { ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp"); }

  ephemeris::SwissEphemeris eph;
  panchang::MuhurtaPanchangEngine engine{eph};
  panchang::AmavasyaCache cache;
  MuhurtaScanner scanner{engine, &cache};
};

}  // namespace tarvano::muhurta::test
