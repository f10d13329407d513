/*
 * Constant tables and small value operations behind the astrocartography types: names, icons and
 * colours of bodies and angles, comparison of chart inputs, and lookups in a finished chart. Enum
 * values index the tables directly, and the name found there doubles as translation key and as
 * part of a line's id. Equality, order and hash of a chart input cover one shared set of fields,
 * so the three must change together. Nothing here holds mutable state.
 */
#include "features/astrocartography/acg_types.h"

#include <algorithm>
#include <cmath>


#include "ephemeris/ephemeris.h"

namespace tarvano::astrocartography {

namespace eph = ephemeris;

namespace {

// Rahu and Ketu are both the mean lunar node; Ketu is the point opposite.
constexpr std::array<AcgBodyInfo, 12> kBodies = {{
    {"sun", eph::body::sun, "assets/svgs/sun.svg", 0xFFE8A33D, 0xFFF5B95C},
    {"moon", eph::body::moon, "assets/svgs/moon.svg", 0xFF8FA9C4, 0xFFAFC8E2},
    {"mercury", eph::body::mercury, "assets/svgs/mercury.svg", 0xFF57B65E, 0xFF74D47C},
    {"venus", eph::body::venus, "assets/svgs/venus.svg", 0xFFD86FA8, 0xFFF28FC2},
    {"mars", eph::body::mars, "assets/svgs/mars.svg", 0xFFD1382F, 0xFFF25F53},
    {"jupiter", eph::body::jupiter, "assets/svgs/jupiter.svg", 0xFFE0B93B, 0xFFF3D058},
    {"saturn", eph::body::saturn, "assets/svgs/saturn.svg", 0xFF6E6A86, 0xFFA39EC4},
    {"uranus", eph::body::uranus, "assets/svgs/uranus.svg", 0xFF3FA9B5, 0xFF5AC8D4},
    {"neptune", eph::body::neptune, "assets/svgs/neptune.svg", 0xFF4C6FD1, 0xFF819DEE},
    {"pluto", eph::body::pluto, "assets/svgs/pluto.svg", 0xFF8B5A3C, 0xFFBE855C},
    {"rahu", eph::body::meanNode, "assets/svgs/rahu.svg", 0xFF6C4FA3, 0xFFA283D8},
    {"ketu", eph::body::meanNode, "assets/svgs/ketu.svg", 0xFF9C7B5B, 0xFFC8A78A},
}};

// Entries follow the order of AcgAngle, whose values index both arrays; reordering one side alone
// would mislabel lines.
constexpr std::array<std::string_view, 4> kAngleNames = {"mc", "ic", "asc", "dsc"};
constexpr std::array<std::string_view, 4> kAngleLabels = {"MC", "IC", "AC", "DC"};
constexpr std::array<std::string_view, 12> kSigns = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                     "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                     "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// An empty function yields the key itself, so callers get a usable text without translations.
std::string translate(const utils::TranslateFn& tr, const std::string& key) { return tr ? tr(key) : key; }


// A total order of doubles that agrees with < on numbers (NaN last), so a
// keyed map never sees an inconsistent order.
int compareDouble(double a, double b) {
  if (a < b) return -1;
  if (b < a) return 1;
  // Past both tests the values are equal, as +0.0 and -0.0 are, or at least one is NaN. Two NaNs
  // rank as equivalent here, although operator== on the inputs calls them different.
  const bool an = std::isnan(a), bn = std::isnan(b);
  return an == bn ? 0 : (an ? 1 : -1);
}

}  // namespace

// The rows of kBodies must stay in AcgBody order, since the enum value is the index. The reference
// points into the constant table, so it never dangles.
const AcgBodyInfo& bodyInfo(AcgBody body) { return kBodies[static_cast<std::size_t>(body)]; }
std::string_view bodyName(AcgBody body) { return bodyInfo(body).name; }
std::string bodyDisplayName(AcgBody body, const utils::TranslateFn& tr) {
  return translate(tr, std::string(bodyName(body)));
}
std::uint32_t bodyColor(AcgBody body, bool dark) { return dark ? bodyInfo(body).darkColor : bodyInfo(body).lightColor; }

bool isDarkColor(std::uint32_t argb) {
  const auto channel = [](std::uint32_t v) {
    // The mask drops the alpha and the higher channels that the callers' shifts leave in place;
    // the next step turns the sRGB value into linear light.
    const double c = double(v & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double l = 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
  // Dark means a luminance up to about 0.337, as the square root of 0.15 is about 0.387. The sun's
  // light colour E8A33D has about 0.44, so it is not dark and gets the dark text.
  return (l + 0.05) * (l + 0.05) <= 0.15;
}

std::uint32_t bodyOnColor(AcgBody body, bool dark) {
  return isDarkColor(bodyColor(body, dark)) ? 0xFFFFFFFF : 0xFF1E1B18;
}

std::string_view angleName(AcgAngle angle) { return kAngleNames[static_cast<std::size_t>(angle)]; }
std::string_view angleShortLabel(AcgAngle angle) { return kAngleLabels[static_cast<std::size_t>(angle)]; }
std::string angleDisplayKey(AcgAngle angle) { return "acg_angle_" + std::string(angleName(angle)); }
std::string angleDisplayName(AcgAngle angle, const utils::TranslateFn& tr) {
  return translate(tr, angleDisplayKey(angle));
}

bool containsBody(const AcgBodySet& set, AcgBody body) {
  return std::find(set.begin(), set.end(), body) != set.end();
}

bool AcgChartInput::operator==(const AcgChartInput& o) const {
  return name == o.name && year == o.year && month == o.month && day == o.day && hour == o.hour &&
         latitude == o.latitude && longitude == o.longitude && siderealMode == o.siderealMode;
}

bool AcgChartInput::operator<(const AcgChartInput& o) const {
  if (name != o.name) return name < o.name;
  if (year != o.year) return year < o.year;
  if (month != o.month) return month < o.month;
  if (day != o.day) return day < o.day;
  // The doubles go through compareDouble because a plain < with NaN would make NaN equivalent to
  // every number and break the strict order that keyed containers need.
  for (auto [a, b] : {std::pair{hour, o.hour}, std::pair{latitude, o.latitude}, std::pair{longitude, o.longitude}}) {
    if (const int c = compareDouble(a, b); c != 0) return c < 0;
  }
  return siderealMode < o.siderealMode;
}

std::size_t AcgChartInput::hashCode() const {
  // Unsigned overflow wraps, so the mixing is well defined. Mix in only fields that operator==
  // compares, or equal inputs could hash apart.
  std::size_t h = 17;
  const auto mix = [&h](std::size_t v) { h = h * 31 + v; };
  mix(std::hash<std::string>{}(name));
  mix(std::hash<int>{}(year));
  mix(std::hash<int>{}(month));
  mix(std::hash<int>{}(day));
  // +0.0 and -0.0 compare equal, so they must hash alike.
  for (double v : {hour, latitude, longitude}) mix(std::hash<double>{}(v == 0 ? 0.0 : v));
  mix(std::hash<int>{}(siderealMode));
  return h;
}

std::string AcgLine::id() const { return std::string(bodyName(body)) + "_" + std::string(angleName(angle)); }

std::string AcgLine::shortTitle(const utils::TranslateFn& tr) const {
  return bodyDisplayName(body, tr) + " " + std::string(angleShortLabel(angle));
}

int AcgBodyPosition::degreeInSign() const {
  // Converting NaN or infinity to int would be undefined, hence the early zero. Otherwise 95.7
  // leaves 5.7 within its sign and gives 5.
  if (!std::isfinite(longitude)) return 0;
  return static_cast<int>(std::floor(std::fmod(longitude, 30.0)));
}

// Returns a pointer into this chart's own vector, valid only while the chart lives and its
// positions stay unchanged; null when the body is absent.
const AcgBodyPosition* AcgChart::position(AcgBody body) const {
  for (const auto& [b, p] : positions)
    if (b == body) return &p;
  return nullptr;
}

std::vector<AcgLine> AcgChart::forBodies(const AcgBodySet& bodies) const {
  std::vector<AcgLine> out;
  // Walking the chart rather than the set keeps chart order and copies a line once even if the set
  // repeats its body.
  for (const AcgLine& line : lines)
    if (containsBody(bodies, line.body)) out.push_back(line);
  return out;
}

std::string signOfLongitude(double longitude) {
  for (std::size_t k = 0; k < kSigns.size(); ++k) {
    // Bands include their lower edge and exclude the upper: 29.99 is Aries, 30 is Taurus. Negative
    // values, 360 and above, and NaN match no band.
    if (30.0 * double(k) <= longitude && longitude < 30.0 * double(k + 1)) return std::string(kSigns[k]);
  }
  return "---";
}

}  // namespace tarvano::astrocartography
