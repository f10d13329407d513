#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "models/ayanmas_model.h"
#include "models/kundali_detail_model.h"

namespace tarvano::storage {
class Box;
}

// What the chart engine and the chart screens share besides the charts:
// the selected ayanamsa, the birth data of the next computation, the chart
// style, and the re-rooting of a drawn chart's houses.
namespace tarvano::chart {

struct AyanamsaEntry {
  std::string_view name;  // as the form's drop-down shows it
  int siderealMode;       // the ephemeris' own number
};

// The ephemeris' 47 predefined sidereal modes in its own numbering, in the
// order the drop-down lists them.
inline constexpr std::array<AyanamsaEntry, 47> ayanamsaTable = {{
    {"Fagan Bradley", 0},         {"Lahiri", 1},
    {"Deluce", 2},                {"Raman", 3},
    {"Ushashashi", 4},            {"Krishnamurti", 5},
    {"DjwhalKhul", 6},            {"Yukteshwar", 7},
    {"JnBhasin", 8},              {"Babyl Kugler 1", 9},
    {"Babyl Kugler 2", 10},       {"Babyl Kugler 3", 11},
    {"Babyl Huber", 12},          {"Babyl Etpsc", 13},
    {"Aldebaran 15 Tau", 14},     {"Hipparchos", 15},
    {"Sassanian", 16},            {"Galcent 0 Sag", 17},
    {"J2000", 18},                {"J1900", 19},
    {"B1950", 20},                {"Suryasiddhanta", 21},
    {"Suryasiddhanta Msun", 22},  {"Aryabhata", 23},
    {"Aryabhata Msun", 24},       {"Ss Revati", 25},
    {"Ss Citra", 26},             {"True Citra", 27},
    {"True Revati", 28},          {"True Pushya", 29},
    {"Galcent Rgilbrand", 30},    {"GalequIau1 958", 31},
    {"Galequ True", 32},          {"Galequ Mula", 33},
    {"Galalign Mardyks", 34},     {"True Mula", 35},
    {"Galcent Mula Wilhelm", 36}, {"Aryabhata 522", 37},
    {"Babyl Britton", 38},        {"True Sheoran", 39},
    {"Galcent Cochrane", 40},     {"Galequ Fiorenza", 41},
    {"Valens Moon", 42},          {"Lahiri 1940", 43},
    {"Lahiri Vp285", 44},         {"Krishnamurti Vp291", 45},
    {"Lahiri Icrc", 46},
}};

// The selected ayanamsa, in memory only: ("Lahiri", 1) at every start.
class AyanmasMode {
 public:
  const models::AyanmasModel& state() const { return state_; }
  // Selects the mode, named by the first table entry with that number.
  // Throws std::invalid_argument for a mode the table lacks.
  void update(int siderealMode);

 private:
  models::AyanmasModel state_;
};

// The input of the next chart computation: the birth data between two
// flags and a message that nothing sets (false, false and "").
class CreateKundaliController {
 public:
  // Birth data with every field absent.
  CreateKundaliController();
  CreateKundaliController(bool isLoading, models::KundaliDetailModelPtr kundaliDetailModel, bool hasError,
                          std::string message);

  bool isLoading() const { return isLoading_; }
  const models::KundaliDetailModelPtr& kundaliDetailModel() const { return kundaliDetailModel_; }
  bool hasError() const { return hasError_; }
  const std::string& message() const { return message_; }

  CreateKundaliController copyWith(bool isLoading, models::KundaliDetailModelPtr kundaliDetailModel, bool hasError,
                                   std::string message) const;

 private:
  bool isLoading_ = false;
  models::KundaliDetailModelPtr kundaliDetailModel_;
  bool hasError_ = false;
  std::string message_;
};

// The holder of that input; each writer replaces the birth data whole.
class CreateKundaliProvider {
 public:
  const CreateKundaliController& state() const { return state_; }
  void updateKundaliDetailModel(models::KundaliDetailModelPtr kundaliDetailModel);

 private:
  CreateKundaliController state_;
};

// The background picture of the North Indian chart, kept in its own box.
inline constexpr std::string_view chartTypeBoxName = "chartTypeBox";
inline constexpr std::string_view currentChartTypeKey = "currentChartType";
inline constexpr std::string_view defaultChartType = "assets/images/kundali_one.png";
inline constexpr std::array<std::string_view, 3> chartTypes = {
    "assets/images/kundali_one.png", "assets/images/kundali_two.png", "assets/images/kundali_three.png"};

// The chart style as loading, a value or an error, read from the box on
// first use and kept in memory afterwards. The listener hears every state.
class ChartTypeNotifier {
 public:
  enum class Status { loading, data, error };
  struct State {
    Status status = Status::loading;
    std::string value;  // with data
    std::string error;  // with error: the failure's text
  };

  // The box stays owned by the store; it must outlive the notifier.
  explicit ChartTypeNotifier(storage::Box& box);

  // The stored style, or the default when none is stored. The state becomes
  // that value, or an error (rethrown) when the stored value is not a text.
  std::string build();
  // Loading, then the path stored under "currentChartType", then the path;
  // when the box write fails the state is that error (nothing is thrown).
  void updateChartType(const std::string& assetPath);

  const State& state() const { return state_; }
  void setListener(std::function<void(const State&)> listener) { listener_ = std::move(listener); }

 private:
  void setState(State state);

  storage::Box& box_;
  State state_;
  std::function<void(const State&)> listener_;
};

// Entry i of the result is entry (offset + i) mod n of the list, so the
// house at position `offset` becomes house 1. For offset mod n == 0 (and an
// empty list) the list itself is returned, not a copy.
template <class T>
std::shared_ptr<const std::vector<T>> rotateChart(const std::shared_ptr<const std::vector<T>>& list, int offset) {
  if (!list || list->empty()) return list;
  const auto n = static_cast<long long>(list->size());
  const long long r = ((offset % n) + n) % n;
  if (r == 0) return list;
  auto rotated = std::make_shared<std::vector<T>>();
  rotated->reserve(list->size());
  for (long long i = 0; i < n; ++i) rotated->push_back((*list)[static_cast<std::size_t>((r + i) % n)]);
  return rotated;
}

}  // namespace tarvano::chart
