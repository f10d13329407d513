/*
 * Checks the conversion between decimal degrees and "d:m:s" text, the padded form of that text for
 * display, and the weekday at a place. decimalDegreeToDMS and DMS2DecimalDegree are tested alone
 * and then as a pair, since a position written as text is read back as a number. paddedDMS works
 * on the finished text and is not part of that round trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "time/format_exception.h"
#include "time/time_zone.h"
#include "utils/helpers.h"
#include "utils/position_text.h"

namespace tarvano::utils {
namespace {

TEST(Helpers, DegreesToTextTruncatesEveryPart) {
  // 1.15 is stored as a double slightly below its value, so its minutes come to 8.99... and the
  // text is 1:8:59. Each part carries its own sign, which is how -0.5 stays negative in "0:-30:0"
  // although its degrees are 0.
  const std::pair<double, const char*> cases[] = {
      {10.5, "10:30:0"},      {1.15, "1:8:59"}, {29.9999999, "29:59:59"}, {-1.5, "-1:-30:0"},
      {0.0, "0:0:0"},         {-0.5, "0:-30:0"}, {23.999999999, "23:59:59"}, {15.2575, "15:15:27"},
  };
  for (const auto& [degrees, text] : cases) EXPECT_EQ(Helpers::decimalDegreeToDMS(degrees), text) << degrees;
  EXPECT_THROW(Helpers::decimalDegreeToDMS(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
  EXPECT_THROW(Helpers::decimalDegreeToDMS(std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(Helpers, TextToDegrees) {
  EXPECT_DOUBLE_EQ(Helpers::DMS2DecimalDegree("10:30:0"), 10.5);
  EXPECT_DOUBLE_EQ(Helpers::DMS2DecimalDegree("1:8:59"), 1 + 8 / 60.0 + 59 / 3600.0);
  EXPECT_DOUBLE_EQ(Helpers::DMS2DecimalDegree("-1:-30:0"), -1.5);
  EXPECT_DOUBLE_EQ(Helpers::DMS2DecimalDegree(" 2 :3.5: 4"), 2 + 3.5 / 60 + 4 / 3600.0);
  EXPECT_DOUBLE_EQ(Helpers::DMS2DecimalDegree("1:2:3:junk"), 1 + 2 / 60.0 + 3 / 3600.0);
  EXPECT_THROW(Helpers::DMS2DecimalDegree("1:x:3"), FormatException);
  EXPECT_THROW(Helpers::DMS2DecimalDegree("1::3"), FormatException);
  // Too few parts is a different error from a part that is not a number, and the empty text counts
  // as too few.
  EXPECT_THROW(Helpers::DMS2DecimalDegree("1:2"), std::out_of_range);
  EXPECT_THROW(Helpers::DMS2DecimalDegree(""), std::out_of_range);
}

TEST(Helpers, ShownPositionsHaveTwoDigitsInEveryPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"22:2:59", "22:02:59"}, {"8:6:34", "08:06:34"}, {"0:0:0", "00:00:00"}, {"29:59:59", "29:59:59"},
      {"---", "---"},          {"", ""},               {"1:2", "1:2"},        {"-1:-30:0", "-1:-30:0"},
      {"1:2:3:4", "1:2:3:4"},  {"a:b:c", "a:b:c"},
  };
  // Three parts of plain digits are padded; placeholders, signed values and other shapes must come
  // back unchanged.
  for (const auto& [stored, shown] : cases) EXPECT_EQ(paddedDMS(stored), shown) << stored;
  // Every position the engine writes pads to "dd:mm:ss".
  for (double inSign : {0.0, 1.15, 7.123456, 29.999}) {
    EXPECT_EQ(paddedDMS(Helpers::decimalDegreeToDMS(inSign)).size(), 8u) << inSign;
  }
}

TEST(Helpers, TextRoundTripLosesLessThanASecond) {
  // The engine writes the position within the sign and reads it back.
  for (double longitude : {0.0, 7.123456, 29.999, 13.3331, 100.0, 359.9999}) {
    const double inSign = std::fmod(longitude, 30.0);
    const double back = Helpers::DMS2DecimalDegree(Helpers::decimalDegreeToDMS(inSign));
    // Truncation lowers the value by less than one second: 13.3331 becomes 13:19:59, about
    // 13.33306. The 1e-12 allows for rounding when the parts are summed.
    EXPECT_LE(back, inSign + 1e-12) << longitude;
    EXPECT_GT(back, inSign - 1 / 3600.0) << longitude;
  }
}

TEST(Helpers, WeekdayAtTheBirthPlace) {
  // 2024-03-04 is a Monday; 20:00 UTC is already Tuesday in India.
  EXPECT_EQ(Helpers::getDayOfWeekFromDate(DateTime::utc(2024, 3, 4, 20, 0), "Asia/Kolkata"), "Tuesday");
  // New York is five hours behind UTC on this date, so it is 15:00 on Monday; Los Angeles, eight
  // behind, is at 18:00 on Sunday in the next check.
  EXPECT_EQ(Helpers::getDayOfWeekFromDate(DateTime::utc(2024, 3, 4, 20, 0), "America/New_York"), "Monday");
  EXPECT_EQ(Helpers::getDayOfWeekFromDate(DateTime::utc(2024, 3, 4, 2, 0), "America/Los_Angeles"), "Sunday");
  // The fields are read as UTC whatever the value's kind.
  EXPECT_EQ(Helpers::getDayOfWeekFromDate(DateTime(2024, 3, 4, 18, 30), "Asia/Kolkata"), "Tuesday");
  // India is 5:30 ahead, so 18:30 UTC is local midnight and one millisecond earlier is still
  // Monday.
  EXPECT_EQ(Helpers::getDayOfWeekFromDate(DateTime(2024, 3, 4, 18, 29, 59, 999), "Asia/Kolkata"), "Monday");
  EXPECT_THROW(Helpers::getDayOfWeekFromDate(DateTime::utc(2024, 3, 4), "Mars/Olympus"), UnknownTimeZoneError);
}

}  // namespace
}  // namespace tarvano::utils
