#pragma once

#include <cmath>
#include <string>
#include <string_view>

// The sign, house and angle arithmetic every chart of the engine shares.
namespace tarvano::chart {

// x mod m as the non-negative remainder (m > 0). A tiny negative x whose
// remainder plus m rounds up to m gives 0, so the result stays below m.
// NaN stays NaN. Inline, as every chart asks it some thousand times: fmod
// is exact, so an x already within m is its own remainder without the call.
inline double positiveMod(double x, double m) {
  double r = std::fabs(x) < m ? x : std::fmod(x, m);
  if (r < 0) r += m;
  if (r >= m) r = 0;
  return r;
}
inline double mod360(double x) { return positiveMod(x, 360.0); }
// The non-negative remainder of integers (m > 0).
inline int positiveMod(int x, int m) {
  const int r = x % m;
  return r < 0 ? r + m : r;
}

// k when 30(k-1) <= longitude < 30k for k = 1..12; 0 for anything else
// (negative, 360 or more, not a number).
int signNumberOf(double longitude);

// "Aries" .. "Pisces" for 1..12, "---" for any other number.
std::string_view signNameOf(int signNumber);

// The house of a body in sign `sign` counted from the reference sign, which
// is house 1: ((sign - reference) mod 12) + 1.
int wholeSignHouse(int sign, int reference);

// Any integer folded into 1..12 (13 is 1, 0 is 12).
int wrapSign(int sign);

// The longitude within its sign as "d:m:s" (see Helpers::decimalDegreeToDMS):
// 12.5 gives "12:30:0", 30.0 gives "0:0:0". Throws std::domain_error for a
// value that is not a finite number.
std::string positionText(double longitude);

}  // namespace tarvano::chart
