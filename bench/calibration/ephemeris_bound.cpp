#include "ephemeris_bound.h"

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvano::bench {

void swissEphemerisBound(double hour) {
  const double lat = 28.6139, lon = 77.2090;
  char serr[AS_MAXCH];
  const double jd = swe_julday(1990, 1, 5, hour, SE_GREG_CAL);
  swe_set_sid_mode(SE_SIDM_LAHIRI, 0, 0);
  double cusps[13], ascmc[10];
  swe_houses_ex(jd, SEFLG_SIDEREAL, lat, lon, 'P', cusps, ascmc);
  double asc[6], desc[6], peri[6], aphe[6];
  swe_nod_aps_ut(jd, SE_MOON, SEFLG_SIDEREAL, SE_NODBIT_MEAN, asc, desc, peri, aphe, serr);
  double x[6];
  for (int body = SE_SUN; body <= SE_PLUTO; ++body) swe_calc_ut(jd, body, SEFLG_SIDEREAL | SEFLG_SPEED, x, serr);
  double geopos[3] = {lon, lat, 0};
  for (int body : {SE_SUN, SE_MOON}) {
    for (int event : {SE_CALC_RISE, SE_CALC_SET}) {
      double when = 0;
      swe_rise_trans(jd, body, nullptr, SEFLG_SIDEREAL, event, geopos, 1013.25, 15.0, &when, serr);
      int y, m, d;
      double h;
      swe_revjul(when, SE_GREG_CAL, &y, &m, &d, &h);
      benchmark::DoNotOptimize(h);
    }
  }
  benchmark::DoNotOptimize(x[0] + ascmc[0] + asc[0]);
}

double calibratedEphemerisBoundUs() {
  using Clock = std::chrono::steady_clock;
  // The first runs open the files and fill the library's caches; the median
  // of the rest passes over a moment the machine is busy elsewhere.
  constexpr int kWarmUp = 20, kRuns = 301;
  for (int k = 0; k < kWarmUp; ++k) swissEphemerisBound(4.5 + k * 0.05);
  std::vector<double> runs;
  runs.reserve(kRuns);
  for (int k = 0; k < kRuns; ++k) {
    const Clock::time_point start = Clock::now();
    swissEphemerisBound(4.5 + (k % 500) * 0.05);
    runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::nth_element(runs.begin(), runs.begin() + kRuns / 2, runs.end());
  return runs[kRuns / 2];
}

namespace {

// The file named by --benchmark_out=, when the program writes JSON there.
std::string jsonOutput() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string arg, path;
  bool json = true;
  while (std::getline(cmdline, arg, '\0')) {
    if (arg.rfind("--benchmark_out=", 0) == 0) path = arg.substr(16);
    if (arg.rfind("--benchmark_out_format=", 0) == 0) json = arg.substr(23) == "json";
  }
  return json ? path : std::string();
}

// After the program's cases: the same loop again, its median written into
// the context of the JSON output as "ephemeris_bound_end_us", for the load
// of the machine may change while the cases run (the table reads the mean).
// The library has closed the file by the time main returns.
void noteTheBoundAtTheEnd() {
  const std::string path = jsonOutput();
  if (path.empty()) return;
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string context = "\"context\": {";
  const std::size_t at = text.find(context);
  if (at == std::string::npos) return;
  char line[64];
  std::snprintf(line, sizeof line, "\n    \"ephemeris_bound_end_us\": \"%.1f\",", calibratedEphemerisBoundUs());
  text.insert(at + context.size(), line);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Before main, so that the value is in the context every program prints
// first. A program that starts itself again for a case sets
// TARVANO_BENCH_NO_CALIBRATION in the child, which reports no bound.
const bool calibrated = [] {
  if (std::getenv("TARVANO_BENCH_NO_CALIBRATION")) return false;
  try {
    swe_set_ephe_path(ephemerisDir().c_str());
    char value[32];
    std::snprintf(value, sizeof value, "%.1f", calibratedEphemerisBoundUs());
    benchmark::AddCustomContext("ephemeris_bound_us", value);
    std::atexit(noteTheBoundAtTheEnd);
    return true;
  } catch (const std::exception&) {
    return false;  // no ephemeris files: the table reads milliseconds only
  }
}();

}  // namespace

}  // namespace tarvano::bench
