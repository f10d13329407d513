#include "features/pdf/pdf_tables.h"

#include <array>

#include "features/kundali_details/dashas/vimshottari_rows.h"
#include "features/pdf/shared_page_texts.h"
#include "text/unicode.h"

namespace tarvano::pdf {

namespace {

constexpr std::array<const char*, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",   "Sun",    "Mercury",
                                                    "Venus",   "Mars",   "Jupiter", "Saturn", "Saturn", "Jupiter"};

std::string orDash(const std::optional<std::string>& value, const utils::TranslateFn& tr) {
  return tr(value ? *value : std::string("---"));
}

std::string removeAll(std::string text, const std::string& word) {
  for (auto pos = text.find(word); pos != std::string::npos; pos = text.find(word)) text.erase(pos, word.size());
  return text;
}

}  // namespace

TextSpec hybridNoteSpec(const std::string& text) { return TextSpec::content(text, 520, 60); }

std::string signLordName(std::int64_t signNumber) {
  if (signNumber < 1 || signNumber > 12) return "---";
  return kSignLords[static_cast<std::size_t>(signNumber - 1)];
}

PlanetTable readPlanetTable(const utils::TranslateFn& tr, const models::PlanetsList& planets) {
  PlanetTable table;
  for (const char* key : {"name", "zodiacSigns", "zodiacLords", "positions", "nakshatra", "pada", "nakshatraLord"}) {
    table.headers.push_back(tr(key));
  }
  for (const auto& p : planets) {
    const models::PlanetsFields empty;
    const models::PlanetsFields& f = p ? static_cast<const models::PlanetsFields&>(*p) : empty;
    std::vector<std::string> row;
    std::string name = f.name ? tr(*f.name) : std::string("---");
    if (f.isRetrograde.value_or(false)) name += " (R)";
    row.push_back(std::move(name));
    row.push_back(orDash(f.zodiacSign, tr));
    row.push_back(f.zodiacNumber ? tr(signLordName(*f.zodiacNumber)) : std::string("---"));
    row.push_back(orDash(f.position, tr));
    row.push_back(orDash(f.nakshatra, tr));
    row.push_back(f.pada ? text::trimUnicode(removeAll(tr(*f.pada), "Pada")) : std::string("---"));
    row.push_back(orDash(f.nakshtraLord, tr));
    table.rows.push_back(std::move(row));
  }
  return table;
}

TextSpec planetDetailsHeaderSpec(const std::string& header) {
  return TextSpec::contentSemiBold(header, 110).copyWith({.color = kPdfWhite});
}

TextSpec planetDetailsCellSpec(const std::string& cell) { return TextSpec::content(cell, 110); }

TextSpecs planetDetailsSpecs(const utils::TranslateFn& tr, const models::PlanetsList& planets,
                             const std::string& titleLocaleKey) {
  const PlanetTable table = readPlanetTable(tr, planets);
  TextSpecs specs;
  for (const auto& h : table.headers) specs.push_back(planetDetailsHeaderSpec(h));
  for (const auto& row : table.rows) {
    for (const auto& cell : row) specs.push_back(planetDetailsCellSpec(cell));
  }
  specs.push_back(pageTitleSpec(tr, "generalPlanetDetails"));
  specs.push_back(pageTitleSpec(tr, "navmashaPlanetDetails"));
  if (!titleLocaleKey.empty()) specs.push_back(pageTitleSpec(tr, titleLocaleKey));
  return specs;
}

DashaTableData dashaTableData(const std::vector<dashas::DashaPeriod>& periods, const DateTime& now,
                              const dashas::DashaPeriod& parent, const utils::TranslateFn& tr, std::string title) {
  DashaTableData data;
  data.title = std::move(title);
  data.headerStart = kundali_details::formatDashaBoundary(parent.start, parent.level);
  data.headerEnd = kundali_details::formatDashaBoundary(parent.end, parent.level);
  data.headers = {tr("planet"), tr("dashaStartLabel"), tr("dashaEndLabel"), tr("dashaDurationLabel")};
  for (const auto& period : periods) {
    DashaRowData row;
    row.current = period.contains(now);
    row.cells = {tr(period.lord), kundali_details::formatDashaBoundary(period.start, period.level, true),
                 kundali_details::formatDashaBoundary(period.end, period.level, true),
                 kundali_details::formatDashaLength(period.length(), tr)};
    data.rows.push_back(std::move(row));
  }
  return data;
}

TextSpec dashaTitleSpec(const std::string& title) {
  return TextSpec::contentSemiBold(title, 240).copyWith({.color = kPdfWhite});
}

TextSpec dashaHeaderDateSpec(const std::string& text) {
  return TextSpec::contentSemiBold(text, 100).copyWith({.color = kPdfWhite});
}

TextSpec dashaColumnHeaderSpec(const std::string& header) {
  return TextSpec::caption(header, 80).copyWith({.bold = true, .color = kPdfBrand});
}

TextSpec dashaCellSpec(const std::string& cell, bool current) {
  const TextSpec spec = TextSpec::caption(cell, 80);
  return current ? spec.copyWith({.bold = true, .color = kPdfBrand}) : spec;
}

TextSpecs dashaTableSpecs(const DashaTableData& data) {
  TextSpecs specs{dashaTitleSpec(data.title), dashaHeaderDateSpec(data.headerStart),
                  dashaHeaderDateSpec(data.headerEnd)};
  for (const auto& h : data.headers) specs.push_back(dashaColumnHeaderSpec(h));
  for (const auto& row : data.rows) {
    for (const auto& cell : row.cells) specs.push_back(dashaCellSpec(cell, row.current));
  }
  return specs;
}

}  // namespace tarvano::pdf
