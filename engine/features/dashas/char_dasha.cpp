/*
 * Turns the signs of the lagna and planets into dated sign periods. CharDasha::forKundali pulls
 * the birth moment and planet signs out of a chart and hands them to forChart, which picks a lord
 * for each sign, derives the years from that lord's position and lays twelve periods end to end.
 * The lord has to be settled before the years, because the count runs to the sign that lord
 * occupies. Only main periods are stored; antardashas works out the sub-periods from a main period
 * and the dasha's direction whenever they are asked for, including on each antardashaAt lookup.
 */
#include "features/dashas/char_dasha.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/calendar.h"

namespace tarvano::dashas {

namespace {

constexpr std::array<std::string_view, 12> kSignNames = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                         "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

constexpr std::array<std::string_view, 12> kPrimaryLords = {"Mars",   "Venus", "Mercury", "Moon",
                                                            "Sun",    "Mercury", "Venus", "Mars",
                                                            "Jupiter", "Saturn", "Saturn", "Jupiter"};

// Scorpio and Aquarius are co-ruled by the nodes.
std::string_view secondLordOf(int sign) {
  if (sign == 8) return "Ketu";
  if (sign == 11) return "Rahu";
  // An empty view marks a sign with a single lord; charSignLord tests for it and returns the
  // primary lord at once.
  return {};
}

bool isOddFooted(int sign) { return sign == 1 || sign == 2 || sign == 3 || sign == 7 || sign == 8 || sign == 9; }

// Sign numbers start at 1, so the wrap is done on sign - 1. One step back from Aries is
// floorMod(-1, 12) + 1 = 12, Pisces, where a plain % would give 0.
int signSteps(int sign, int steps) { return static_cast<int>(calendar::floorMod(sign - 1 + steps, 12)) + 1; }

std::optional<int> signOf(const std::map<std::string, int>& planetSigns, std::string_view planet) {
  const auto it = planetSigns.find(std::string(planet));
  if (it == planetSigns.end()) return std::nullopt;
  return it->second;
}

// The planets other than the lord itself standing in the lord's sign.
int coTenants(const std::map<std::string, int>& planetSigns, std::string_view lord, int lordSign) {
  int count = 0;
  for (const auto& [name, sign] : planetSigns) {
    if (name != lord && sign == lordSign) ++count;
  }
  return count;
}

// The wall time of the given fields, read in the same way as ref (UTC or
// local), so a UTC birth moment keeps UTC arithmetic.
DateTime sameKind(const DateTime& ref, std::int64_t year, std::int64_t month, const LocalFields& f) {
  return ref.isUtc() ? DateTime::utc(year, month, f.day, f.hour, f.minute, f.second)
                     : DateTime(year, month, f.day, f.hour, f.minute, f.second);
}

}  // namespace

std::string toString(SignFoot foot) { return foot == SignFoot::odd ? "SignFoot.odd" : "SignFoot.even"; }

std::string toString(CharDirection direction) {
  return direction == CharDirection::direct ? "CharDirection.direct" : "CharDirection.reverse";
}

// CharSign accepts any number when built, so the range is checked here before it indexes the
// table. foot and countDirection have no such check and treat a number outside 1..12 as
// even-footed and reverse.
std::string CharSign::name() const {
  if (number < 1 || number > 12) throw std::out_of_range("CharSign: sign number " + std::to_string(number));
  return std::string(kSignNames[static_cast<std::size_t>(number - 1)]);
}

SignFoot CharSign::foot() const { return isOddFooted(number) ? SignFoot::odd : SignFoot::even; }

CharDirection CharSign::countDirection() const {
  return isOddFooted(number) ? CharDirection::direct : CharDirection::reverse;
}

std::string CharPeriod::label() const {
  return parent ? parent->name() + " / " + sign.name() : sign.name();
}

std::string CharPeriod::toString() const {
  return label() + " (" + std::to_string(years) + " y: " + start.toString() + " \u2192 " + end.toString() + ")";
}

// The order of the tests decides between two lords. For Scorpio with Mars and the Sun in sign 3
// and Ketu alone in sign 5, neither lord stands in Scorpio, so company decides: Mars has one
// companion, Ketu none, and Mars is returned.
std::string charSignLord(int sign, const std::map<std::string, int>& planetSigns) {
  if (sign < 1 || sign > 12) throw std::invalid_argument("charSignLord: sign " + std::to_string(sign));
  const std::string_view primary = kPrimaryLords[static_cast<std::size_t>(sign - 1)];
  const std::string_view second = secondLordOf(sign);
  if (second.empty()) return std::string(primary);
  const std::optional<int> secondSign = signOf(planetSigns, second);
  if (!secondSign) return std::string(primary);
  // Tested before the primary lord's position, so the node wins even when both lords stand in the
  // sign.
  if (*secondSign == sign) return std::string(second);
  const std::optional<int> primarySign = signOf(planetSigns, primary);
  // Here the node is known to stand elsewhere; a primary lord that is missing or at home in the
  // sign gives way to it.
  if (!primarySign || *primarySign == sign) return std::string(second);
  // The stronger lord is the one with more company; a tie keeps the primary.
  const int primaryCompany = coTenants(planetSigns, primary, *primarySign);
  const int secondCompany = coTenants(planetSigns, second, *secondSign);
  return std::string(primaryCompany < secondCompany ? second : primary);
}

// Counts from the sign to its lord, both ends included, and takes one off; a lord in its own sign
// gives 12 instead of 0, so the result stays within 1..12. Aries counts forwards: Mars in 12 gives
// floorMod(11, 12) + 1 = 12, hence 11 years. Leo counts backwards: the Sun in 3 gives floorMod(2,
// 12) + 1 = 3, hence 2 years.
int charSignYears(int sign, const std::string& lord, const std::map<std::string, int>& planetSigns) {
  const std::optional<int> lordSign = signOf(planetSigns, lord);
  // A lord without a known sign gets the full 12 years, the same as one in its own sign.
  if (!lordSign) return 12;
  const bool forwards = CharSign{sign}.countDirection() == CharDirection::direct;
  const int n = static_cast<int>(calendar::floorMod(forwards ? *lordSign - sign : sign - *lordSign, 12)) + 1;
  return n == 1 ? 12 : n - 1;
}

std::optional<CharDasha> CharDasha::forKundali(const models::KundaliModel& chart) {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day) return std::nullopt;
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return std::nullopt;
  const models::PlanetsList& rows = *chart.ascendantPlanets;
  const auto& lagnaRow = rows.front();
  if (!lagnaRow || !lagnaRow->zodiacNumber) return std::nullopt;
  // A sign number outside the zodiac cannot start a dasha.
  if (*lagnaRow->zodiacNumber < 1 || *lagnaRow->zodiacNumber > 12) return std::nullopt;

