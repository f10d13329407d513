#pragma once

// An astrologer's profile: thousands of saved charts in the box file the app
// reads at start-up, written before the app starts (for tests and
// benchmarks of the saved charts list at its real size).

#include <cstdio>
#include <string>

#include "features/saved_kundalis/saved_kundali_store.h"
#include "models/chart_record_adapters.h"
#include "models/kundali_detail_model.h"
#include "models/personal_kundali_hive_model.h"
#include "storage/box.h"
#include "storage/store.h"
#include "time/date_time.h"

namespace tarvano::test {

// The name of saved chart `i`: "Client 00042"; unique, so a search for it
// finds that chart alone.
inline std::string savedClientName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Client %05d", i);
  return name;
}

// Chart `i` was saved `i` minutes after the first, so the list (newest
// first) shows chart count - 1 first and chart 0 last.
inline models::PersonalKundaliHiveModelPtr savedClientChart(int i) {
  models::KundaliDetailModelFields f;
  f.name = savedClientName(i);
  const int day = 1 + i % 28;
  const int month = 1 + (i / 28) % 12;
  const int year = 1950 + i % 60;
  char dob[16];
  std::snprintf(dob, sizeof dob, "%02d/%02d/%d", day, month, year);
  f.dob = dob;
  f.tob = "10:30";
  f.country = "India";
  f.city = "Pune";
  f.latitude = 18.5204;
  f.longitude = 73.8567;
  f.timezone = "Asia/Kolkata";
  f.time = 5.0;
  f.day = day;
  f.month = month;
  f.year = year;
  f.hour = 5;
  f.minute = 0;
  f.isNorthHemisphere = true;
  return models::PersonalKundaliHiveModel::create({.createdAt = DateTime(2020, 1, 1, 9).add(Duration::minutes(i)),
                                                    .kundaliDetailModel = models::KundaliDetailModel::create(f),
                                                    .id = "client-" + std::to_string(i)});
}

// Writes `count` saved charts into the store folder's "personal_kundali" box
// in one append, as the app would have kept them.
inline void writeSavedCharts(const std::string& storeFolder, int count) {
  storage::Store store;
  store.init(storeFolder);
  models::registerChartRecordAdapters(store);
  std::shared_ptr<storage::Box> box = store.openBox(saved_kundalis::kPersonalKundaliBoxName);
  storage::BoxEntries entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const models::PersonalKundaliHiveModelPtr chart = savedClientChart(i);
    entries.emplace_back(storage::BoxKey(chart->id), storage::Value(chart));
  }
  box->putAll(entries);
  box->close();
}

}  // namespace tarvano::test
