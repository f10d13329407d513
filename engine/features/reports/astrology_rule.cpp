/*
 * Forms a rule's text key, such as report_rule_x_v2 for id x and variant 2, and looks up axis
 * weights.
 */
#include "features/reports/astrology_rule.h"

namespace tarvano::reports {

std::string AstrologyRule::interpretationKey(int variant) const {
  return "report_rule_" + id + "_v" + std::to_string(variant);
}

int AstrologyRule::weightFor(const ReportAxis& axis) const {
  const auto it = weights.find(axis);
  return it == weights.end() ? 0 : it->second;
}

}  // namespace tarvano::reports
