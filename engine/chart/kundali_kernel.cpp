#include "chart/kundali_kernel.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "chart/chart_math.h"
#include "ephemeris/ephemeris.h"
#include "time/date_time.h"
#include "time/time_zone.h"
#include "utils/ac_helpers.h"
#include "utils/constants.h"

namespace tarvano::chart {

namespace eph = tarvano::ephemeris;
using models::Planets;
using models::PlanetsFields;
using models::PlanetsList;

namespace {

// The flags of every sidereal call; the library reads its data files by
// default. A planet's position comes with its speed in one call.
constexpr std::int32_t kSidereal = eph::flag::sidereal;
constexpr std::int32_t kSpeed = eph::flag::speed;
constexpr std::int32_t kSiderealWithSpeed = kSidereal | kSpeed;
// The sidereal speed trails the tropical one by the rate of the ayanamsa
// (some 4e-5 degrees a day); only this close to a station can their signs
// differ, and there the tropical speed decides the retrograde flag.
constexpr double kStationSpeed = 1e-3;
constexpr double kPressure = 1013.25;  // hPa
constexpr double kTemperature = 15.0;  // degrees Celsius

std::string dateText(const KundaliComputeInput& in) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", in.year, in.month, in.day);
  return buffer;
}

// The library quietly falls back to its analytic ephemeris when no data
// file covers the date; a chart from it would look right but is not what
// the files give, so such a date is refused.
void requireDataFiles(const eph::Position& p, const KundaliComputeInput& in) {
  if ((p.returnedFlags & eph::flag::moshier) == 0) return;
  std::string message = "The ephemeris data files do not cover the date " + dateText(in) + ".";
  if (!p.warning.empty()) message += " " + p.warning;
  throw ChartError(message);
}

void validate(const KundaliComputeInput& in) {
  if (!std::isfinite(in.latitude) || std::fabs(in.latitude) > 90.0)
    throw ChartError("The latitude of the place must lie between -90 and 90 degrees.");
  if (!std::isfinite(in.longitude)) throw ChartError("The longitude of the place is not a number.");
  if (!std::isfinite(in.hour)) throw ChartError("The time of birth is not a number.");
}

// Sign, position text and nakshatra values of a longitude; the share of
// the nakshatra travelled only when asked (the planets carry it, the
// ascendant and the nodes do not).
void fillPosition(PlanetsFields& f, double longitude, bool withShare) {
  const int sign = signNumberOf(longitude);
  f.zodiacSign = std::string(signNameOf(sign));
  f.zodiacNumber = sign;
  f.position = positionText(longitude);
  utils::NakAndPad nak = utils::ACHelpers::getNakAndPad(longitude);
  f.nakshtraLord = utils::ACHelpers::getLordOfNakshtra(nak.nakshatra);
  f.nakshatra = std::move(nak.nakshatra);
  f.pada = std::move(nak.pada);
  f.nakshtraSubLord = std::move(nak.subLord);
  if (withShare) f.percentageTravelledInNakshatra = std::move(nak.percentageTravelled);
  f.rawPosition = longitude;
}

void requireFinite(double value, const char* what) {
  if (!std::isfinite(value)) throw ChartError(std::string("The ") + what + " cannot be computed for this place and time.");
}

std::string clockText(const LocalFields& f) {
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  const char* half = f.hour < 12 ? "AM" : "PM";
  // "hh:mm AM" written directly; the two-digit fields always are.
  if (hour12 >= 0 && hour12 < 100 && f.minute >= 0 && f.minute < 100) {
    const auto digit = [](int v) { return static_cast<char>('0' + v); };
    const char text[] = {digit(hour12 / 10), digit(hour12 % 10), ':', digit(f.minute / 10), digit(f.minute % 10),
                         ' ', half[0], half[1]};
    return std::string(text, sizeof text);
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d %s", hour12, f.minute, half);
  return buffer;
}

// The UTC instant of a Julian day, the fractional hour cut into hour,
// minute, second, millisecond and microsecond by successive flooring.
DateTime instantOf(double julianDay) {
  const eph::CalendarDate d = eph::calendarDate(julianDay, eph::Calendar::gregorian);
  double rest = d.hour;
  const double h = std::floor(rest);
  rest = (rest - h) * 60;
  const double mi = std::floor(rest);
  rest = (rest - mi) * 60;
  const double s = std::floor(rest);
  rest = (rest - s) * 1000;
  const double ms = std::floor(rest);
  rest = (rest - ms) * 1000;
  const double us = std::floor(rest);
  return DateTime::utc(d.year, d.month, d.day, static_cast<std::int64_t>(h), static_cast<std::int64_t>(mi),
                       static_cast<std::int64_t>(s), static_cast<std::int64_t>(ms), static_cast<std::int64_t>(us));
}

}  // namespace

std::optional<std::vector<double>> bhavaMadhyasFromCusps(const std::vector<double>& cusps, double ascendant) {
  if (cusps.size() < 13) return std::nullopt;
  for (int i = 1; i <= 12; ++i)
    if (!std::isfinite(cusps[static_cast<std::size_t>(i)])) return std::nullopt;
  const double offset = mod360(cusps[1] - ascendant);
  if (!(offset <= 0.001 || offset >= 359.999)) return std::nullopt;
  for (int i = 1; i <= 12; ++i) {
    const double from = cusps[static_cast<std::size_t>(i)];
    const double to = cusps[static_cast<std::size_t>(i == 12 ? 1 : i + 1)];
    const double span = mod360(to - from);
    if (!(span > 0.0 && span < 180.0)) return std::nullopt;
  }
  return std::vector<double>(cusps.begin() + 1, cusps.begin() + 13);
}

std::vector<double> equalBhavaMadhyas(double ascendant) {
  std::vector<double> madhyas(12);
  for (int i = 0; i < 12; ++i) madhyas[static_cast<std::size_t>(i)] = mod360(ascendant + 30.0 * i);
  return madhyas;
}

std::vector<double> bhavaStartsFromMadhyas(const std::vector<double>& madhyas) {
  const std::size_t n = madhyas.size();
  std::vector<double> starts(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double previous = madhyas[(i + n - 1) % n];
    starts[i] = mod360(previous + mod360(madhyas[i] - previous) / 2.0);
  }
  return starts;
}

int bhavaFromStarts(const std::vector<double>& starts, double longitude) {
  const std::size_t n = starts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double start = starts[i];
    const double next = starts[(i + 1) % n];
    if (mod360(longitude - start) < mod360(next - start)) return static_cast<int>(i) + 1;
  }
  return 1;
}

