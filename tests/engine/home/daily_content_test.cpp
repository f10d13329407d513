/*
 * Tests the helpers behind the home screen's daily content, which work on dates and strings handed
 * to them. A local date selects the verse and its cache key, a sign or verse selects the photo
 * search words, and the horoscope texts are cleaned and sorted by the date they open with. The
 * calendar tests also change the device time zone, which is shared state and has to be put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/home/daily_content.h"

namespace tarvano::home {
namespace {

using Json = nlohmann::ordered_json;

// The device zone is global to the process, so without this reset the tests that follow would run
// in Indian time.
class GitaCalendarTest : public ::testing::Test {
 protected:
  void TearDown() override { DateTime::setDeviceZone("UTC"); }
};

TEST_F(GitaCalendarTest, IndexAndCacheKeyTurnTogetherAtLocalMidnight) {
  // The index counts whole days from 1 January 2024. The day before gives 1, not the end of the
  // list, so days are counted as a distance in either direction. 106 days later the index is back
  // at 0.
  EXPECT_EQ(gitaVerseIndexForDate(DateTime(2024, 1, 1, 12)), 0);
  EXPECT_EQ(gitaVerseIndexForDate(DateTime(2023, 12, 31, 12)), 1);
  EXPECT_EQ(gitaVerseIndexForDate(DateTime(2024, 1, 1).add(Duration::days(106))), 0);
  EXPECT_EQ(gitaVerseForDate(DateTime(2024, 1, 9)), (std::pair<int, int>{2, 47}));
  // In India 00:10 local is still the day before in UTC: the verse and its
  // key both follow the local date.
  DateTime::setDeviceZone("Asia/Kolkata");
  // This is 18:40 UTC on 9 January. A UTC date would give index 8 and the key of the 9th; the
  // local date gives index 9 and the 10th.
  const DateTime justAfterMidnight(2024, 1, 10, 0, 10);
  EXPECT_EQ(gitaCacheKeyFor(justAfterMidnight), "gita_daily_2024-01-10");
  EXPECT_EQ(gitaVerseIndexForDate(justAfterMidnight), 9);
  EXPECT_EQ(gitaVerseIndexForDate(DateTime(2024, 1, 9, 23, 50)), 8);
  EXPECT_EQ(gitaReferenceFor({2, 47}), "Bhagavad Gita \u2022 Ch 2, V 47");
  EXPECT_EQ(gitaCalendar().back(), (std::pair<int, int>{18, 78}));
}

TEST(GitaVerseTest, JsonFormsRoundTripAndRejectWhatIsNotAVerse) {
  GitaVerse v{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt, "You have a right to action.", "Easwaran"};
  // The comparison relies on ordered JSON keeping the order of insertion. A missing
  // transliteration is written as null, not left out.
  EXPECT_EQ(v.toJson().dump(),
            R"({"chapter":2,"verse":47,"sanskrit":"कर्मण्येवाधिकारस्ते","transliteration":null,)"
            R"("translation":"You have a right to action.","translator":"Easwaran"})");
  EXPECT_EQ(GitaVerse::fromJson(v.toJson()), v);
  // A number given as a string is not converted but refused, whereas 5.0 further down is taken as
  // 5.
  EXPECT_THROW(GitaVerse::fromJson(Json::parse(R"({"chapter":"2","verse":47})")), std::invalid_argument);
  EXPECT_THROW(GitaVerse::fromJson(Json::parse(R"([1])")), std::invalid_argument);
  const GitaVerse nulls = GitaVerse::fromJson(Json::parse(R"({"chapter":3,"verse":5.0,"sanskrit":null})"));
  EXPECT_EQ(nulls.verse, 5);
  EXPECT_EQ(nulls.sanskrit, "");
  // In a database row a null chapter becomes 0 and an empty transliteration counts as absent. A
  // value of the wrong type still throws.
  const GitaVerse row = GitaVerse::fromSupabase(
      Json::parse(R"({"chapter":null,"verse":9,"sanskrit":null,"transliteration":"","translation":"t","translator":null})"));
  EXPECT_EQ(row.chapter, 0);
  EXPECT_FALSE(row.transliteration);
  EXPECT_EQ(row.translation, "t");
  EXPECT_THROW(GitaVerse::fromSupabase(Json::parse(R"({"chapter":2,"verse":47,"translation":5})")),
               std::invalid_argument);
}

TEST(PhotoKeywordTest, HashKeywordsAndKeys) {
  // The hash has to stay the same across builds and platforms, so its exact unsigned value is
  // pinned.
  EXPECT_EQ(photoKeyHash("aries"), 589643143u);
  const std::vector<std::pair<std::string, std::string>> signs{
      {"aries", "nebula deep space"},      {"taurus", "aurora night sky"},     {"gemini", "galaxy nebula sky"},
      {"cancer", "galaxy nebula sky"},     {"leo", "celestial night sky"},     {"virgo", "cosmic universe stars"},
      {"libra", "celestial night sky"},    {"scorpio", "nebula deep space"},   {"sagittarius", "aurora night sky"},
      {"capricorn", "galaxy stars universe"}, {"aquarius", "galaxy nebula sky"}, {"pisces", "galaxy nebula sky"}};
  for (const auto& [sign, keyword] : signs) EXPECT_EQ(unsplashKeywordForSign(sign), keyword) << sign;
  EXPECT_EQ(unsplashKeywordForSign("  ARIES "), "nebula deep space");
  EXPECT_EQ(unsplashKeywordForGita(GitaVerse{2, 47}), "flowing river in nature");
  EXPECT_EQ(photoCacheKey("2025-06-05", "starry night sky"), "unsplash_url_v2_2025-06-05_starry%20night%20sky");
  EXPECT_EQ(encodeUriComponent("a-b_c.d!e~f*g'h(i)j/k&l"), "a-b_c.d!e~f*g'h(i)j%2Fk%26l");
  // A photo key is stale if its version prefix or its date is not the current one. Keys of other
  // features are left alone however old they are, as the last case with the verse key shows.
  EXPECT_TRUE(isStalePhotoKey("unsplash_url_v1_2025-06-05_x", "2025-06-05"));
  EXPECT_TRUE(isStalePhotoKey("unsplash_url_v2_2025-06-04_x", "2025-06-05"));
  EXPECT_FALSE(isStalePhotoKey("unsplash_url_v2_2025-06-05_x", "2025-06-05"));
  EXPECT_FALSE(isStalePhotoKey("gita_daily_2025-06-04", "2025-06-05"));
}

TEST(HoroscopeShimTest, LeadingDates) {
  const LocalDate sept3{2025, 9, 3};
  for (const std::string text : {"SEPTEMBER 3, 2025 x", "Sept 3, 2025", " sep 3, 2025 - y"}) {
    EXPECT_EQ(parseLeadingHoroscopeDate(text), sept3) << text;
  }
  // Refused: a month cut to two letters, an unknown month, a missing comma, an empty text, and a
  // date that does not come first.
  for (const std::string text : {"Se 3, 2025", "Foo 3, 2025", "June 5 2025", "", "Today is June 5, 2025"}) {
    EXPECT_FALSE(parseLeadingHoroscopeDate(text)) << text;
  }
  // Days past the month's end roll over: February 2025 has 28, so the 30th is 2 March.
  EXPECT_EQ(parseLeadingHoroscopeDate("February 30, 2025"), (LocalDate{2025, 3, 2}));
  EXPECT_EQ(stripLeadingHoroscopeDate("June 5, 2025 \u2013 B"), "B");
  EXPECT_EQ(stripLeadingHoroscopeDate("June 5, 2025 \u2014 B"), "B");
  EXPECT_EQ(stripLeadingHoroscopeDate("June 5, 2025-B"), "B");
  // Without a dash after it, the date is taken as part of the sentence and nothing is removed.
  EXPECT_EQ(stripLeadingHoroscopeDate("June 5, 2025 B"), "June 5, 2025 B");
}

TEST(HoroscopeShimTest, TextsAreFiledUnderTheDayTheyName) {
  const std::string y = "June 4, 2025 \u2013 A";
  const std::string t = "June 5, 2025 \u2013 B";
  const std::string n = "June 6, 2025 \u2013 C";
  // The texts go in as today, tomorrow, yesterday, and the result has the same order. Each slot
  // looks for the text dated for its day and falls back to the text it was given. With the device
  // on June 6, today finds C and yesterday finds B, while tomorrow has no June 7 text and keeps
  // its own C.
  EXPECT_EQ(bucketByEmbeddedDate({2025, 6, 5}, t, n, y), (HoroscopeTexts{"B", "C", "A"}));
  // The backend is a day behind the device: today and tomorrow show C.
  EXPECT_EQ(bucketByEmbeddedDate({2025, 6, 6}, t, n, y), (HoroscopeTexts{"C", "C", "B"}));
  // A text without a date, or with one and no dash, stays in its slot.
  EXPECT_EQ(bucketByEmbeddedDate({2025, 6, 6}, "plain", "June 7, 2025 later", ""),
            (HoroscopeTexts{"plain", "June 7, 2025 later", ""}));
  // Across the month's end the neighbours are calendar days.
  EXPECT_EQ(bucketByEmbeddedDate({2025, 7, 1}, "July 1, 2025 - b", "x", "June 30, 2025 - a"),
            (HoroscopeTexts{"b", "x", "a"}));
  EXPECT_EQ(HoroscopeTexts({"t", "n", "y"}).toString(),
            "HoroscopeState(todaysHoroscope: t, tomorrowsHoroscope: n, yesterdaysHoroscope: y)");
}

TEST(HoroscopeShimTest, CleaningTheText) {
  // A space is put after a full stop that runs into the next sentence, and the closing "Read More"
  // goes with its dots. In "2.5is" below a digit follows the dot, so the number is not split.
  EXPECT_EQ(sanitizeHoroscope("Good day.Expect calm!Read More..."), "Good day. Expect calm!");
  EXPECT_EQ(sanitizeHoroscope("  Rest.   Then   act  learn more \u2026 "), "Rest. Then act");
  EXPECT_EQ(sanitizeHoroscope("Calm. read MORE!?"), "Calm.");
  // Only the whole closing phrases are removed; "more" by itself is ordinary text.
  EXPECT_EQ(sanitizeHoroscope("Keep more"), "Keep more");
  EXPECT_EQ(sanitizeHoroscope("Version 2.5is fine"), "Version 2.5is fine");
  EXPECT_EQ(sanitizeHoroscope("   "), "");
}

}  // namespace
}  // namespace tarvano::home
