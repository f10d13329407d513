/*
 * Converts a computed JaiminiChart into the tables and chart panels of the details page. The
 * karaka table has a translated and a document wording, both produced by one template so that
 * their rows cannot drift apart. The karakamsa panel groups the chart's bodies anew through
 * JaiminiChart, whereas the swamsa panel reuses the navamsa houses already stored in the kundali.
 * A panel is left out when it has no houses to show.
 */
#include "features/kundali_details/analyses/jaimini_rows.h"

#include <array>
#include <cmath>

#include "features/jaimini/jaimini_chart.h"
#include "features/kundali_details/analyses/analysis_texts.h"

namespace tarvano::kundali_details {

namespace {

using jaimini::CharaKaraka;

// Fixes the order of the table's rows, from atma to dara.
constexpr std::array<CharaKaraka, 7> kKarakaOrder = {CharaKaraka::atma,  CharaKaraka::amatya, CharaKaraka::bhratru,
                                                     CharaKaraka::matru, CharaKaraka::putra,  CharaKaraka::gnati,
                                                     CharaKaraka::dara};

// The pointer refers into the chart's own vector, so it is valid only while that chart lives.
const jaimini::JaiminiPlanet* planetNamed(const jaimini::JaiminiChart& chart, const std::string& name) {
  for (const jaimini::JaiminiPlanet& p : chart.planets()) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// The non-empty shared lists of the record, or none.
models::HouseLists sharedLists(const models::HouseListsPtr& lists) { return lists ? *lists : models::HouseLists{}; }

}  // namespace

std::string jaiminiDegreeText(double degree) {
  if (!std::isfinite(degree)) return std::string(kEmDash);
  long long whole = static_cast<long long>(std::floor(degree));
  long long minutes = std::llround((degree - static_cast<double>(whole)) * 60.0);
  // Rounding can reach a full 60 minutes, which is carried into the degree: 12.999 gives 59.94,
  // rounds to 60 and prints as 13°00' instead of 12°60'. The carry does not wrap at the end of a
  // sign, so 29.995 prints as 30°00'.
  if (minutes >= 60) {
    whole += 1;
    minutes = 0;
  }
  const std::string mm = (minutes < 10 ? "0" : "") + std::to_string(minutes);
  return std::to_string(whole) + "\u00b0" + mm + "'";
}

namespace {

// The karakas atma to dara in either wording: the details page's translated
// one with an em dash for none, or the document's calculator wording.
template <typename KarakaName, typename GrahaName>
std::vector<KarakaRow> karakaRowsWith(const jaimini::JaiminiChart& chart, KarakaName karakaName, GrahaName grahaName,
                                      std::string_view none) {
  std::vector<KarakaRow> rows;
  for (const CharaKaraka karaka : kKarakaOrder) {
    const jaimini::CharaKarakaInfo& info = jaimini::karakaInfo(karaka);
    KarakaRow row;
    row.karaka = karakaName(info);
    row.sthira = grahaName(std::string(info.graha));
    // Both cells start as the placeholder and are overwritten only if the karaka has a holder. A
    // karaka without one still gets its row, so the table has seven rows for any chart.
    row.chara = std::string(none);
    row.degree = std::string(none);
    const auto it = chart.karakas().find(karaka);
    if (it != chart.karakas().end()) {
      row.chara = grahaName(it->second);
      // The karaka map stores only names, so the degree comes from finding the body again. It is
      // the degree within the sign, not the full longitude.
      if (const jaimini::JaiminiPlanet* p = planetNamed(chart, it->second)) {
        row.degree = std::isfinite(p->degree) ? jaiminiDegreeText(p->degree) : std::string(none);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<KarakaRow> karakaRows(const jaimini::JaiminiChart& chart, const utils::TranslateFn& translate) {
  // The label's translation key is built from the enum-like value, for example "karaka_atma".
  return karakaRowsWith(
      chart, [&](const jaimini::CharaKarakaInfo& info) { return translate("karaka_" + std::string(info.value)); },
      translate, kEmDash);
}

std::vector<KarakaRow> documentKarakaRows(const jaimini::JaiminiChart& chart) {
  // Uses the short name from the karaka table and passes graha names through unchanged.
  return karakaRowsWith(
      chart, [](const jaimini::CharaKarakaInfo& info) { return std::string(info.name); },
      [](const std::string& graha) { return graha; }, "---");
}

std::vector<AvasthaRow> avasthaRows(const jaimini::JaiminiChart& chart, const utils::TranslateFn& translate) {
  std::vector<AvasthaRow> rows;
  for (const jaimini::JaiminiPlanet& p : chart.planets()) {
    // Only the body's name is translated; the three avastha labels are shown as the tables spell
    // them.
    rows.push_back(AvasthaRow{translate(p.name), std::string(jaimini::avasthaInfo(p.jagradadi).label),
                              std::string(jaimini::avasthaInfo(p.baladi).label),
                              std::string(jaimini::avasthaInfo(p.deeptadi).label)});
  }
  return rows;
}

std::optional<JaiminiChartPanel> karakamsaPanel(const jaimini::JaiminiChart& jaimini,
                                                const models::KundaliModel& chart,
                                                const utils::TranslateFn& translate) {
  const std::vector<models::PlanetsList> houses = jaimini.karakamsaHouses(chart);
  // Empty only when there is no karakamsa. A chart without rows still gives twelve empty houses,
  // and so a panel.
  if (houses.empty()) return std::nullopt;
  JaiminiChartPanel panel;
  panel.title = translate("karakamsa_chart");
  for (const int sign : jaimini.karakamsaHouseNumbers()) panel.signs.push_back(sign);
  for (const models::PlanetsList& house : houses) {
    // Each list is copied into shared storage the panel owns, because houses is local to this
    // call.
    panel.houses.push_back(std::make_shared<const models::PlanetsList>(house));
  }
  // The sign is sure to be set here, since houses would have been empty without it. Widening it to
  // an optional 64-bit value picks the signNameText overload that accepts a missing sign.
  panel.caption = signNameText(jaimini.karakamsaSign().has_value()
                                   ? std::optional<std::int64_t>(*jaimini.karakamsaSign())
                                   : std::nullopt,
                               translate) +
                  " \u00b7 " + translate("karakamsa_from");
  if (jaimini.atmakaraka()) panel.caption += " (" + translate(*jaimini.atmakaraka()) + ")";
  return panel;
}

std::optional<JaiminiChartPanel> swamsaPanel(const jaimini::JaiminiChart& jaimini, const models::KundaliModel& chart,
                                             const utils::TranslateFn& translate) {
  // A null pointer and an empty list come out the same here, and either means no panel.
  const models::HouseLists houses = sharedLists(chart.navamsaHouses);
  if (houses.empty()) return std::nullopt;
  JaiminiChartPanel panel;
  panel.title = translate("swamsa_chart");
  // The navamsa's own sign numbers are preferred and the ascendant chart's are the fallback. If
  // the record has neither, signs keeps its default.
  if (chart.navamsaHouseNumbers && !chart.navamsaHouseNumbers->empty()) {
    panel.signs = *chart.navamsaHouseNumbers;
  } else if (chart.ascendantHouseNumbers) {
    panel.signs = *chart.ascendantHouseNumbers;
  }
  panel.houses = houses;
  // Unlike the karakamsa, this sign can be missing while the panel exists, namely when the
  // ascendant row had no finite longitude. The caption then begins with an em dash.
  panel.caption = signNameText(jaimini.navamsaLagnaSign().has_value()
                                   ? std::optional<std::int64_t>(*jaimini.navamsaLagnaSign())
                                   : std::nullopt,
                               translate) +
                  " \u00b7 " + translate("swamsa_from");
  return panel;
}

}  // namespace tarvano::kundali_details
