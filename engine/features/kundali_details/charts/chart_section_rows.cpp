/*
 * Turns one KundaliModel into the texts and lists the chart sections display. Two constant tables,
 * kVargas and kShodashvarga, pair each varga's label with pointers to members of the record, so
 * divisionalCharts and shodashvargaTable can loop over rows of data instead of naming fields one
 * at a time. Pointers and optional values are tested before they are read, and a gap becomes
 * "---", an empty string or an empty list depending on the builder. Nothing is carried from one
 * call to the next apart from constant tables, so the builders can be called in any order.
 */
#include "features/kundali_details/charts/chart_section_rows.h"

#include <array>
#include <string_view>

#include "text/unicode.h"
#include "utils/constants.h"
#include "utils/position_text.h"

namespace tarvano::kundali_details {

namespace {

// Also serves as a translation key: the nakshatra column and the shodashvarga cells pass it
// through tr, while the other natal columns show it as it stands.
const std::string kMissing = "---";

// An empty translate function is allowed and gives the key back unchanged.
std::string tr(const utils::TranslateFn& translate, const std::string& key) {
  return translate ? translate(key) : key;
}

// Only a present value is translated; the placeholder is returned raw.
std::string translatedOr(const std::optional<std::string>& value, const utils::TranslateFn& translate) {
  return value ? tr(translate, *value) : kMissing;
}

// A text of the sign-prediction table in the current language; a key
// without a text counts as no text (the lookup answers the key itself).
std::string predictionText(const utils::TranslateFn& translate, const std::string& key) {
  // Without a translator tr answers the key, so the comparison below makes each prediction text
  // empty instead of showing raw keys.
  const std::string text = tr(translate, key);
  return text == key ? std::string() : text;
}

// One divisional chart: where its title comes from and which two members of the record hold its
// house signs and house lists. The members are named by pointer to member, so the table is
// independent of any particular chart and is applied to one with chart.*(v.data).
struct VargaSource {
  const char* titleKey;
  const char* suffix;
  models::HouseSignsPtr models::KundaliModelFields::*data;
  models::HouseListsPtr models::KundaliModelFields::*planets;
};

using F = models::KundaliModelFields;
// divisionalCharts emits entries in this order, so moving a line moves the chart on screen. Keep
// the array size equal to the number of lines: a shorter list would still compile, but its tail
// would hold null pointers that divisionalCharts would then use.
const std::array<VargaSource, 18> kVargas = {{
    {"zodiac", " (D1)", &F::ascendantHouseNumbers, &F::ascedantHouses},
    {"hora", " (D2)", &F::horaHouseNumbers, &F::horaHouses},
    {"drekkana", " (D3)", &F::drekkanaHouseNumbers, &F::drekkanaHouses},
    {"chaturthamsa", " (D4)", &F::d4HouseNumbers, &F::d4Houses},
    {"panchamsa", " (D5)", &F::d5HouseNumbers, &F::d5Houses},
    {"shashtamsa", " (D6)", &F::d6HouseNumbers, &F::d6Houses},
    {"saptamsa", " (D7)", &F::d7HouseNumbers, &F::d7Houses},
    {"ashtamsa", " (D8)", &F::d8HouseNumbers, &F::d8Houses},
    {"navamsa", " (D9)", &F::navamsaHouseNumbers, &F::navamsaHouses},
    {"dashamsa", " (D10)", &F::d10HouseNumbers, &F::d10Houses},
    {"ekadashamsa", " (D11)", &F::d11HouseNumbers, &F::d11Houses},
    {"dwadashamsa", " (D12)", &F::d12HouseNumbers, &F::d12Houses},
    {"shodashamsa", " (D16)", &F::d16HouseNumbers, &F::d16Houses},
    {"vimsamsa", " (D20)", &F::d20HouseNumbers, &F::d20Houses},
    {"chaturvimsamsa", " (D24)", &F::d24HouseNumbers, &F::d24Houses},
    {"trimshamsa", " (D30)", &F::d30HouseNumbers, &F::d30Houses},
    {"khavedamsa", " (D40)", &F::d40HouseNumbers, &F::d40Houses},
    {"shashtiamsha", " (D60)", &F::d60HouseNumbers, &F::d60Houses},
}};

// Reads the planet lists rather than the house lists of VargaSource, because the table needs the
// sign of each body.
struct ShodashvargaSource {
  const char* label;
  models::PlanetsListPtr models::KundaliModelFields::*planets;
};

// No D2 row: the hora list holds only the Sun's and the Moon's horas.
const std::array<ShodashvargaSource, 17> kShodashvarga = {{
    {"D1", &F::ascendantPlanets}, {"D3", &F::d3Planets},   {"D4", &F::d4Planets},   {"D5", &F::d5Planets},
    {"D6", &F::d6Planets},        {"D7", &F::d7Planets},   {"D8", &F::d8Planets},   {"D9", &F::d9Planets},
    {"D10", &F::d10Planets},      {"D11", &F::d11Planets}, {"D12", &F::d12Planets}, {"D16", &F::d16Planets},
    {"D20", &F::d20Planets},      {"D24", &F::d24Planets}, {"D30", &F::d30Planets}, {"D40", &F::d40Planets},
    {"D60", &F::d60Planets},
}};

}  // namespace

// Only the first entry is tested, so later entries may still be null and loops over the list must
// check them. generalPredictionOf relies on this test before it dereferences the front entry.
bool hasPlanetEntries(const models::KundaliModel& chart) {
  return chart.ascendantPlanets && !chart.ascendantPlanets->empty() && chart.ascendantPlanets->front();
}

// The null tests come first so that size() is not called through a null pointer.
bool hasHouses(const models::HouseSignsPtr& signs, const models::HouseListsPtr& houses) {
  return signs && houses && signs->size() == 12 && houses->size() == 12;
}

const std::vector<std::string>& natalTableTitleKeys() {
  // Built once on the first call and returned by reference. It holds keys, not texts, so a change
  // of language does not make it stale. The order has to match the fields of NatalTableRow.
  static const std::vector<std::string> keys = {"zodiacSign", "zodiacName", "planet",    "planetName", "position",
                                                "sign",       "house",      "nakshatra", "retrograde"};
  return keys;
}

std::vector<NatalTableRow> natalTableRows(const models::KundaliModel& chart, const utils::TranslateFn& translate) {
  std::vector<NatalTableRow> rows;
  if (!chart.ascendantPlanets) return rows;
  for (const models::PlanetsPtr& planet : *chart.ascendantPlanets) {
    // Null entries are skipped, so a row's index can be smaller than the index of its body in the
    // list.
    if (!planet) continue;
    NatalTableRow row;
    // The image is looked up by the stored sign name, not by the translated one in signName.
    row.signImage = utils::getSignImage(planet->zodiacSign.value_or(""));
    row.signName = translatedOr(planet->zodiacSign, translate);
    // A body without a name keeps an empty icon path, while its name column still shows "---".
    if (planet->name) row.planetIcon = utils::getPlanetSvg(text::toLowerUnicode(*planet->name));
    row.planetName = translatedOr(planet->name, translate);
    row.position = utils::shownPosition(planet->position).value_or(kMissing);
    row.sign = row.signName;
    row.house = planet->houseNumber ? std::to_string(*planet->houseNumber) : kMissing;
    // Both branches go through the translator, so a missing nakshatra can read differently from a
    // missing house.
    row.nakshatra = planet->nakshatra ? tr(translate, *planet->nakshatra) : tr(translate, kMissing);
    // An absent flag counts as not retrograde and shows "-".
    row.retrograde = planet->isRetrograde.value_or(false);
    row.retrogradeText = row.retrograde ? "R" : "-";
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> splitFamousPeople(const std::string& text) {
  std::vector<std::string> people;
  // Without this return the final push_back would give one empty name for an empty text.
  if (text.empty()) return people;
  std::size_t start = 0;
  // For "a, b" the comma is found at 1, "a" is stored and start becomes 2; no further comma is
  // found, so the loop ends and " b" is added after it. A trailing comma gives an empty last
  // piece.
  for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    people.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  people.push_back(text.substr(start));
  return people;
}

std::optional<GeneralPrediction> generalPredictionOf(const models::KundaliModel& chart,
                                                     const utils::TranslateFn& translate) {
  if (!hasPlanetEntries(chart)) return std::nullopt;
  const models::Planets& ascendant = *chart.ascendantPlanets->front();
  // The number is used as index number - 1 below, so 1 reads index 0 and 12 reads index 11;
  // anything else would fall outside the twelve signs.
  if (!ascendant.zodiacNumber || *ascendant.zodiacNumber < 1 || *ascendant.zodiacNumber > 12) return std::nullopt;
  const std::string_view sign = utils::zodiacSigns[static_cast<std::size_t>(*ascendant.zodiacNumber - 1)].name;
  // The texts are looked up at every build rather than taken from a table
  // translated once, so they follow a change of language.
  const std::string base = text::toLowerUnicode(sign);
  GeneralPrediction p;
  // The shown name prefers the stored sign, but the texts below are keyed by the name found
  // through zodiacNumber. If the two fields disagree, the texts follow the number.
  p.ascendantSign = ascendant.zodiacSign.value_or(std::string(sign));
  // A sign named "Aries" gives the key "aries_general"; the other texts differ only in the suffix.
  p.general = predictionText(translate, base + "_general");
  p.body = predictionText(translate, base + "_body");
  p.nature = predictionText(translate, base + "_nature");
  p.weakness = predictionText(translate, base + "_weakness");
  p.famousPeople = splitFamousPeople(predictionText(translate, base + "_famous_personalities"));
  return p;
}

std::vector<DivisionalChartEntry> divisionalCharts(const models::KundaliModel& chart) {
  std::vector<DivisionalChartEntry> entries;
  for (const VargaSource& v : kVargas) {
    // The entry starts with empty lists and is added even if the record lacks the chart, so
    // positions in the result stay fixed.
    DivisionalChartEntry e{v.titleKey, v.suffix, {}, {}};
    // The lists are copied, so an entry stays valid after the chart record is gone.
    if (const models::HouseSignsPtr& signs = chart.*(v.data)) e.data = *signs;
    if (const models::HouseListsPtr& houses = chart.*(v.planets)) e.planets = *houses;
    entries.push_back(std::move(e));
  }
  return entries;
}

// translateNames affects only the body names in the header; the word "chart" and the signs in the
// cells are translated either way.
ShodashvargaTable shodashvargaTable(const models::KundaliModel& chart, bool translateNames,
                                    const utils::TranslateFn& translate) {
  ShodashvargaTable table;
  table.header.push_back(tr(translate, "chart"));
  for (const std::string_view name : utils::planetNamesSodashvarga) {
    table.header.push_back(translateNames ? tr(translate, std::string(name)) : std::string(name));
  }
  const std::string missing = tr(translate, kMissing);
  for (const ShodashvargaSource& s : kShodashvarga) {
    // The label takes the first place, so a row holding n signs has size n + 1. The limits below
    // count on this.
    std::vector<std::string> row{s.label};
    if (const models::PlanetsListPtr& planets = chart.*(s.planets)) {
      for (const models::PlanetsPtr& planet : *planets) {
        // With thirteen names, a row is full at size 14, which is the first size above 13. Further
        // entries are dropped so that the row does not run past the header.
        if (row.size() > utils::planetNamesSodashvarga.size()) break;
        // A null entry still fills its cell; skipping it would shift the later bodies under the
        // wrong names.
        row.push_back(planet && planet->zodiacSign ? tr(translate, *planet->zodiacSign) : missing);
      }
    }
    // A short list still lines up with the header.
    while (row.size() <= utils::planetNamesSodashvarga.size()) row.push_back(missing);
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tarvano::kundali_details
