/*
 * Reduces a date of birth to two numbers from 1 to 9 and pairs each with a constant profile. Text
 * passes through parseDob into forDate, which computes both numbers and copies their profiles into
 * the reading; a date that cannot be read travels on as an empty optional. The profiles sit in one
 * table that is built on first use and shared afterwards. The working texts repeat the same digit
 * sums in written form, so a change to the reduction must be made in both places.
 */
#include "utils/chaldean_numerology.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "text/number_text.h"
#include "text/unicode.h"

namespace tarvano::utils {

namespace {

// Indexed by the enum value, so the order must match NumerologyGraha.
constexpr std::array<std::string_view, 9> kGrahaNames = {"sun",   "moon",  "jupiter", "rahu", "mercury",
                                                         "venus", "ketu", "saturn",  "mars"};

// In the table below, each row puts every number from 1 to 9 in exactly one of the three lists,
// and a number is always friendly to itself.
struct ProfileRow {
  std::vector<int> friendly, neutral, unlucky;
};

// The static local is initialised once, even with concurrent first calls, and lives until the
// program ends, so references handed out by profileFor stay valid.
const std::array<NumberProfile, 9>& profiles() {
  static const std::array<NumberProfile, 9> table = [] {
    const ProfileRow rows[9] = {
        {{1, 2, 3, 9}, {5}, {4, 6, 7, 8}},
        {{1, 2, 5}, {3, 6, 8, 9}, {4, 7}},
        {{1, 2, 3, 9}, {4, 7, 8}, {5, 6}},
        {{4, 5, 6, 7, 8}, {3}, {1, 2, 9}},
        {{1, 4, 5, 6}, {3, 7, 8, 9}, {2}},
        {{4, 5, 6, 7, 8}, {3, 9}, {1, 2}},
        {{4, 6, 7, 8, 9}, {3, 5}, {1, 2}},
        {{4, 5, 6, 7, 8}, {3}, {1, 2, 9}},
        {{1, 2, 3, 7, 9}, {6, 8}, {4, 5}},
    };
    std::array<NumberProfile, 9> out;
    for (int i = 0; i < 9; ++i) {
      const std::string n = std::to_string(i + 1);
      const std::string g(kGrahaNames[i]);
      // The values are positional and must follow the member order of NumberProfile; many
      // neighbours are strings, so a swap would still compile.
      out[i] = NumberProfile{i + 1,
                             static_cast<NumerologyGraha>(i),
                             g,
                             "graha_sanskrit_" + g,
                             "numerology_title_" + n,
                             "numerology_nature_" + n,
                             rows[i].friendly,
                             rows[i].neutral,
                             rows[i].unlucky,
                             "numerology_lucky_benefit_" + n,
                             "numerology_neutral_note_" + n,
                             "numerology_unlucky_caution_" + n,
                             "numerology_lucky_days_" + n,
                             "numerology_lucky_colours_" + n};
    }
    return out;
  }();
  return table;
}

bool contains(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// Decimal digits of |n|, most significant first ("0" for 0).
std::vector<int> digitsOf(long long n) {
  // Going through text and skipping the minus sign avoids negating n, which would overflow for the
  // smallest long long.
  const std::string s = std::to_string(n);
  std::vector<int> out;
  for (char c : s) {
    if (c >= '0' && c <= '9') out.push_back(c - '0');
  }
  return out;
}

std::string joinPlus(const std::vector<int>& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i) out += " + ";
    out += std::to_string(digits[i]);
  }
  return out;
}

// Writes one sum over the digits of all the numbers, then repeats until a single digit is left.
// For 29, 11 and 1985 it gives "2 + 9 + 1 + 1 + 1 + 9 + 8 + 5 = 36 → 3 + 6 = 9".
std::string working(std::initializer_list<long long> numbers) {
  std::vector<int> digits;
  for (long long n : numbers) {
    for (int d : digitsOf(n)) {
      // Zeros are dropped only from this first sum; later steps keep them, so 19 gives "1 + 9 = 10
      // → 1 + 0 = 1".
      if (d != 0) digits.push_back(d);
    }
  }
  if (digits.empty()) return "9";
  if (digits.size() == 1) return std::to_string(digits.front());
  int sum = 0;
  for (int d : digits) sum += d;
  std::string out = joinPlus(digits) + " = " + std::to_string(sum);
  while (sum > 9) {
    const std::vector<int> next = digitsOf(sum);
    sum = 0;
    for (int d : next) sum += d;
    out += " \u2192 " + joinPlus(next) + " = " + std::to_string(sum);
  }
  return out;
}

// Keeps empty parts, so the count is always the number of slashes plus one: "1//2000" has three
// parts, the middle one empty.
std::vector<std::string> splitSlash(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('/', from)) != std::string::npos; from = at + 1) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

