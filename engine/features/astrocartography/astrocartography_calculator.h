#pragma once

#include <vector>

#include "features/astrocartography/acg_types.h"

namespace tarvano::ephemeris {
class Ephemeris;
}

namespace tarvano::astrocartography {

// Where on the earth each body stood on one of the four angles at the birth
// moment: its MC and IC meridians and its rising (ASC) and setting (DSC)
// curves, plus the bodies' sidereal positions. Stateless: every call stands
// alone and leaves the ephemeris in the input's sidereal mode.
class AstrocartographyCalculator {
 public:
  explicit AstrocartographyCalculator(ephemeris::Ephemeris& ephemeris) : ephemeris_(&ephemeris) {}

  // Throws the ephemeris's error; nothing partial is returned.
  AcgChart compute(const AcgChartInput& input) const;

  // The parts of the computation, for their tests.
  static double _normalize360(double x);
  // (-180, 180]: exactly 180 stays 180.
  static double _normalize180(double x);
  // Two points at latitudes -85 and 85.
  static AcgSegment _meridian(double longitude);
  // The curve where the body of right ascension ra and declination dec
  // rises (or sets) for a Greenwich sidereal time gmst (degrees), one point
  // per whole degree of latitude from -85 to 85, split where the body never
  // rises there or the curve crosses the 180th meridian. Segments run south
  // to north and hold two points or more.
  static std::vector<AcgSegment> _horizonCurve(bool rising, double dec, double gmst, double ra);
  static std::vector<AcgLine> _linesFor(AcgBody body, double ra, double dec, double gmst);

 private:
  static AcgBodyPosition _positionFor(ephemeris::Ephemeris& ephemeris, AcgBody body, double jd);
  ephemeris::Ephemeris* ephemeris_;
};

}  // namespace tarvano::astrocartography
