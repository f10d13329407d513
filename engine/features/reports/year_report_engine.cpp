/*
 * Builds the sections and the timeline of the year report from analyses of nine life areas.
 * extraSections analyzes each area, then passes the same results to helpers that rank them by
 * primary score and turn them into paragraphs holding text keys and arguments.
 * buildAggregateTimeline works from reference results handed in by its caller: it cuts the coming
 * 365 days along the antardashas and names the leading areas of each piece. Areas without evidence
 * are dropped throughout, and ties keep the order of areas().
 */
#include "features/reports/year_report_engine.h"

#include <algorithm>
#include <array>

#include "features/reports/prediction_timeline.h"
#include "features/yoga/rules/yoga_rule_support.h"

namespace tarvano::reports {

namespace {

using D = ReportDomain;

constexpr std::size_t kMaxOpportunities = 5;
constexpr std::size_t kMaxAttention = 4;
constexpr std::size_t kMaxWindowAreas = 4;
// English names serve as argument values; like other argument values they are translated when the
// paragraph is shown.
constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};

// Corresponds to a score of 61 or more.
bool isStrong(PredictionStrength s) { return s == PredictionStrength::strong || s == PredictionStrength::veryStrong; }

std::string strengthName(const AxisScore& score) { return std::string(valueName(score.strength())); }

DateTime yearEnd(const DateTime& from) { return from.add(Duration::days(365)); }

}  // namespace

// Marriage is added for reference only: it is not in areas(), so it gets no summary axis and
// cannot lead a timeline window.
std::vector<ReportDomain> YearReportEngine::referenceDomains() const {
  std::vector<ReportDomain> domains = areas();
  domains.push_back(D::marriage);
  return domains;
}

const std::vector<ReportDomain>& YearReportEngine::areas() {
  static const std::vector<ReportDomain> list = {D::love,   D::career,   D::job,     D::business, D::wealth,
                                                 D::health, D::property, D::foreign, D::education};
  return list;
}

std::vector<ReportAxis> YearReportEngine::summaryAxes() const {
  std::vector<ReportAxis> axes;
  for (auto d : areas()) axes.push_back(primaryAxisOf(d));
  return axes;
}

// Returns a key such as "year_area_career", not readable text. It travels as an argument value and
// is translated when the paragraph is resolved.
std::string YearReportEngine::_areaLabel(ReportDomain domain) { return "year_area_" + std::string(valueName(domain)); }

// Null results and results whose primary axis has no evidence are left out, so callers may
// dereference each entry. The sort is stable: with equal scores love stays ahead of career, as in
// areas().
std::vector<DomainAnalysisResultPtr> YearReportEngine::_ranked(const std::vector<DomainAnalysisResultPtr>& results) {
  std::vector<DomainAnalysisResultPtr> ranked;
  for (const auto& r : results) {
    if (r && !r->primary().isUnevidenced()) ranked.push_back(r);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a->primary().value > b->primary().value; });
  return ranked;
}

std::optional<ReportSection> YearReportEngine::_yearAhead(const std::vector<DomainAnalysisResultPtr>& results) {
  const auto ranked = _ranked(results);
  if (ranked.empty()) return std::nullopt;
  const auto& top = ranked.front();
  // Domain and strength together select the text, for example "report_year_theme_career_strong",
  // so each such pair needs its own translation.
  return ReportSection{"year_ahead", {ReportParagraph{"report_year_theme_" + std::string(valueName(top->domain)) + "_" +
                                                      strengthName(top->primary())}}};
}

// The mahadasha is required, since the antardasha paragraph names its lord too. The two shorter
// periods are each added only if present.
std::optional<ReportSection> YearReportEngine::_currentDasha(const AstrologyAnalysisContext& context) {
  const auto maha = context.currentMahadasha();
  if (!maha) return std::nullopt;
  ReportSection section{"year_dasha", {ReportParagraph{"report_year_dasha_maha", {{"planet", maha->lord}}}}};
  if (const auto antar = context.currentAntardasha()) {
    section.paragraphs.push_back(
        ReportParagraph{"report_year_dasha_antar", {{"planet", antar->lord}, {"maha", maha->lord}}});
  }
  if (const auto pratyantar = context.currentPratyantardasha()) {
    section.paragraphs.push_back(ReportParagraph{"report_year_dasha_pratyantar", {{"planet", pratyantar->lord}}});
  }
  return section;
}

