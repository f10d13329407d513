#include "ephemeris/swiss_ephemeris.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>

namespace tarvano::ephemeris {

static_assert(body::sun == SE_SUN && body::moon == SE_MOON && body::pluto == SE_PLUTO);
static_assert(body::meanNode == SE_MEAN_NODE && body::trueNode == SE_TRUE_NODE);
static_assert(body::meanApogee == SE_MEAN_APOG && body::osculatingApogee == SE_OSCU_APOG);
static_assert(flag::swissEph == SEFLG_SWIEPH && flag::moshier == SEFLG_MOSEPH);
static_assert(flag::speed == SEFLG_SPEED && flag::sidereal == SEFLG_SIDEREAL);
static_assert(flag::equatorial == SEFLG_EQUATORIAL && ayanamsa::userUtBit == SE_SIDBIT_USER_UT);
static_assert(ayanamsa::lahiri == SE_SIDM_LAHIRI && ayanamsa::raman == SE_SIDM_RAMAN);
static_assert(ayanamsa::krishnamurti == SE_SIDM_KRISHNAMURTI && ayanamsa::trueCitra == SE_SIDM_TRUE_CITRA);
static_assert(ayanamsa::truePushya == SE_SIDM_TRUE_PUSHYA && ayanamsa::user == SE_SIDM_USER);
static_assert(ayanamsa::predefinedCount == SE_NSIDM_PREDEF);
static_assert(event::rise == SE_CALC_RISE && event::set == SE_CALC_SET);
static_assert(event::upperTransit == SE_CALC_MTRANSIT && event::lowerTransit == SE_CALC_ITRANSIT);
static_assert(event::discCenter == SE_BIT_DISC_CENTER && event::discBottom == SE_BIT_DISC_BOTTOM);
static_assert(event::noRefraction == SE_BIT_NO_REFRACTION && event::hinduRising == SE_BIT_HINDU_RISING);
static_assert(event::civilTwilight == SE_BIT_CIVIL_TWILIGHT && event::fixedDiscSize == SE_BIT_FIXED_DISC_SIZE);
static_assert(nodes::mean == SE_NODBIT_MEAN && nodes::osculating == SE_NODBIT_OSCU);
static_assert(nodes::osculatingBarycentric == SE_NODBIT_OSCU_BAR && nodes::focalPoint == SE_NODBIT_FOPOINT);
static_assert(static_cast<int>(Calendar::gregorian) == SE_GREG_CAL && static_cast<int>(Calendar::julian) == SE_JUL_CAL);

namespace {

struct SiderealSetting {
  int mode = SE_SIDM_FAGAN_BRADLEY;  // the library's own default
  double t0 = 0;
  double ayanT0 = 0;
  bool operator==(const SiderealSetting&) const = default;
};

// What the process asked for. Never destroyed, so threads ending during
// process exit can still take the mutex.
struct SharedState {
  std::recursive_mutex mutex;
  std::string dataPath;
  SiderealSetting sidereal;
  // Bumped whenever a thread closes the library, which in a build without
  // per-thread state resets the state of all threads.
  std::uint64_t closeEpoch = 0;
};

SharedState& shared() {
  static SharedState* state = new SharedState;
  return *state;
}

// What the calling thread's library state holds.
struct ThreadState {
  bool used = false;
  std::uint64_t closeEpoch = 0;
  bool pathApplied = false;
  bool siderealApplied = false;
  SiderealSetting sidereal;

