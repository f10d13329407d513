#pragma once

#include <vector>

#include "features/reports/astrology_rule.h"

// The domain rule catalogues, each in its own file under domains/, built once
// on first use, in the order the engine evaluates them. The love catalogue
// holds the rules of both love and marriage.
namespace tarvano::reports {

const std::vector<AstrologyRule>& kCareerRules();
const std::vector<AstrologyRule>& kJobRules();
const std::vector<AstrologyRule>& kLoveRules();
const std::vector<AstrologyRule>& kHealthRules();
const std::vector<AstrologyRule>& kPropertyRules();
const std::vector<AstrologyRule>& kWealthRules();
const std::vector<AstrologyRule>& kBusinessRules();
const std::vector<AstrologyRule>& kTradingRules();
const std::vector<AstrologyRule>& kForeignRules();
const std::vector<AstrologyRule>& kEducationRules();

}  // namespace tarvano::reports
