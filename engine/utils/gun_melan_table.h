#pragma once

#include <array>
#include <string>

// The ashtakoota (gun milan) points of every bride and groom pair, each given
// by the row index of the Moon's nakshatra and pada
// (ACHelpers::getGunMelanTableIndex: 27 nakshatras, the nine that straddle two
// signs taking one index per sign, three indices per sign, Aries first).
namespace tarvano::utils {

struct GunMelanCell {
  // 0..36 in halves, with one listed cell of 19.6.
  double points = 0.0;
  // The couple's nakshatras share a nadi (with a few listed exceptions).
  bool nadi = false;

  // Whole values without a decimal part ("36"), others as the shortest
  // decimal ("17.5", "19.6").
  std::string pointsText() const;
};

inline constexpr int kGunMelanSize = 36;

using GunMelanRow = std::array<GunMelanCell, kGunMelanSize>;
using GunMelanTable = std::array<GunMelanRow, kGunMelanSize>;

// gunMelanTable()[bride][groom]; both indices must lie in 0..35 (the table
// is not symmetric). Built on the first call, constant afterwards.
const GunMelanTable& gunMelanTable();

}  // namespace tarvano::utils
