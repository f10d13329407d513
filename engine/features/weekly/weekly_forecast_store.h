#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "features/weekly/week_window.h"
#include "features/weekly/weekly_forecast.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::weekly {

inline constexpr const char* kWeeklyForecastBoxName = "weekly_forecast";

using DevLog = std::function<void(const std::string&)>;

// The stored forecasts: one JSON text per chart and week, only the current
// and the previous week kept.
class WeeklyForecastStore {
 public:
  explicit WeeklyForecastStore(std::shared_ptr<storage::Box> box, DevLog log = {});

  // chartId + "|" + the week's ISO key ("abc|2026-W10").
  static std::string keyFor(const std::string& chartId, const WeekWindow& week);

  // The stored forecast of the chart and week; none when absent, not a text,
  // damaged or foreign (so a new one is made and written over it).
  std::optional<WeeklyForecast> find(const std::string& chartId, const WeekWindow& week) const;
  // Writes the forecast under its key. Never throws: a failure is logged as
  // "WeeklyForecastStore.save failed" and the box stays as it was.
  void save(const WeeklyForecast& forecast) const;
  // Deletes, in one write, every row whose week (the key after its last
  // "|") is neither the given week nor the one before; keys that are not
  // texts or hold no "|" stay. Never throws: a failure is logged as
  // "WeeklyForecastStore.prune failed" and deletes nothing. The number of
  // rows deleted.
  std::size_t prune(const WeekWindow& week) const;

 private:
  std::shared_ptr<storage::Box> box_;
  DevLog log_;
};

}  // namespace tarvano::weekly
