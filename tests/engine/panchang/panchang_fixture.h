#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "ephemeris/swiss_ephemeris.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/zoned_time.h"
#include "sandbox.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::panchang::test {

// The muhurta reference place.
inline constexpr double kUjjainLat = 23.1828;
inline constexpr double kUjjainLon = 75.7772;
inline constexpr const char* kKolkata = "Asia/Kolkata";
inline constexpr double kNewYorkLat = 40.7128;
inline constexpr double kNewYorkLon = -74.006;
inline constexpr const char* kNewYork = "America/New_York";

// A UTC instant with a fraction of a second in milliseconds (may be fractional).
inline DateTime utc(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
  const auto whole = static_cast<std::int64_t>(std::floor(s));
  const auto micros = static_cast<std::int64_t>(std::llround((s - static_cast<double>(whole)) * 1e6));
  return DateTime::utc(y, mo, d, h, mi, whole).add(Duration::microseconds(micros));
}

inline ZonedTime zoned(const DateTime& instant, const std::string& zone) {
  return ZonedTime(instant, TimeZone::find(zone));
}

// Seconds from b to a.
inline double secondsBetween(const ZonedTime& a, const DateTime& b) {
  return static_cast<double>(a.instant().difference(b).inMicroseconds()) / 1e6;
}

// Real positions from the installed data files.
class SwissEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp"); }

  ephemeris::SwissEphemeris eph;
  MuhurtaPanchangEngine engine{eph};
};

}  // namespace tarvano::panchang::test