  ~ThreadState() {
    if (!used) return;
    SharedState& s = shared();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    swe_close();
    ++s.closeEpoch;
  }
};

thread_local ThreadState threadState;

// Brings the calling thread's library state in line with the process's.
// The caller holds the mutex.
void applyProcessState() {
  SharedState& s = shared();
  ThreadState& t = threadState;
  t.used = true;
  if (t.closeEpoch != s.closeEpoch) {
    t.closeEpoch = s.closeEpoch;
    t.pathApplied = false;
    t.siderealApplied = false;
  }
  if (!s.dataPath.empty() && !t.pathApplied) {
    swe_set_ephe_path(s.dataPath.c_str());
    t.pathApplied = true;
  }
  if (!t.siderealApplied || !(t.sidereal == s.sidereal)) {
    swe_set_sid_mode(s.sidereal.mode, s.sidereal.t0, s.sidereal.ayanT0);
    t.sidereal = s.sidereal;
    t.siderealApplied = true;
  }
}

// One library call: the process-wide lock and this thread's state in line.
class Call {
 public:
  Call() : lock_(shared().mutex) { applyProcessState(); }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

std::string libraryText(const char* serr, const char* function) {
  std::string text(serr);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == ';')) text.pop_back();
  if (text.empty()) text = std::string(function) + " failed";
  return text;
}

void requireFinite(double value, const char* what) {
  if (!std::isfinite(value)) throw EphemerisError(std::string("ephemeris: ") + what + " is not a finite number");
}

Position positionFrom(const double x[6], std::int32_t returnedFlags, const char* serr) {
  Position p;
  p.longitude = x[0];
  p.latitude = x[1];
  p.distance = x[2];
  p.longitudeSpeed = x[3];
  p.latitudeSpeed = x[4];
  p.distanceSpeed = x[5];
  p.returnedFlags = returnedFlags;
  if (serr[0] != '\0') p.warning = libraryText(serr, "");
  return p;
}

// The letters the library knows; it silently computes Placidus for any other.
bool knownHouseSystem(char system) {
  static constexpr std::string_view known = "ABCDEFGHIiKLMNOPQRSTUVWXY";
  return known.find(system) != std::string_view::npos;
}

bool knownSiderealMode(int mode) {
  constexpr int optionBits = SE_SIDBIT_ECL_T0 | SE_SIDBIT_SSY_PLANE | SE_SIDBIT_USER_UT | SE_SIDBIT_ECL_DATE |
                             SE_SIDBIT_NO_PREC_OFFSET | SE_SIDBIT_PREC_ORIG;
  if (mode < 0 || (mode & ~(0xFF | optionBits)) != 0) return false;
  const int base = mode & 0xFF;
  return base < SE_NSIDM_PREDEF || base == SE_SIDM_USER;
}

}  // namespace

double julianDay(int year, int month, int day, double hour, Calendar calendar) {
  std::lock_guard<std::recursive_mutex> lock(shared().mutex);
  return swe_julday(year, month, day, hour, static_cast<int>(calendar));
}

CalendarDate calendarDate(double julianDay, Calendar calendar) {
  CalendarDate date;
  std::lock_guard<std::recursive_mutex> lock(shared().mutex);
  swe_revjul(julianDay, static_cast<int>(calendar), &date.year, &date.month, &date.day, &date.hour);
  return date;
}

void SwissEphemeris::setDataPath(const std::string& dir) {
  // The library splits its path at ':' and ';' and quietly falls back to
  // its default folders when the path is too long for its buffers.
  if (dir.empty()) throw EphemerisError("ephemeris: the data folder is empty");
  if (dir.find_first_of(":;") != std::string::npos)
    throw EphemerisError("ephemeris: the data folder must not contain ':' or ';': " + dir);
  if (dir.size() > AS_MAXCH - 32) throw EphemerisError("ephemeris: the data folder path is too long: " + dir);

  SharedState& s = shared();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!s.dataPath.empty()) {
    if (s.dataPath == dir) return;
    throw EphemerisError("ephemeris: the data folder is already set to " + s.dataPath);
  }
  s.dataPath = dir;
  applyProcessState();
}

std::string SwissEphemeris::dataPath() {
  SharedState& s = shared();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.dataPath;
}

Ephemeris::Session SwissEphemeris::session() { return Session(*this, shared().mutex); }

void SwissEphemeris::setSiderealMode(int mode, double t0, double ayanT0) {
  if (!knownSiderealMode(mode)) throw EphemerisError("ephemeris: unknown sidereal mode " + std::to_string(mode));
  requireFinite(t0, "t0");
  requireFinite(ayanT0, "the ayanamsa at t0");
  SharedState& s = shared();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.sidereal = SiderealSetting{mode, t0, ayanT0};
  applyProcessState();
}

