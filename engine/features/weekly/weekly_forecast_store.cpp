/*
 * Keeps forecasts as JSON text in a key-value box. save writes the row that find reads back, both
 * building the key with keyFor, and prune picks rows to delete by the week part of that same key.
 * Failures derived from std::exception go to the log when one is set, and the caller gets an empty
 * result, a zero count or simply no write.
 */
#include "features/weekly/weekly_forecast_store.h"

#include <exception>

#include "storage/box.h"

namespace tarvano::weekly {

WeeklyForecastStore::WeeklyForecastStore(std::shared_ptr<storage::Box> box, DevLog log)
    : box_(std::move(box)), log_(std::move(log)) {}

std::string WeeklyForecastStore::keyFor(const std::string& chartId, const WeekWindow& week) {
  return chartId + "|" + week.isoKey();
}

std::optional<WeeklyForecast> WeeklyForecastStore::find(const std::string& chartId, const WeekWindow& week) const {
  try {
    const storage::Value value = box_->get(storage::BoxKey(keyFor(chartId, week)));
    // A value that is not a text is a quiet miss, while a text that fails to parse is logged
    // below.
    if (!value.is<std::string>()) return std::nullopt;
    const Json json = Json::parse(value.as<std::string>());
    return WeeklyForecast::fromJson(json);
  } catch (const std::exception& error) {
    if (log_) log_(std::string("WeeklyForecastStore: dropping unreadable row — ") + error.what());
    return std::nullopt;
  }
}

void WeeklyForecastStore::save(const WeeklyForecast& forecast) const {
  try {
    box_->put(storage::BoxKey(keyFor(forecast.chartId, forecast.week)), storage::Value(forecast.toJsonText()));
  } catch (const std::exception& error) {
    if (log_) log_(std::string("WeeklyForecastStore.save failed: ") + error.what());
  } catch (...) {
    if (log_) log_("WeeklyForecastStore.save failed: unknown error");
  }
}

std::size_t WeeklyForecastStore::prune(const WeekWindow& week) const {
  try {
    const std::string current = week.isoKey();
    // Stepping back by date rather than by week number keeps the year right: seven days before the
    // start of 2026-W01 lies in 2025-W52.
    const std::string previous = WeekWindow::containing(WeekWindow::_addDays(week.start, -7)).isoKey();
    return storage::deleteBarKeysWhere(
        *box_, [&](std::string_view, std::string_view weekKey) { return weekKey != current && weekKey != previous; });
  } catch (const std::exception& error) {
    if (log_) log_(std::string("WeeklyForecastStore.prune failed: ") + error.what());
  } catch (...) {
    if (log_) log_("WeeklyForecastStore.prune failed: unknown error");
  }
  // Reached after a caught failure; the normal path has already returned the count.
  return 0;
}

}  // namespace tarvano::weekly
