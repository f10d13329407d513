/*
 * Computes the yogini dasha, a repeating 36-year cycle of eight periods placed by the Moon's
 * position at birth. YoginiDasha::forKundali reads the birth moment and the Moon's longitude, and
 * forMoon finds the ruling yogini and how much of its period had passed, which puts the cycle's
 * start at or before birth. The helper divide lays out both the main periods and their
 * sub-periods. An object covers a single cycle; turnContaining gives the one around another
 * instant.
 */
#include "features/dashas/yogini_dasha.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/calendar.h"
#include "utils/constants.h"

namespace tarvano::dashas {

namespace {

// yoginiInfo uses the enumerator's number as an index, so the rows must stay in the order of the
// Yogini enum. The years add up to 36, which kCycleYears has to match: otherwise the last period
// made by divide would not end with its span.
constexpr std::array<YoginiInfo, kYoginiCount> kYoginis = {{
    {"mangala", "Mangala", "Ma", 1, "Moon"},
    {"pingala", "Pingala", "Pi", 2, "Sun"},
    {"dhanya", "Dhanya", "Dh", 3, "Jupiter"},
    {"bhramari", "Bhramari", "Br", 4, "Mars"},
    {"bhadrika", "Bhadrika", "Ba", 5, "Mercury"},
    {"ulka", "Ulka", "Ul", 6, "Saturn"},
    {"siddha", "Siddha", "Si", 7, "Venus"},
    {"sankata", "Sankata", "Sn", 8, "Rahu"},
}};

constexpr int kCycleYears = 36;
constexpr double kMicrosPerYear = static_cast<double>(utils::kDashaYearMicroseconds);

int indexOf(Yogini y) { return static_cast<int>(y); }
// Wraps at eight, so a running index can go past the last row: 29 gives 5, Ulka.
Yogini yoginiAt(int index) { return static_cast<Yogini>(calendar::floorMod(index, kYoginiCount)); }

// Eight periods from start, the first ruled by first, ending at
// start + span * (years so far) / 36 each, truncated to the microsecond.
std::vector<YoginiPeriod> divide(const DateTime& start, std::int64_t spanMicros, Yogini first, YoginiLevel level,
                                 std::optional<Yogini> parent) {
  std::vector<YoginiPeriod> periods;
  periods.reserve(kYoginiCount);
  DateTime from = start;
  int years = 0;
  for (int i = 0; i < kYoginiCount; ++i) {
    const Yogini y = yoginiAt(indexOf(first) + i);
    years += yoginiInfo(y).years;
    // Multiplies before dividing so that the remainder is dropped only once. With Ulka first and a
    // span of 36 days, the ends fall on days 6, 13, 21, 22 and so on. Even a 36-year span, about
    // 1.1e15 microseconds, times 36 stays well within 64 bits.
    const DateTime to = start.add(Duration::microseconds(spanMicros * years / kCycleYears));
    periods.push_back(YoginiPeriod{y, level, from, to, parent});
    from = to;
  }
  return periods;
}

}  // namespace

const YoginiInfo& yoginiInfo(Yogini yogini) { return kYoginis[static_cast<std::size_t>(indexOf(yogini))]; }

std::string toString(Yogini yogini) { return "Yogini." + std::string(yoginiInfo(yogini).name); }

std::string toString(YoginiLevel level) {
  return level == YoginiLevel::maha ? "YoginiLevel.maha" : "YoginiLevel.antar";
}

std::string YoginiPeriod::label() const {
  const std::string own(yoginiInfo(yogini).label);
  return parent ? std::string(yoginiInfo(*parent).label) + " / " + own : own;
}

std::string YoginiPeriod::toString() const {
  return label() + " (" + start.toString() + " \u2192 " + end.toString() + ")";
}

// Gives the position in nakshatras, the whole part being the index from 0 and the rest the share
// travelled. fmod keeps the sign of its input, hence the added turn: -10 becomes 350 and then
// 26.25.
double YoginiDasha::_nakshatraPosition(double longitude) {
  double reduced = std::fmod(longitude, 360.0);
  if (reduced < 0) reduced += 360.0;
  // A tiny negative remainder can round up to 360 itself, which is 0.
  if (reduced >= 360.0) reduced = 0.0;
  return reduced * 27.0 / 360.0;
}

std::optional<YoginiDasha> YoginiDasha::forKundali(const models::KundaliModel& chart) {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day) return std::nullopt;
  if (!chart.ascendantPlanets) return std::nullopt;
  const auto& rows = *chart.ascendantPlanets;
  const auto moon = std::find_if(rows.begin(), rows.end(), [](const models::PlanetsPtr& row) {
    return row && row->name && *row->name == "Moon";
  });
  // The first Moon row decides, even if a later one has a position. Testing for a finite value
  // here keeps forMoon from throwing on chart data.
  if (moon == rows.end() || !(*moon)->rawPosition || !std::isfinite(*(*moon)->rawPosition)) return std::nullopt;
  const DateTime birth(*data->year, *data->month, *data->day, data->hour.value_or(0), data->minute.value_or(0));
  return forMoon(birth, *(*moon)->rawPosition);
}

