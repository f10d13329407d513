#include "features/reports/analysis_context.h"
#include "features/reports/domain_registry.h"
#include "features/reports/rule_catalogues.h"

namespace tarvano::reports {

const std::vector<AstrologyRule>& kLoveRules() {
  static const std::vector<AstrologyRule> rules = {};
  return rules;
}

}  // namespace tarvano::reports
