// The texts of the saved charts' cards and their order.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/saved_kundalis/saved_kundali_cards.h"

namespace tarvano::saved_kundalis {
namespace {

// Sets the text fields alone; hour, minute and the other numbers stay unset, so an expected time
// has to come from the tob string. The place defaults let the time and order tests leave it out.
models::KundaliDetailModelPtr details(std::optional<std::string> name, std::optional<std::string> tob,
                                      std::optional<std::string> city = "Pune",
                                      std::optional<std::string> country = "India") {
  models::KundaliDetailModelFields f;
  f.name = std::move(name);
  f.dob = "05/01/1990";
  f.tob = std::move(tob);
  f.city = std::move(city);
  f.country = std::move(country);
  return models::KundaliDetailModel::create(f);
}

// The minute serves as both the save time and the id, so two entries made with the same minute
// share both.
models::PersonalKundaliHiveModelPtr entry(const models::KundaliDetailModelPtr& d, int minute = 0) {
  return models::PersonalKundaliHiveModel::create(
      {.createdAt = DateTime(2026, 3, 2, 10, minute), .kundaliDetailModel = d, .id = std::to_string(minute)});
}

TEST(SavedKundaliCards, TimeOfBirthInTwelveHourForm) {
  struct Case {
    std::optional<std::string> tob;
    const char* shown;
  };
  // Hour 0 turns into 12 AM, hour 12 stays 12 PM, and 14 becomes 14 - 12 = 2, padded to "02". Text
  // that already has a suffix or is no time passes through unchanged, and a missing value shows as
  // dashes.
  for (const Case& c : {Case{"00:15", "12:15 AM"}, Case{"12:40", "12:40 PM"}, Case{"14:05", "02:05 PM"},
                        Case{"07:45 PM", "07:45 PM"}, Case{"noon", "noon"}, Case{std::nullopt, "---"}}) {
    EXPECT_EQ(personalCardTexts(*entry(details("Asha", c.tob))).time, c.shown) << c.tob.value_or("(none)");
  }
}

TEST(SavedKundaliCards, PlaceLineLeavesOutEmptyAndPlaceholderParts) {
  struct Case {
    std::optional<std::string> city, country;
    const char* shown;
  };
  // Parts are trimmed before joining, and "---" counts as empty. The comma appears when both parts
  // remain, so "" with "India" gives just "India".
  for (const Case& c : {Case{" Pune ", "India ", "Pune, India"}, Case{"---", "---", ""}, Case{"", "India", "India"},
                        Case{"Pune", std::nullopt, "Pune"}, Case{std::nullopt, std::nullopt, ""}}) {
    EXPECT_EQ(personalCardTexts(*entry(details("Asha", "05:30", c.city, c.country))).place, c.shown);
  }
}

TEST(SavedKundaliCards, PairTextsAndDeleteNamesWithMissingParts) {
  const auto pair = models::MatchMakingKundaliHiveModel::create({.createdAt = DateTime(2026, 3, 2, 10),
                                                                 .maleKundaliDetails = details("Arjun", "14:05"),
                                                                 .femaleKundaliDetails = details("Sita", "00:15"),
                                                                 .id = "p"});
  const PairCardTexts texts = pairCardTexts(*pair);
  EXPECT_EQ(texts.title, "Arjun & Sita");
  EXPECT_EQ(texts.male, "Male: 05/01/1990 - 02:05 PM");
  EXPECT_EQ(texts.female, "Female: 05/01/1990 - 12:15 AM");
  // Day first: the save date is 2 March 2026.
  EXPECT_EQ(texts.createdAt, "02/03/2026");
  EXPECT_EQ(deleteConfirmName(*pair), "Arjun & Sita");

  // The male side exists without name or time, while the female side is absent altogether.
  const auto half = models::MatchMakingKundaliHiveModel::create(
      {.createdAt = DateTime(2026, 3, 2), .maleKundaliDetails = details(std::nullopt, std::nullopt), .id = "q"});
  // An absent person keeps the label, with dashes standing for both date and time.
  EXPECT_EQ(pairCardTexts(*half).female, "Female: --- - ---");
  // Missing names join as empty strings here, not as dashes, so the bare separator is left.
  EXPECT_EQ(deleteConfirmName(*half), " & ");
  EXPECT_EQ(deleteConfirmName(*entry(details(std::nullopt, "05:30"))), "");
}

TEST(SavedKundaliCards, NewestFirstKeepsTheOrderOfEqualMoments) {
  const auto a = entry(details("A", "05:30"), 1);
  const auto b = entry(details("B", "05:30"), 3);
  const auto c = entry(details("C", "05:30"), 2);
  // Same minute as b, so these two tie and their input order must decide.
  const auto d = entry(details("D", "05:30"), 3);
  // Mixed, and saved oldest first as usual: the same order either way.
  EXPECT_EQ(newestFirst({a, b, c, d}), (PersonalKundalis{b, d, c, a}));
  // Ascending by minute (1, 2, 3, 3). Simply reversing the list would give d, b, c, a and swap the
  // tied pair.
  EXPECT_EQ(newestFirst({a, c, b, d}), (PersonalKundalis{b, d, c, a}));
  // A tie on its own, already in order, must come back untouched.
  EXPECT_EQ(newestFirst({b, d}), (PersonalKundalis{b, d}));
  EXPECT_EQ(newestFirst(PersonalKundalis{}), PersonalKundalis{});
}

}  // namespace
}  // namespace tarvano::saved_kundalis