std::string_view valueName(NumerologyGraha graha) { return kGrahaNames[static_cast<int>(graha)]; }
std::string toString(NumerologyGraha graha) { return "NumerologyGraha." + std::string(valueName(graha)); }

// For number 2, with friendly 1, 2 and 5, this gives 1, 2, 5, 10, 11, 14, 19, 20, 23, 28 and 29.
std::vector<int> NumberProfile::favourableDates() const {
  std::vector<int> out;
  for (int day = 1; day <= 31; ++day) {
    if (contains(friendly, ChaldeanNumerology::reduce(day))) out.push_back(day);
  }
  return out;
}

bool NumerologyReading::isHarmonious() const {
  return moolank == bhagyank || contains(moolankProfile.friendly, bhagyank);
}

// Not the opposite of isHarmonious: a different bhagyank that is neutral to the moolank makes both
// false.
bool NumerologyReading::isConflicted() const {
  return moolank != bhagyank && contains(moolankProfile.unlucky, bhagyank);
}

bool NumerologyReading::destinyIsInUnlucky() const { return contains(moolankProfile.unlucky, bhagyank); }

std::vector<int> NumerologyReading::ownNumbers() const {
  if (moolank == bhagyank) return {moolank};
  return {moolank, bhagyank};
}

int ChaldeanNumerology::digitSum(long long n) {
  int sum = 0;
  for (int d : digitsOf(n)) sum += d;
  return sum;
}

// 1985 becomes 23, then 5. A negative value turns positive in the first pass, because digitSum
// ignores the sign.
int ChaldeanNumerology::reduce(long long n) {
  long long v = n;
  while (v > 9 || v < 0) v = digitSum(v);
  return v == 0 ? 9 : static_cast<int>(v);
}

std::optional<NumerologyReading> ChaldeanNumerology::forDobString(std::optional<std::string_view> text) {
  return forDate(parseDob(text));
}

std::optional<DateTime> ChaldeanNumerology::parseDob(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string trimmed = text::trimUnicode(*text);
  if (trimmed.empty() || trimmed == "---") return std::nullopt;
  const std::vector<std::string> parts = splitSlash(trimmed);
  if (parts.size() != 3) return std::nullopt;
  const std::optional<std::int64_t> day = text::parseInt(parts[0]);
  const std::optional<std::int64_t> month = text::parseInt(parts[1]);
  const std::optional<std::int64_t> year = text::parseInt(parts[2]);
  if (!day || !month || !year) return std::nullopt;
  if (*day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1) return std::nullopt;
  // A year beyond the range of DateTime makes the constructor throw; here that becomes an empty
  // result, like any other unusable text.
  try {
    return DateTime(*year, *month, *day);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

std::optional<NumerologyReading> ChaldeanNumerology::forDate(const std::optional<DateTime>& date) {
  if (!date) return std::nullopt;
  const int m = moolankOf(*date), b = bhagyankOf(*date);
  return NumerologyReading{*date, m, b, profileFor(m), profileFor(b)};
}

int ChaldeanNumerology::moolankOf(const DateTime& date) { return reduce(date.day()); }

int ChaldeanNumerology::bhagyankOf(const DateTime& date) {
  const LocalFields f = date.fields();
  // Summing each field first gives the same total as summing all digits at once: 29/11/1985 is 11
  // + 2 + 23 = 36, which reduces to 9.
  return reduce(static_cast<long long>(digitSum(f.day)) + digitSum(f.month) + digitSum(f.year));
}

const NumberProfile& ChaldeanNumerology::profileFor(int number) {
  if (number < 1 || number > 9) throw std::out_of_range("No numerology profile for " + std::to_string(number));
  return profiles()[number - 1];
}

// Day 10 gives just "1", since its zero is dropped and a single digit is written without a sum.
std::string ChaldeanNumerology::moolankWorking(const DateTime& date) { return working({date.day()}); }

std::string ChaldeanNumerology::bhagyankWorking(const DateTime& date) {
  const LocalFields f = date.fields();
  return working({f.day, f.month, f.year});
}

}  // namespace tarvano::utils
