/*
 * Checks the onboarding rules from stored values to a finished birth record: which step a saved
 * number resumes at, how dates and times become text and are parsed back, and how a city's zone
 * turns a local birth time into UTC fields. The step and text checks run through tables and print
 * the failing input. The birth record test also changes the device zone, which is shared state,
 * and sets it to UTC partway through.
 */
#include <gtest/gtest.h>

#include "features/kundali_form/birth_form_rules.h"
#include "features/onboarding/onboarding_rules.h"
#include "time/date_time.h"

namespace tarvano::onboarding {
namespace {

TEST(OnboardingSteps, StoredNumbersMapBackAndUnknownOnesStartAtWelcome) {
  const struct {
    std::optional<std::int64_t> stored;
    OnboardingStep step;
  } cases[] = {
      {std::nullopt, OnboardingStep::welcome}, {0, OnboardingStep::welcome},      {1, OnboardingStep::name},
      {2, OnboardingStep::birth},              {3, OnboardingStep::removedFocus}, {4, OnboardingStep::analysis},
      {5, OnboardingStep::login},              {7, OnboardingStep::welcome},      {-1, OnboardingStep::welcome},
  };
  // -99 marks an absent number in the failure message, since -1 is itself a case.
  for (const auto& c : cases) EXPECT_EQ(stepFromIndex(c.stored), c.step) << c.stored.value_or(-99);
  // The retired step keeps its number and the birth page.
  EXPECT_EQ(stepNumber(OnboardingStep::removedFocus), 3);
  EXPECT_EQ(stepRoute(OnboardingStep::removedFocus), "/onboarding/birth");
  EXPECT_EQ(stepRoute(OnboardingStep::login), "/onboarding/login");
}

TEST(OnboardingTexts, DatesAndTimesAreWrittenAsTheChartFormShowsThem) {
  // Dates are built year, month, day but written day first, so a swap would show here as
  // 03/05/1990.
  EXPECT_EQ(dobText({1990, 3, 5}), "05/03/1990");
  EXPECT_EQ(dobText({2001, 7, 7}), "07/07/2001");
  // Hours 0 and 12 both print as 12, so only the suffix tells midnight from noon.
  const struct {
    TimeOfDay time;
    const char* text;
  } times[] = {{{0, 0}, "12:00 AM"},  {{0, 5}, "12:05 AM"},  {{12, 0}, "12:00 PM"},
               {{12, 30}, "12:30 PM"}, {{13, 7}, "01:07 PM"}, {{23, 59}, "11:59 PM"}};
  for (const auto& t : times) EXPECT_EQ(tobText(t.time), t.text) << t.text;
}

TEST(OnboardingTexts, StoredTextsReadBackOrReadNone) {
  // Without a suffix, 12:30 reads as half past midnight, while 18:45 keeps its hour.
  const struct {
    const char* text;
    std::optional<TimeOfDay> time;
  } times[] = {{"12:30 AM", TimeOfDay{0, 30}}, {"12:15 PM", TimeOfDay{12, 15}}, {"07:05 PM", TimeOfDay{19, 5}},
               {"07:05 pm", TimeOfDay{19, 5}}, {"12:30", TimeOfDay{0, 30}},     {"18:45", TimeOfDay{18, 45}},
               {"", std::nullopt},             {"7 PM", std::nullopt},          {"ab:cd AM", std::nullopt},
               {"25:00", std::nullopt}};
  for (const auto& t : times) EXPECT_EQ(parseTobText(t.text), t.time) << t.text;

  // The day comes first, so 05/13/1990 asks for month 13 and reads as none.
  const struct {
    const char* text;
    std::optional<LocalDate> date;
  } dates[] = {{"5/3/1990", LocalDate{1990, 3, 5}}, {"05/03/1990", LocalDate{1990, 3, 5}},
               {"1990-03-05", std::nullopt},        {"05/03", std::nullopt},
               {"05/03/1990/1", std::nullopt},      {"xx/03/1990", std::nullopt},
               {"05/13/1990", std::nullopt}};
  for (const auto& d : dates) EXPECT_EQ(parseDobText(d.text), d.date) << d.text;
}

// The computer's zone says nothing about a birth: the place's zone turns the
// wall clock into UTC, exactly as the chart form's road does.
TEST(OwnBirthData, ANewYorkBirthOnAComputerInIndiaIsReadOnNewYorksClock) {
  // If this zone leaked into the conversion, 10:00 would become 04:30 UTC and the hour check would
  // fail.
  DateTime::setDeviceZone("Asia/Kolkata");
  const models::CityData newYork("New York City", 40.71427, 5128581, -74.00597, "America/New_York", "US");
  const models::KundaliDetailModelPtr birth = ownBirthData("Asha", {1990, 3, 5}, {10, 0}, newYork);
  const DateTime form = kundali_form::birthMomentUtc({1990, 3, 5}, {10, 0}, "America/New_York");
  // 10:00 EST is 15:00 UTC.
  EXPECT_EQ(birth->hour, 15);
  EXPECT_EQ(birth->minute, 0);
  EXPECT_EQ(birth->day, form.day());
  EXPECT_EQ(birth->month, 3);
  EXPECT_EQ(birth->year, 1990);
  EXPECT_DOUBLE_EQ(*birth->time, 15.0);
  // The texts keep the local wall clock, while the numeric fields above hold UTC.
  EXPECT_EQ(birth->dob, "05/03/1990");
  EXPECT_EQ(birth->tob, "10:00 AM");
  EXPECT_EQ(birth->country, "US");
  EXPECT_EQ(birth->city, "New York City");
  EXPECT_EQ(birth->timezone, "America/New_York");
  EXPECT_EQ(birth->isNorthHemisphere, true);
  DateTime::setDeviceZone("UTC");

  // Late evening in New York is the next UTC day.
  const models::KundaliDetailModelPtr late = ownBirthData("Asha", {1990, 3, 5}, {22, 30}, newYork);
  EXPECT_EQ(late->day, 6);
  EXPECT_EQ(late->hour, 3);
  // The time is in decimal hours: 22:30 plus five hours is 03:30 the next day, or 3.5.
  EXPECT_DOUBLE_EQ(*late->time, 3.5);

  // Latitude 0 does not count as north.
  const models::CityData equator("Quito", 0.0, 1, -78.5, "America/Guayaquil", "EC");
  EXPECT_EQ(ownBirthData("A", {2000, 1, 1}, {6, 0}, equator)->isNorthHemisphere, false);
  // An unknown zone name must throw, not fall back to another zone.
  const models::CityData nowhere("Atlantis", 10, 2, 10, "Atlantis/Capital", "XX");
  EXPECT_ANY_THROW(ownBirthData("A", {2000, 1, 1}, {6, 0}, nowhere));
}

}  // namespace
}  // namespace tarvano::onboarding
