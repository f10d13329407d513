/*
 * Checks how the text segments of the birth form become a date, a time, a UTC moment and the model
 * for a kundali. validateDate runs the checks in a fixed order and widens a short year in place;
 * commitDate skips a two-digit year, so widening has to come first. The commit functions correct
 * or skip what they are given, while dateFromSegments and timeFromSegments carry overflow and
 * throw BirthDataError. kundaliErrorMessage turns the text of such errors into what the user
 * reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/kundali_form/birth_form_rules.h"
#include "time/clock.h"
#include "time/time_zone.h"

namespace tarvano::kundali_form {
namespace {

// The segments of a valid form: 5 March 1990, 12:30 AM.
DateSegments validSegments() { return {"5", "3", "1990", "12", "30", "AM"}; }

class ValidateDateTest : public ::testing::Test {
 protected:
  // The clock is fixed in 2026 because the widening of short years depends on the present year.
  // With a running clock the expected centuries would shift.
  FixedClock clock{DateTime::utc(2026, 3, 2, 9, 0)};
};

TEST_F(ValidateDateTest, EachCheckGivesItsMessageInOrder) {
  struct Case {
    DateSegments segments;
    const char* message;
  };
  // Rows follow the order of the checks: missing date parts, unreadable date, day, month and year
  // ranges, then the same sequence for the time. The second row lacks its month and its whole
  // time, and the date message wins. Length counts as well as value: "0005" and "012" are refused
  // although they read as 5 and 12, and "0x1" is not taken as hexadecimal.
  const std::vector<Case> cases = {
      {{"", "3", "1990", "12", "30", "AM"}, "Please enter the date of birth \u2014 day, month and year."},
      {{"5", "", "1990", "", "", ""}, "Please enter the date of birth \u2014 day, month and year."},
      {{"5", "3", "", "12", "30", "AM"}, "Please enter the date of birth \u2014 day, month and year."},
      {{"0005", "3", "1990", "12", "30", "AM"}, "Please enter a valid date of birth."},
      {{"5", "3", "199000", "12", "30", "AM"}, "Please enter a valid date of birth."},
      {{"5a", "3", "1990", "12", "30", "AM"}, "Please enter a valid date of birth."},
      {{"0x1", "3", "1990", "12", "30", "AM"}, "Please enter a valid date of birth."},
      {{"0", "3", "1990", "12", "30", "AM"}, "Day must be between 1 and 31. Please check the date."},
      {{"32", "3", "1990", "12", "30", "AM"}, "Day must be between 1 and 31. Please check the date."},
      {{"5", "0", "1990", "12", "30", "AM"}, "Month must be between 1 and 12. Please check the date."},
      {{"5", "13", "1990", "12", "30", "AM"}, "Month must be between 1 and 12. Please check the date."},
      {{"5", "3", "1899", "12", "30", "AM"}, "Year must be between 1900 and 2100."},
      {{"5", "3", "2101", "12", "30", "AM"}, "Year must be between 1900 and 2100."},
      // A three-digit year is not widened.
      {{"5", "3", "199", "12", "30", "AM"}, "Year must be between 1900 and 2100."},
      {{"5", "3", "1990", "", "30", "AM"}, "Please enter the time of birth \u2014 hour, minute and AM/PM."},
      {{"5", "3", "1990", "12", "", "AM"}, "Please enter the time of birth \u2014 hour, minute and AM/PM."},
      {{"5", "3", "1990", "12", "30", ""}, "Please enter the time of birth \u2014 hour, minute and AM/PM."},
      {{"5", "3", "1990", "012", "30", "AM"}, "Please enter a valid time of birth."},
      {{"5", "3", "1990", "12", "30", "A.M."}, "Please enter a valid time of birth."},
      {{"5", "3", "1990", "1h", "30", "AM"}, "Please enter a valid time of birth."},
      {{"5", "3", "1990", "0", "30", "AM"}, "Hour must be between 1 and 12. Please check the time."},
      {{"5", "3", "1990", "13", "30", "PM"}, "Hour must be between 1 and 12. Please check the time."},
      {{"5", "3", "1990", "12", "60", "AM"}, "Minute must be between 0 and 59. Please check the time."},
      {{"5", "3", "1990", "12", "30", "XM"}, "Please select AM or PM for the time of birth."},
  };
  for (const Case& c : cases) {
    // validateDate writes the widened year back into its argument, so it gets a copy and the table
    // row stays as typed.
    DateSegments s = c.segments;
    const DateCheck check = validateDate(s, clock);
    EXPECT_FALSE(check.ok) << c.message;
    EXPECT_EQ(check.message, c.message) << s.day << "/" << s.month << "/" << s.year << " " << s.hour << ":"
                                        << s.minute << " " << s.period;
  }
}

TEST_F(ValidateDateTest, PassesValidSegmentsAndAcceptsLowerCasePeriod) {
  DateSegments s = validSegments();
  EXPECT_TRUE(validateDate(s, clock).ok);
  s.period = "pm";
  const DateCheck check = validateDate(s, clock);
  EXPECT_TRUE(check.ok);
  EXPECT_EQ(check.message, "");
  // 31 February passes: the day is not checked against the month.
  DateSegments feb{"31", "02", "2000", "01", "00", "AM"};
  // Later steps treat such a day differently: commitDate pulls it back to the last day of the
  // month, and dateFromSegments carries it into the next month.
  EXPECT_TRUE(validateDate(feb, clock).ok);
}

TEST_F(ValidateDateTest, WidensShortYearsAroundThePresentYear) {
  // One or two digits are read as 20xx up to the present year and as 19xx beyond it. With the
  // clock in 2026, "26" becomes 2026 and "27" becomes 1927. Three and four digits stay as typed.
  for (const auto& [typed, widened] : std::vector<std::pair<std::string, std::string>>{
           {"85", "1985"}, {"26", "2026"}, {"27", "1927"}, {"7", "2007"}, {"199", "199"}, {"1990", "1990"}}) {
    DateSegments s = validSegments();
    s.year = typed;
    validateDate(s, clock);
    EXPECT_EQ(s.year, widened) << typed;
  }
  // The year is widened before the later checks fail.
  DateSegments s = validSegments();
  s.year = "85";
  s.hour = "";
  EXPECT_FALSE(validateDate(s, clock).ok);
  EXPECT_EQ(s.year, "1985");
}

TEST(CommitDateTest, CommitsPlainDecimalsAndTheCombinedText) {
  const DateCommit c = commitDate("05", "03", "1990");
  // The remaining fields are compared just for a committed result, so any other kind ends the test
  // here.
  ASSERT_EQ(c.kind, DateCommit::Kind::committed);
  EXPECT_EQ(c.date, (LocalDate{1990, 3, 5}));
  EXPECT_EQ(c.day, "5");
  EXPECT_EQ(c.month, "3");
  EXPECT_EQ(c.year, "1990");
  // The segments lose their leading zeros, but the combined text is padded to two digits for day
  // and month.
  EXPECT_EQ(c.dob, "05/03/1990");
}

TEST(CommitDateTest, CorrectsAnImpossibleMonthOrDayAndCommitsTheCorrection) {
  struct Case {
    const char *day, *month, *year;
    LocalDate committed;
    const char *shownDay, *shownMonth;
  };
  // The month is settled first, because the length of the month decides the day. A month of 0 or
  // above 12 becomes 12, then a day of 0 or past the end becomes the last day. So 40/00/1990 turns
  // into December and then the 31st, and 30/02/2000 gives 29, as 2000 is a leap year.
  const std::vector<Case> cases = {
      {"31", "02", "2001", {2001, 2, 28}, "28", "2"},
      {"30", "02", "2000", {2000, 2, 29}, "29", "2"},
      {"15", "13", "1990", {1990, 12, 15}, "15", "12"},
      {"15", "00", "1990", {1990, 12, 15}, "15", "12"},
      {"00", "04", "1990", {1990, 4, 30}, "30", "4"},
      {"31", "13", "1990", {1990, 12, 31}, "31", "12"},
      {"40", "00", "1990", {1990, 12, 31}, "31", "12"},
  };
  for (const Case& c : cases) {
    const DateCommit result = commitDate(c.day, c.month, c.year);
    ASSERT_EQ(result.kind, DateCommit::Kind::committed) << c.day << "/" << c.month;
    EXPECT_EQ(result.date, c.committed) << c.day << "/" << c.month;
    EXPECT_EQ(result.day, c.shownDay);
    EXPECT_EQ(result.month, c.shownMonth);
    // The combined text is made from the corrected date, not from what was typed, so it agrees
    // with the segments shown.
    EXPECT_EQ(result.dob, formatDob(c.committed));
  }
}

TEST(CommitDateTest, SkipsIncompleteSegmentsAndReportsUnreadableOnes) {
  // Skipped means the segments cannot be committed as they stand, and is no error. Failed is kept
  // for text that does not read as a number.
  EXPECT_EQ(commitDate("", "3", "1990").kind, DateCommit::Kind::skipped);
  EXPECT_EQ(commitDate("5", "", "1990").kind, DateCommit::Kind::skipped);
  // A two-digit year waits for its widening.
  EXPECT_EQ(commitDate("5", "3", "85").kind, DateCommit::Kind::skipped);
  EXPECT_EQ(commitDate("5", "3", "199").kind, DateCommit::Kind::skipped);
  // A year the form refuses is not committed: "0000" must not become "0",
  // which the year check would widen to 2000.
  for (const char* year : {"0000", "0085", "00000", "1899", "2101"}) {
    // "0085" has the same trap: shortened to "85" it would widen to 1985. 1899 and 2101 sit just
    // outside the accepted years.
    EXPECT_EQ(commitDate("5", "3", year).kind, DateCommit::Kind::skipped) << year;
  }
  const DateCommit bad = commitDate("5", "3", "19x0");
  EXPECT_EQ(bad.kind, DateCommit::Kind::failed);
  // The error quotes the segment that could not be read.
  EXPECT_NE(bad.error.find("19x0"), std::string::npos);
}

TEST(CommitTimeTest, ReadsThePeriodAndWritesTheTwentyFourHourText) {
  struct Case {
    const char *hour, *minute, *period;
    TimeOfDay time;
    const char* tob;
  };
  // 12 AM becomes hour 0, 12 PM stays 12 and other PM hours gain 12, so 7 PM is 19. The period is
  // read in either case. Without a period the hour is taken as already on the 24-hour clock, which
  // is why 13:00 is accepted here although validateDate refuses both an empty period and an hour
  // of 13.
  const std::vector<Case> cases = {
      {"12", "00", "AM", {0, 0}, "00:00"},   {"12", "30", "PM", {12, 30}, "12:30"},
      {"01", "05", "pm", {13, 5}, "13:05"},  {"7", "5", "PM", {19, 5}, "19:05"},
      {"11", "59", "am", {11, 59}, "11:59"}, {"13", "00", "", {13, 0}, "13:00"},
      {"12", "15", "", {12, 15}, "12:15"},
  };
  for (const Case& c : cases) {
    const TimeCommit t = commitTime(c.hour, c.minute, c.period);
    ASSERT_EQ(t.kind, TimeCommit::Kind::committed) << c.hour;
    EXPECT_EQ(t.time, c.time) << c.hour << " " << c.period;
    EXPECT_EQ(t.tob, c.tob);
  }
  EXPECT_EQ(commitTime("", "30", "AM").kind, TimeCommit::Kind::skipped);
  EXPECT_EQ(commitTime("10", "", "AM").kind, TimeCommit::Kind::skipped);
  // The second character is the letter o, so the hour is unreadable, not missing.
  EXPECT_EQ(commitTime("1o", "30", "AM").kind, TimeCommit::Kind::failed);
}

TEST(PickerTextsTest, CalendarAndClockPicksFillTheSegments) {
  // As with commitDate, the segments are plain decimals and only the combined date is padded.
  const PickedDateTexts d = pickedDateTexts({2000, 1, 1});
  EXPECT_EQ(d.day, "1");
  EXPECT_EQ(d.month, "1");
  EXPECT_EQ(d.year, "2000");
  EXPECT_EQ(d.dob, "01/01/2000");

  struct Case {
    TimeOfDay time;
    const char *hour, *minute, *period, *tob;
  };
  // A picked time is written on the 12-hour clock: 19 becomes 07 PM, and hours 0 and 12 both show
  // as 12. The combined text keeps its AM or PM, unlike the 24-hour text from commitTime.
  for (const Case& c : std::vector<Case>{{{19, 5}, "07", "05", "PM", "07:05 PM"},
                                         {{0, 0}, "12", "00", "AM", "12:00 AM"},
                                         {{12, 30}, "12", "30", "PM", "12:30 PM"},
                                         {{9, 7}, "09", "07", "AM", "09:07 AM"}}) {
    const PickedTimeTexts t = pickedTimeTexts(c.time);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.period, c.period);
    EXPECT_EQ(t.tob, c.tob);
  }
}

TEST(SegmentsForModelTest, CarriesOverflowAndNamesMissingParts) {
  // February 2000 has 29 days, so day 31 runs two days over and lands on 2 March. Month 13 of 1990
  // likewise becomes January 1991. commitDate would give 29 February and December 1990 for the
  // same segments.
  EXPECT_EQ(dateFromSegments("31", "02", "2000"), (LocalDate{2000, 3, 2}));
  EXPECT_EQ(dateFromSegments("5", "13", "1990"), (LocalDate{1991, 1, 5}));
  EXPECT_EQ(timeFromSegments("12", "00", "AM"), (TimeOfDay{0, 0}));
  EXPECT_EQ(timeFromSegments("12", "00", "PM"), (TimeOfDay{12, 0}));
  EXPECT_EQ(timeFromSegments("01", "00", "pm"), (TimeOfDay{13, 0}));

  // Returns the error text so it can be compared. Another exception type is not caught and fails
  // the test, and a call that does not throw yields "no error".
  auto messageOf = [](auto&& f) {
    try {
      f();
    } catch (const BirthDataError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(messageOf([] { dateFromSegments("", "3", "1990"); }), "Date is null");
  // A missing period counts as a missing time here, while commitTime would read the hour on the
  // 24-hour clock.
  EXPECT_EQ(messageOf([] { timeFromSegments("10", "30", ""); }), "Time is null");
  // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
  // with this prefix. What follows the prefix is left open.
  EXPECT_EQ(messageOf([] { dateFromSegments("5", "3", "19y0"); }).rfind("Date is null or invalid: ", 0), 0u);
  EXPECT_EQ(messageOf([] { timeFromSegments("1z", "30", "AM"); }).rfind("Time is null or invalid: ", 0), 0u);
}

// The offset is the one in force in that zone on that date. 20:15 in New York on 1 July plus four
// hours is 00:15 on 2 July.
TEST(BirthMomentTest, LocalTimeBecomesUtcThroughThePlacesZone) {
  // 00:30 in India (UTC+05:30) is 19:00 of the previous day in UTC.
  const DateTime utc = birthMomentUtc({1990, 3, 5}, {0, 30}, "Asia/Kolkata");
  EXPECT_TRUE(utc.isUtc());
  EXPECT_EQ(utc, DateTime::utc(1990, 3, 4, 19, 0));
  // New York in summer time is UTC-4.
  EXPECT_EQ(birthMomentUtc({2020, 7, 1}, {20, 15}, "America/New_York"), DateTime::utc(2020, 7, 2, 0, 15));
  // An unknown zone name must throw; a silent fallback to another zone would shift the birth
  // moment.
  EXPECT_THROW(birthMomentUtc({1990, 3, 5}, {0, 30}, "Mars/Olympus"), UnknownTimeZoneError);
}

TEST(KundaliDetailModelTest, CarriesTheTextsThePlaceAndTheUtcParts) {
  // Mind the argument order: the id stands between latitude and longitude.
  const models::CityData pune("Pune", 18.51957, 1259229, 73.85535, "Asia/Kolkata", "IN", "Maharashtra", 2935744);
  const auto model = buildKundaliDetailModel({"Asha", "05/03/1990", "00:30", "India", "Pune"}, pune,
                                             birthMomentUtc({1990, 3, 5}, {0, 30}, "Asia/Kolkata"));
  EXPECT_EQ(model->name, "Asha");
  EXPECT_EQ(model->dob, "05/03/1990");
  EXPECT_EQ(model->tob, "00:30");
  EXPECT_EQ(model->country, "India");
  EXPECT_EQ(model->city, "Pune");
  EXPECT_EQ(model->latitude, 18.51957);
  EXPECT_EQ(model->longitude, 73.85535);
  EXPECT_EQ(model->timezone, "Asia/Kolkata");
  // The date parts come from the UTC moment, so the day is 4 while the text above still says
  // 05/03/1990, the local date.
  EXPECT_EQ(model->day, 4);
  EXPECT_EQ(model->month, 3);
  EXPECT_EQ(model->year, 1990);
  EXPECT_EQ(model->hour, 19);
  EXPECT_EQ(model->minute, 0);
  // The time is the UTC hour with minutes as a fraction: 19:00 gives 19.0, and 10:45 below gives
  // 10 + 45/60 = 10.75.
  EXPECT_DOUBLE_EQ(*model->time, 19.0);
  EXPECT_EQ(model->isNorthHemisphere, true);

  const models::CityData equator("Quito Line", 0.0, 1, -78.45, "America/Guayaquil", "EC");
  // Empty texts are replaced by "---" in the model.
  const auto other = buildKundaliDetailModel({"", "", "  ", "", ""}, equator, DateTime::utc(2000, 1, 1, 10, 45));
  EXPECT_EQ(other->name, "---");
  EXPECT_EQ(other->dob, "---");
  EXPECT_EQ(other->tob, "  ");  // blanks are a text like any other
  EXPECT_EQ(other->country, "---");
  EXPECT_EQ(other->city, "---");
  EXPECT_DOUBLE_EQ(*other->time, 10.75);
  // North means a latitude above zero, so the equator itself is not north.
  EXPECT_EQ(other->isNorthHemisphere, false);
}

TEST(KundaliErrorMessageTest, MapsTheKnownFailures) {
  // Known failures are recognised by the start of the text, so whatever follows "invalid: " makes
  // no difference. Anything else is shown in full behind a general prefix.
  EXPECT_EQ(kundaliErrorMessage("City Data is null"), "Please select a valid city from the suggestions");
  EXPECT_EQ(kundaliErrorMessage("Date is null"), "Please enter a valid date of birth");
  EXPECT_EQ(kundaliErrorMessage("Date is null or invalid: bad"), "Please enter a valid date of birth");
  EXPECT_EQ(kundaliErrorMessage("Time is null or invalid: bad"), "Please enter a valid time of birth");
  EXPECT_EQ(kundaliErrorMessage("Unknown time zone \"Mars/Olympus\""),
            "Unable to generate kundali: Unknown time zone \"Mars/Olympus\"");
}

}  // namespace
}  // namespace tarvano::kundali_form
