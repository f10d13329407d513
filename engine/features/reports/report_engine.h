#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/reports/activation.h"
#include "features/reports/analysis_context.h"
#include "features/reports/domain_registry.h"
#include "features/reports/report_records.h"
#include "features/reports/rule_engine.h"
#include "features/reports/scoring.h"

// One analysis context becomes one report: the kind's domains analysed and
// scored, an overview, one section per section definition with text variants
// chosen deterministically, and timing windows.
namespace tarvano::reports {

// A section of a report kind: the category of the rules that fill it and the
// axes shown as its metrics.
struct SectionPlan {
  std::string id;
  std::vector<ReportAxis> axes{};
};

// The analysis of one domain in one context.
struct DomainAnalysisResult {
  ReportDomain domain = ReportDomain::career;
  ScoreBoard board;
  ReportAxis primaryAxis;
  std::vector<RuleHit> hits;  // ungated first
  DomainActivation activation;

  // The primary axis's score (neutral when the board lacks it).
  AxisScore primary() const { return board.of(primaryAxis); }
  // The smaller of support and against is at least 0.35 of the larger.
  bool isContested() const;
  // The hits weighing against the primary axis, heaviest first (stable).
  std::vector<RuleHit> _sorted() const;
};

// True when max(s, a) > 0 and min / max >= 0.35.
bool isMixed(double support, double against);

// Where the analyser takes a domain's rules from: the registry, or a test's
// own catalogue.
using RuleSetLookup = std::function<const DomainRuleSet&(ReportDomain)>;

class DomainAnalyzer {
 public:
  explicit DomainAnalyzer(RuleSetLookup ruleSets = ruleSetFor) : ruleSets_(std::move(ruleSets)) {}

  // The domain's result, computed at most once per context (its cache).
  DomainAnalysisResultPtr analyze(const AstrologyAnalysisContext& context, ReportDomain domain) const;
  DomainAnalysisResultPtr _compute(const AstrologyAnalysisContext& context, ReportDomain domain) const;

  static const DomainAnalyzer& standard();

 private:
  RuleSetLookup ruleSets_;
  RuleEngine ruleEngine_;
};

// Chooses a rule's text variant, keeping the choices of the report it
// replaces.
class TemplateSelector {
 public:
  TemplateSelector(std::string reportId, std::map<std::string, int> previous = {})
      : reportId_(std::move(reportId)), chosen_(std::move(previous)) {}

  // A stored choice clamped to 1..count, else (FNV-1a of reportId + "|" +
  // ruleId) mod count + 1; the result is kept.
  int variantFor(const std::string& ruleId, int count);
  // Every choice, earlier ones included.
  std::map<std::string, int> choices() const { return chosen_; }

  // 32-bit FNV-1a over the low byte of each UTF-16 code unit.
  static std::uint32_t _fnv1a(std::string_view text);

 private:
  std::string reportId_;
  std::map<std::string, int> chosen_;
};

class DomainAnalyzer;

// What the section builders share during one generation.
struct ReportBuild {
  const AstrologyAnalysisContext& context;
  RuleRunResult run;
  TemplateSelector& selector;
  const DomainAnalyzer& analyzer;

  // One paragraph per hit of the category, in hit order.
  std::vector<ReportParagraph> paragraphsIn(const std::string& category) const;
};

using ReferenceResults = std::map<ReportDomain, DomainAnalysisResultPtr>;

// A report kind. Subclasses are stateless constants.
class ReportEngine {
 public:
  virtual ~ReportEngine() = default;

  virtual std::vector<ReportDomain> domains() const = 0;
  virtual std::vector<ReportDomain> referenceDomains() const { return {}; }
  virtual bool isDomainReport() const { return true; }
  virtual std::vector<SectionPlan> sections() const = 0;
  virtual std::vector<ReportSection> extraSections(const ReportBuild& build) const;
  virtual std::vector<ReportTimelineEntry> buildAggregateTimeline(const AstrologyAnalysisContext& context,
                                                                  const ReferenceResults& references) const;
  virtual TimelineHorizon horizon() const { return TimelineHorizon::twelveMonths; }
  virtual ReportType type() const = 0;
  virtual std::vector<ReportAxis> summaryAxes() const = 0;
  virtual std::optional<std::string> disclaimerKey() const { return std::nullopt; }

  // The first domain, else the first reference domain; throws
  // std::logic_error for an engine with neither.
  ReportDomain _leadDomain() const;
  const ReportAxis& primaryAxis() const { return primaryAxisOf(_leadDomain()); }
  const std::string& timingCategory() const { return timingCategoryOf(_leadDomain()); }
  // The axes of the domains, then of the reference domains.
  std::vector<ReportAxis> axes() const;

  // Throws whatever a rule or engine member throws.
  GeneratedReport generate(const AstrologyAnalysisContext& context, const std::string& reportId,
                           const std::optional<std::map<std::string, int>>& previousVariants,
                           const DomainAnalyzer& analyzer = DomainAnalyzer::standard()) const;

  std::optional<ReportSection> _overview(const RuleRunResult& run) const;
  static std::optional<ReportSection> _section(const SectionPlan& plan, const ReportBuild& build);
};

// A metric of an axis's score; none for an unevidenced score.
std::optional<ReportMetric> metricOf(const AxisScore& score);

// The engine of a report kind; nullptr for general.
const ReportEngine* engineFor(ReportType type);

}  // namespace tarvano::reports
