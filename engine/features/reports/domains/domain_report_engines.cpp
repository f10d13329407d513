#include "features/reports/domains/domain_report_engines.h"

// The section lists and summary axes of each kind. Until a kind's definition
// is filled in, its report holds the overview and the timing windows only,
// and its summary shows the lead domain's primary axis.
namespace tarvano::reports {

namespace {

std::vector<ReportAxis> primaryOnly(ReportDomain domain) { return {primaryAxisOf(domain)}; }

}  // namespace

std::vector<SectionSpec> CareerReportEngine::sections() const { return {}; }
std::vector<ReportAxis> CareerReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::career); }
std::vector<ReportSection> CareerReportEngine::extraSections(const ReportBuild&) const { return {}; }

std::vector<SectionSpec> LoveReportEngine::sections() const { return {}; }
std::vector<ReportAxis> LoveReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::love); }

std::vector<SectionSpec> JobReportEngine::sections() const { return {}; }
std::vector<ReportAxis> JobReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::job); }

std::vector<SectionSpec> PropertyReportEngine::sections() const { return {}; }
std::vector<ReportAxis> PropertyReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::property); }

std::vector<SectionSpec> HealthReportEngine::sections() const { return {}; }
std::vector<ReportAxis> HealthReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::health); }

std::vector<SectionSpec> WealthReportEngine::sections() const { return {}; }
std::vector<ReportAxis> WealthReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::wealth); }

std::vector<SectionSpec> BusinessReportEngine::sections() const { return {}; }
std::vector<ReportAxis> BusinessReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::business); }

std::vector<SectionSpec> TradingReportEngine::sections() const { return {}; }
std::vector<ReportAxis> TradingReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::trading); }

std::vector<SectionSpec> ForeignReportEngine::sections() const { return {}; }
std::vector<ReportAxis> ForeignReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::foreign); }

std::vector<SectionSpec> EducationReportEngine::sections() const { return {}; }
std::vector<ReportAxis> EducationReportEngine::summaryAxes() const { return primaryOnly(ReportDomain::education); }

}  // namespace tarvano::reports
