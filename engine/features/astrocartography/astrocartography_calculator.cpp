/*
 * Turns birth data into map lines and sidereal positions, body by body, within one ephemeris
 * session. Equatorial coordinates and Greenwich sidereal time give the two meridians and two
 * horizon curves, while a second, sidereal query gives the zodiac position. The sidereal mode must
 * be set before those position queries, as they depend on it. Angles are in degrees except inside
 * the trigonometric calls.
 */
#include "features/astrocartography/astrocartography_calculator.h"

#include <cmath>

#include "ephemeris/ephemeris.h"
#include "utils/ac_helpers.h"

namespace tarvano::astrocartography {

namespace eph = ephemeris;

namespace {

constexpr double kPi = 3.141592653589793;
double radians(double degrees) { return degrees * kPi / 180.0; }
double degrees(double radians) { return radians * 180.0 / kPi; }

}  // namespace

double AstrocartographyCalculator::_normalize360(double x) {
  // fmod keeps the sign of its argument, so -30 stays -30 here and becomes 330 below.
  double r = std::fmod(x, 360.0);
  if (r < 0) r += 360.0;
  // A tiny negative remainder plus 360 rounds to 360 itself.
  if (r >= 360.0) r -= 360.0;
  return r;
}

double AstrocartographyCalculator::_normalize180(double x) {
  const double n = _normalize360(x);
  return n > 180.0 ? n - 360.0 : n;
}

AcgSegment AstrocartographyCalculator::_meridian(double longitude) { return {{-85.0, longitude}, {85.0, longitude}}; }

// Solves cos h = -tan(latitude) * tan(dec) for the hour angle h at each latitude, then converts h
// to a longitude. With dec 20, latitude 75 gives x of about -1.36, so the body never crosses the
// horizon there and the curve has a gap.
std::vector<AcgSegment> AstrocartographyCalculator::_horizonCurve(bool rising, double dec, double gmst, double ra) {
  const double t = std::tan(radians(dec));
  std::vector<AcgSegment> segments;
  AcgSegment current;
  const auto close = [&] {
    // A lone point cannot be drawn as a line and is dropped. The clear is needed after the move
    // too, as a moved-from vector has unspecified contents.
    if (current.size() >= 2) segments.push_back(std::move(current));
    current.clear();
  };
  for (double phi = -85.0; phi <= 85.0; phi += 1.0) {
    const double x = -std::tan(radians(phi)) * t;
    if (x < -1.0 || x > 1.0) {  // circumpolar or never rising at this latitude
      close();
      continue;
    }
    double h = degrees(std::acos(x));
    // acos yields 0 to 180, the setting side west of the meridian; rising is its mirror image to
    // the east.
    if (rising) h = -h;
    double lambda = _normalize360(h + ra - gmst);
    if (lambda > 180.0) lambda -= 360.0;
    if (!current.empty()) {
      // Going from 179 to -179 gives d = -358, so the segment ends before the new point is added
      // and no line is drawn across the whole map.
      const double d = lambda - current.back().longitude;
      if (d != 0 && std::fabs(d) > 180.0) close();  // crossing the 180th meridian
    }
    current.push_back({phi, lambda});
  }
  close();
  return segments;
}

std::vector<AcgLine> AstrocartographyCalculator::_linesFor(AcgBody body, double ra, double dec, double gmst) {
  // The body culminates where local sidereal time equals its right ascension. With ra 10 and gmst
  // 200 the MC lies at 170 and the IC, half a turn on, at -10.
  const double m = _normalize180(ra - gmst);
  std::vector<AcgLine> lines;
  lines.push_back({body, AcgAngle::mc, {_meridian(m)}});
  lines.push_back({body, AcgAngle::ic, {_meridian(_normalize180(m + 180.0))}});
  lines.push_back({body, AcgAngle::asc, _horizonCurve(true, dec, gmst, ra)});
  lines.push_back({body, AcgAngle::dsc, _horizonCurve(false, dec, gmst, ra)});
  return lines;
}

AcgBodyPosition AstrocartographyCalculator::_positionFor(eph::Ephemeris& ephemeris, AcgBody body, double jd) {
  const eph::Position p = ephemeris.calcUt(jd, bodyInfo(body).ephemerisBody, eph::flag::sidereal | eph::flag::speed);
  AcgBodyPosition position;
  position.longitude = _normalize360(p.longitude + (body == AcgBody::ketu ? 180.0 : 0.0));
  position.sign = signOfLongitude(position.longitude);
  // For a non-finite longitude the nakshatra and pada stay empty and the sign is "---".
  if (std::isfinite(position.longitude)) {
    const utils::NakAndPad nak = utils::ACHelpers::getNakAndPad(position.longitude);
    position.nakshatra = nak.nakshatra;
    position.pada = nak.pada;
  }
  // The nodes count as retrograde whatever their speed; for the other bodies the sign of the speed
  // decides, which is why the speed flag is requested.
  position.isRetrograde = body == AcgBody::rahu || body == AcgBody::ketu || p.longitudeSpeed < 0;
  return position;
}

AcgChart AstrocartographyCalculator::compute(const AcgChartInput& input) const {
  // One session: the sidereal mode set here is the one every position of
  // this chart is computed under.
  auto session = ephemeris_->session();
  const double jd = eph::julianDay(input.year, input.month, input.day, input.hour, eph::Calendar::gregorian);
  const double reference = session->ayanamsaUt(jd, eph::flag::sidereal);
  session->setSiderealMode(input.siderealMode | eph::ayanamsa::userUtBit, 0.0, reference);
  // Sidereal time comes in hours, and one hour is 15 degrees: 6 hours become 90.
  const double gmst = _normalize360(session->siderealTime(jd) * 15.0);

  AcgChart chart;
  chart.lines.reserve(48);
  chart.positions.reserve(kAcgBodies.size());
  for (AcgBody body : kAcgBodies) {
    const eph::Position eq = session->calcUt(jd, bodyInfo(body).ephemerisBody, eph::flag::equatorial);
    double ra = eq.longitude;
    double dec = eq.latitude;
    // The opposite point of the sky lies half a turn away in right ascension with the declination
    // mirrored. _positionFor makes the matching half turn in zodiac longitude.
    if (body == AcgBody::ketu) {
      ra += 180.0;
      dec = -dec;
    }
    ra = _normalize360(ra);
    for (AcgLine& line : _linesFor(body, ra, dec, gmst)) chart.lines.push_back(std::move(line));
    chart.positions.emplace_back(body, _positionFor(*session, body, jd));
  }
  return chart;
}

}  // namespace tarvano::astrocartography
