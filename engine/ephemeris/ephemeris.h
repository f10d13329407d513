#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The astronomy every engine uses, behind one interface. The numbers below
// are the Swiss Ephemeris values, so callers never need the library's header.
namespace tarvano::ephemeris {

using BodyId = int;

namespace body {
inline constexpr BodyId sun = 0;
inline constexpr BodyId moon = 1;
inline constexpr BodyId mercury = 2;
inline constexpr BodyId venus = 3;
inline constexpr BodyId mars = 4;
inline constexpr BodyId jupiter = 5;
inline constexpr BodyId saturn = 6;
inline constexpr BodyId uranus = 7;
inline constexpr BodyId neptune = 8;
inline constexpr BodyId pluto = 9;
inline constexpr BodyId meanNode = 10;
inline constexpr BodyId trueNode = 11;
inline constexpr BodyId meanApogee = 12;
inline constexpr BodyId osculatingApogee = 13;
}  // namespace body

// Calculation flags (or'ed together).
namespace flag {
inline constexpr std::int32_t swissEph = 2;  // read the data files
inline constexpr std::int32_t moshier = 4;   // analytic fallback, set in the returned flags when used
inline constexpr std::int32_t speed = 256;
inline constexpr std::int32_t equatorial = 2048;  // right ascension and declination
inline constexpr std::int32_t sidereal = 64 * 1024;
}  // namespace flag

// Sidereal modes (ayanamsas) for setSiderealMode. Every predefined mode
// 0 .. predefinedCount-1 is valid; these are the ones the engines name.
namespace ayanamsa {
inline constexpr int faganBradley = 0;
inline constexpr int lahiri = 1;
inline constexpr int deLuce = 2;
inline constexpr int raman = 3;
inline constexpr int ushashashi = 4;
inline constexpr int krishnamurti = 5;
inline constexpr int djwhalKhul = 6;
inline constexpr int yukteshwar = 7;
inline constexpr int jnBhasin = 8;
inline constexpr int trueCitra = 27;
inline constexpr int truePushya = 29;
inline constexpr int user = 255;  // t0 (TT) and ayanamsa at t0 given by the caller
// Or'ed into a mode: t0 of a user mode is in UT (ignored by predefined modes).
inline constexpr int userUtBit = 1024;
inline constexpr int predefinedCount = 47;
}  // namespace ayanamsa

// Event and option bits of riseTrans.
namespace event {
inline constexpr std::int32_t rise = 1;
inline constexpr std::int32_t set = 2;
inline constexpr std::int32_t upperTransit = 4;
inline constexpr std::int32_t lowerTransit = 8;
inline constexpr std::int32_t geocentricNoEclipticLatitude = 128;
inline constexpr std::int32_t discCenter = 256;
inline constexpr std::int32_t noRefraction = 512;
inline constexpr std::int32_t civilTwilight = 1024;
inline constexpr std::int32_t nauticalTwilight = 2048;
inline constexpr std::int32_t astronomicalTwilight = 4096;
inline constexpr std::int32_t discBottom = 8192;
inline constexpr std::int32_t fixedDiscSize = 16384;
inline constexpr std::int32_t hinduRising = discCenter | noRefraction | geocentricNoEclipticLatitude;
}  // namespace event

// Methods of nodApsUt.
namespace nodes {
inline constexpr std::int32_t mean = 1;
inline constexpr std::int32_t osculating = 2;
inline constexpr std::int32_t osculatingBarycentric = 4;
inline constexpr std::int32_t focalPoint = 256;
}  // namespace nodes

// House systems of housesEx (the library's letters).
namespace house {
inline constexpr char placidus = 'P';
inline constexpr char koch = 'K';
inline constexpr char porphyry = 'O';
inline constexpr char regiomontanus = 'R';
inline constexpr char campanus = 'C';
inline constexpr char equal = 'A';
inline constexpr char wholeSign = 'W';
inline constexpr char sripati = 'S';
inline constexpr char gauquelin = 'G';  // 36 sectors
}  // namespace house

// Indexes into HouseCusps::ascmc.
namespace angle {
inline constexpr int ascendant = 0;
inline constexpr int mc = 1;
inline constexpr int armc = 2;
inline constexpr int vertex = 3;
inline constexpr int equatorialAscendant = 4;
inline constexpr int coAscendantKoch = 5;
inline constexpr int coAscendantMunkasey = 6;
inline constexpr int polarAscendant = 7;
}  // namespace angle

// A failure reported by the ephemeris: what() is the library's own text
// (or ours, for input the library would silently misread).
class EphemerisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Degrees, AU and degrees (AU) per day, as the flags asked for.
struct Position {
  double longitude = 0;
  double latitude = 0;
  double distance = 0;
  double longitudeSpeed = 0;
  double latitudeSpeed = 0;
  double distanceSpeed = 0;
  // The flags the library actually computed with; they differ from the
  // requested ones e.g. when it fell back from the data files to Moshier.
  std::int32_t returnedFlags = 0;
  // A non-fatal note of the library (such as that fallback), else empty.
  std::string warning;

