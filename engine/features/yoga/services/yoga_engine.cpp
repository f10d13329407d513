/*
 * Turns a chart into a yoga report. The chart record becomes a view, each catalogue definition
 * runs its detector on that view, and the occurrences that survive cancellation become matches,
 * which are finally sorted into sections and groups. Nothing is kept between calls apart from the
 * catalogue and a constant empty report.
 */
#include "features/yoga/services/yoga_engine.h"

#include <array>

#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/rules/yoga_catalog.h"

namespace tarvano::yoga {

namespace {

// Nature is tested before group, so a challenging yoga of the raja group still lands in the
// challenging section.
YogaSection sectionOf(const YogaDefinition& definition) {
  if (definition.nature == YogaNature::challenging) return YogaSection::challenging;
  switch (definition.group) {
    case YogaGroup::panchaMahapurusha:
    case YogaGroup::raja:
    case YogaGroup::vipareetaRaja:
      return YogaSection::mostAuspicious;
    default:
      return YogaSection::otherAuspicious;
  }
}

// Both counts size the buckets that _arrange indexes with raw enum values, so a new section or
// group needs the matching count raised, or the index runs past the array.
constexpr std::size_t kSectionCount = 3;
constexpr std::size_t kGroupCount = 10;

}  // namespace

YogaReport detectYogasFor(const YogaChartView& view) {
  YogaReport report;
  for (const YogaDefinitionPtr& definition : kYogaCatalog()) {
    std::vector<YogaOccurrence> found = definition->detect(view);
    if (found.empty()) continue;
    std::vector<YogaOccurrence> standing;
    for (YogaOccurrence& occurrence : found) {
      // A partial cancellation does not remove an occurrence: it stays in the match with its
      // cancellation attached.
      if (!occurrence.cancellation || !occurrence.cancellation->full) standing.push_back(std::move(occurrence));
    }
    if (standing.empty()) {
      report.cancelled.push_back(YogaCancelled{});
    } else {
      report.matches.push_back(YogaMatch{definition, std::move(standing)});
    }
  }
  report.sections = _arrange(report.matches);
  return report;
}

YogaSections _arrange(const std::vector<YogaMatch>& matches) {
  // One bucket for each section and group. Matches are appended in input order, so yogas of one
  // group keep their catalogue order.
  std::array<std::array<std::vector<YogaMatch>, kGroupCount>, kSectionCount> bySection{};
  for (const YogaMatch& match : matches) {
    const auto section = static_cast<std::size_t>(sectionOf(*match.definition));
    const auto group = static_cast<std::size_t>(match.definition->group);
    bySection[section][group].push_back(match);
  }
  YogaSections sections;
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    std::vector<YogaGroupResult> groups;
    for (std::size_t g = 0; g < kGroupCount; ++g) {
      if (bySection[s][g].empty()) continue;
      groups.push_back(YogaGroupResult{static_cast<YogaGroup>(g), std::move(bySection[s][g])});
    }
    // Walking the indexes upwards gives sections and groups in enum order, whatever order the
    // matches came in.
    if (!groups.empty()) sections.emplace_back(static_cast<YogaSection>(s), std::move(groups));
  }
  return sections;
}

YogaReport detectYogas(const models::KundaliModel& chart) {
  static const YogaReport kEmptyReport{};
  const YogaChartPtr view = YogaChart::fromKundali(chart);
  if (!view) return kEmptyReport;
  return detectYogasFor(*view);
}

}  // namespace tarvano::yoga
