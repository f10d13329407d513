#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvano::utils {

// Form validators: a message for an invalid value, none for a valid one.
struct Validators {
  static std::optional<std::string> validateEmail(std::string_view value);
  // A typed day/month/year date ("5/3/2024" or "05/03/2024").
  static std::optional<std::string> dateValidator(std::string_view value);
};

// Days in a month of the proleptic Gregorian calendar (month 1..12).
int daysInMonth(int year, int month);

}  // namespace tarvano::utils