  bool fromSwissEphemerisFiles() const { return (returnedFlags & flag::swissEph) != 0; }
};

struct HouseCusps {
  // cusps[1..12] (cusps[1..36] for Gauquelin sectors); cusps[0] is unused.
  std::vector<double> cusps;
  std::array<double, 10> ascmc{};
  // Inside the polar circle Placidus, Koch and Gauquelin are undefined and
  // the library delivers Porphyry cusps instead; `warning` says so.
  bool substituted = false;
  std::string warning;

  double ascendant() const { return ascmc[angle::ascendant]; }
  double mc() const { return ascmc[angle::mc]; }
  double armc() const { return ascmc[angle::armc]; }
  double vertex() const { return ascmc[angle::vertex]; }
};

struct NodesApsides {
  Position ascending;
  Position descending;
  Position perihelion;
  Position aphelion;  // or the second focal point with nodes::focalPoint
};

struct GeoPosition {
  double longitude = 0;  // degrees, east positive
  double latitude = 0;   // degrees, north positive
  double altitude = 0;   // metres
};

enum class Calendar { julian = 0, gregorian = 1 };

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  double hour = 0;  // decimal hours of the day
};

// Julian day <-> calendar date (pure arithmetic, no ephemeris state).
double julianDay(int year, int month, int day, double hour, Calendar calendar = Calendar::gregorian);
CalendarDate calendarDate(double julianDay, Calendar calendar = Calendar::gregorian);

// The operations the engines need. All times are Julian days in UT.
// Implementations serialise their calls; a sequence that must not be
// interleaved with another computation (a sidereal mode and the positions
// computed under it) is made while holding a Session.
class Ephemeris {
 public:
  // Holds the ephemeris for the calling thread until destroyed: other
  // threads' calls wait. Calls may be made through it (session->calcUt) or
  // on the ephemeris directly from the same thread. Sessions nest.
  class Session {
   public:
    Session(Ephemeris& ephemeris, std::recursive_mutex& mutex) : ephemeris_(&ephemeris), lock_(mutex) {}
    Session(Session&&) noexcept = default;
    Session& operator=(Session&&) noexcept = default;

    Ephemeris* operator->() const { return ephemeris_; }
    Ephemeris& operator*() const { return *ephemeris_; }

   private:
    Ephemeris* ephemeris_;
    std::unique_lock<std::recursive_mutex> lock_;
  };

  virtual ~Ephemeris() = default;

  [[nodiscard]] virtual Session session() = 0;

  // Selects the ayanamsa for every later sidereal result, process-wide,
  // until changed. t0 and ayanT0 matter only for ayanamsa::user.
  virtual void setSiderealMode(int mode, double t0, double ayanT0) = 0;

  virtual Position calcUt(double tjdUt, BodyId body, std::int32_t flags) = 0;

  // flags: 0 or flag::sidereal. Latitude and longitude in degrees.
  virtual HouseCusps housesEx(double tjdUt, std::int32_t flags, double latitude, double longitude,
                              char houseSystem) = 0;

  virtual NodesApsides nodApsUt(double tjdUt, BodyId body, std::int32_t flags, std::int32_t method) = 0;

  // The first event (event::rise, event::set, ...) after tjdUt; nullopt
  // when the body does not rise or set there (circumpolar, polar night).
  // pressure in hPa, temperature in degrees Celsius.
  virtual std::optional<double> riseTrans(double tjdUt, BodyId body, std::int32_t ephemerisFlags,
                                          std::int32_t eventFlags, const GeoPosition& where, double pressure,
                                          double temperature) = 0;

  // The ayanamsa of the current sidereal mode, in degrees.
  virtual double ayanamsaUt(double tjdUt, std::int32_t flags) = 0;

  // Greenwich apparent sidereal time in hours.
  virtual double siderealTime(double tjdUt) = 0;
};

// Selects a predefined sidereal mode as the charts are computed: no epoch and
// no ayanamsa value of our own (t0 and ayanT0 zero). The custom mode
// (ayanamsa::user, with or without option bits) is refused with an
// EphemerisError before anything is set: it needs a reference epoch and an
// ayanamsa there that no setting supplies, and with zeros every sign would
// come out wrong.
void setPredefinedSiderealMode(Ephemeris& ephemeris, int mode);
// The refusal alone, for a computation that must fail before it starts.
void refuseCustomSiderealMode(int mode);

}  // namespace tarvano::ephemeris