int SwissEphemeris::siderealMode() {
  SharedState& s = shared();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.sidereal.mode;
}

Position SwissEphemeris::calcUt(double tjdUt, BodyId body, std::int32_t flags) {
  requireFinite(tjdUt, "the Julian day");
  Call call;
  double x[6] = {};
  char serr[AS_MAXCH] = "";
  const int32 rc = swe_calc_ut(tjdUt, body, flags, x, serr);
  if (rc < 0) throw EphemerisError(libraryText(serr, "swe_calc_ut"));
  return positionFrom(x, rc, serr);
}

HouseCusps SwissEphemeris::housesEx(double tjdUt, std::int32_t flags, double latitude, double longitude,
                                    char houseSystem) {
  requireFinite(tjdUt, "the Julian day");
  requireFinite(longitude, "the longitude");
  if (!(std::fabs(latitude) <= 90.0)) throw EphemerisError("ephemeris: latitude out of range");
  if (!knownHouseSystem(houseSystem))
    throw EphemerisError(std::string("ephemeris: unknown house system '") + houseSystem + "'");

  Call call;
  double cusps[37] = {};
  double ascmc[10] = {};
  char serr[AS_MAXCH] = "";
  // A negative code here only means the polar-circle substitution: the
  // cusps delivered are complete Porphyry cusps.
  const int rc = swe_houses_ex2(tjdUt, flags, latitude, longitude, houseSystem, cusps, ascmc, nullptr, nullptr, serr);

  HouseCusps result;
  const int count = houseSystem == house::gauquelin ? 36 : 12;
  result.cusps.assign(cusps, cusps + count + 1);
  result.cusps[0] = 0;
  for (int i = 0; i < 10; ++i) result.ascmc[static_cast<std::size_t>(i)] = ascmc[i];
  result.substituted = rc < 0;
  if (serr[0] != '\0') result.warning = libraryText(serr, "");
  return result;
}

NodesApsides SwissEphemeris::nodApsUt(double tjdUt, BodyId body, std::int32_t flags, std::int32_t method) {
  requireFinite(tjdUt, "the Julian day");
  Call call;
  double asc[6] = {}, desc[6] = {}, peri[6] = {}, aphe[6] = {};
  char serr[AS_MAXCH] = "";
  const int32 rc = swe_nod_aps_ut(tjdUt, body, flags, method, asc, desc, peri, aphe, serr);
  if (rc < 0) throw EphemerisError(libraryText(serr, "swe_nod_aps_ut"));
  return NodesApsides{positionFrom(asc, rc, serr), positionFrom(desc, rc, serr), positionFrom(peri, rc, serr),
                      positionFrom(aphe, rc, serr)};
}

