/*
 * Declares ten final engines that answer the questions ReportEngine asks through virtual calls:
 * report type, domains, sections and summary axes. Short answers are given inline, while the
 * tables are defined in the source file. None of the classes declares a data member, so their
 * answers come from constants, except for the extra career section, which depends on the build
 * passed in. Where a class does not override horizon or disclaimerKey, the behaviour is that of
 * the base class.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/reports/report_engine.h"

// The ten domain report kinds. What sets them apart is data: their domains,
// sections with the axes each shows, summary axes, disclaimer and horizon.
namespace tarvano::reports {

// The one engine here that overrides extraSections, and so the one whose section set can vary with
// the chart.
class CareerReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::career; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::career}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
  // The ranked career fields, when there are any.
  std::vector<ReportSection> extraSections(const ReportBuild& build) const override;
};

// Covers two domains in one report, love before marriage; the other engines return a single
// domain.
class LoveReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::loveMarriage; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::love, ReportDomain::marriage}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
};

class JobReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::job; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::job}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
};

class PropertyReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::property; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::property}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
};

class HealthReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::health; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::health}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
  // Returns a key rather than the disclaimer text.
  std::optional<std::string> disclaimerKey() const override { return "report_health_disclaimer"; }
};

class WealthReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::wealth; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::wealth}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
  // The key says finance, not wealth, so it cannot be derived from the report type.
  std::optional<std::string> disclaimerKey() const override { return "report_finance_disclaimer"; }
};

class BusinessReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::business; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::business}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
};

class TradingReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::trading; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::trading}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
  std::optional<std::string> disclaimerKey() const override { return "report_trading_disclaimer"; }
};

// The type is foreignSettlement but the domain is plain foreign, the value that the foreign helper
// puts on each row of kForeignRules. The two enums are not interchangeable by name.
class ForeignReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::foreignSettlement; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::foreign}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
  // The only horizon override among these engines; the other nine use the base class value.
  TimelineHorizon horizon() const override { return TimelineHorizon::threeYears; }
  std::optional<std::string> disclaimerKey() const override { return "report_foreign_disclaimer"; }
};

class EducationReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::education; }
  // Has to agree with the domain that the education helper stamps on the rows of kEducationRules.
  std::vector<ReportDomain> domains() const override { return {ReportDomain::education}; }
  std::vector<SectionPlan> sections() const override;
  std::vector<ReportAxis> summaryAxes() const override;
  std::optional<std::string> disclaimerKey() const override { return "report_education_disclaimer"; }
};

}  // namespace tarvano::reports
