#pragma once

// The quick-kundali link: a visitor's birth data carried in the query of a
// link that opens the app straight on a finished chart.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/kundali_detail_model.h"
#include "time/date_time.h"

namespace tarvano::funnel {

// A validated link. Every text is already cleaned: control and bidi
// characters removed, white space normalised.
struct FunnelLinkParams {
  std::string name;  // 1 to 80 characters, white space normalised
  int year = 0;      // the local birth date
  int month = 0;
  int day = 0;
  int hour = 6;  // the local birth time
  int minute = 0;
  bool timeAssumed = false;  // the link gave no time: 06:00
  double latitude = 0;
  double longitude = 0;
  std::string timezone;  // IANA name, 1 to 64 characters; not yet looked up
  std::string city;      // 1 to 120 characters
  std::string country;   // 0 to 120 characters
  std::optional<std::string> lead;  // 1 to 64 characters

  // "05/03/1990": day and month with two digits, day first.
  std::string displayDob() const;
  // "07:05".
  std::string displayTob() const;
  // The place a person reads: the city, or the coordinates when the link
  // named none.
  std::string displayPlace() const;

  // The query keys and their decoded values; none when any check fails.
  // Never throws.
  static std::optional<FunnelLinkParams> tryParse(const std::map<std::string, std::string>& query);

  bool operator==(const FunnelLinkParams&) const = default;
};

// The outcome of checking a link: the parameters, or the query key whose
// value made the link invalid ("n", "d", "t", "lat", "lon" or "tz"), or
// that the link gives more than once (repeated set).
struct FunnelLinkCheck {
  std::optional<FunnelLinkParams> params;
  std::string invalidKey;
  bool repeated = false;
};
FunnelLinkCheck checkFunnelLink(const std::map<std::string, std::string>& query);
// The query's decoded items in their order. A key given twice makes the
// link invalid: which of its values was meant cannot be told, and whoever
// reads the link must see the values that were checked.
FunnelLinkCheck checkFunnelLink(const std::vector<std::pair<std::string, std::string>>& items);

// The city a link without "city" gets.
inline constexpr const char* kUnknownCity = "Unknown";

// The city, or for an empty or unknown one the coordinates with two
// decimals ("19.08° N, 72.88° E"); empty without either.
std::string placeOrCoordinates(const std::string& city, std::optional<double> latitude,
                               std::optional<double> longitude);

// The birth data of the link's chart: the local birth date and time of the
// link's zone converted to UTC. Throws FormatException("Unknown timezone")
// when the zone database does not know the zone.
models::KundaliDetailModelPtr funnelKundaliDetail(const FunnelLinkParams& link);

// The chart's key in the download record: SHA-256 (lower-case hex) of
// "v1|<name>|<yyyy-mm-ddThh:mmZ>|<lat>,<lon>", the name trimmed, lower-cased
// and its white space runs reduced to one space, the time in UTC to the
// minute, the coordinates with four decimals. The same on every device.
std::string canonicalKundaliKey(const DateTime& birth, const std::string& name, double latitude, double longitude);

// The key of a birth data record; none without a name (or "---"), without
// coordinates or without the UTC date and time fields.
std::optional<std::string> canonicalKeyForDetail(const models::KundaliDetailModel& detail);

}  // namespace tarvano::funnel
