#pragma once

// The ephemeris bound: the astronomy of one birth chart asked of the Swiss
// Ephemeris directly, with no records, texts or checks. Its time is the
// unit the benchmarks' time targets are read in, since it says how fast
// one core of the machine is at the moment: a target set on one machine in
// milliseconds holds on another only as a multiple of it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tarvano::bench {

// TARVANO_EPHE_DIR, else <build>/assets/emp next to the benchmark's folder.
inline std::string ephemerisDir() {
  if (const char* dir = std::getenv("TARVANO_EPHE_DIR")) return dir;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) throw std::runtime_error("cannot locate the benchmark");
  exe[n] = '\0';
  return (std::filesystem::path(exe).parent_path().parent_path() / "assets" / "emp").string();
}

// One bound at `hour` UTC of 5 January 1990 in New Delhi: houses, the mean
// node, the ten bodies with speeds, and the Sun's and Moon's rising and
// setting.
void swissEphemerisBound(double hour);

// The median bound of a short loop of it, in microseconds; the loop runs
// at the start of every benchmark program, which reports it in its context
// as "ephemeris_bound_us", and again after its cases, added to the context
// of its JSON output as "ephemeris_bound_end_us".
double calibratedEphemerisBoundUs();

}  // namespace tarvano::bench