namespace {

// The Sun's rising and setting and the Moon's, as the library's quick
// method finds them (the one it takes for these bodies below 60 degrees of
// latitude, 65 for the Sun), with fewer of its costly calls: each step's
// altitude a moment later is turned from the same position by the Earth's
// rotation instead of a second sidereal time, the sidereal time reads the
// nutation the step's position has just computed, and the first estimate
// serves the rising and the setting searched from one instant. The steps,
// their number and their limits are the library's, so the instant found
// is the library's to some 40 microseconds (its last step still moves it
// by milliseconds: a search run to convergence would give other minutes).
bool quickRiseOrSet(BodyId body, std::int32_t eventFlags, double latitude) {
  constexpr std::int32_t slowOnly = SE_BIT_FORCE_SLOW_METHOD | SE_BIT_CIVIL_TWILIGHT | SE_BIT_NAUTIC_TWILIGHT |
                                    SE_BIT_ASTRO_TWILIGHT | SE_BIT_GEOCTR_NO_ECL_LAT;
  if ((eventFlags & (SE_CALC_RISE | SE_CALC_SET)) == 0 || (eventFlags & slowOnly) != 0) return false;
  if (eventFlags & (SE_CALC_MTRANSIT | SE_CALC_ITRANSIT)) return false;
  if (body == SE_MOON) return std::fabs(latitude) <= 60;
  return body == SE_SUN && std::fabs(latitude) <= 65;
}

constexpr double kAstronomicalUnit = 1.49597870700e11;  // m
constexpr double kLapseRate = 0.0065;                    // K/m, the library's
constexpr double kStepDays = 0.001;                      // the library's step for the altitude's rate
constexpr double kSiderealHoursPerDay = 24.0 * 1.00273790935;

// The topocentric apparent right ascension and declination at the start of
// a search and the sidereal time there: the first estimate of a rising and
// of a setting alike. The last one is kept (under the library's mutex).
struct SearchStart {
  double tjdUt = 0;
  BodyId body = -1;
  std::int32_t flags = 0;
  double geopos[3] = {};
  std::uint64_t epoch = 0;
  double rightAscension = 0;
  double declination = 0;
  double siderealHours = 0;
  bool matches(double t, BodyId b, std::int32_t f, const double g[3], std::uint64_t e) const {
    return tjdUt == t && body == b && flags == f && geopos[0] == g[0] && geopos[1] == g[1] && geopos[2] == g[2] &&
           epoch == e;
  }
};

SearchStart& lastSearchStart() {
  static SearchStart start;
  return start;
}

// The altitude of a topocentric equatorial position seen where the local
// sidereal angle is armc (degrees), without refraction.
double trueAltitude(double armc, double rightAscension, double declination, double latitude) {
  double x[3] = {swe_degnorm(swe_degnorm(rightAscension - armc) - 90), declination, 1};
  swe_cotrans(x, x, 90 - latitude);
  return x[1];
}

// Greenwich apparent sidereal time (hours) at tjdUt, read right after a
// position at tjdUt was computed: the library keeps that instant's nutation.
double siderealAfterPosition(double tjdUt, std::int32_t flags) {
  char serr[AS_MAXCH] = "";
  double nutation[6] = {};
  flags &= SEFLG_JPLEPH | SEFLG_SWIEPH | SEFLG_MOSEPH;
  const double tjdEt = tjdUt + swe_deltat_ex(tjdUt, flags, serr);
  if (swe_calc(tjdEt, SE_ECL_NUT, flags, nutation, serr) < 0) return swe_sidtime(tjdUt);
  return swe_sidtime0(tjdUt, nutation[0], nutation[2]);
}

double discAndRefraction(BodyId body, double distance, std::int32_t eventFlags, double refraction) {
  if (eventFlags & SE_BIT_FIXED_DISC_SIZE) distance = body == SE_SUN ? 1.0 : 0.00257;
  const double diameter = body == SE_SUN ? 1392000000.0 : 3475000.0;  // m, the library's
  double radius = 0;
  if (!(eventFlags & SE_BIT_DISC_CENTER)) radius = std::asin(diameter / 2.0 / kAstronomicalUnit / distance) * RADTODEG;
  if (eventFlags & SE_BIT_DISC_BOTTOM) radius = -radius;
  if (!(eventFlags & SE_BIT_NO_REFRACTION)) radius += refraction;
  return radius;
}

double quickRiseOrSetTime(double tjdUt, BodyId body, std::int32_t ephemerisFlags, std::int32_t eventFlags,
                          double geopos[3], double pressure, double temperature, std::uint64_t epoch) {
  const std::int32_t flags = (ephemerisFlags & (SEFLG_JPLEPH | SEFLG_SWIEPH | SEFLG_MOSEPH)) | SEFLG_EQUATORIAL |
                             SEFLG_TOPOCTR;
  const double start = tjdUt;
  const int steps = body == SE_MOON ? 4 : 2;
  const double sign = (eventFlags & SE_CALC_SET) ? -1 : 1;
  char serr[AS_MAXCH] = "";
  double x[6] = {};
  swe_set_topo(geopos[0], geopos[1], geopos[2]);
  if (pressure == 0) pressure = 1013.25 * std::pow(1 - 0.0065 * geopos[2] / 288, 5.255);
  double refraction[20] = {};
  swe_refrac_extended(0.000001, 0, pressure, temperature, kLapseRate, SE_APP_TO_TRUE, refraction);
  const double horizonRefraction = refraction[1] - refraction[0];

  double tr = 0;
  for (bool again = false;; again = true) {
    SearchStart& first = lastSearchStart();
    if (!first.matches(tjdUt, body, flags, geopos, epoch)) {
      if (swe_calc_ut(tjdUt, body, flags, x, serr) < 0) throw EphemerisError(libraryText(serr, "swe_rise_trans"));
      first = SearchStart{tjdUt, body, flags, {geopos[0], geopos[1], geopos[2]}, epoch, x[0], x[1],
                          siderealAfterPosition(tjdUt, flags)};
    }
    double semiArc = -std::tan(geopos[1] * DEGTORAD) * std::tan(first.declination * DEGTORAD);
    if (semiArc >= 1) {
      semiArc = 10;
    } else if (semiArc <= -1) {
      semiArc = 180;
    } else {
      semiArc = std::acos(semiArc) * RADTODEG;
    }
    const double armc = swe_degnorm(first.siderealHours * 15 + geopos[0]);
    double meridianDistance = swe_degnorm(swe_degnorm(first.rightAscension - armc) - swe_degnorm(semiArc * sign));
    if (meridianDistance > 358) meridianDistance -= 360;
    tr = tjdUt + meridianDistance / 360;

    for (int i = 0; i < steps; ++i) {
      if (swe_calc_ut(tr, body, flags, x, serr) < 0) throw EphemerisError(libraryText(serr, "swe_rise_trans"));
      const double sidereal = siderealAfterPosition(tr, flags);
      const double altitude = trueAltitude(swe_degnorm(sidereal * 15 + geopos[0]), x[0], x[1], geopos[1]);
      const double later = trueAltitude(swe_degnorm((sidereal + kStepDays * kSiderealHoursPerDay) * 15 + geopos[0]),
                                        x[0], x[1], geopos[1]);
      const double height = altitude + discAndRefraction(body, x[2], eventFlags, horizonRefraction);
      const double dt = std::clamp(height / (later - altitude) * kStepDays, -0.1, 0.1);
      tr -= dt;
    }
    if (tr >= start || again) return tr;
    tjdUt += 0.5;
  }
}

}  // namespace

