#pragma once

// What the benchmarks share: where the ephemeris files are and the birth
// data of the chart they compute.

#include "calibration/ephemeris_bound.h"
#include "models/kundali_detail_model.h"

namespace tarvano::bench {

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
