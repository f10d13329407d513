/*
 * Turns birth data, the day's planets, the panchang and sun times into what the home page shows
 * for one day. resolveCity picks a place and dayChartInput makes chart fields from it;
 * computeGocharScores then rates four life areas from a planet list, and practicalNudgeFor turns
 * such scores into one area and one text key. energyScorePercent and lifeScoresFor give a second,
 * simpler way to the same LifeScores. dayWindows computes rahu kaal first and cuts it out of the
 * five other windows. The functions share constant tables but no changing state, and bad or absent
 * input mostly ends in an empty optional or a default instead of an exception.
 */
#include "features/home/home_content.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "features/daily_rotation/daily_rotation.h"

namespace tarvano::home {
namespace {

// An absent text gives the same empty string as a blank one, so callers test only empty(). The
// casts to unsigned char are needed because std::isspace is undefined for negative char values,
// which UTF-8 bytes can be.
std::string trimmed(std::optional<std::string_view> text) {
  if (!text) return {};
  std::string_view s = *text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Works byte by byte, which suits the ASCII words compared here; it is no case folding for other
// scripts.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// std::round takes halves away from zero whatever the rounding mode: 2.5 gives 3 and -2.5 gives
// -3.
int roundHalfAway(double x) { return static_cast<int>(std::round(x)); }

// --- gochara tables

constexpr std::array<std::string_view, 9> kGrahas{"Sun",     "Moon",  "Mars",   "Mercury", "Jupiter",
                                                  "Venus",   "Saturn", "Rahu",  "Ketu"};

// The match is exact, case included: "sun" is not a graha. The tables below use the same
// spellings, so a new name has to be added to each of them.
bool isGraha(std::string_view name) { return std::find(kGrahas.begin(), kGrahas.end(), name) != kGrahas.end(); }

// Houses are counted from the natal Moon, which is house 1. The reference points to static
// storage, so it stays valid after the call. An unknown name gets the empty list, which
// moonTransitSignal reads as no favourable house at all.
const std::vector<int>& favourableHouses(std::string_view name) {
  static const std::map<std::string_view, std::vector<int>> table{
      {"Sun", {3, 6, 10, 11}},          {"Moon", {1, 3, 6, 7, 10, 11}},        {"Mars", {3, 6, 11}},
      {"Mercury", {2, 4, 6, 8, 10, 11}}, {"Jupiter", {2, 5, 7, 9, 11}},        {"Venus", {1, 2, 3, 4, 5, 8, 9, 11, 12}},
      {"Saturn", {3, 6, 11}},            {"Rahu", {3, 6, 10, 11}},             {"Ketu", {3, 6, 10, 11}}};
  static const std::vector<int> none;
  const auto it = table.find(name);
  return it == table.end() ? none : it->second;
}

// The sign tells whether a graha lifts or lowers a house it occupies or aspects, the size how
// much. An unknown name weighs 0 and so changes no sum.
double natureOf(std::string_view name) {
  static const std::map<std::string_view, double> table{{"Jupiter", 1.5}, {"Venus", 1.2}, {"Mercury", 0.5},
                                                        {"Moon", 0.7},    {"Sun", -0.3},  {"Mars", -1.0},
                                                        {"Saturn", -1.0}, {"Rahu", -0.7}, {"Ketu", -0.7}};
  const auto it = table.find(name);
  return it == table.end() ? 0.0 : it->second;
}

// One life area's recipe: graha weights for the transit average, then the shares of the transit,
// house and Venus parts. The three shares add up to 1 in each row, for example 0.4 + 0.35 + 0.25,
// so the blend stays within -1 .. 1 as long as its parts do. Row order is the order in which
// computeGocharScores fills LifeScores.
struct Area {
  std::vector<std::pair<std::string_view, double>> weights;
  double transitMix;
  double houseMix;
  double venusMix;
  int house;  // counted from the natal lagna
};

// Career, love, health, finance.
const std::array<Area, 4>& areas() {
  static const std::array<Area, 4> table{{
      {{{"Sun", 1.5}, {"Saturn", 1.4}, {"Mars", 1.0}, {"Mercury", 0.8}, {"Jupiter", 0.6}, {"Rahu", 0.4}},
       0.45, 0.55, 0.0, 10},
      {{{"Venus", 2.2}, {"Moon", 1.4}, {"Jupiter", 0.8}, {"Mars", 0.5}, {"Saturn", 0.5}}, 0.4, 0.35, 0.25, 7},
      {{{"Sun", 1.2}, {"Moon", 1.0}, {"Mars", 0.8}, {"Saturn", 1.0}, {"Jupiter", 0.5}}, 0.65, 0.35, 0.0, 1},
      {{{"Jupiter", 1.8}, {"Mercury", 1.5}, {"Saturn", 1.0}, {"Venus", 0.7}, {"Sun", 0.4}}, 0.4, 0.6, 0.0, 2},
  }};
  return table;
}

// Counts inclusively, so n = 1 is the sign itself: the 7th from 10 is (10 + 7 - 2) % 12 + 1 = 4.
// The added 12 keeps the result in 1 .. 12 even when the first remainder is negative.
int nthSignFrom(int sign, int n) { return ((sign + n - 2) % 12 + 12) % 12 + 1; }

// --- windows

constexpr std::array<int, 8> kRahuPart{1, 1, 6, 4, 5, 3, 2, 7};  // by weekday 1..7; index 0 unused

// The strict comparison guarantees a positive day length to the window formulas; equal or reversed
// times yield no window.
bool usable(Minutes sunrise, Minutes sunset) { return sunrise && sunset && *sunset > *sunrise; }

}  // namespace

// --- place and day chart input

models::CityData fallbackCity() {
  return models::CityData("Pune", 18.51957, 1259229, 73.85535, "Asia/Kolkata", "INDIA", "", 0);
}

// Latitude, longitude and zone are taken together or not at all, so birth coordinates are never
// paired with the fallback zone. The test is for presence, so a latitude of 0 counts as given.
models::CityData resolveCity(const models::KundaliDetailModel* birthData) {
  if (!birthData || !birthData->latitude || !birthData->longitude || !birthData->timezone ||
      birthData->timezone->empty()) {
    return fallbackCity();
  }
  std::string name = birthData->city.value_or("");
  if (name.empty() || name == "---") name = "Birth location";
  return models::CityData(name, *birthData->latitude, 0, *birthData->longitude, *birthData->timezone,
                          birthData->country.value_or(""), "", 0);
}

// The text fields hold the local date and the numeric ones the UTC moment, so the two can name
// different days. On a device at UTC+10, 7 March 06:00 is 6 March 20:00 UTC: dob reads 07/03 while
// day is 6 and time is 20.0.
models::KundaliDetailModelFields dayChartInput(const models::CityData& place, const DateTime& now) {
  const DateTime local = now.toLocal();
  // The date is read from the local time before the change to UTC; reading it from UTC could pick
  // the neighbouring day.
  const DateTime sixLocal(local.year(), local.month(), local.day(), 6);
  const DateTime utc = sixLocal.toUtc();
  char dob[16];
  std::snprintf(dob, sizeof dob, "%02d/%02d/%04d", local.day(), local.month(), local.year());
  models::KundaliDetailModelFields f;
  f.name = "---";
  f.dob = dob;
  f.tob = "06:00 AM";
  f.country = place.countryCode;
  f.city = place.name;
  f.latitude = place.latitude;
  f.longitude = place.longitude;
  f.timezone = place.timezone;
  f.day = utc.day();
  f.month = utc.month();
  f.year = utc.year();
  f.hour = utc.hour();
  f.minute = utc.minute();
  f.time = utc.hour() + utc.minute() / 60.0;
  // The equator itself, latitude 0, counts as not northern.
  f.isNorthHemisphere = place.latitude > 0;
  return f;
}

// --- transit scores

int toPercent(double x) { return std::clamp(roundHalfAway(33 * x + 63), 30, 96); }

// Splits the text at colons and adds the pieces up: "12:30:00" gives 12.5. The degrees must be
// readable, while a missing or unreadable minute or second counts as 0.
std::optional<double> degreeWithinSign(const models::Planets& planet) {
  const std::string text = trimmed(planet.position.get());
  if (text.empty()) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t from = 0;
  // The piece is stored before the loop ends, so parts has at least one element and parts[0]
  // exists even for text without a colon.
  while (true) {
    const std::size_t colon = text.find(':', from);
    parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  // The whole piece has to be a number: comparing the end pointer rejects "12abc", and isfinite
  // rejects "inf" and "nan", which strtod accepts.
  const auto number = [](const std::string& s) -> std::optional<double> {
    const std::string t = trimmed(s);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  };
  const std::optional<double> degrees = number(parts[0]);
  if (!degrees) return std::nullopt;
  const double minutes = parts.size() >= 2 ? number(parts[1]).value_or(0) : 0;
  const double seconds = parts.size() >= 3 ? number(parts[2]).value_or(0) : 0;
  double value = *degrees + minutes / 60 + seconds / 3600;
  // A position counted over the whole zodiac is reduced to its sign: 45.5 becomes 15.5.
  if (value >= 30) value = std::fmod(value, 30.0);
  return value;
}

// The house sets the sign and the distance from mid-sign the strength. The Sun at 20 degrees in
// house 3 gives 1 - (5 / 15) * 0.3 = 0.9; in house 4 it gives -0.9. An unknown degree counts as
// mid-sign, hence full strength.
double moonTransitSignal(std::optional<double> degrees, int house, std::string_view name) {
  const auto& good = favourableHouses(name);
  const double sign = std::find(good.begin(), good.end(), house) != good.end() ? 1.0 : -1.0;
  // The clamp bounds the distance from 15 to at most 15, which keeps the strength between 0.7 and
  // 1.
  const double d = std::clamp(degrees.value_or(15.0), 0.0, 30.0);
  const double e = std::abs(d - 15);
  return sign * (1 - (e / 15) * 0.3);
}

// The 7th sign is the default for every name, and the special grahas replace the list, each still
// containing 7. Saturn in sign 10 aspects 12, 4 and 7.
std::vector<int> rashiAspectsFrom(std::string_view name, int sign) {
  std::vector<int> nth{7};
  if (name == "Mars") nth = {4, 7, 8};
  if (name == "Jupiter" || name == "Rahu" || name == "Ketu") nth = {5, 7, 9};
  if (name == "Saturn") nth = {3, 7, 10};
  std::vector<int> signs;
  for (const int n : nth) signs.push_back(nthSignFrom(sign, n));
  return signs;
}

// Each graha is used twice: its house from the natal Moon gives a transit signal, and its sign and
// aspects are tested against houses from the lagna and against the natal Venus sign. Each area
// then blends these parts by its own shares. A missing lagna or Venus sign makes its part 0 and
// does not stop the calculation.
std::optional<GocharResult> computeGocharScores(std::optional<int> lagnaSign, std::optional<int> moonSign,
                                                std::optional<int> venusSign, const models::PlanetsList& planets) {
  if (!moonSign || *moonSign < 1 || *moonSign > 12 || planets.empty()) return std::nullopt;
  // In list order; a later planet of the same name replaces the earlier in place.
  std::vector<std::pair<std::string, const models::Planets*>> byName;
  for (const auto& p : planets) {
    // Null entries, entries without a name and names outside the nine grahas are skipped here, so
    // later loops can use each pointer directly.
    if (!p || !p->name || !isGraha(*p->name)) continue;
    const auto it = std::find_if(byName.begin(), byName.end(), [&](const auto& e) { return e.first == *p->name; });
    if (it != byName.end()) {
      it->second = p.get();
    } else {
      byName.emplace_back(*p->name, p.get());
    }
  }
  if (byName.empty()) return std::nullopt;

  std::map<std::string, double> transitSignal;
  for (const auto& [name, planet] : byName) {
    // A graha without a sign in 1 .. 12 gets no entry, which later leaves its weight out of the
    // average instead of counting it as 0.
    if (!planet->zodiacNumber || *planet->zodiacNumber < 1 || *planet->zodiacNumber > 12) continue;
    const int z = static_cast<int>(*planet->zodiacNumber);
    // Counted inclusively from the Moon's sign: with the Moon in 11, a planet in sign 2 stands in
    // house (2 - 11 + 12) % 12 + 1 = 4.
    const int house = ((z - *moonSign + 12) % 12) + 1;
    transitSignal[name] = moonTransitSignal(degreeWithinSign(*planet), house, name);
  }
  if (transitSignal.empty()) return std::nullopt;

  // A graha's sign, nature and aspected signs, worked out once because each area's house test goes
  // through them again.
  struct Placed {
    double nature;
    int sign;
    std::vector<int> aspects;
  };
  std::vector<Placed> placed;
  for (const auto& [name, planet] : byName) {
    if (!planet->zodiacNumber) continue;
    const int z = static_cast<int>(*planet->zodiacNumber);
    placed.push_back({natureOf(name), z, rashiAspectsFrom(name, z)});
  }
  const auto contains = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };

  // Finds the sign of the area's house and sums the natures acting on it, in full for a graha
  // standing there and by half for one aspecting it, never both. Jupiter in the house with Saturn
  // aspecting it gives (1.5 - 0.5) / 3 = 0.33. Without a lagna the house is unknown and the part
  // is neutral.
  const auto houseSignal = [&](int areaHouse) {
    if (!lagnaSign) return 0.0;
    // With lagna 5, the 10th house is (5 - 1 + 10 - 1) % 12 + 1 = sign 2.
    const int target = ((*lagnaSign - 1 + areaHouse - 1) % 12 + 12) % 12 + 1;
    int count = 0;
    double sum = 0;
    for (const Placed& p : placed) {
      if (p.sign == target) {
        ++count;
        sum += p.nature;
      } else if (contains(p.aspects, target)) {
        ++count;
        sum += p.nature * 0.5;
      }
    }
    return count == 0 ? 0.0 : std::clamp(sum / 3, -1.0, 1.0);
  };
  // The same sum for the natal Venus sign, with aspects at 0.6 and a divisor of 2.5: Venus
  // standing there and Mars aspecting it give (1.2 - 0.6) / 2.5 = 0.24.
  const auto venusSignal = [&] {
    if (!venusSign) return 0.0;
    int count = 0;
    double sum = 0;
    for (const Placed& p : placed) {
      if (p.sign == *venusSign) {
        ++count;
        sum += p.nature;
      } else if (contains(p.aspects, *venusSign)) {
        ++count;
        sum += p.nature * 0.6;
      }
    }
    return count == 0 ? 0.0 : std::clamp(sum / 2.5, -1.0, 1.0);
  };

  std::array<int, 4> score{};
  for (std::size_t a = 0; a < areas().size(); ++a) {
    const Area& area = areas()[a];
    double total = 0;
    double sum = 0;
    double venusWeight = 0;
    for (const auto& [graha, weight] : area.weights) {
      // Noted before the lookup, so the Venus part still counts when Venus has no transit signal
      // today. Finance lists Venus too, but its Venus share of 0 cancels the part.
      if (graha == "Venus") venusWeight = weight;
      const auto it = transitSignal.find(std::string(graha));
      if (it == transitSignal.end()) continue;
      total += weight;
      sum += weight * it->second;
    }
    // Dividing by the weights actually found keeps the average within -1 .. 1 when grahas are
    // missing; with none found it is 0 instead of 0 / 0.
    const double transitPart = total == 0 ? 0 : sum / total;
    const double venusPart = venusWeight != 0 ? venusSignal() : 0;
    const double x = std::clamp(
        transitPart * area.transitMix + houseSignal(area.house) * area.houseMix + venusPart * area.venusMix, -1.0,
        1.0);
    // For career, a transit part of 0.5 and a house part of 0.2 give x = 0.225 + 0.11 = 0.335, and
    // 33 * 0.335 + 63 rounds to 74.
    score[a] = toPercent(x);
  }
  return GocharResult{LifeScores{score[0], score[1], score[2], score[3]}};
}

// --- time windows

std::optional<int> parseTimeToMinutes(std::optional<std::string_view> text) {
  // Upper case first, so that "6:30 pm" matches the suffix test below.
  std::string t = upper(trimmed(text));
  if (t.empty()) return std::nullopt;
  bool pm = false;
  bool am = false;
  if (t.size() >= 2 && (t.ends_with("PM") || t.ends_with("AM"))) {
    pm = t.ends_with("PM");
    am = !pm;
    // Trimmed again because a space may stand between the digits and the suffix.
    t = trimmed(std::string_view(t).substr(0, t.size() - 2));
  }
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = t.find(':', from);
    parts.push_back(t.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  // Hour and minute are both required; further pieces such as seconds are ignored.
  if (parts.size() < 2) return std::nullopt;
  const auto integer = [](const std::string& s) -> std::optional<int> {
    const std::string v = trimmed(s);
    // At most nine characters, so std::stoi cannot throw for a number beyond int. A lone sign or
    // any other character makes the piece unreadable.
    if (v.empty() || v.size() > 9) return std::nullopt;
    std::size_t i = (v[0] == '-' || v[0] == '+') ? 1 : 0;
    if (i == v.size()) return std::nullopt;
    for (std::size_t j = i; j < v.size(); ++j) {
      if (!std::isdigit(static_cast<unsigned char>(v[j]))) return std::nullopt;
    }
    return std::stoi(v);
  };
  std::optional<int> hour = integer(parts[0]);
  const std::optional<int> minute = integer(parts[1]);
  if (!hour || !minute) return std::nullopt;
  // 12 is the exception on both halves of the day: 12:05 PM stays 725 while 1:05 PM becomes 785,
  // and 12:05 AM becomes 5. An hour already past 12 is left as it is.
  if (pm && *hour < 12) *hour += 12;
  if (am && *hour == 12) *hour = 0;
  return *hour * 60 + *minute;
}

// Any minute count is wrapped into one day first, twice because % keeps a negative sign: -30
// becomes 1410 and reads "11:30 PM".
std::string formatMinutesAsTime(int minutes) {
  const int m = ((minutes % 1440) + 1440) % 1440;
  const int h = m / 60;
  // Hours 0 and 12 both show as 12 on a twelve-hour clock.
  const int h12 = h % 12 == 0 ? 12 : h % 12;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d:%02d %s", h12, m % 60, h < 12 ? "AM" : "PM");
  return buffer;
}

std::string formatTimeWindow(int start, int end) {
  return formatMinutesAsTime(start) + " \u2013 " + formatMinutesAsTime(end);
}

// Daylight is cut into eight equal parts and the weekday's table entry tells how many to skip.
// With sunrise 360 and sunset 1080 a part is 90 minutes, so Monday, entry 1, gives 450 .. 540. A
// weekday outside 1 .. 7 also skips one part.
std::optional<TimeWindow> computeRahuKaal(Minutes sunrise, Minutes sunset, int weekday) {
  if (!usable(sunrise, sunset)) return std::nullopt;
  const double part = (*sunset - *sunrise) / 8.0;
  const int k = weekday >= 1 && weekday <= 7 ? kRahuPart[static_cast<std::size_t>(weekday)] : 1;
  return TimeWindow{*sunrise + roundHalfAway(k * part), *sunrise + roundHalfAway((k + 1) * part)};
}

// The middle fifteenth of daylight, a thirtieth on each side of the midpoint: 360 .. 1080 gives
// 720 - 24 to 720 + 24, that is 696 .. 744.
std::optional<TimeWindow> computeAbhijitMuhurat(Minutes sunrise, Minutes sunset) {
  if (!usable(sunrise, sunset)) return std::nullopt;
  const double d = *sunset - *sunrise;
  const double mid = *sunrise + d / 2;
  const double half = d / 30;
  return TimeWindow{roundHalfAway(mid - half), roundHalfAway(mid + half)};
}

// The eleventh of fifteen equal parts of daylight: 360 .. 1080 has parts of 48 minutes, giving 840
// .. 888.
std::optional<TimeWindow> computeVijayaMuhurat(Minutes sunrise, Minutes sunset) {
  if (!usable(sunrise, sunset)) return std::nullopt;
  const double part = (*sunset - *sunrise) / 15.0;
  return TimeWindow{roundHalfAway(*sunrise + 10 * part), roundHalfAway(*sunrise + 11 * part)};
}

// Centred at 72% of daylight with a twenty-fourth of it on each side. For 360 .. 1080 the centre
// offset 518.4 rounds to 518 and the half width is 30, giving 848 .. 908. Rounding both before
// adding keeps the window symmetric.
std::optional<TimeWindow> computeAfternoonWindow(Minutes sunrise, Minutes sunset) {
  if (!usable(sunrise, sunset)) return std::nullopt;
  const int d = *sunset - *sunrise;
  const int c = roundHalfAway(0.72 * d);
  const int w = roundHalfAway(d / 24.0);
  return TimeWindow{*sunrise + c - w, *sunrise + c + w};
}

// Both arguments have the same type, so swapping them compiles but cuts the wrong window.
// Wednesday's rahu kaal 720 .. 810 against 696 .. 744 leaves 24 minutes before and 0 after, so 696
// .. 720 is returned.
std::optional<TimeWindow> subtractTimeWindow(const std::optional<TimeWindow>& rahu,
                                             const std::optional<TimeWindow>& window) {
  if (!window) return std::nullopt;
  if (!rahu) return window;
  // Windows that merely touch do not overlap. An untouched window is returned whatever its length;
  // the minimum below applies to cut ones.
  if (window->start >= rahu->end || rahu->start >= window->end) return window;
  if (rahu->start <= window->start && rahu->end >= window->end) return std::nullopt;
  // Clamping to the window makes a side that rahu kaal covers come out as length 0 instead of
  // negative.
  const int rahuStart = std::clamp(rahu->start, window->start, window->end);
  const int rahuEnd = std::clamp(rahu->end, window->start, window->end);
  const int before = rahuStart - window->start;
  const int after = window->end - rahuEnd;
  // The comparison is strict, so two equal pieces resolve to the earlier one.
  const TimeWindow piece = after > before ? TimeWindow{rahuEnd, window->end} : TimeWindow{window->start, rahuStart};
  if (piece.end - piece.start > 9) return piece;
  return std::nullopt;
}

// Rahu kaal must come first since every other window is cut by it. Without usable sun times it is
// empty and cuts nothing, so the windows that need just a sunrise or just a sunset can still
// appear.
DayWindows dayWindows(Minutes sunrise, Minutes sunset, int weekday) {
  DayWindows w;
  w.rahuKaal = computeRahuKaal(sunrise, sunset, weekday);
  std::optional<TimeWindow> brahma;
  // The limit of 96 keeps the start from falling before midnight. Sunrise 360 gives 264 .. 312.
  if (sunrise && *sunrise >= 96) brahma = TimeWindow{*sunrise - 96, *sunrise - 48};
  std::optional<TimeWindow> godhuli;
  // On a Sunday with sun times 360 and 1080, rahu kaal ends at sunset, so 1068 .. 1092 is cut to
  // 1080 .. 1092, which is long enough to stay.
  if (sunset) godhuli = TimeWindow{*sunset - 12, *sunset + 12};
  w.brahmaMuhurat = subtractTimeWindow(w.rahuKaal, brahma);
  w.abhijitMuhurat = subtractTimeWindow(w.rahuKaal, computeAbhijitMuhurat(sunrise, sunset));
  w.vijayaMuhurat = subtractTimeWindow(w.rahuKaal, computeVijayaMuhurat(sunrise, sunset));
  w.afternoonWindow = subtractTimeWindow(w.rahuKaal, computeAfternoonWindow(sunrise, sunset));
  w.godhuliWindow = subtractTimeWindow(w.rahuKaal, godhuli);
  return w;
}

// --- the day's texts

const DailyRemedy& remedyForWeekday(int weekday) {
  static const std::array<DailyRemedy, 7> table{{
      {"moon", "remedy_action_moon", "Om Som Somaya Namah", "color_white"},
      {"mars", "remedy_action_mars", "Om Mangalaya Namah", "color_red"},
      {"mercury", "remedy_action_mercury", "Om Budhaya Namah", "color_green"},
      {"jupiter", "remedy_action_jupiter", "Om Brihaspataye Namah", "color_yellow"},
      {"venus", "remedy_action_venus", "Om Shukraya Namah", "color_white"},
      {"saturn", "remedy_action_saturn", "Om Sham Shanaishcharaya Namah", "color_black"},
      {"sun", "remedy_action_sun", "Om Surya Namah", "color_orange"},
  }};
  // Rows run from Monday, so weekday 1 is row 0. Sunday is left to the last line, which also takes
  // out-of-range values.
  if (weekday >= 1 && weekday <= 6) return table[static_cast<std::size_t>(weekday - 1)];
  return table[6];
}

std::uint32_t luckyColorSwatch(std::string_view colorKey) {
  static const std::map<std::string_view, std::uint32_t> table{{"color_red", 0xC62828},
                                                               {"color_green", 0x2E7D32},
                                                               {"color_yellow", 0xF9A825},
                                                               {"color_orange", 0xEF6C00},
                                                               {"color_black", 0x1E1B18}};
  // "color_white", which two remedies use, has no row and gets its swatch through the default.
  const auto it = table.find(colorKey);
  return it == table.end() ? 0xFEFEFE : it->second;
}

namespace {

// The names must match kNudgeAreas and the list in practicalNudgeFor exactly. An empty stem marks
// an unknown area, which both callers test before building a key.
std::string_view nudgeStemFor(std::string_view area) {
  if (area == "Career") return "nudge_career_";
  if (area == "Relationships") return "nudge_relationships_";
  if (area == "Health") return "nudge_health_";
  if (area == "Finance") return "nudge_finance_";
  return {};
}

// The key numbered `number` (from 1) of a stem: "nudge_health_07".
std::string nudgeKey(std::string_view stem, int number) {
  char digits[8];
  // The width of 2 is a minimum: 7 becomes "07", and 100 keeps its three digits.
  std::snprintf(digits, sizeof digits, "%02d", number);
  std::string key(stem);
  key += digits;
  return key;
}

}  // namespace

std::vector<std::string> nudgeKeysFor(std::string_view area) {
  const std::string_view stem = nudgeStemFor(area);
  if (stem.empty()) return {};
  std::vector<std::string> keys;
  keys.reserve(kNudgeKeysPerArea);
  for (int i = 1; i <= kNudgeKeysPerArea; ++i) keys.push_back(nudgeKey(stem, i));
  return keys;
}

// Gives each area its own number for rotationIndex. Career has no branch and shares 3 with unknown
// names.
int nudgeSaltFor(std::string_view area) {
  if (area == "Relationships") return 4;
  if (area == "Health") return 5;
  if (area == "Finance") return 6;
  return 3;
}

PracticalNudge practicalNudgeFor(const DateTime& date, const LifeScores& scores) {
  std::vector<std::pair<std::string_view, int>> ranked{
      {"Career", scores.career}, {"Relationships", scores.love}, {"Health", scores.health}, {"Finance", scores.finance}};
  // Sorted from weakest to strongest; the stable sort keeps equal scores in the order listed
  // above, so the same scores and date lead to the same area.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // Counts the areas level with the weakest. The sorted order lets the count stop at the first gap
  // over 6: scores 58, 64, 66, 70 give n = 2. The pick below relies on rotationIndex staying
  // within 0 .. n - 1.
  int n = 1;
  while (n < 4 && std::abs(ranked[static_cast<std::size_t>(n)].second - ranked[0].second) <= 6) ++n;
  const std::string_view area =
      ranked[static_cast<std::size_t>(daily_rotation::rotationIndex(date, daily_rotation::kWeakestAreaSalt, n))].first;
  const std::string_view stem = nudgeStemFor(area);
  if (stem.empty()) return {std::string(area), "nudge_generic"};
  // Only the day's key is spelled out, not the area's whole list.
  const int index = daily_rotation::rotationIndex(date, nudgeSaltFor(area), kNudgeKeysPerArea);
  // Rotation counts from 0 and the keys from 1, so index 0 is key "01".
  return {std::string(area), nudgeKey(stem, index + 1)};
}

// A sign made up of white space counts as none, and the trimmed text is what fills the
// placeholder.
localization::LocalizedText personalizationFor(std::optional<std::string_view> moonSign) {
  const std::string sign = trimmed(moonSign);
  if (sign.empty()) return localization::LocalizedText("home_personalization_no_sign");
  return localization::LocalizedText("home_personalization_moon_in", {{"sign", sign}});
}

localization::LocalizedText natalPersonalizationFor(std::optional<std::string_view> planet,
                                                    std::optional<std::string_view> sign) {
  const std::string p = trimmed(planet);
  const std::string s = trimmed(sign);
  if (p.empty() && s.empty()) return localization::LocalizedText("home_natal_line_no_data");
  if (!p.empty() && !s.empty()) {
    return localization::LocalizedText("home_natal_line_moon_and_dasha", {{"sign", s}, {"planet", p}});
  }
  if (!s.empty()) return localization::LocalizedText("home_natal_line_moon", {{"sign", s}});
  // Reached only with a planet and no sign; the checks above have taken the other three cases, so
  // their order matters.
  return localization::LocalizedText("home_natal_line_dasha", {{"planet", p}});
}

// The energy peaks at the 8th tithi of either fortnight and falls off evenly on both sides, then
// is adjusted for paksha and moon phase. Tithi 15 in shukla at full moon gives 6 + 50 + 6 + 4 =
// 66.
int energyScorePercent(std::optional<std::string_view> moonPhase, std::optional<std::string_view> paksha,
                       std::optional<int> tithi) {
  if (!tithi) return 65;
  // Folds a count over the whole lunar month into one fortnight of 1 .. 15: tithi 23 becomes 8.
  const int t = (((*tithi - 1) % 15) + 15) % 15 + 1;
  const int distance = std::abs(t - 8);
  int value = roundHalfAway((1 - distance / 8.0) * 45) + 50;
  // Searches within the text, so "Shukla Paksha" matches too. An absent paksha is treated like the
  // other fortnight and costs 2. The phase below has to match in full, apart from case.
  value += lower(std::string(paksha.value_or(""))).find("shukla") != std::string::npos ? 6 : -2;
  const std::string phase = lower(std::string(moonPhase.value_or("")));
  if (phase == "full moon") value += 4;
  if (phase == "new moon") value -= 3;
  return std::clamp(value, 35, 96);
}

// Rows run Monday to Sunday, columns career, love, health, finance. On a Tuesday 90 percent
// becomes 96, 84, 94 and 88, the first clamped from 100. A weekday outside 1 .. 7 leaves the
// offsets at 0, so the four scores are equal.
LifeScores lifeScoresFor(int percent, int weekday) {
  static const std::array<std::array<int, 4>, 7> offsets{{{-4, 12, 6, -2},
                                                          {10, -6, 4, -2},
                                                          {6, -2, 0, 10},
                                                          {8, 2, 4, 12},
                                                          {-2, 12, 4, 8},
                                                          {10, -8, -4, 0},
                                                          {8, -2, 12, 4}}};
  std::array<int, 4> o{};
  if (weekday >= 1 && weekday <= 7) o = offsets[static_cast<std::size_t>(weekday - 1)];
  const auto clamp = [](int v) { return std::clamp(v, 30, 96); };
  return {clamp(percent + o[0]), clamp(percent + o[1]), clamp(percent + o[2]), clamp(percent + o[3])};
}

std::string_view englishWeekdayName(int weekday) {
  static constexpr std::array<std::string_view, 7> names{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                         "Friday", "Saturday", "Sunday"};
  // The names are literals, so the view stays valid after the call; other weekdays give an empty
  // view.
  return weekday >= 1 && weekday <= 7 ? names[static_cast<std::size_t>(weekday - 1)] : std::string_view();
}

}  // namespace tarvano::home
