/*
 * Maps onboarding steps to their stored numbers and pages, and converts birth dates and times to
 * and from the text the profile keeps. One table serves all the step lookups, so number and route
 * cannot drift apart. Parsing is strict and answers none instead of guessing, while step lookups
 * fall back to welcome. The last function joins the text forms with the computed UTC moment to
 * build the chart input.
 */
#include "features/onboarding/onboarding_rules.h"

#include <array>
#include <cctype>

namespace tarvano::onboarding {

namespace kf = kundali_form;

namespace {

struct StepRow {
  OnboardingStep step;
  std::int64_t number;
  std::string_view route;
};

// The numbers are what profiles store, so an existing one must keep its meaning. Number 3 still
// resolves to removedFocus, whose route is the birth page.
constexpr std::array<StepRow, 6> kSteps{{
    {OnboardingStep::welcome, 0, "/onboarding/welcome"},
    {OnboardingStep::name, 1, "/onboarding/name"},
    {OnboardingStep::birth, 2, "/onboarding/birth"},
    {OnboardingStep::removedFocus, 3, "/onboarding/birth"},
    {OnboardingStep::analysis, 4, "/onboarding/analysis"},
    {OnboardingStep::login, 5, "/onboarding/login"},
}};

const StepRow& rowOf(OnboardingStep step) {
  for (const StepRow& row : kSteps) {
    if (row.step == step) return row;
  }
  return kSteps[0];
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Digits only (after trimming), at most nine of them.
std::optional<int> wholeNumber(std::string_view text) {
  text = trim(text);
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::int64_t stepNumber(OnboardingStep step) { return rowOf(step).number; }

std::string_view stepRoute(OnboardingStep step) { return rowOf(step).route; }

OnboardingStep stepFromIndex(std::optional<std::int64_t> stored) {
  if (!stored) return OnboardingStep::welcome;
  for (const StepRow& row : kSteps) {
    if (row.number == *stored) return row.step;
  }
  return OnboardingStep::welcome;
}

std::string dobText(const LocalDate& date) { return kf::formatDob(date); }

std::string tobText(const TimeOfDay& time) { return kf::pickedTimeTexts(time).tob; }

std::optional<LocalDate> parseDobText(std::string_view text) {
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  while (true) {
    const std::size_t slash = text.find('/');
    // A fourth part has nowhere to go: "1/2/3/4" fills the array in three passes and is refused
    // here on the next one, before the write.
    if (count == parts.size()) return std::nullopt;
    parts[count++] = text.substr(0, slash);
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  if (count != 3) return std::nullopt;
  const std::optional<int> day = wholeNumber(parts[0]);
  const std::optional<int> month = wholeNumber(parts[1]);
  const std::optional<int> year = wholeNumber(parts[2]);
  if (!day || !month || !year) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return LocalDate{*year, *month, *day};
}

// Upper-cases the text, notes whether it holds "PM", strips the period marks and reads what is
// left as hour:minute. "7:05 pm" becomes "7:05", then hour 7 + 12, giving 19:05.
std::optional<TimeOfDay> parseTobText(std::string_view raw) {
  std::string text;
  for (const char c : trim(raw)) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.empty()) return std::nullopt;
  const bool afternoon = text.find("PM") != std::string::npos;
  for (const std::string_view period : {std::string_view("AM"), std::string_view("PM")}) {
    for (std::size_t at = text.find(period); at != std::string::npos; at = text.find(period)) text.erase(at, 2);
  }
  const std::string_view rest = trim(text);
  const std::size_t colon = rest.find(':');
  // Exactly one colon is accepted, so a text with seconds such as "07:05:30" reads none.
  if (colon == std::string_view::npos || rest.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
  std::optional<int> hour = wholeNumber(rest.substr(0, colon));
  const std::optional<int> minute = wholeNumber(rest.substr(colon + 1));
  if (!hour || !minute) return std::nullopt;
  // Noon and midnight are the exceptions of the 12-hour clock: 12 PM stays 12 and 12 AM becomes 0.
  // The range check has to follow, because "19:05 PM" only turns into the invalid hour 31 here.
  if (afternoon && *hour != 12) *hour += 12;
  if (!afternoon && *hour == 12) *hour = 0;
  if (*hour > 23 || *minute > 59) return std::nullopt;
  return TimeOfDay{*hour, *minute};
}

models::KundaliDetailModelPtr ownBirthData(const std::string& name, const LocalDate& date, const TimeOfDay& time,
                                           const models::CityData& place) {
  // An unknown zone throws here, before any model is built.
  const DateTime utc = kf::birthMomentUtc(date, time, place.timezone);
  const kf::FormTexts texts{name, dobText(date), tobText(time), place.countryCode, place.name};
  return kf::buildKundaliDetailModel(texts, place, utc);
}

}  // namespace tarvano::onboarding