// Longitude 50 gives position 3.75: nakshatra 3 with 0.75 of it travelled. Index 3 + 3 = 6 is
// Siddha with 7 years, so 5.25 years had elapsed, the cycle starts that long before birth and the
// balance is 1.75 years.
YoginiDasha YoginiDasha::forMoon(const DateTime& birth, double moonLongitude) {
  if (!std::isfinite(moonLongitude)) throw std::invalid_argument("YoginiDasha: the Moon's longitude is not a number");
  const double position = _nakshatraPosition(moonLongitude);
  const double whole = std::floor(position);
  const int nakshatra = std::clamp(static_cast<int>(whole), 0, 26);
  const double fraction = std::clamp(position - whole, 0.0, 1.0);

  // Ashwini (0) belongs to Bhramari; the eight yoginis repeat from there.
  const Yogini first = yoginiAt(nakshatra + 3);
  const auto elapsed = static_cast<std::int64_t>(
      std::llround(static_cast<double>(yoginiInfo(first).years) * fraction * kMicrosPerYear));

  const DateTime cycleStart = birth.subtract(Duration::microseconds(elapsed));
  const DateTime cycleEnd = cycleStart.add(Duration::microseconds(kCycleMicros));
  std::vector<YoginiPeriod> mahadashas = divide(cycleStart, kCycleMicros, first, YoginiLevel::maha, std::nullopt);
  const Duration balance = mahadashas.front().end.difference(birth);
  return YoginiDasha(cycleStart, cycleEnd, first, std::move(mahadashas), balance);
}

YoginiDasha YoginiDasha::turnContaining(const DateTime& t) const {
  const std::int64_t turn = cycleEnd_.difference(cycleStart_).inMicroseconds();
  // floorDiv rounds towards the past, so an instant one year before the cycle's start gives turn
  // -1 and not 0; one 40 years after it gives turn 1.
  const std::int64_t k = calendar::floorDiv(t.difference(cycleStart_).inMicroseconds(), turn);
  if (k == 0) return *this;
  const Duration shift = Duration::microseconds(turn) * k;
  std::vector<YoginiPeriod> moved = mahadashas_;
  for (YoginiPeriod& p : moved) {
    p.start = p.start.add(shift);
    p.end = p.end.add(shift);
  }
  // The yogini and balance at birth are passed on unchanged, since they describe the birth and not
  // the shifted cycle.
  return YoginiDasha(cycleStart_.add(shift), cycleEnd_.add(shift), birthYogini_, std::move(moved), balance_);
}

// The first sub-period belongs to the period's own yogini, and each gets its years out of 36: in a
// 7-year Siddha period, Siddha's own part lasts 7 * 7 / 36, about 1.36 years.
std::vector<YoginiPeriod> YoginiDasha::antardashas(const YoginiPeriod& period) const {
  const std::int64_t span = period.end.difference(period.start).inMicroseconds();
  std::vector<YoginiPeriod> subs = divide(period.start, span, period.yogini, YoginiLevel::antar, period.yogini);
  subs.back().end = period.end;
  return subs;
}

// Searches this object's eight periods only; for an instant outside them, call it on the result of
// turnContaining.
std::optional<YoginiPeriod> YoginiDasha::mahadashaAt(const DateTime& t) const {
  for (const YoginiPeriod& p : mahadashas_) {
    if (p.contains(t)) return p;
  }
  return std::nullopt;
}

std::optional<YoginiPeriod> YoginiDasha::antardashaAt(const DateTime& t) const {
  const std::optional<YoginiPeriod> main = mahadashaAt(t);
  if (!main) return std::nullopt;
  for (const YoginiPeriod& p : antardashas(*main)) {
    if (p.contains(t)) return p;
  }
  return std::nullopt;
}

}  // namespace tarvano::dashas
