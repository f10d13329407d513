/*
 * Builds the texts of the saved chart cards and orders the lists they are drawn from. Small
 * helpers read one field each and settle what a missing one shows, so the card and confirmation
 * functions just combine their results. Both list kinds share one sorting template, which needs
 * nothing from an entry but its createdAt.
 */
#include "features/saved_kundalis/saved_kundali_cards.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "utils/string_extension.h"

namespace tarvano::saved_kundalis {

namespace {

std::string nameOf(const models::KundaliDetailModelPtr& details) {
  return details && details->name ? *details->name : std::string();
}

std::string dobOf(const models::KundaliDetailModelPtr& details) {
  return details && details->dob ? *details->dob : std::string(kNoValue);
}

std::string timeOf(const models::KundaliDetailModelPtr& details) {
  return details && details->tob ? utils::StringExtension::to12HourTime(*details->tob) : std::string(kNoValue);
}

// Narrows a view from both ends and copies once at the end; text made up of blanks alone gives "".
std::string trimmed(std::string_view text) {
  const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string placeOf(const models::KundaliDetailModelPtr& details) {
  if (!details) return {};
  std::string out;
  // The separator is added only when something is already in the result, so a city " Pune " with
  // the country "---" gives "Pune" without a stray comma.
  for (const auto& part : {details->city, details->country}) {
    if (!part) continue;
    const std::string text = trimmed(*part);
    if (text.empty() || text == kNoValue) continue;
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

template <class List>
List sortedNewestFirst(List list) {
  // Dereferences both entries, so the list must not hold null pointers.
  const auto older = [](const auto& a, const auto& b) { return a->createdAt.compareTo(b->createdAt) < 0; };
  // Charts are saved one after another, so a list usually comes oldest
  // first: it is turned round in one pass instead of sorted, and each run of
  // one moment turned back so that it keeps its order.
  if (std::is_sorted(list.begin(), list.end(), older)) {
    // Moments 1, 2a, 2b, 3 reverse to 3, 2b, 2a, 1; turning the run of equal moments back gives 3,
    // 2a, 2b, 1.
    std::reverse(list.begin(), list.end());
    for (auto run = list.begin(); run != list.end();) {
      const auto end = std::find_if(run, list.end(), [&](const auto& e) { return older(e, *run); });
      std::reverse(run, end);
      run = end;
    }
    return list;
  }
  // The swapped arguments sort in descending order, while stability keeps entries of one moment in
  // place.
  std::stable_sort(list.begin(), list.end(), [&older](const auto& a, const auto& b) { return older(b, a); });
  return list;
}

}  // namespace

PersonalCardTexts personalCardTexts(const models::PersonalKundaliHiveModel& entry) {
  const auto& d = entry.kundaliDetailModel;
  return {nameOf(d), dobOf(d), timeOf(d), placeOf(d)};
}

PairCardTexts pairCardTexts(const models::MatchMakingKundaliHiveModel& pair) {
  const auto& m = pair.maleKundaliDetails;
  const auto& f = pair.femaleKundaliDetails;
  return {nameOf(m) + " & " + nameOf(f), "Male: " + dobOf(m) + " - " + timeOf(m),
          "Female: " + dobOf(f) + " - " + timeOf(f), utils::DateExtension::getFormattedDate(pair.createdAt)};
}

std::string deleteConfirmName(const models::PersonalKundaliHiveModel& entry) {
  return nameOf(entry.kundaliDetailModel);
}

std::string deleteConfirmName(const models::MatchMakingKundaliHiveModel& pair) {
  return nameOf(pair.maleKundaliDetails) + " & " + nameOf(pair.femaleKundaliDetails);
}

// The list is taken by value, so a caller passing an lvalue keeps its own order.
PersonalKundalis newestFirst(PersonalKundalis entries) { return sortedNewestFirst(std::move(entries)); }
MatchMakingKundalis newestFirst(MatchMakingKundalis pairs) { return sortedNewestFirst(std::move(pairs)); }

}  // namespace tarvano::saved_kundalis