std::optional<ReportSection> YearReportEngine::_majorTransits(const AstrologyAnalysisContext& context) {
  if (context.transits->isEmpty()) return std::nullopt;
  const DateTime from = context.now;
  const DateTime to = yearEnd(from);
  ReportSection section{"year_transits"};
  for (const auto& ingress : context.transits->ingresses) {
    // Both ends are inclusive: an ingress exactly at now or exactly 365 days later is kept.
    if (ingress.time.isBefore(from) || ingress.time.isAfter(to)) continue;
    // Read in UTC, so the month does not depend on the zone the time is held in. Months count from
    // 1, hence the subtraction when indexing kMonths.
    const int month = ingress.time.toUtc().month();
    section.paragraphs.push_back(ReportParagraph{
        "report_year_transit_ingress",
        {{"planet", std::string(transits::planet(ingress.body))},
         {"sign", std::string(transits::signName(ingress.signNumber))},
         {"house", yoga::_ordinal(transits::houseFrom(ingress.signNumber, context.lagnaSign))},
         {"month", std::string(kMonths[static_cast<std::size_t>(month - 1)])}}});
  }
  // Transit data may exist without an ingress inside the year; an empty section is then withheld.
  if (section.paragraphs.empty()) return std::nullopt;
  return section;
}

std::vector<ReportSection> YearReportEngine::_opportunities(const std::vector<DomainAnalysisResultPtr>& results) {
  ReportSection section{"year_opportunities"};
  for (const auto& r : _ranked(results)) {
    // Counts paragraphs written, not areas visited, so a skipped area uses up none of the five
    // places.
    if (section.paragraphs.size() == kMaxOpportunities) break;
    const AxisScore primary = r->primary();
    // Both conditions must hold: a high score alone is not offered as an opportunity while the
    // domain is dormant.
    if (!isStrong(primary.strength()) || r->activation.isDormant()) continue;
    std::optional<std::string> rule;
    // Takes the first hit in hit order, which need not be the one with the largest effect. Without
    // hits the paragraph carries no rule id.
    if (!r->hits.empty()) rule = r->hits.front().rule->id;
    section.paragraphs.push_back(
        ReportParagraph{"report_year_opportunity_" + std::string(valueName(r->domain)), {}, rule});
    // An area without a metric still keeps its paragraph, so metrics and paragraphs cannot be
    // paired by index.
    if (auto metric = metricOf(primary)) section.metrics.push_back(std::move(*metric));
  }
  if (section.paragraphs.empty()) return {};
  return {section};
}

// An area is listed when it has evidence, at least two hits against its primary axis, and a
// primary score that is contested or not strong. A strong area with two opposing hits therefore
// appears only if it is contested.
std::vector<ReportSection> YearReportEngine::_attention(const std::vector<DomainAnalysisResultPtr>& results) {
  std::vector<DomainAnalysisResultPtr> listed;
  for (const auto& r : results) {
    if (!r || r->primary().isUnevidenced()) continue;
    const auto against = std::count_if(r->hits.begin(), r->hits.end(),
                                       [&](const RuleHit& h) { return h.rawEffect(r->primaryAxis) < 0; });
    if (against < 2) continue;
    if (r->isContested() || !isStrong(r->primary().strength())) listed.push_back(r);
  }
  // Lowest score first, so the cut to four below keeps the weakest areas. Sorting after the cut
  // would keep whichever came first in areas() instead.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return a->primary().value < b->primary().value; });
  if (listed.size() > kMaxAttention) listed.resize(kMaxAttention);
  if (listed.empty()) return {};
  ReportSection section{"year_attention"};
  for (const auto& r : listed) {
    section.paragraphs.push_back(ReportParagraph{"report_year_attention_" + std::string(valueName(r->domain))});
  }
  return {section};
}

std::optional<ReportSection> YearReportEngine::_yearSummary(const std::vector<DomainAnalysisResultPtr>& results) {
  const auto ranked = _ranked(results);
  if (ranked.empty()) return std::nullopt;
  ReportSection section{"year_summary",
                        {ReportParagraph{"report_year_summary_strongest", {{"area", _areaLabel(ranked.front()->domain)}}}}};
  // With a single ranked area front and back are the same entry, and the same area would be named
  // both strongest and in need of patience.
  if (ranked.back()->domain != ranked.front()->domain) {
    section.paragraphs.push_back(
        ReportParagraph{"report_year_summary_patience", {{"area", _areaLabel(ranked.back()->domain)}}});
  }
  return section;
}