std::optional<double> SwissEphemeris::riseTrans(double tjdUt, BodyId body, std::int32_t ephemerisFlags,
                                                std::int32_t eventFlags, const GeoPosition& where, double pressure,
                                                double temperature) {
  requireFinite(tjdUt, "the Julian day");
  requireFinite(where.longitude, "the longitude");
  requireFinite(where.altitude, "the altitude");
  if (!(std::fabs(where.latitude) <= 90.0)) throw EphemerisError("ephemeris: latitude out of range");

  Call call;
  double geopos[3] = {where.longitude, where.latitude, where.altitude};
  if (quickRiseOrSet(body, eventFlags, where.latitude))
    return quickRiseOrSetTime(tjdUt, body, ephemerisFlags, eventFlags, geopos, pressure, temperature,
                              shared().closeEpoch);
  double event = 0;
  char serr[AS_MAXCH] = "";
  const int32 rc = swe_rise_trans(tjdUt, body, nullptr, ephemerisFlags, eventFlags, geopos, pressure, temperature,
                                  &event, serr);
  if (rc == -2) return std::nullopt;  // circumpolar: no such event
  if (rc < 0) throw EphemerisError(libraryText(serr, "swe_rise_trans"));
  return event;
}

double SwissEphemeris::ayanamsaUt(double tjdUt, std::int32_t flags) {
  requireFinite(tjdUt, "the Julian day");
  Call call;
  double value = 0;
  char serr[AS_MAXCH] = "";
  const int32 rc = swe_get_ayanamsa_ex_ut(tjdUt, flags, &value, serr);
  if (rc < 0) throw EphemerisError(libraryText(serr, "swe_get_ayanamsa_ex_ut"));
  return value;
}

double SwissEphemeris::siderealTime(double tjdUt) {
  requireFinite(tjdUt, "the Julian day");
  Call call;
  return swe_sidtime(tjdUt);
}

}  // namespace tarvano::ephemeris
