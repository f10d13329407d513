#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/translate_fn.h"

// The values astrocartography works with: the twelve bodies and four angles,
// the birth data of one chart, its lines on the map and the bodies' natal
// positions. Everything here is an immutable value; a chart is made by one
// computation and shared read-only by the map, the sheets and the place
// finder.
namespace tarvano::astrocartography {

enum class AcgBody { sun, moon, mercury, venus, mars, jupiter, saturn, uranus, neptune, pluto, rahu, ketu };
enum class AcgAngle { mc, ic, asc, dsc };

inline constexpr std::array<AcgBody, 12> kAcgBodies = {
    AcgBody::sun,    AcgBody::moon,   AcgBody::mercury, AcgBody::venus,   AcgBody::mars, AcgBody::jupiter,
    AcgBody::saturn, AcgBody::uranus, AcgBody::neptune, AcgBody::pluto,   AcgBody::rahu, AcgBody::ketu};
inline constexpr std::array<AcgAngle, 4> kAcgAngles = {AcgAngle::mc, AcgAngle::ic, AcgAngle::asc, AcgAngle::dsc};

struct AcgBodyInfo {
  std::string_view name;      // also the translation key of its display name
  int ephemerisBody;          // Swiss Ephemeris body number
  std::string_view iconAsset;
  std::uint32_t lightColor;   // ARGB
  std::uint32_t darkColor;
};

const AcgBodyInfo& bodyInfo(AcgBody body);
std::string_view bodyName(AcgBody body);
std::string bodyDisplayName(AcgBody body, const utils::TranslateFn& tr);
std::uint32_t bodyColor(AcgBody body, bool dark);
// The colour of text on the body's colour: white on a dark colour, else
// FF1E1B18 (by the colour's relative luminance, as UI toolkits estimate
// brightness).
std::uint32_t bodyOnColor(AcgBody body, bool dark);
bool isDarkColor(std::uint32_t argb);

std::string_view angleName(AcgAngle angle);       // "mc", "ic", "asc", "dsc"
std::string_view angleShortLabel(AcgAngle angle); // "MC", "IC", "AC", "DC"
std::string angleDisplayKey(AcgAngle angle);      // "acg_angle_mc" ...
std::string angleDisplayName(AcgAngle angle, const utils::TranslateFn& tr);
// MC and IC run along meridians (drawn solid); ASC and DSC follow the
// horizon (drawn dashed).
inline bool isMeridian(AcgAngle angle) { return angle == AcgAngle::mc || angle == AcgAngle::ic; }

// Bodies in insertion order without repeats (the selection, an intent's
// bodies).
using AcgBodySet = std::vector<AcgBody>;
bool containsBody(const AcgBodySet& set, AcgBody body);

// Latitude and longitude in decimal degrees, north and east positive.
struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const GeoPoint&) const = default;
};
using AcgSegment = std::vector<GeoPoint>;

// The birth data the calculator needs: the UTC birth moment, the place and
// the ayanamsa. `place` is only the picker's subtitle and takes no part in
// equality, ordering or the hash.
struct AcgChartInput {
  std::string name;
  int year = 0;
  int month = 1;
  int day = 1;
  double hour = 0;
  double latitude = 0;
  double longitude = 0;
  int siderealMode = 1;
  std::optional<std::string> place;

  GeoPoint birthPoint() const { return {latitude, longitude}; }
  // Doubles compared exactly, so a NaN never compares equal.
  bool operator==(const AcgChartInput& other) const;
  // A strict order over the same eight fields, for keyed holders.
  bool operator<(const AcgChartInput& other) const;
  std::size_t hashCode() const;
};

struct AcgLine {
  AcgBody body = AcgBody::sun;
  AcgAngle angle = AcgAngle::mc;
  std::vector<AcgSegment> segments;

  std::string id() const;  // "sun_mc"
  // The body's display name and the angle's short label: "Sun MC".
  std::string shortTitle(const utils::TranslateFn& tr) const;
};

struct AcgBodyPosition {
  double longitude = 0;  // sidereal, [0, 360)
  std::string sign;      // English sign name, "---" for no band
  std::string nakshatra;
  std::string pada;      // "Pada 2"
  bool isRetrograde = false;

  int degreeInSign() const;
};

struct AcgChart {
  std::vector<AcgLine> lines;  // 48: per body MC, IC, ASC, DSC
  std::vector<std::pair<AcgBody, AcgBodyPosition>> positions;  // 12, body order

  const AcgBodyPosition* position(AcgBody body) const;
  // The lines of the given bodies, in chart order.
  std::vector<AcgLine> forBodies(const AcgBodySet& bodies) const;
};

// The English sign of the 30-degree band holding a longitude, "---" when
// none does.
std::string signOfLongitude(double longitude);

}  // namespace tarvano::astrocartography

template <>
struct std::hash<tarvano::astrocartography::AcgChartInput> {
  std::size_t operator()(const tarvano::astrocartography::AcgChartInput& input) const { return input.hashCode(); }
};
