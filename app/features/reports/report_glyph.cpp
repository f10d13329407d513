/*
 * Maps a report type to its icon through a fixed table.
 */
#include "features/reports/report_glyph.h"

#include <array>

namespace tarvano::reports {

using muhurta::MuhurtaGlyph;

MuhurtaGlyph reportGlyph(ReportType type) {
  using G = MuhurtaGlyph;
  // Indexed by the enum's value, so the entries must follow the order of ReportType.
  constexpr std::array<G, kReportTypes.size()> glyphs{
      G::sparkles, G::heartOutline, G::trendingUp, G::briefcase,     G::spa,    G::house,
      G::savings,  G::storefront,   G::lineChart,  G::flightTakeoff, G::school, G::calendar,
  };
  return glyphs[std::size_t(type)];
}

}  // namespace tarvano::reports
