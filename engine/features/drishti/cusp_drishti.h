#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Drishti: the closest Western-style aspect each graha makes to each house
// cusp.
namespace tarvano::aspects {

// In search order: on equal deviation the earlier kind wins.
enum class AspectKind {
  conjunction,
  opposition,
  trine,
  square,
  sextile,
  sesquiquadrate,
  quincunx,
  semiSquare,
  quintile,
  nonile,
};

struct AspectKindInfo {
  std::string_view code;   // "CONJ"
  std::string_view label;  // "Conjunction"
  double angle;            // exact separation, degrees
  double orb;              // largest deviation that still counts, degrees
  int weight;              // of an exact aspect
};

const AspectKindInfo& info(AspectKind kind);
std::string_view valueName(AspectKind kind);
// "AspectKind.semiSquare".
std::string toString(AspectKind kind);

struct CuspAspect {
  std::string planet;
  int cusp = 1;  // 1..12
  AspectKind kind = AspectKind::conjunction;
  double deviation = 0.0;  // |separation - angle|, degrees

  // The kind's weight falling linearly from exact to 0 at the orb's edge.
  double weight() const;
  // "Sun CONJ cusp 1 (0.50)".
  std::string toString() const;
};

class CuspAspectTable {
 public:
  // Cusp longitudes, cusp 1 first, and sidereal longitudes by graha name
  // ("Sun" .. "Ketu"; other names are ignored). Anything but twelve cusps
  // gives the empty table.
  static CuspAspectTable build(const std::vector<double>& cusps, const std::map<std::string, double>& planetLongitudes);

  // DDD-MM-SS of a longitude taken into [0, 360), seconds rounded with the
  // carry into minutes and degrees ("000-00-00" for 359.99999). Throws
  // std::domain_error for a value that is not a finite number.
  static std::string formatDms(double longitude);

  const std::vector<double>& cusps() const { return cusps_; }
  const std::map<std::string, double>& planetLongitudes() const { return planetLongitudes_; }
  // At most one per graha and cusp: grahas Sun .. Ketu, cusps 1..12 within.
  const std::vector<CuspAspect>& aspects() const { return aspects_; }

  // The aspect of the graha on the cusp, or nullptr.
  const CuspAspect* cell(std::string_view planet, int cusp) const;
  bool isEmpty() const { return aspects_.empty(); }

 private:
  std::vector<double> cusps_;
  std::map<std::string, double> planetLongitudes_;
  std::vector<CuspAspect> aspects_;
};

}  // namespace tarvano::aspects
