/*
 * Covers reading dates from text: which forms parse and tryParse accept, which they refuse and
 * with what message, and whether written values come back unchanged. A text with Z or an offset
 * yields a UTC value, and one without is taken as wall time in the device zone. Tests whose result
 * depends on that zone set it with a DeviceZone that lives as long as the values are being read.
 * Both entry points are checked on the same inputs, because they must agree on what is valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "time/date_time.h"
#include "zone_fixture.h"

namespace tarvano {
namespace {

TEST(DateTimeParse, AcceptsTheFormsDartAccepts) {
  // An offset is subtracted from the wall time, so 10:00 at +05:30 becomes 04:30Z, and 01:00 at
  // +05:30 moves to the day before. The year takes as many digits as the rest can spare:
  // 2012021212 splits into 201202, 12 and 12, but 20260302 has to fall back to 2026, since a
  // longer year would leave too few digits for month and day.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-03-02", "2026-03-02T00:00:00.000"},
      {"20260302", "2026-03-02T00:00:00.000"},
      {"+2026-03-02", "2026-03-02T00:00:00.000"},
      {"2026-03-02 10:00", "2026-03-02T10:00:00.000"},
      {"2026-03-02T10", "2026-03-02T10:00:00.000"},
      {"2026-03-02T10:00:00", "2026-03-02T10:00:00.000"},
      {"20260302T100000", "2026-03-02T10:00:00.000"},
      {"2026-03-02T1000", "2026-03-02T10:00:00.000"},
      {"2026-03-02T10:00:00.1", "2026-03-02T10:00:00.100"},
      {"2026-03-02T10:00:00,5", "2026-03-02T10:00:00.500"},
      {"2026-03-02T10:00:00.000123", "2026-03-02T10:00:00.000123"},
      // Only the first six fraction digits count; the rest are cut, not rounded.
      {"2026-03-02T10:00:00.123456789", "2026-03-02T10:00:00.123456"},
      {"2026-03-02T23:59:59.9999999Z", "2026-03-02T23:59:59.999999Z"},
      {"2026-03-02T10:00:00Z", "2026-03-02T10:00:00.000Z"},
      {"2026-03-02T10:00:00z", "2026-03-02T10:00:00.000Z"},
      {"2026-03-02 10:00:00 Z", "2026-03-02T10:00:00.000Z"},
      {"2026-03-02T14Z", "2026-03-02T14:00:00.000Z"},
      {"2026-03-02T10:00:00+05:30", "2026-03-02T04:30:00.000Z"},
      {"2026-03-02T10:00:00+0530", "2026-03-02T04:30:00.000Z"},
      {"2026-03-02T10:00:00+05", "2026-03-02T05:00:00.000Z"},
      {"2026-03-02T10:00:00 +05:30", "2026-03-02T04:30:00.000Z"},
      {"2026-03-02T10:00:00-08:00", "2026-03-02T18:00:00.000Z"},
      {"2026-03-02T01:00:00+05:30", "2026-03-01T19:30:00.000Z"},
      {"2026-03-02T20:00:00-08:00", "2026-03-03T04:00:00.000Z"},
      {"2002-02-27T14:00:00-0500", "2002-02-27T19:00:00.000Z"},
      // Out-of-range fields overflow into the next field.
      {"2020-01-42", "2020-02-11T00:00:00.000"},
      {"2026-13-01", "2027-01-01T00:00:00.000"},
      {"2026-03-02T24:00", "2026-03-03T00:00:00.000"},
      {"2026-03-02T10:60:60", "2026-03-02T11:01:00.000"},
      // Years: signed, four to six digits, the longest that lets the rest match.
      {"-0001-01-01T00:00:00.000Z", "-0001-01-01T00:00:00.000Z"},
      {"-123450101 00:00:00 Z", "-012345-01-01T00:00:00.000Z"},
      {"+010000-01-01T00:00:00.000Z", "+010000-01-01T00:00:00.000Z"},
      {"81030-04-01", "+081030-04-01T00:00:00.000"},
      {"2012021212", "+201202-12-12T00:00:00.000"},
      {"+275760-09-13T00:00:00.000Z", "+275760-09-13T00:00:00.000Z"},
  };
  for (const auto& [text, iso] : cases) {
    const DateTime t = DateTime::parse(text);
    EXPECT_EQ(t.toIso8601String(), iso) << text;
    EXPECT_EQ(DateTime::tryParse(text), t) << text;
  }
}

TEST(DateTimeParse, RejectsEverythingElse) {
  // The whole text must match, with nothing trimmed at either end. A zone needs a time before it
  // and at most one space between them, a fraction needs seconds, and each part after the year
  // needs both its digits.
  const char* cases[] = {
      "",
      "2026",
      "202603",
      "2026-3-2",
      "2026/03/02",
      " 2026-03-02",
      "2026-03-02 ",
      "2026-03-02Z",
      "2026-03-02T",
      "2026-03-02T1",
      "2026-03-02t10:00",
      "2026-03-02T10:0",
      "2026-03-02T10:00:0",
      "2026-03-02T10:00:00.",
      "2026-03-02T10:00:00.Z",
      "2026-03-02T10:00.5",
      "2026-03-02T10:00:00+5",
      "2026-03-02T10:00:00+05:3",
      "2026-03-02T10:00:00+05:30:00",
      "2026-03-02T10:00:00ZZ",
      "2026-03-02T10:00:00  Z",
      "2026-03-02T10:00:00 ",
      "1234567-01-01",
      "++2026-03-02",
      "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96-03-02",  // full-width digits
      "2026-03-02\n",
      "abc",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(DateTime::tryParse(text).has_value()) << text;
    try {
      DateTime::parse(text);
      // Reached only when parse returns. An exception of another type isn't caught below and fails
      // the test as well.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const FormatException& e) {
      EXPECT_EQ(e.message(), "Invalid date format");
      EXPECT_EQ(e.source(), text);
      EXPECT_EQ(std::string(e.what()), std::string("Invalid date format\n") + text);
    }
  }
}

TEST(DateTimeParse, ReportsTimesOutOfRange) {
  // These are well formed, so they get past the syntax and fail on the instant: the first two lie
  // one millisecond outside the limits. The error is a FormatException here, unlike the
  // out_of_range thrown when such a value is built from numbers.
  for (const char* text : {"+275760-09-13T00:00:00.001Z", "-271821-04-19T23:59:59.999Z", "+999999-01-01"}) {
    EXPECT_FALSE(DateTime::tryParse(text).has_value()) << text;
    try {
      DateTime::parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const FormatException& e) {
      EXPECT_EQ(e.message(), "Time out of range");
    }
  }
}

TEST(DateTimeParse, AHugeFractionIsReadWithoutTrouble) {
  // Far more digits than an integer can hold, or than a matcher that recurses per character could
  // take on its stack. Only the first six affect the value.
  const std::string text = "2026-03-02T10:00:00." + std::string(200000, '7') + "Z";
  EXPECT_EQ(DateTime::parse(text).toIso8601String(), "2026-03-02T10:00:00.777777Z");
}

TEST(DateTimeParse, TextWithoutAZoneIsReadInTheDeviceZone) {
  test::DeviceZone zone("Asia/Kolkata");
  const DateTime t = DateTime::parse("2026-03-02T10:00:00");
  EXPECT_FALSE(t.isUtc());
  EXPECT_EQ(t.toUtc().toIso8601String(), "2026-03-02T04:30:00.000Z");
  EXPECT_TRUE(DateTime::parse("2026-03-02T10:00:00Z").isUtc());
  // The offset makes the parsed value UTC while t is local, so == would be false; only the
  // instants can be compared.
  EXPECT_TRUE(DateTime::parse("2026-03-02T10:00:00+05:30").isAtSameMomentAs(t));
}

// What one writes, the other reads back: same instant, same flag.
TEST(DateTimeParse, WrittenValuesRoundTrip) {
  const DateTime utcValues[] = {
      DateTime::utc(2026, 3, 2, 10),
      DateTime::utc(2026, 3, 2, 10, 0, 0, 0, 123),
      DateTime::utc(2026, 3, 2, 10, 0, 0, 999, 999),
      DateTime::fromMicrosecondsSinceEpoch(-1, true),
      DateTime::utc(1, 1, 1),
      DateTime::utc(-1, 6, 15, 12, 30),
      DateTime::utc(-10000, 1, 1),
      DateTime::utc(10000, 12, 31, 23, 59, 59, 999, 999),
      DateTime::fromMicrosecondsSinceEpoch(DateTime::maxMicrosecondsSinceEpoch, true),
      DateTime::fromMicrosecondsSinceEpoch(-DateTime::maxMicrosecondsSinceEpoch, true),
  };
  // The zones matter most at the limits. In Asia/Kolkata the latest instant reads 05:30 on the
  // last day, a wall time that would be out of range as UTC, so the limit must apply after the
  // offset is taken off.
  for (const char* zoneName : {"UTC", "America/New_York", "Asia/Kolkata", "Europe/London"}) {
    test::DeviceZone zone(zoneName);
    for (const DateTime& u : utcValues) {
      for (const DateTime& t : {u, u.toLocal()}) {
        EXPECT_EQ(DateTime::parse(t.toIso8601String()), t) << zoneName << " " << t.toIso8601String();
        // This form has a space instead of the T and writes year 10000 without a plus, so the
        // parser has to accept a bare five-digit year.
        EXPECT_EQ(DateTime::parse(t.toString()), t) << zoneName << " " << t.toString();
      }
    }
    const DateTime local(2026, 7, 1, 12, 0, 0, 5, 6);
    EXPECT_EQ(DateTime::parse(local.toIso8601String()), local) << zoneName;
  }
}

TEST(DateTimeParse, TheSecondPassThroughAnOverlapReadsBackAsTheFirst) {
  test::DeviceZone zone("America/New_York");
  // Clocks went back at 06:00Z, so this is half an hour into the repeated hour. The local text
  // carries no offset, and reading it picks the first 01:30, at -04:00, which is an hour earlier.
  const DateTime second = DateTime::parse("2026-11-01T06:30:00Z").toLocal();  // 01:30 EST
  EXPECT_EQ(second.toIso8601String(), "2026-11-01T01:30:00.000");
  EXPECT_EQ(DateTime::parse(second.toIso8601String()).toUtc().toIso8601String(), "2026-11-01T05:30:00.000Z");
  // With its offset the text is unambiguous.
  EXPECT_TRUE(DateTime::parse("2026-11-01T01:30:00-05:00").isAtSameMomentAs(second));
}

}  // namespace
}  // namespace tarvano
