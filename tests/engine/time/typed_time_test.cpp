/*
 * Checks that typed text becomes a 24-hour ClockTime or nothing, and that a time formatted on the
 * 12-hour clock parses back to itself. The period words of the screen's language are passed to
 * both parsing and formatting, so a round trip needs the same words on both sides. readDayPeriod
 * is also tested alone, and the small hour conversions at the end cover noon and midnight, where
 * the two clocks differ most.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "time/typed_time.h"

namespace tarvano::typed_time {
namespace {

// The words the app's translations show (assets/translations/*.json,
// "time_am" and "time_pm").
const DayPeriodWords kGerman{"vorm.", "nachm."};
const DayPeriodWords kHindi{"पूर्वाह्न", "अपराह्न"};
const DayPeriodWords kMarathi{"म.पू.", "म.उ."};
const DayPeriodWords kTamil{"மு.ப.", "பி.ப."};
// These words contain a space, so a period can span two space-separated pieces of the input.
const DayPeriodWords kSpanish{"a. m.", "p. m."};

// Turns a result into text so that a failed comparison is readable and an empty result can be
// compared as "none".
std::string shown(const std::optional<ClockTime>& t) {
  if (!t) return "none";
  // Minutes are not padded: 15:00 becomes "15:0" and 3:05 becomes "3:5".
  return std::to_string(t->hour) + ":" + std::to_string(t->minute);
}

TEST(TypedTime, TheFormsPeopleTypeReadAsTheTimeTheyMean) {
  struct Case {
    const char* typed;
    std::optional<ClockTime> time;
  };
  // Digits without a separator take the last two as minutes, so "345" is 3:45, while one or two
  // digits are an hour alone. A period may repeat what a 24-hour time says ("15:45 pm") but not
  // contradict it ("13:00 am"). "12a" is hour 0, and "0 pm" is refused although "00:30 am" is
  // read.
  const Case cases[] = {
      {"03:45 PM", ClockTime{15, 45}},
      {"3:45 PM", ClockTime{15, 45}},
      {"3:45 pm", ClockTime{15, 45}},
      {"3:45pm", ClockTime{15, 45}},
      {"3:45p", ClockTime{15, 45}},
      {"3:45 P", ClockTime{15, 45}},
      {"3:45 p.m.", ClockTime{15, 45}},
      {"3.45 P.M.", ClockTime{15, 45}},
      {"0345p", ClockTime{15, 45}},
      {"0345PM", ClockTime{15, 45}},
      {"345p", ClockTime{15, 45}},
      {"3 45 pm", ClockTime{15, 45}},
      {"3pm", ClockTime{15, 0}},
      {"3 p", ClockTime{15, 0}},
      {"pm 3:45", ClockTime{15, 45}},
      {"  03:45 AM  ", ClockTime{3, 45}},
      {"3:45a", ClockTime{3, 45}},
      {"12:00 PM", ClockTime{12, 0}},
      {"12 pm", ClockTime{12, 0}},
      {"12:30 am", ClockTime{0, 30}},
      {"12a", ClockTime{0, 0}},
      {"00:30 am", ClockTime{0, 30}},
      {"15:45 pm", ClockTime{15, 45}},
      // Without a period: the 24-hour clock.
      {"15:45", ClockTime{15, 45}},
      {"1545", ClockTime{15, 45}},
      {"15h45", ClockTime{15, 45}},
      {"0345", ClockTime{3, 45}},
      {"3:45", ClockTime{3, 45}},
      {"345", ClockTime{3, 45}},
      {"15", ClockTime{15, 0}},
      {"9", ClockTime{9, 0}},
      {"0:00", ClockTime{0, 0}},
      {"23:59", ClockTime{23, 59}},
      // Nothing is guessed.
      {"", std::nullopt},
      {"pm", std::nullopt},
      {"3:5 pm", std::nullopt},
      {"3:455", std::nullopt},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"13:00 am", std::nullopt},
      {"0 pm", std::nullopt},
      {"13 pm 2", std::nullopt},
      {"12345", std::nullopt},
      {"3:45 xm", std::nullopt},
      {"3:45 m", std::nullopt},
      {"am 3 pm", std::nullopt},
      {"-3:45", std::nullopt},
      {"3::45", std::nullopt},
  };
  // The input is quoted in the failure message so that leading, trailing or missing characters
  // show.
  for (const Case& c : cases) EXPECT_EQ(shown(parseTypedTime(c.typed)), shown(c.time)) << '"' << c.typed << '"';
}

TEST(TypedTime, TheScreensOwnPeriodWordsAndTheirBeginningsRead) {
  EXPECT_EQ(shown(parseTypedTime("3:45 nachm.", kGerman)), "15:45");
  // Case and the closing dot do not matter, and below a single letter is enough when only one of
  // the two words begins with it.
  EXPECT_EQ(shown(parseTypedTime("3:45 Nachm", kGerman)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("3:45 n", kGerman)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("10:15 vorm.", kGerman)), "10:15");
  // The English periods are still read when other words are given.
  EXPECT_EQ(shown(parseTypedTime("3:45 pm", kGerman)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("03:45 अपराह्न", kHindi)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("3:45 अ", kHindi)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("3:45 पू", kHindi)), "3:45");
  // Devanagari digits.
  EXPECT_EQ(shown(parseTypedTime("३:४५ अपराह्न", kHindi)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("3:45 म.उ.", kMarathi)), "15:45");
  // Dots inside the word may be left out as well.
  EXPECT_EQ(shown(parseTypedTime("3:45 मउ", kMarathi)), "15:45");
  // "म" begins both words.
  EXPECT_EQ(shown(parseTypedTime("3:45 म", kMarathi)), "none");
  EXPECT_EQ(shown(parseTypedTime("3:45 பி.ப.", kTamil)), "15:45");
  EXPECT_EQ(shown(parseTypedTime("3:45 மு.ப.", kTamil)), "3:45");
  EXPECT_EQ(shown(parseTypedTime("3:45 p. m.", kSpanish)), "15:45");
  // A word of another language is not read.
  EXPECT_EQ(shown(parseTypedTime("3:45 nachm.", kHindi)), "none");
}

TEST(TypedTime, APeriodWordIsReadAloneAsTheSegmentsOfAFormTakeIt) {
  EXPECT_EQ(readDayPeriod("p"), DayPeriod::pm);
  EXPECT_EQ(readDayPeriod("A"), DayPeriod::am);
  EXPECT_EQ(readDayPeriod("a.m."), DayPeriod::am);
  EXPECT_EQ(readDayPeriod("n", kGerman), DayPeriod::pm);
  EXPECT_EQ(readDayPeriod("v", kGerman), DayPeriod::am);
  // "m" ends both English periods but begins neither, so it decides nothing.
  EXPECT_EQ(readDayPeriod("m"), std::nullopt);
  EXPECT_EQ(readDayPeriod(" "), std::nullopt);
  EXPECT_EQ(readDayPeriod("म", kMarathi), std::nullopt);
  // The second letter settles what the first leaves open.
  EXPECT_EQ(readDayPeriod("मउ", kMarathi), DayPeriod::pm);
}

TEST(TypedTime, ATimeIsShownOnTheTwelveHourClockWithTheScreensWords) {
  EXPECT_EQ(formatTwelveHour({15, 45}), "03:45 PM");
  // Hour 0 is shown as 12, and both hour and minute are padded to two digits.
  EXPECT_EQ(formatTwelveHour({0, 5}), "12:05 AM");
  EXPECT_EQ(formatTwelveHour({12, 0}), "12:00 PM");
  EXPECT_EQ(formatTwelveHour({15, 45}, kGerman), "03:45 nachm.");
  // What is shown reads back as the same time, in every language.
  for (const DayPeriodWords& words : {DayPeriodWords{}, kGerman, kHindi, kMarathi, kTamil, kSpanish}) {
    // Runs through the whole day, with minutes that need padding (0 and 7) and the last minute of
    // the hour.
    for (int hour = 0; hour < 24; ++hour) {
      for (int minute : {0, 7, 59}) {
        const ClockTime t{hour, minute};
        // The same words go to both calls; the parser would not recognise a period written in a
        // language it was not given.
        EXPECT_EQ(parseTypedTime(formatTwelveHour(t, words), words), t) << formatTwelveHour(t, words);
      }
    }
  }
  EXPECT_EQ(twelveHour(0), 12);
  EXPECT_EQ(twelveHour(13), 1);
  // Twelve is the exception: with am it becomes 0 and with pm it stays 12, whereas 3 pm adds
  // twelve to give 15.
  EXPECT_EQ(twentyFourHour(12, DayPeriod::am), 0);
  EXPECT_EQ(twentyFourHour(12, DayPeriod::pm), 12);
  EXPECT_EQ(twentyFourHour(3, DayPeriod::pm), 15);
}

}  // namespace
}  // namespace tarvano::typed_time
