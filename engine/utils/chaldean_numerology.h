#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/date_time.h"

// Moolank (psychic number, from the day of birth) and bhagyank (destiny
// number, from the whole date), each reduced to 1..9, with the constant
// profile of each number.
namespace tarvano::utils {

// The rulers of the numbers 1 to 9, in that order.
enum class NumerologyGraha { sun, moon, jupiter, rahu, mercury, venus, ketu, saturn, mars };

std::string_view valueName(NumerologyGraha graha);
// "NumerologyGraha.sun".
std::string toString(NumerologyGraha graha);

struct NumberProfile {
  int number = 1;  // 1..9
  NumerologyGraha graha = NumerologyGraha::sun;
  std::string grahaKey;           // "sun"
  std::string sanskritKey;        // "graha_sanskrit_sun"
  std::string titleKey;           // "numerology_title_1"
  std::string natureKey;          // "numerology_nature_1"
  std::vector<int> friendly;      // lucky numbers
  std::vector<int> neutral;
  std::vector<int> unlucky;
  std::string luckyBenefitKey;    // "numerology_lucky_benefit_1"
  std::string neutralNoteKey;     // "numerology_neutral_note_1"
  std::string unluckyCautionKey;  // "numerology_unlucky_caution_1"
  std::string luckyDaysKey;       // "numerology_lucky_days_1"
  std::string luckyColoursKey;    // "numerology_lucky_colours_1"

  // The days 1..31 whose reduced value is friendly, ascending.
  std::vector<int> favourableDates() const;
};

struct NumerologyReading {
  DateTime date;
  int moolank = 1;
  int bhagyank = 1;
  NumberProfile moolankProfile;
  NumberProfile bhagyankProfile;

  // Equal numbers, or a bhagyank friendly to the moolank.
  bool isHarmonious() const;
  // Different numbers and a bhagyank unlucky for the moolank.
  bool isConflicted() const;
  // The bhagyank is unlucky for the moolank (also when they are equal).
  bool destinyIsInUnlucky() const;
  // Moolank, then the bhagyank when it differs.
  std::vector<int> ownNumbers() const;
};

class ChaldeanNumerology {
 public:
  // forDate(parseDob(text)).
  static std::optional<NumerologyReading> forDobString(std::optional<std::string_view> text);
  // "day/month/year" after trimming: three integer parts, day 1..31, month
  // 1..12, year at least 1; local midnight of that date, a day beyond the
  // month rolling over (31/4 is 1 May). None for none, "", "---", any other
  // form, and a year beyond the range of DateTime.
  static std::optional<DateTime> parseDob(std::optional<std::string_view> text);
  static std::optional<NumerologyReading> forDate(const std::optional<DateTime>& date);

  // From the date's local calendar fields.
  static int moolankOf(const DateTime& date);
  static int bhagyankOf(const DateTime& date);
  // Throws std::out_of_range outside 1..9.
  static const NumberProfile& profileFor(int number);

  // The digit sums written out: "2 + 9 = 11 → 1 + 1 = 2"; zero digits are
  // left out; "9" when no digit is left, the digit alone when one is.
  static std::string moolankWorking(const DateTime& date);
  static std::string bhagyankWorking(const DateTime& date);

  // Sum of the decimal digits of |n|.
  static int digitSum(long long n);
  // Digit sums while above 9; a final 0 becomes 9.
  static int reduce(long long n);
};

}  // namespace tarvano::utils