namespace {

// The fields of Rahu and Ketu, as _buildRahuKetu makes their records.
std::vector<PlanetsFields> rahuKetuFields(eph::Ephemeris& ephemeris, const std::vector<double>& bhavaStarts,
                                          const std::vector<double>& bhavaMadhyas, int ascendantSign,
                                          double julianDay) {
  const eph::NodesApsides nodes = ephemeris.nodApsUt(julianDay, eph::body::moon, kSidereal, eph::nodes::mean);
  const std::pair<const char*, double> bodies[] = {{"Rahu", nodes.ascending.longitude},
                                                   {"Ketu", nodes.descending.longitude}};
  std::vector<PlanetsFields> list;
  list.reserve(2);
  for (const auto& [name, longitude] : bodies) {
    requireFinite(longitude, "lunar node");
    PlanetsFields f;
    f.name = name;
    fillPosition(f, longitude, false);
    f.houseNumber = wholeSignHouse(static_cast<int>(*f.zodiacNumber), ascendantSign);
    f.isRetrograde = true;
    f.adjustedHouseNumber = bhavaFromStarts(bhavaStarts, longitude);
    f.kpHouseNumber = bhavaFromStarts(bhavaMadhyas, longitude);
    list.push_back(std::move(f));
  }
  return list;
}

}  // namespace

