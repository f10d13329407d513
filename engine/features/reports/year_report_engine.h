#pragma once

#include <optional>
#include <vector>

#include "features/reports/report_engine.h"

// The twelve-month outlook: ten reference domains analysed and scored, six
// year sections instead of domain sections, and windows that name the most
// active area of every antardasha of the coming 365 days.
namespace tarvano::reports {

class YearReportEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::nextTwelveMonths; }
  std::vector<ReportDomain> domains() const override { return {}; }
  // Love, career, job, business, wealth, health, property, foreign,
  // education, marriage.
  std::vector<ReportDomain> referenceDomains() const override;
  bool isDomainReport() const override { return false; }
  std::vector<SectionPlan> sections() const override { return {}; }
  // The primary axes of the nine areas.
  std::vector<ReportAxis> summaryAxes() const override;
  std::vector<ReportSection> extraSections(const ReportBuild& build) const override;
  std::vector<ReportTimelineEntry> buildAggregateTimeline(const AstrologyAnalysisContext& context,
                                                          const ReferenceResults& references) const override;

  // The reference domains without marriage.
  static const std::vector<ReportDomain>& areas();
  // "year_area_" + the domain's name.
  static std::string _areaLabel(ReportDomain domain);
  // The evidenced results by primary score, highest first (ties in area order).
  static std::vector<DomainAnalysisResultPtr> _ranked(const std::vector<DomainAnalysisResultPtr>& results);

  static std::optional<ReportSection> _yearAhead(const std::vector<DomainAnalysisResultPtr>& results);
  static std::optional<ReportSection> _currentDasha(const AstrologyAnalysisContext& context);
  static std::optional<ReportSection> _majorTransits(const AstrologyAnalysisContext& context);
  static std::vector<ReportSection> _opportunities(const std::vector<DomainAnalysisResultPtr>& results);
  static std::vector<ReportSection> _attention(const std::vector<DomainAnalysisResultPtr>& results);
  static std::optional<ReportSection> _yearSummary(const std::vector<DomainAnalysisResultPtr>& results);
};

}  // namespace tarvano::reports
