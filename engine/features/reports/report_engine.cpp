/*
 * Builds a whole report from an analysis context: domain analyses give rule hits, hits give
 * paragraphs, scored axes give metrics, and a timeline is added at the end. generate drives this
 * order and asks the concrete engine for its domains, sections, axes and horizon. Domain results
 * are cached in the context, so reports over the same context can share them. One template
 * selector serves the whole build and records each wording it picks, so its choices are read only
 * after the sections are complete.
 */
#include "features/reports/report_engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "features/reports/domains/domain_report_engines.h"
#include "features/reports/prediction_timeline.h"
#include "features/reports/year_report_engine.h"
#include "text/utf16.h"

namespace tarvano::reports {

namespace {

constexpr double kContestedRatio = 0.35;
constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

}  // namespace

// Evidence is mixed when the weaker side reaches 35 percent of the stronger: 10 against 4 is mixed
// (0.4), 10 against 3 is not (0.3). Testing hi first avoids dividing by zero when neither side has
// evidence.
bool isMixed(double support, double against) {
  const double hi = std::max(support, against);
  const double lo = std::min(support, against);
  return hi > 0 && lo / hi >= kContestedRatio;
}

bool DomainAnalysisResult::isContested() const {
  const AxisScore p = primary();
  return isMixed(p.support, p.against);
}

// Returns only the hits that count against the primary axis, strongest first, with ties in their
// original order. Effects of 3, -1 and -4 give -4, then -1.
std::vector<RuleHit> DomainAnalysisResult::_sorted() const {
  std::vector<RuleHit> against;
  for (const auto& hit : hits) {
    if (hit.rawEffect(primaryAxis) < 0) against.push_back(hit);
  }
  std::stable_sort(against.begin(), against.end(), [&](const RuleHit& a, const RuleHit& b) {
    return std::abs(a.rawEffect(primaryAxis)) > std::abs(b.rawEffect(primaryAxis));
  });
  return against;
}

const DomainAnalyzer& DomainAnalyzer::standard() {
  static const DomainAnalyzer analyzer;
  return analyzer;
}

DomainAnalysisResultPtr DomainAnalyzer::_compute(const AstrologyAnalysisContext& context, ReportDomain domain) const {
  const DomainRuleSet& set = ruleSets_(domain);
  const ActivationState state = activationAt(context, {domain});
  const DomainActivation activation = state.of(domain);
  // The rules run against an activation state that holds this one domain, the same activation that
  // is stored in the result.
  const ActivationState own({{domain, activation}});
  RuleRunResult run = ruleEngine_.run(context, set.rules, set.axes, own, {set.primaryAxis});
  auto result = std::make_shared<DomainAnalysisResult>();
  result->domain = domain;
  result->board = std::move(run.board);
  result->primaryAxis = set.primaryAxis;
  result->hits = std::move(run.hits);
  result->activation = activation;
  return result;
}

// The cache belongs to the context and is looked up by domain alone, so a context should stay with
// one analyzer: a hit is returned whichever rule sets produced it.
DomainAnalysisResultPtr DomainAnalyzer::analyze(const AstrologyAnalysisContext& context, ReportDomain domain) const {
  if (auto cached = context.cachedDomain(domain)) return cached;
  auto result = _compute(context, domain);
  context.cacheDomain(domain, result);
  return result;
}

std::uint32_t TemplateSelector::_fnv1a(std::string_view text) {
  std::uint32_t h = kFnvOffsetBasis;
  // Hashes the low byte of each UTF-16 unit, so text outside ASCII gives another value than FNV-1a
  // over its UTF-8 bytes. The unsigned product wraps modulo 2^32, as the algorithm expects.
  // Changing either would change the wording picked for existing ids.
  for (char16_t unit : text::toUtf16(text)) {
    h ^= static_cast<std::uint32_t>(unit & 0xFF);
    h *= kFnvPrime;
  }
  return h;
}

// An earlier choice for the rule wins, clamped in case fewer variants exist now: a stored 5 with a
// count of 3 gives 3. Otherwise the hash of report id and rule id decides, so the same ids give
// the same wording; a remainder of 2 modulo 3 gives variant 3. A count below 1 is treated as 1,
// which keeps the clamp range valid and the divisor above zero.
int TemplateSelector::variantFor(const std::string& ruleId, int count) {
  const int n = std::max(count, 1);
  int v;
  if (const auto it = chosen_.find(ruleId); it != chosen_.end()) {
    v = std::clamp(it->second, 1, n);
  } else {
    v = static_cast<int>(_fnv1a(reportId_ + "|" + ruleId) % static_cast<std::uint32_t>(n)) + 1;
  }
  // Stores the value really used, including a clamped one, so that the report can hand it back as
  // a previous variant.
  chosen_[ruleId] = v;
  return v;
}

std::vector<ReportParagraph> ReportBuild::paragraphsIn(const std::string& category) const {
  std::vector<ReportParagraph> paragraphs;
  for (const auto& hit : run.inCategory(category)) {
    const int variant = selector.variantFor(hit.rule->id, hit.rule->variants);
    paragraphs.push_back(ReportParagraph{hit.rule->interpretationKey(variant), hit.match.args, hit.rule->id});
  }
  return paragraphs;
}

std::optional<ReportMetric> metricOf(const AxisScore& score) {
  // An axis without evidence gives no metric at all, so no section or summary shows a rating that
  // rests on nothing.
  if (score.isUnevidenced()) return std::nullopt;
  return ReportMetric{score.axis.labelKey(), score.strength(), score.confidence()};
}

std::vector<ReportSection> ReportEngine::extraSections(const ReportBuild&) const { return {}; }

std::vector<ReportTimelineEntry> ReportEngine::buildAggregateTimeline(const AstrologyAnalysisContext&,
                                                                      const ReferenceResults&) const {
  return {};
}

// An engine's own domain comes before a reference domain. generate needs this only for domain
// reports, whose windows are all tagged with it.
ReportDomain ReportEngine::_leadDomain() const {
  const auto own = domains();
  if (!own.empty()) return own.front();
  const auto references = referenceDomains();
  if (!references.empty()) return references.front();
  throw std::logic_error("A report engine needs a domain or a reference domain");
}

// Own axes come first, then those of the reference domains; an axis reached through both lists
// appears twice.
std::vector<ReportAxis> ReportEngine::axes() const {
  std::vector<ReportAxis> all;
  for (const auto& list : {domains(), referenceDomains()}) {
    for (auto d : list) {
      const auto& axes = _axesOf(d);
      all.insert(all.end(), axes.begin(), axes.end());
    }
  }
  return all;
}

std::optional<ReportSection> ReportEngine::_overview(const RuleRunResult& run) const {
  const AxisScore score = run.board.of(primaryAxis());
  if (score.isUnevidenced()) return std::nullopt;
  // Each type and strength therefore has two possible texts, a plain one and a mixed one.
  const std::string mixed = isMixed(score.support, score.against) ? "_mixed" : "";
  const std::string key =
      "report_overview_" + std::string(id(type())) + "_" + std::string(valueName(score.strength())) + mixed;
  return ReportSection{"overview", {ReportParagraph{key}}};
}

std::optional<ReportSection> ReportEngine::_section(const SectionPlan& plan, const ReportBuild& build) {
  ReportSection section{plan.id, build.paragraphsIn(plan.id)};
  for (const auto& axis : plan.axes) {
    if (auto metric = metricOf(build.run.board.of(axis))) section.metrics.push_back(std::move(*metric));
  }
  // Metrics alone are enough to keep a section; it is dropped only when it has neither paragraphs
  // nor metrics.
  if (section.paragraphs.empty() && section.metrics.empty()) return std::nullopt;
  return section;
}

GeneratedReport ReportEngine::generate(const AstrologyAnalysisContext& context, const std::string& reportId,
                                       const std::optional<std::map<std::string, int>>& previousVariants,
                                       const DomainAnalyzer& analyzer) const {
  std::vector<RuleHit> ownHits, allHits, ungatedOwn;
  for (auto d : domains()) {
    const auto result = analyzer.analyze(context, d);
    ownHits.insert(ownHits.end(), result->hits.begin(), result->hits.end());
  }
  allHits = ownHits;
  ReferenceResults references;
  for (auto d : referenceDomains()) {
    const auto result = analyzer.analyze(context, d);
    references[d] = result;
    allHits.insert(allHits.end(), result->hits.begin(), result->hits.end());
  }
  const auto reportAxes = axes();
  const ScoringEngine& scoring = RuleEngine::standardScoring();
  // Pairs the engine's own hits with a board scored from all hits, so reference domains move the
  // scores but add no paragraphs to the planned sections.
  RuleRunResult run{ownHits, scoring.score(allHits, reportAxes)};
  for (const auto& hit : ownHits) {
    // Hits from rules with gates are left out, and so are reference hits, so the promise behind a
    // domain timeline rests on the engine's own ungated rules.
    if (hit.rule->gates.empty()) ungatedOwn.push_back(hit);
  }
  const ScoreBoard timingBoard = scoring.score(ungatedOwn, reportAxes);

  TemplateSelector selector(reportId, previousVariants.value_or(std::map<std::string, int>{}));
  const ReportBuild build{context, run, selector, analyzer};

  std::vector<ReportSection> sectionList;
  if (isDomainReport()) {
    if (auto overview = _overview(run)) sectionList.push_back(std::move(*overview));
  }
  for (const auto& plan : sections()) {
    if (auto section = _section(plan, build)) sectionList.push_back(std::move(*section));
  }
  for (auto& extra : extraSections(build)) sectionList.push_back(std::move(extra));
  // Extra sections do not pass through _section, so empty ones are removed here.
  std::erase_if(sectionList, [](const ReportSection& s) { return s.isEmpty(); });

  // Domain reports time their lead domain; the others derive windows from the reference results,
  // and get none unless the engine overrides buildAggregateTimeline.
  const std::vector<ReportTimelineEntry> windows =
      isDomainReport()
          ? PredictionTimelineEngine().build(timingCategory(), context, _leadDomain(), horizon(), timingBoard)
          : buildAggregateTimeline(context, references);
  MergedTimeline merged = mergeTimelineWindows(windows);

  std::vector<ReportMetric> summary;
  for (const auto& axis : summaryAxes()) {
    if (auto metric = metricOf(run.board.of(axis))) summary.push_back(std::move(*metric));
  }

  GeneratedReport report;
  report.id = reportId;
  report.type = type();
  // A missing chart or a chart without an id leaves this text empty instead of failing.
  report.kundaliId = context.kundali && context.kundali->id ? *context.kundali->id : std::string();
  report.generatedAt = context.now;
  report.versions = ReportVersions{"1.0", "1.0", "1.1"};
  report.birth = context.birth;
  report.summary = std::move(summary);
  report.sections = std::move(sectionList);
  report.timeline = std::move(merged.windows);
  report.variants = selector.choices();
  report.disclaimer = disclaimerKey();
  report.omittedWindows = merged.omitted;
  return report;
}

// The engines are built on the first call and live until the program ends, so the caller must not
// delete the returned pointer. The search compares type(), so a new engine has to join the
// catalogue as well; a type with no entry gives null.
const ReportEngine* engineFor(ReportType type) {
  static const CareerReportEngine career;
  static const LoveReportEngine love;
  static const JobReportEngine job;
  static const PropertyReportEngine property;
  static const HealthReportEngine health;
  static const WealthReportEngine wealth;
  static const BusinessReportEngine business;
  static const TradingReportEngine trading;
  static const ForeignReportEngine foreign;
  static const EducationReportEngine education;
  static const YearReportEngine year;
  static const ReportEngine* const catalogue[] = {&career,   &love,     &job,     &property, &health, &wealth,
                                                  &business, &trading,  &foreign, &education, &year};
  for (const ReportEngine* engine : catalogue) {
    if (engine->type() == type) return engine;
  }
  return nullptr;
}

}  // namespace tarvano::reports
