#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "features/reports/astrology_rule.h"
#include "features/reports/report_vocabulary.h"

// Each life domain's scored axes, primary axis, rules and timing category.
namespace tarvano::reports {

struct DomainRuleSet {
  std::vector<ReportAxis> axes;
  ReportAxis primaryAxis;
  std::vector<AstrologyRule> rules;
  std::string timingCategory;
};

// The domain's axes in registry order; the first is the primary axis.
const std::vector<ReportAxis>& _axesOf(ReportDomain domain);
const ReportAxis& primaryAxisOf(ReportDomain domain);
// "career_growth", "job_change", "marriage" (love and marriage), "wellness", ...
const std::string& timingCategoryOf(ReportDomain domain);
// The axis of that id over all domains; throws std::invalid_argument for an
// id no domain has, so a misspelt catalogue weight fails on first use.
const ReportAxis& axis(std::string_view id);

// The rules of a catalogue that belong to the domain, in catalogue order.
std::vector<AstrologyRule> _only(const std::vector<AstrologyRule>& rules, ReportDomain domain);

// The registry entry of the domain, built from the catalogues on first use.
const DomainRuleSet& ruleSetFor(ReportDomain domain);

}  // namespace tarvano::reports