std::vector<ReportSection> YearReportEngine::extraSections(const ReportBuild& build) const {
  std::vector<DomainAnalysisResultPtr> results;
  // Results follow the order of areas(), which the stable sorts rely on for ties. A null result
  // may stay in the list, since the helpers skip it.
  for (auto d : areas()) results.push_back(build.analyzer.analyze(build.context, d));
  std::vector<ReportSection> sections;
  // The list fixes the section order: year ahead, dasha, transits. Its elements are const, so auto
  // makes a copy that can be moved from.
  for (auto section : {_yearAhead(results), _currentDasha(build.context), _majorTransits(build.context)}) {
    if (section) sections.push_back(std::move(*section));
  }
  for (auto& s : _opportunities(results)) sections.push_back(std::move(s));
  for (auto& s : _attention(results)) sections.push_back(std::move(s));
  if (auto summary = _yearSummary(results)) sections.push_back(std::move(*summary));
  return sections;
}

// Produces at most one window per antardasha that overlaps the coming year, in the order
// antardashasBetween returns them. A period in which no evidenced area is active leaves a gap in
// the timeline.
std::vector<ReportTimelineEntry> YearReportEngine::buildAggregateTimeline(const AstrologyAnalysisContext& context,
                                                                          const ReferenceResults& references) const {
  const DateTime from = context.now;
  const DateTime to = yearEnd(from);
  std::vector<ReportTimelineEntry> windows;
  for (const auto& antardasha : context.dashas->antardashasBetween(from, to)) {
    // Clips the period to the year: one that began 100 days ago and ends in 50 gives a window from
    // now to day 50.
    const DateTime s = antardasha.start.isBefore(from) ? from : antardasha.start;
    const DateTime e = antardasha.end.isAfter(to) ? to : antardasha.end;
    // Drops a piece that clipping left without length, such as a period ending exactly now.
    if (!e.isAfter(s)) continue;
    // Activation is sampled once, at the midpoint, and stands for the whole window; a transit that
    // changes inside it does not split it.
    const ActivationState state = activationAt(context, areas(), midpointOf(s, e));
    std::vector<DomainAnalysisResultPtr> candidates;
    for (auto d : areas()) {
      const auto it = references.find(d);
      if (it == references.end() || !it->second || it->second->primary().isUnevidenced()) continue;
      // Scores come from the reference results and are the same for each window, so this test is
      // what makes the leading area differ from one period to the next.
      if (state.of(d).isDormant()) continue;
      candidates.push_back(it->second);
    }
    if (candidates.empty()) continue;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->primary().value > b->primary().value; });
    const auto& top = candidates.front();
    const AxisScore topScore = top->primary();
    // Natal is included from the start because each candidate has evidence on its primary axis;
    // without it confidenceFrom would return low. Adding dasha or transit gives moderate, and both
    // give strong, the highest a window can reach.
    std::vector<EvidenceLayer> layers{EvidenceLayer::natal};
    if (state.of(top->domain).byDasha()) layers.push_back(EvidenceLayer::dasha);
    if (state.of(top->domain).byTransit()) layers.push_back(EvidenceLayer::transit);
    ReportTimelineEntry window;
    window.start = s;
    window.end = e;
    window.domain = top->domain;
    window.category = "year";
    window.strength = topScore.strength();
    window.confidence = confidenceFrom(layers);
    // The leading area is the first entry here as well, so a window lists it plus at most three
    // others.
    for (std::size_t i = 0; i < candidates.size() && i < kMaxWindowAreas; ++i) {
      window.supporting.push_back(ReportParagraph{
          "report_year_period_area",
          {{"area", _areaLabel(candidates[i]->domain)}, {"strength", strengthName(candidates[i]->primary())}}});
    }
    window.interpretation = ReportParagraph{"report_year_period_" + strengthName(topScore),
                                            {{"planet", antardasha.lord}, {"area", _areaLabel(top->domain)}}};
    windows.push_back(std::move(window));
  }
  return windows;
}

}  // namespace tarvano::reports
