#pragma once

// What the cards of the saved charts pages show, without the translated
// labels: the pages put "<label>: " before the values.

#include <string>

#include "features/saved_kundalis/saved_kundali_store.h"

namespace tarvano::saved_kundalis {

// Shown for a missing date or time of birth.
inline constexpr const char* kNoValue = "---";

struct PersonalCardTexts {
  std::string title;  // the name ("" without one)
  std::string dob;    // the date text, or "---"
  std::string time;   // the time of birth in 12-hour form, or "---"
  std::string place;  // city and country, trimmed, without empty or "---" parts, joined by ", "
};
PersonalCardTexts personalCardTexts(const models::PersonalKundaliHiveModel& entry);

struct PairCardTexts {
  std::string title;      // "<male name> & <female name>"
  std::string male;       // "Male: <dob> - <time in 12-hour form>"
  std::string female;     // "Female: <dob> - <time in 12-hour form>"
  std::string createdAt;  // "dd/mm/yyyy"
};
PairCardTexts pairCardTexts(const models::MatchMakingKundaliHiveModel& pair);

// The name the delete confirmation shows: the entry's name, for a pair the
// male name, " & " and the female name; a missing name is "".
std::string deleteConfirmName(const models::PersonalKundaliHiveModel& entry);
std::string deleteConfirmName(const models::MatchMakingKundaliHiveModel& pair);

// Newest first by createdAt; entries made at the same moment keep their
// order.
PersonalKundalis newestFirst(PersonalKundalis entries);
MatchMakingKundalis newestFirst(MatchMakingKundalis pairs);

}  // namespace tarvano::saved_kundalis
