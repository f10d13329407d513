/*
 * Keeps the chart settings as state objects: the ayanamsa, the birth details and the chart type.
 * Only the chart type goes through a storage box, and its notifier passes each state change to a
 * listener.
 */
#include "chart/chart_settings.h"

#include <stdexcept>
#include <utility>

#include "storage/box.h"
#include "storage/value.h"

namespace tarvano::chart {

void AyanmasMode::update(int siderealMode) {
  for (const AyanamsaEntry& entry : ayanamsaTable) {
    if (entry.siderealMode == siderealMode) {
      state_ = models::AyanmasModel(std::string(entry.name), siderealMode);
      return;
    }
  }
  // Reached only when no table entry matched; state_ still holds the previous choice.
  throw std::invalid_argument("No ayanamsa has the sidereal mode " + std::to_string(siderealMode));
}

CreateKundaliController::CreateKundaliController() : kundaliDetailModel_(models::KundaliDetailModel::create()) {}

CreateKundaliController::CreateKundaliController(bool isLoading, models::KundaliDetailModelPtr kundaliDetailModel,
                                                 bool hasError, std::string message)
    : isLoading_(isLoading),
      kundaliDetailModel_(std::move(kundaliDetailModel)),
      hasError_(hasError),
      message_(std::move(message)) {}

CreateKundaliController CreateKundaliController::copyWith(bool isLoading,
                                                          models::KundaliDetailModelPtr kundaliDetailModel,
                                                          bool hasError, std::string message) const {
  return CreateKundaliController(isLoading, std::move(kundaliDetailModel), hasError, std::move(message));
}

void CreateKundaliProvider::updateKundaliDetailModel(models::KundaliDetailModelPtr kundaliDetailModel) {
  // Installing a model also clears the loading flag, the error flag and the message.
  state_ = state_.copyWith(false, std::move(kundaliDetailModel), false, "");
}

ChartTypeNotifier::ChartTypeNotifier(storage::Box& box) : box_(box) {}

std::string ChartTypeNotifier::build() {
  try {
    const storage::Value stored = box_.get(storage::BoxKey(currentChartTypeKey));
    // With nothing stored yet the default is used, but it is not written to the box.
    std::string value = stored.isNull() ? std::string(defaultChartType) : stored.as<std::string>();
    setState(State{Status::data, value, ""});
    return value;
  } catch (const std::exception& e) {
    // The failure is both published as a state and rethrown, whereas updateChartType only
    // publishes it.
    setState(State{Status::error, "", e.what()});
    throw;
  }
}

void ChartTypeNotifier::updateChartType(const std::string& assetPath) {
  setState(State{Status::loading, "", ""});
  try {
    box_.put(storage::BoxKey(currentChartTypeKey), storage::Value(assetPath));
  } catch (const std::exception& e) {
    setState(State{Status::error, "", e.what()});
    return;
  }
  // Published only after put() has returned, so a failed write never shows the new path as data.
  setState(State{Status::data, assetPath, ""});
}

void ChartTypeNotifier::setState(State state) {
  // Assigned before the call, so the listener is handed the state already in force. It runs
  // synchronously, inside build() or updateChartType().
  state_ = std::move(state);
  if (listener_) listener_(state_);
}

}  // namespace tarvano::chart
