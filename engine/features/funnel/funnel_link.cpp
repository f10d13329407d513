/*
 * Checks the query of a quick-kundali link, turns the accepted values into a birth data record and
 * derives a hash key from such a record. Checking stops at the first bad key and yields either
 * complete parameters or that key's name. The accepted date and time stay local until the record
 * is made, where the zone is looked up and the numeric fields become UTC. The key is computed from
 * those UTC fields, so it does not depend on the zone the birth was entered in.
 */
#include "features/funnel/funnel_link.h"

#include <cmath>
#include <cstdio>

#include "text/ids.h"
#include "text/safe_names.h"
#include "text/number_text.h"
#include "text/unicode.h"
#include "text/utf16.h"
#include "time/calendar.h"
#include "time/format_exception.h"
#include "time/time_zone.h"

namespace tarvano::funnel {
namespace {

constexpr std::size_t kMaxName = 80;
constexpr std::size_t kMaxZone = 64;
constexpr std::size_t kMaxPlace = 120;
constexpr std::size_t kMaxLead = 64;

// A missing key and an empty value look the same to the checks: without "t" the time is assumed,
// without "n" the link fails.
std::string valueOf(const std::map<std::string, std::string>& query, const char* key) {
  const auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

std::string two(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Tests the bounds first, so it may be called before the text's length is known to suffice. It
// accepts ASCII digits only.
bool allDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (!isDigit(text[i])) return false;
  return true;
}

// Relies on allDigits having passed for the same range. Callers ask for four digits at most, so
// the int cannot overflow.
int number(const std::string& text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// "yyyy-mm-dd" of a date that exists, years 1900 to 2100.
bool parseDate(const std::string& raw, FunnelLinkParams& out) {
  const std::string text = text::trimUnicode(raw);
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !allDigits(text, 0, 4) || !allDigits(text, 5, 2) ||
      !allDigits(text, 8, 2))
    return false;
  const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
  if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // Built as a calendar date: 30 February comes back as another date.
  const calendar::CivilDate built = calendar::civilFromDays(calendar::daysFromCivil(year, month, day));
  if (built.year != year || built.month != month || built.day != day) return false;
  out.year = year;
  out.month = month;
  out.day = day;
  return true;
}

// "h:mm" or "hh:mm"; empty gives the assumed 06:00.
bool parseTime(const std::string& raw, FunnelLinkParams& out) {
  const std::string text = text::trimUnicode(raw);
  if (text.empty()) {
    out.hour = 6;
    out.minute = 0;
    out.timeAssumed = true;
    return true;
  }
  const std::size_t colon = text.find(':');
  // A text without a colon gives npos, which is refused here too; below, colon is also the number
  // of hour digits.
  if (colon != 1 && colon != 2) return false;
  // "7:05" has its colon at 1 and so must be 1 + 3 = 4 characters long, which rules out seconds or
  // trailing text.
  if (text.size() != colon + 3 || !allDigits(text, 0, colon) || !allDigits(text, colon + 1, 2)) return false;
  const int hour = number(text, 0, colon), minute = number(text, colon + 1, 2);
  if (hour > 23 || minute > 59) return false;
  out.hour = hour;
  out.minute = minute;
  out.timeAssumed = false;
  return true;
}

// The limits themselves are allowed. The finite test is needed because NaN compares false with
// both limits and would otherwise pass.
std::optional<double> coordinate(const std::string& raw, double limit) {
  const std::optional<double> value = text::parseDouble(raw);
  if (!value || !std::isfinite(*value) || *value < -limit || *value > limit) return std::nullopt;
  return value;
}

// A link's text as it may be shown: nothing that reorders or hides the
// text around it.
std::string shown(const std::string& raw) { return text::collapseWhitespace(text::stripControlAndBidi(raw)); }

// Unlike the name and zone, which fail when too long, these texts are cut to the limit.
std::string clean(const std::string& raw, const std::string& fallback) {
  const std::string text = shown(raw);
  if (text.empty()) return fallback;
  return text::utf16Clamp(text, kMaxPlace);
}

}  // namespace

std::string FunnelLinkParams::displayDob() const { return two(day) + "/" + two(month) + "/" + std::to_string(year); }

std::string FunnelLinkParams::displayTob() const { return two(hour) + ":" + two(minute); }

std::string FunnelLinkParams::displayPlace() const { return placeOrCoordinates(city, latitude, longitude); }

std::string placeOrCoordinates(const std::string& city, std::optional<double> latitude,
                               std::optional<double> longitude) {
  if (!city.empty() && city != kUnknownCity) return city;
  if (!latitude || !longitude) return city;
  // The letter carries the sign, so the number is printed without it: latitude -33.87 becomes
  // "33.87° S", and 0 takes the positive letter.
  const auto degrees = [](double value, const char* positive, const char* negative) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f\u00B0 %s", std::fabs(value), value < 0 ? negative : positive);
    return std::string(out);
  };
  return degrees(*latitude, "N", "S") + ", " + degrees(*longitude, "E", "W");
}

FunnelLinkCheck checkFunnelLink(const std::map<std::string, std::string>& query) {
  FunnelLinkCheck check;
  // Returns a copy of check with params still unset; p is only moved in once every check has
  // passed.
  const auto fail = [&check](const char* key) {
    check.invalidKey = key;
    return check;
  };
  FunnelLinkParams p;
  p.name = shown(valueOf(query, "n"));
  // Measured after shown has removed characters, in UTF-16 units rather than bytes, so a name made
  // only of control characters counts as empty.
  const std::size_t nameLength = text::utf16Length(p.name);
  if (nameLength == 0 || nameLength > kMaxName) return fail("n");
  if (!parseDate(valueOf(query, "d"), p)) return fail("d");
  if (!parseTime(valueOf(query, "t"), p)) return fail("t");
  const auto latitude = coordinate(valueOf(query, "lat"), 90);
  if (!latitude) return fail("lat");
  const auto longitude = coordinate(valueOf(query, "lon"), 180);
  if (!longitude) return fail("lon");
  p.latitude = *latitude;
  p.longitude = *longitude;
  // Only the length is checked here. An unknown zone name passes and is refused later, in
  // funnelKundaliDetail.
  p.timezone = text::trimUnicode(valueOf(query, "tz"));
  const std::size_t zoneLength = text::utf16Length(p.timezone);
  if (zoneLength == 0 || zoneLength > kMaxZone) return fail("tz");
  p.city = clean(valueOf(query, "city"), kUnknownCity);
  p.country = clean(valueOf(query, "country"), "");
  // Inner runs of white space are kept, as this skips the collapsing that shown does. A lead with
  // nothing left stays unset instead of becoming an empty string.
  const std::string lead = text::trimUnicode(text::stripControlAndBidi(valueOf(query, "lead")));
  if (!lead.empty()) p.lead = text::utf16Clamp(lead, kMaxLead);
  check.params = std::move(p);
  return check;
}

FunnelLinkCheck checkFunnelLink(const std::vector<std::pair<std::string, std::string>>& items) {
  std::map<std::string, std::string> query;
  for (const auto& [key, value] : items) {
    // The map alone would silently keep the first value, so the failed insertion is what reveals
    // the repeat. This comes before any value is checked.
    if (!query.emplace(key, value).second) {
      FunnelLinkCheck check;
      check.invalidKey = key;
      check.repeated = true;
      return check;
    }
  }
  return checkFunnelLink(query);
}

std::optional<FunnelLinkParams> FunnelLinkParams::tryParse(const std::map<std::string, std::string>& query) {
  // Turns an exception from the checks, such as a failed allocation, into the same empty result as
  // an invalid link.
  try {
    return checkFunnelLink(query).params;
  } catch (...) {
    return std::nullopt;
  }
}

models::KundaliDetailModelPtr funnelKundaliDetail(const FunnelLinkParams& link) {
  if (!TimeZone::isKnown(link.timezone)) throw FormatException("Unknown timezone");
  const DateTime birth = TimeZone::find(link.timezone).instantFromLocal(link.year, link.month, link.day, link.hour,
                                                                        link.minute);
  // The record mixes two clocks: dob and tob show the local birth time, while the numeric fields
  // are UTC and may fall on another day. A birth at 02:00 in a zone 5:30 ahead is stored as 20:30
  // of the day before.
  const LocalFields utc = birth.toUtc().fields();
  models::KundaliDetailModelFields f;
  f.name = link.name;
  f.dob = link.displayDob();
  f.tob = link.displayTob();
  f.country = link.country.empty() ? std::string("---") : link.country;
  f.city = link.city;
  f.latitude = link.latitude;
  f.longitude = link.longitude;
  f.timezone = link.timezone;
  // The UTC time as decimal hours: 20:30 gives 20.5.
  f.time = utc.hour + utc.minute / 60.0;
  f.day = utc.day;
  f.month = utc.month;
  f.year = utc.year;
  f.hour = utc.hour;
  f.minute = utc.minute;
  f.isNorthHemisphere = link.latitude > 0;
  return models::KundaliDetailModel::create(std::move(f));
}

// Normalising before hashing lets small differences in entry meet in one key: " Asha  Rao" and
// "asha rao" hash alike, as do coordinates equal to four decimals. Altering the layout, order or
// padding of the text changes the resulting keys, so they would no longer match those already
// recorded.
std::string canonicalKundaliKey(const DateTime& birth, const std::string& name, double latitude, double longitude) {
  const LocalFields utc = birth.toUtc().fields();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", utc.year);
  const std::string text = "v1|" + text::collapseWhitespace(text::toLowerUnicode(text::trimUnicode(name))) + "|" +
                           year + "-" + two(utc.month) + "-" + two(utc.day) + "T" + two(utc.hour) + ":" +
                           two(utc.minute) + "Z|" + text::toStringAsFixed(latitude, 4) + "," +
                           text::toStringAsFixed(longitude, 4);
  return text::sha256Hex(text);
}

std::optional<std::string> canonicalKeyForDetail(const models::KundaliDetailModel& detail) {
  if (!detail.name) return std::nullopt;
  // The trimmed copy serves only this test; canonicalKundaliKey receives the original name and
  // normalises it itself.
  const std::string name = text::trimUnicode(*detail.name);
  if (name.empty() || name == "---") return std::nullopt;
  if (!detail.latitude || !detail.longitude || !detail.year || !detail.month || !detail.day || !detail.hour ||
      !detail.minute)
    return std::nullopt;
  // The numeric fields are taken as UTC, which is how funnelKundaliDetail fills them.
  const DateTime birth = DateTime::utc(*detail.year, *detail.month, *detail.day, *detail.hour, *detail.minute);
  return canonicalKundaliKey(birth, *detail.name, *detail.latitude, *detail.longitude);
}

}  // namespace tarvano::funnel
