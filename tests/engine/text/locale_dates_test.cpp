/*
 * Checks that a month and day are written in the order and words of a given language, with English
 * as the fallback.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/locale_dates.h"

using namespace tarvano::text;

// The CLDR "MMMd" forms as ICU's locale data writes them.
TEST(LocaleDates, MonthAndDayInTheLanguagesOwnOrder) {
  struct Case {
    const char* language;
    int month, day;
    std::string text;
  };
  const Case cases[] = {
      {"en", 3, 2, "Mar 2"},
      {"en", 3, 8, "Mar 8"},
      {"en", 12, 31, "Dec 31"},
      {"de", 3, 2, "2. März"},
      {"fr", 3, 2, "2 mars"},
      {"nl", 3, 2, "2 mrt"},
      {"hi", 3, 2, "2 मार्च"},
      // An unknown language and none read as English.
      {"xx", 3, 2, "Mar 2"},
      {"", 3, 2, "Mar 2"},
  };
  // The year is fixed, as the expected texts do not contain it.
  for (const Case& c : cases) EXPECT_EQ(monthDayText(2026, c.month, c.day, c.language), c.text) << c.language;
}

TEST(LocaleDates, EveryShippedLanguageWritesTheDay) {
  for (const char* language : {"en", "hi", "mr", "gu", "ta", "te", "kn", "bn", "de", "nl", "es", "fr"}) {
    const std::string text = monthDayText(2026, 3, 2, language);
    EXPECT_FALSE(text.empty()) << language;
    // Two days of the same month must differ, which catches a pattern that loses the day without
    // spelling out each translation.
    EXPECT_NE(monthDayText(2026, 3, 8, language), text) << language;
  }
}
