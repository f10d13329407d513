#include <gtest/gtest.h>

#include <sstream>

#include "features/panchang/zoned_time.h"

namespace tarvano::panchang {
namespace {

TEST(ZonedTimeTest, WallClockFieldsOffsetsAndElapsedTimeAcrossAClockChange) {
  const TimeZone ny = TimeZone::find("America/New_York");
  // 01:30 EST, half an hour before the clocks spring forward.
  const ZonedTime t = ZonedTime::fromLocal(ny, 2024, 3, 10, 1, 30);
  EXPECT_EQ(t.instant(), DateTime::utc(2024, 3, 10, 6, 30));
  EXPECT_EQ(t.toIso8601String(), "2024-03-10T01:30:00.000-05:00");
  const ZonedTime later = t.add(Duration::hours(1));
  EXPECT_EQ(later.fields().hour, 3);
  EXPECT_EQ(later.offset(), Duration::hours(-4));
  EXPECT_EQ(later.zone(), ny);
  EXPECT_EQ(later.difference(t), Duration::hours(1));
  EXPECT_TRUE(t.isBefore(later));
  EXPECT_EQ(later.subtract(Duration::hours(1)), t);

  // The same instant seen elsewhere is the same moment but not the same value.
  const ZonedTime india(later.instant(), TimeZone::find("Asia/Kolkata"));
  EXPECT_TRUE(india.isAtSameMomentAs(later));
  EXPECT_FALSE(india == later);
  EXPECT_EQ(india.toIso8601String(), "2024-03-10T13:00:00.000+05:30");
  EXPECT_EQ(ZonedTime(DateTime::utc(2024, 1, 1, 0, 0, 0, 0, 5), TimeZone::utc()).toIso8601String(),
            "2024-01-01T00:00:00.000005+00:00");
  std::ostringstream os;
  os << india;
  EXPECT_EQ(os.str(), "2024-03-10T13:00:00.000+05:30 Asia/Kolkata");
}

}  // namespace
}  // namespace tarvano::panchang
