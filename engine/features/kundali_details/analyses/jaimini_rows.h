#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::jaimini {
class JaiminiChart;
}

// What the Jaimini section shows of a chart's JaiminiChart: the karaka
// table, the avastha table and the two charts with their captions.
namespace tarvano::kundali_details {

// Whole degrees, "°", minutes rounded to two digits, "'"; 60 minutes carry
// into the next degree: 12.9999 -> "13°00'", 5.5 -> "5°30'".
std::string jaiminiDegreeText(double degree);

struct KarakaRow {
  std::string karaka;  // translation of "karaka_atma" ...
  std::string sthira;  // the fixed significator, translated
  std::string chara;   // the chart's planet holding the karaka, or "—"
  std::string degree;  // that planet's degree within its sign, or "—"
};

// Seven rows, atma to dara.
std::vector<KarakaRow> karakaRows(const jaimini::JaiminiChart& chart, const utils::TranslateFn& translate);
// The same rows in the calculator's English wording for the document: the
// karaka's short name ("Atma"), English graha names and "---" for none.
std::vector<KarakaRow> documentKarakaRows(const jaimini::JaiminiChart& chart);

struct AvasthaRow {
  std::string planet;  // translated
  // The display labels, untranslated.
  std::string jagradadi;
  std::string baladi;
  std::string deeptadi;
};

// One row per planet row of the Jaimini chart, in its order.
std::vector<AvasthaRow> avasthaRows(const jaimini::JaiminiChart& chart, const utils::TranslateFn& translate);

// One chart of the section: its title, house signs, house contents and the
// caption below it.
struct JaiminiChartPanel {
  std::string title;
  std::vector<std::int64_t> signs;
  models::HouseLists houses;
  std::string caption;
};

// The karakamsa chart; none without a karakamsa sign.
std::optional<JaiminiChartPanel> karakamsaPanel(const jaimini::JaiminiChart& jaimini,
                                                const models::KundaliModel& chart,
                                                const utils::TranslateFn& translate);
// The swamsa chart on the navamsa house signs (the ascendant chart's signs
// when the record lacks them); none when the record has no navamsa houses.
std::optional<JaiminiChartPanel> swamsaPanel(const jaimini::JaiminiChart& jaimini, const models::KundaliModel& chart,
                                             const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
