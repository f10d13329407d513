#pragma once

// What the benchmarks share: where the ephemeris files are and the birth
// data of the chart they compute.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "models/kundali_detail_model.h"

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

// Asha, New Delhi, 5 January 1990, at `hour` UTC.
inline models::KundaliDetailModelPtr birthData(double hour) {
  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.dob = "05/01/1990";
  f.city = "New Delhi";
  f.country = "India";
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = hour;
  f.latitude = 28.6139;
  f.longitude = 77.2090;
  f.timezone = "Asia/Kolkata";
  return models::KundaliDetailModel::create(f);
}

}  // namespace tarvano::bench
