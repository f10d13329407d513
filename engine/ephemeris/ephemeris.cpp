/*
 * Throws on the custom sidereal mode before the ephemeris is touched.
 */
#include "ephemeris/ephemeris.h"

#include <string>

namespace tarvano::ephemeris {

void refuseCustomSiderealMode(int mode) {
  // Without the sign test, -1 would count as custom: its low byte is 255.
  if (mode >= 0 && (mode & 0xFF) == ayanamsa::user) {
    throw EphemerisError("The custom sidereal mode (" + std::to_string(mode) +
                         ") is not supported here: choose one of the predefined ayanamsas");
  }
}

void setPredefinedSiderealMode(Ephemeris& ephemeris, int mode) {
  refuseCustomSiderealMode(mode);
  ephemeris.setSiderealMode(mode, 0, 0);
}

}  // namespace tarvano::ephemeris