models::PlanetsList _buildRahuKetu(ephemeris::Ephemeris& ephemeris, const std::vector<double>& bhavaStarts,
                                   const std::vector<double>& bhavaMadhyas, int ascendantSign, double julianDay) {
  return Planets::createAll(rahuKetuFields(ephemeris, bhavaStarts, bhavaMadhyas, ascendantSign, julianDay));
}

namespace {

// The zone of a chart's clock texts, looked up when the first one is needed
// and kept for the others.
class ChartZone {
 public:
  explicit ChartZone(const std::optional<std::string>& name) : name_(name) {}
  bool given() const { return name_ && !name_->empty(); }
  const TimeZone& zone() {
    if (!zone_) zone_ = TimeZone::find(*name_);
    return *zone_;
  }

 private:
  const std::optional<std::string>& name_;
  std::optional<TimeZone> zone_;
};

std::string riseOrSetText(ephemeris::Ephemeris& ephemeris, int body, ChartZone& zone, RiseOrSet event,
                          double julianDay, double latitude, double longitude) {
  const std::int32_t which = event == RiseOrSet::rise ? eph::event::rise : eph::event::set;
  const std::optional<double> when = ephemeris.riseTrans(julianDay, body, kSidereal, which,
                                                         eph::GeoPosition{longitude, latitude, 0.0}, kPressure,
                                                         kTemperature);
  if (!when || !zone.given()) return "--";
  return clockText(zone.zone().localFields(instantOf(*when)));
}

}  // namespace

std::string _computeRiseOrSetTime(ephemeris::Ephemeris& ephemeris, int body, const std::optional<std::string>& zone,
                                  RiseOrSet event, double julianDay, double latitude, double longitude) {
  ChartZone chartZone(zone);
  return riseOrSetText(ephemeris, body, chartZone, event, julianDay, latitude, longitude);
}

