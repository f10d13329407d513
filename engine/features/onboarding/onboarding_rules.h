#pragma once

// The first-run flow's rules that need no widgets: its steps with their
// stored numbers and pages, the text forms the user's own birth data is
// written in, and the road from the answers to the chart engine's input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "features/kundali_form/birth_form_rules.h"
#include "models/city_data.h"
#include "models/kundali_detail_model.h"

namespace tarvano::onboarding {

using kundali_form::LocalDate;
using kundali_form::TimeOfDay;

// The steps in flow order. removedFocus is retired: it keeps its number so
// stored profiles keep their meaning, and nothing advances to it.
enum class OnboardingStep { welcome, name, birth, removedFocus, analysis, login };

// The number written to the profile's onboardingStep.
std::int64_t stepNumber(OnboardingStep step);
// The route of the step's page (removedFocus shares the birth page's).
std::string_view stepRoute(OnboardingStep step);
// A stored number back to its step; absent or unknown numbers are welcome.
OnboardingStep stepFromIndex(std::optional<std::int64_t> stored);

// "05/03/1990".
std::string dobText(const LocalDate& date);
// The 12-hour form, "12:05 AM", "07:05 PM".
std::string tobText(const TimeOfDay& time);

// The stored date text back to a date: "5/3/1990" and "05/03/1990" read
// (day/month/year); anything that is not three whole numbers split by "/"
// reads none.
std::optional<LocalDate> parseDobText(std::string_view text);
// The stored time text back to a time: "12:30 AM" is 00:30, "07:05 PM" is
// 19:05, a text without a period is taken as written except that 12 without
// "PM" is midnight ("12:30" is 00:30). Anything else reads none.
std::optional<TimeOfDay> parseTobText(std::string_view text);

// The user's own birth data: the texts above, the place, and the UTC fields
// of the birth moment read on the wall clock of the place's zone (the same
// conversion the chart form makes). An unknown zone throws.
models::KundaliDetailModelPtr ownBirthData(const std::string& name, const LocalDate& date, const TimeOfDay& time,
                                           const models::CityData& place);

}  // namespace tarvano::onboarding
