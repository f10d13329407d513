#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvano::models {
class KundaliModel;
}

namespace tarvano::utils {

// Lucky weekdays, colours and gems of a chart from its lagna and Moon signs
// (the English texts of the sign tables in constants.h).
struct LuckyAttributes {
  std::string lagnaSign;  // the ascendant row's sign name, "---" when absent
  std::string moonSign;   // the Moon row's, "---" when absent
  // Each the lagna sign's entry, then the Moon sign's when it differs.
  std::vector<std::string> days;
  std::vector<std::string> colours;
  std::vector<std::string> gems;

  // None when the chart has no planet rows, or when the lagna's or the
  // Moon's sign number lies outside 1..12. A chart without a Moon row reads
  // the lagna for it.
  static std::optional<LuckyAttributes> forKundali(const models::KundaliModel& chart);
};

}  // namespace tarvano::utils
