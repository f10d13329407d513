#pragma once

#include <string>

#include "ephemeris/ephemeris.h"

namespace tarvano::ephemeris {

// The Swiss Ephemeris library. Its state (data path, sidereal mode, open
// files) belongs to the process, so every instance shares it and one
// process-wide mutex serialises every call of every instance.
//
// The installed library keeps that state per thread. This wrapper keeps the
// process-wide view instead: the data path and the sidereal mode last set,
// from whichever thread, are applied to the calling thread before each
// call, so a worker thread computes with the same files and ayanamsa as the
// thread that set them. A thread that used the library releases its files
// when it ends.
class SwissEphemeris final : public Ephemeris {
 public:
  // Sets the folder of the data files, once per process. Calling it again
  // with the same folder does nothing; with another folder it throws
  // EphemerisError and the first folder stays. Until it is called the
  // library reads its built-in default folder. The library lets the
  // environment variable SE_EPHE_PATH take precedence over this folder.
  static void setDataPath(const std::string& dir);
  // The folder set by setDataPath, empty before.
  static std::string dataPath();

  [[nodiscard]] Session session() override;

  // Throws EphemerisError for a mode the library does not know (it would
  // silently compute with Fagan/Bradley instead).
  void setSiderealMode(int mode, double t0, double ayanT0) override;
  // The mode last set (Fagan/Bradley, the library's default, before any).
  static int siderealMode();

  Position calcUt(double tjdUt, BodyId body, std::int32_t flags) override;
  HouseCusps housesEx(double tjdUt, std::int32_t flags, double latitude, double longitude,
                      char houseSystem) override;
  NodesApsides nodApsUt(double tjdUt, BodyId body, std::int32_t flags, std::int32_t method) override;
  std::optional<double> riseTrans(double tjdUt, BodyId body, std::int32_t ephemerisFlags, std::int32_t eventFlags,
                                  const GeoPosition& where, double pressure, double temperature) override;
  double ayanamsaUt(double tjdUt, std::int32_t flags) override;
  double siderealTime(double tjdUt) override;
};

}  // namespace tarvano::ephemeris