  // A missing hour or minute counts as 0, so a chart with only a date starts its dasha at
  // midnight.
  const DateTime birth(*data->year, *data->month, *data->day, data->hour.value_or(0), data->minute.value_or(0));

  std::map<std::string, int> planetSigns;
  // Row 0 supplied the lagna sign. Any later "Ascendant" row is skipped too, since it would
  // otherwise count as a companion planet in coTenants.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!row || !row->name || !row->zodiacNumber || *row->name == "Ascendant") continue;
    planetSigns[*row->name] = static_cast<int>(*row->zodiacNumber);
  }
  return forChart(birth, static_cast<int>(*lagnaRow->zodiacNumber), planetSigns);
}

CharDasha CharDasha::forChart(const DateTime& birth, int lagnaSign, const std::map<std::string, int>& planetSigns) {
  if (lagnaSign < 1 || lagnaSign > 12) throw std::invalid_argument("CharDasha: lagna sign " + std::to_string(lagnaSign));
  const CharDirection direction = CharSign{lagnaSign}.foot() == SignFoot::odd ? CharDirection::direct
                                                                              : CharDirection::reverse;
  // Lords and years are indexed by sign, not by dasha order, so the loop below can visit the signs
  // in either direction.
  std::map<int, std::string> lords;
  std::array<int, 12> years{};
  for (int s = 1; s <= 12; ++s) {
    lords[s] = charSignLord(s, planetSigns);
    years[static_cast<std::size_t>(s - 1)] = charSignYears(s, lords[s], planetSigns);
  }

  const int step = direction == CharDirection::direct ? 1 : -1;
  std::vector<CharPeriod> periods;
  periods.reserve(12);
  DateTime start = birth;
  // Visits the signs from the lagna in the dasha's direction: lagna 4 is reverse and runs 4, 3, 2,
  // 1, 12, 11 and so on. Each end keeps the calendar date and time of its start and only moves the
  // year. For a birth on 10 May 1990 with lagna 1 and Mars in 4, the first period is 3 years and
  // ends on 10 May 1993.
  for (int i = 0; i < 12; ++i) {
    const int sign = signSteps(lagnaSign, i * step);
    const int y = years[static_cast<std::size_t>(sign - 1)];
    const LocalFields f = start.fields();
    const DateTime end = sameKind(start, f.year + static_cast<std::int64_t>(y), f.month, f);
    periods.push_back(CharPeriod{CharSign{sign}, start, end, y, std::nullopt});
    start = end;
  }
  return CharDasha(direction, std::move(periods), std::move(lords));
}

// The total depends on the chart: with each period between 1 and 12 years it lies between 12 and
// 144.
int CharDasha::cycleYears() const {
  int total = 0;
  for (const CharPeriod& p : periods_) total += p.years;
  return total;
}

// A period of y years splits into twelve parts of y months each, because 12 * y months are y
// years. In a 5-year period the third part ends 15 months after the start. The month passed to
// sameKind can therefore run far past 12, and DateTime has to carry it into the year.
std::vector<CharPeriod> CharDasha::antardashas(const CharPeriod& period) const {
  const int step = direction_ == CharDirection::direct ? 1 : -1;
  const LocalFields s = period.start.fields();
  std::vector<CharPeriod> subs;
  subs.reserve(12);
  DateTime start = period.start;
  // Counting from 1 puts the neighbouring sign first and brings the twelfth step back to the
  // period's own sign. That last part takes the period's own end, so no gap can open before the
  // next main period.
  for (int i = 1; i <= 12; ++i) {
    // Each end is counted from the main period's start, so a start on the
    // 31st drifts no further than the calendar's own normalisation.
    const DateTime end =
        i == 12 ? period.end
                : sameKind(period.start, s.year, s.month + static_cast<std::int64_t>(period.years) * i, s);
    subs.push_back(CharPeriod{CharSign{signSteps(period.sign.number, i * step)}, start, end, period.years,
                              period.sign});
    start = end;
  }
  return subs;
}

// Gives nothing before birth or from the end of the twelfth period on; the cycle is not repeated.
std::optional<CharPeriod> CharDasha::mahadashaAt(const DateTime& t) const {
  for (const CharPeriod& p : periods_) {
    if (p.contains(t)) return p;
  }
  return std::nullopt;
}

std::optional<CharPeriod> CharDasha::antardashaAt(const DateTime& t) const {
  const std::optional<CharPeriod> main = mahadashaAt(t);
  if (!main) return std::nullopt;
  for (const CharPeriod& p : antardashas(*main)) {
    if (p.contains(t)) return p;
  }
  return std::nullopt;
}

}  // namespace tarvano::dashas
