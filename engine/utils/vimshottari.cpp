// Vimshottari mahadashas and antardashas of ACHelpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/kundali_detail_model.h"
#include "text/number_text.h"
#include "time/clock.h"
#include "time/format_exception.h"
#include "utils/ac_helpers.h"
#include "utils/astro_math.h"
#include "utils/constants.h"

namespace tarvano::utils {

namespace {

constexpr std::int64_t kCycleYears = 120;
constexpr std::int64_t kFullCycleUs = kCycleYears * kDashaYearMicroseconds;
// The year as a double, for the products that involve a fraction; the period ends use the integer
// constant above.
constexpr double kYearUs = static_cast<double>(kDashaYearMicroseconds);

std::int64_t parseDatePart(const std::string& part, const std::string& whole) {
  const std::optional<std::int64_t> v = text::parseInt(part);
  // An empty part, as in "5//2024", has nothing to show, so the error carries the whole text
  // instead.
  if (!v) throw FormatException("Invalid radix-10 number", part.empty() ? whole : part);
  return *v;
}

// Splits at every slash, so "5/3/2024" gives day 5, month 3, year 2024. Parts after the third are
// ignored, and ranges are not checked here.
DateTime localMidnightOf(std::string_view dayMonthYear) {
  const std::string whole(dayMonthYear);
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t slash = whole.find('/', from);
    parts.push_back(whole.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  if (parts.size() < 3) throw FormatException("Date text needs day/month/year", whole);
  const std::int64_t day = parseDatePart(parts[0], whole);
  const std::int64_t month = parseDatePart(parts[1], whole);
  const std::int64_t year = parseDatePart(parts[2], whole);
  return DateTime(year, month, day);
}

}  // namespace

DashaSequence ACHelpers::dashasPlanetAndYearsInSequence(std::string_view startingLord,
                                                        std::string_view travelledPercentage,
                                                        std::string_view birthDate) {
  return dashasPlanetAndYearsInSequence(startingLord, travelledPercentage, localMidnightOf(birthDate));
}

DashaSequence ACHelpers::dashasPlanetAndYearsInSequence(std::string_view startingLord,
                                                        std::string_view travelledPercentage,
                                                        const models::KundaliDetailModel& data) {
  // The separate date fields win over dob, but only when all three are present. They are read as
  // UTC and converted to local time, with a missing hour or minute counted as 0.
  if (data.year && data.month && data.day) {
    const DateTime birth =
        DateTime::utc(int(*data.year), int(*data.month), int(*data.day), int(data.hour.value_or(0)),
                      int(data.minute.value_or(0)))
            .toLocal();
    return dashasPlanetAndYearsInSequence(startingLord, travelledPercentage, birth);
  }
  if (!data.dob) throw FormatException("Birth data without a date");
  return dashasPlanetAndYearsInSequence(startingLord, travelledPercentage, *data.dob);
}

// The other overloads end here once they have a birth moment. The sequence starts before birth by
// the spent part of the first period, then runs through nine periods, wrapping around the table.
DashaSequence ACHelpers::dashasPlanetAndYearsInSequence(std::string_view startingLord,
                                                        std::string_view travelledPercentage, const DateTime& birth) {
  DashaSequence out;
  const std::optional<int> first = detail::dashaPosition(startingLord);
  // An unknown lord gives empty lists, and it does so before the percentage is read, so an
  // unreadable percentage throws only for a known lord.
  if (!first) return out;

  const std::optional<double> percent = text::parseDouble(travelledPercentage);
  // NaN would leave the start of the sequence undefined; treat it as unreadable.
  if (!percent || std::isnan(*percent)) throw FormatException("Invalid double", std::string(travelledPercentage));
  // Percentages outside 0 to 100 are clamped: 150 counts as a fully spent first period and -5 as
  // an unspent one. With a 20-year first period, 25 percent puts its start 5 years before birth.
  const double fraction = std::clamp(*percent / 100, 0.0, 1.0);

  // The part of the first period already spent at birth, rounded half away
  // from zero to whole microseconds.
  const double elapsed = yearsOfDashaInSequence[*first] * fraction * kYearUs;
  const DateTime firstStart = birth.subtract(Duration::microseconds(std::llround(elapsed)));

  // Every end is measured from the first start, so no rounding accumulates and
  // the ninth end lies exactly 120 years after it.
  std::int64_t years = 0;
  DateTime start = firstStart;
  for (int i = 0; i < 9; ++i) {
    const int pos = (*first + i) % 9;
    years += yearsOfDashaInSequence[pos];
    // The full cycle is a multiple of kCycleYears, so this division leaves no remainder.
    const DateTime end = DateTime::fromMicrosecondsSinceEpoch(
        firstStart.microsecondsSinceEpoch() + kFullCycleUs * years / kCycleYears, firstStart.isUtc());
    out.dashas.emplace_back(planetsInDashaSequence[pos]);
    out.years.push_back(yearsOfDashaInSequence[pos]);
    out.dashaStart.push_back(start);
    out.dashaEnd.push_back(end);
    // Each period starts exactly where the one before ended; currentDashaIndex relies on this to
    // find no gap or overlap.
    start = end;
  }
  return out;
}

// Divides a mahadasha among the nine lords, beginning with its own lord, each share being
// proportional to that lord's years out of 120. In a 20-year mahadasha a 6-year lord gets 20 * 6 /
// 120 = 1 year. An unknown lord gives an empty list.
std::vector<AntarDasha> ACHelpers::getYearsOfAntarDashas(int mahadashaYears, const DateTime& mahadashaStart,
                                                         std::string_view mahadashaLord) {
  const std::optional<int> first = detail::dashaPosition(mahadashaLord);
  if (!first) return {};

  // Duration arithmetic rounds half away from zero and throws instead of
  // wrapping for absurd year counts.
  const Duration whole = Duration::microseconds(1) * (mahadashaYears * kYearUs);
  std::vector<AntarDasha> out;
  out.reserve(9);
  std::int64_t years = 0;
  DateTime start = mahadashaStart;
  for (int i = 0; i < 9; ++i) {
    const int pos = (*first + i) % 9;
    years += yearsOfDashaInSequence[pos];
    // Measured from the mahadasha's start with the running sum of years, so the rounding of one
    // end does not carry into the next.
    const DateTime end = mahadashaStart.add(whole * years / kCycleYears);
    out.push_back({std::string(planetsInDashaSequence[pos]), start, end});
    start = end;
  }
  return out;
}

// The start is inclusive and the end exclusive, so a moment on a boundary belongs to the later
// period. The result is also 0 when no period holds the present or the lists are empty, so check
// the size before indexing with it.
int ACHelpers::currentDashaIndex(const DashaSequence& dashas, const Clock& clock) {
  const std::int64_t now = clock.now().microsecondsSinceEpoch();
  const std::size_t n = std::min(dashas.dashaStart.size(), dashas.dashaEnd.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (dashas.dashaStart[i].microsecondsSinceEpoch() <= now && now < dashas.dashaEnd[i].microsecondsSinceEpoch()) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

// The same half-open search and the same fallback to 0 as currentDashaIndex, over one mahadasha's
// parts.
int ACHelpers::getCurrentAntarDashaIndex(const std::vector<AntarDasha>& antarDashas, const Clock& clock) {
  const std::int64_t now = clock.now().microsecondsSinceEpoch();
  for (std::size_t i = 0; i < antarDashas.size(); ++i) {
    const AntarDasha& a = antarDashas[i];
    if (a.startDate.microsecondsSinceEpoch() <= now && now < a.endDate.microsecondsSinceEpoch()) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

}  // namespace tarvano::utils