KundaliComputeResult _runKundaliKernel(ephemeris::Ephemeris& ephemeris, const KundaliComputeInput& input) {
  validate(input);
  // Held to the last call: the sidereal mode set below is the one every
  // position of this chart is computed under.
  auto session = ephemeris.session();

  const double jd = eph::julianDay(input.year, input.month, input.day, input.hour, eph::Calendar::gregorian);
  if (!std::isfinite(jd)) throw ChartError("The date of birth is not a valid calendar date.");
  session->setSiderealMode(input.siderealMode, 0, 0);

  const eph::Position moonAt = session->calcUt(jd, eph::body::moon, kSiderealWithSpeed);
  requireDataFiles(moonAt, input);
  const eph::Position sunAt = session->calcUt(jd, eph::body::sun, kSiderealWithSpeed);
  requireDataFiles(sunAt, input);
  const int moonSign = signNumberOf(moonAt.longitude);
  const int sunSign = signNumberOf(sunAt.longitude);

  const eph::HouseCusps houses = session->housesEx(jd, kSidereal, input.latitude, input.longitude,
                                                   eph::house::placidus);
  const double ascendant = houses.ascendant();
  requireFinite(ascendant, "ascendant");
  const int ascendantSign = signNumberOf(ascendant);

  std::vector<double> madhyas = bhavaMadhyasFromCusps(houses.cusps, ascendant).value_or(std::vector<double>{});
  if (madhyas.empty()) madhyas = equalBhavaMadhyas(ascendant);
  const std::vector<double> starts = bhavaStartsFromMadhyas(madhyas);

  PlanetsFields ascendantFields;
  ascendantFields.name = "Ascendant";
  fillPosition(ascendantFields, ascendant, false);
  ascendantFields.houseNumber = 1;

  std::vector<PlanetsFields> nodes = rahuKetuFields(*session, starts, madhyas, ascendantSign, jd);

  // The fields of the ascendant list first, and where the Moon's and the
  // Sun's lists count each body; then every record in one block, the two
  // lists' records copied there from the ascendant list's fields.
  const std::size_t bodies = utils::planets.size() + nodes.size();
  const std::size_t moonFrom = bodies + 1;
  const std::size_t sunFrom = moonFrom + bodies;
  std::vector<PlanetsFields> fields(moonFrom);
  std::vector<Planets::InHouse> copies(2 * bodies);
  // Body k (the planets, then the nodes) in the three lists.
  const auto place = [&](std::size_t k, PlanetsFields&& f) {
    const int sign = static_cast<int>(f.zodiacNumber.value_or(0));
    copies[k] = {1 + k, wholeSignHouse(sign, moonSign)};
    copies[bodies + k] = {1 + k, wholeSignHouse(sign, sunSign)};
    fields[1 + k] = std::move(f);
  };
  fields[0] = std::move(ascendantFields);

  ChartZone zone(input.timezone);
  double sunLongitude = 0;
  double moonLongitude = 0;
  for (std::size_t i = 0; i < utils::planets.size(); ++i) {
    const int body = utils::planets[i];
    // The Sun and the Moon were asked for above.
    const eph::Position at = body == eph::body::sun    ? sunAt
                             : body == eph::body::moon ? moonAt
                                                       : session->calcUt(jd, body, kSiderealWithSpeed);
    requireDataFiles(at, input);
    const double longitude = at.longitude;
    requireFinite(longitude, "position of a planet");
    if (i == 0) sunLongitude = longitude;
    if (i == 1) moonLongitude = longitude;

    PlanetsFields f;
    f.name = std::string(utils::planetNames[i]);
    fillPosition(f, longitude, true);
    if (body == eph::body::sun || body == eph::body::moon) {
      f.isRetrograde = false;
    } else if (std::fabs(at.longitudeSpeed) < kStationSpeed) {
      const eph::Position motion = session->calcUt(jd, body, kSpeed);
      requireDataFiles(motion, input);
      f.isRetrograde = motion.longitudeSpeed < 0;
    } else {
      f.isRetrograde = at.longitudeSpeed < 0;  // NaN counts as direct
    }
    f.adjustedHouseNumber = bhavaFromStarts(starts, longitude);
    f.kpHouseNumber = bhavaFromStarts(madhyas, longitude);
    f.adjustedPosition = longitude - ascendant;
    if (body == eph::body::moon || (body == eph::body::sun && input.sunRiseAndSet)) {
      f.risingTime = riseOrSetText(*session, body, zone, RiseOrSet::rise, jd, input.latitude, input.longitude);
      f.setingTime = riseOrSetText(*session, body, zone, RiseOrSet::set, jd, input.latitude, input.longitude);
    }
    f.houseNumber = wholeSignHouse(static_cast<int>(*f.zodiacNumber), ascendantSign);
    place(i, std::move(f));
  }
  for (std::size_t j = 0; j < nodes.size(); ++j) place(utils::planets.size() + j, std::move(nodes[j]));

  const PlanetsList records = Planets::createAll(std::move(fields), copies);
  const auto part = [&](std::size_t from, std::size_t to) {
    return std::make_shared<const PlanetsList>(records.begin() + static_cast<std::ptrdiff_t>(from),
                                               records.begin() + static_cast<std::ptrdiff_t>(to));
  };

  KundaliComputeResult result;
  result.ascendantPlanets = part(0, moonFrom);
  result.moonPlanets = part(moonFrom, sunFrom);
  result.sunPlanets = part(sunFrom, records.size());
  result.ascendantSign = ascendantSign;
  result.moonSign = moonSign;
  result.sunSign = sunSign;
  result.sunLongitude = sunLongitude;
  result.moonLongitude = moonLongitude;
  result.bhavaMadhyas = std::make_shared<const models::Degrees>(std::move(madhyas));
  result.kpCuspStarts = result.bhavaMadhyas;
  result.porphyryHouses = houses.substituted;
  return result;
}

}  // namespace tarvano::chart
