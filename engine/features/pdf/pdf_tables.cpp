/*
 * Builds the rows of the planet and Vimshottari tables as translated strings, then wraps each
 * string in a text piece of a set style and width. Data comes first and pieces second:
 * readPlanetTable feeds planetDetailsPieces, and dashaTableData fills the record that
 * dashaTablePieces walks. The small piece builders hold the styles in one place, so a change of
 * width or colour there reaches the lists built here.
 */
#include "features/pdf/pdf_tables.h"

#include <array>

#include "features/kundali_details/dashas/vimshottari_rows.h"
#include "features/pdf/shared_page_texts.h"
#include "text/unicode.h"
#include "utils/name_translation.h"
#include "utils/position_text.h"

namespace tarvano::pdf {

namespace {

// Index 0 belongs to sign 1, so sign n is read at n - 1; sign 4 gives "Moon".
constexpr std::array<const char*, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",   "Sun",    "Mercury",
                                                    "Venus",   "Mars",   "Jupiter", "Saturn", "Saturn", "Jupiter"};

// The dashes go through the translator as well, like a real value.
std::string orDash(const std::optional<std::string>& value, const utils::TranslateFn& tr) {
  return tr(value ? *value : std::string("---"));
}

// The search restarts at the beginning after each erase, so a word formed by joining the two sides
// is removed too. The word must not be empty, because an empty one is found at 0 forever.
std::string removeAll(std::string text, const std::string& word) {
  for (auto pos = text.find(word); pos != std::string::npos; pos = text.find(word)) text.erase(pos, word.size());
  return text;
}

}  // namespace

TextPiece hybridNotePiece(const std::string& text) { return TextPiece::content(text, 520, 60); }

std::string signLordName(std::int64_t signNumber) {
  // The range check keeps the cast index within 0 to 11.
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
    // Both branches are lvalues of the same type, so f binds without a copy. A null planet reads
    // from the empty record and still gets seven texts, which keeps the row in step with the
    // headers.
    const models::PlanetsFields& f = p ? static_cast<const models::PlanetsFields&>(*p) : empty;
    std::vector<std::string> row;
    std::string name =
        f.name ? utils::withRetrogradeMark(tr(*f.name), f.isRetrograde.value_or(false), tr) : std::string("---");
    row.push_back(std::move(name));
    row.push_back(orDash(f.zodiacSign, tr));
    // The lord is derived from the sign number, not read from a field of its own.
    row.push_back(f.zodiacNumber ? tr(signLordName(*f.zodiacNumber)) : std::string("---"));
    row.push_back(orDash(utils::shownPosition(f.position), tr));
    row.push_back(orDash(f.nakshatra, tr));
    // A translation that keeps the English word loses it here: "Pada 4" becomes " 4", then "4".
    row.push_back(f.pada ? text::trimUnicode(removeAll(tr(*f.pada), "Pada")) : std::string("---"));
    row.push_back(orDash(f.nakshtraLord, tr));
    table.rows.push_back(std::move(row));
  }
  return table;
}

TextPiece planetDetailsHeaderPiece(const std::string& header) {
  return TextPiece::contentSemiBold(header, 110).copyWith({.color = kPdfWhite});
}

TextPiece planetDetailsCellPiece(const std::string& cell) { return TextPiece::content(cell, 110); }

TextPieces planetDetailsPieces(const utils::TranslateFn& tr, const models::PlanetsList& planets,
                             const std::string& titleLocaleKey) {
  const PlanetTable table = readPlanetTable(tr, planets);
  TextPieces pieces;
  for (const auto& h : table.headers) pieces.push_back(planetDetailsHeaderPiece(h));
  for (const auto& row : table.rows) {
    for (const auto& cell : row) pieces.push_back(planetDetailsCellPiece(cell));
  }
  pieces.push_back(pageTitlePiece(tr, "generalPlanetDetails"));
  pieces.push_back(pageTitlePiece(tr, "navmashaPlanetDetails"));
  // With no key given, the list ends with the two fixed titles.
  if (!titleLocaleKey.empty()) pieces.push_back(pageTitlePiece(tr, titleLocaleKey));
  return pieces;
}

DashaTableData dashaTableData(const std::vector<dashas::DashaPeriod>& periods, const DateTime& now,
                              const dashas::DashaPeriod& parent, const utils::TranslateFn& tr, std::string title) {
  DashaTableData data;
  data.title = std::move(title);
  // The header dates use the parent's level, while each row below uses its own period's level.
  data.headerStart = kundali_details::formatDashaBoundary(parent.start, parent.level);
  data.headerEnd = kundali_details::formatDashaBoundary(parent.end, parent.level);
  data.headers = {tr("planet"), tr("dashaStartLabel"), tr("dashaEndLabel"), tr("dashaDurationLabel")};
  for (const auto& period : periods) {
    DashaRowData row;
    // The flag turns the whole row bold and brand coloured in dashaCellPiece.
    row.current = period.contains(now);
    row.cells = {tr(period.lord), kundali_details::formatDashaBoundary(period.start, period.level, true),
                 kundali_details::formatDashaBoundary(period.end, period.level, true),
                 kundali_details::formatDashaLength(period.length(), tr)};
    data.rows.push_back(std::move(row));
  }
  return data;
}

TextPiece dashaTitlePiece(const std::string& title) {
  return TextPiece::contentSemiBold(title, 240).copyWith({.color = kPdfWhite});
}

TextPiece dashaHeaderDatePiece(const std::string& text) {
  return TextPiece::contentSemiBold(text, 100).copyWith({.color = kPdfWhite});
}

TextPiece dashaColumnHeaderPiece(const std::string& header) {
  return TextPiece::caption(header, 80).copyWith({.bold = true, .color = kPdfBrand});
}

TextPiece dashaCellPiece(const std::string& cell, bool current) {
  const TextPiece piece = TextPiece::caption(cell, 80);
  return current ? piece.copyWith({.bold = true, .color = kPdfBrand}) : piece;
}

TextPieces dashaTablePieces(const DashaTableData& data) {
  TextPieces pieces{dashaTitlePiece(data.title), dashaHeaderDatePiece(data.headerStart),
                  dashaHeaderDatePiece(data.headerEnd)};
  for (const auto& h : data.headers) pieces.push_back(dashaColumnHeaderPiece(h));
  for (const auto& row : data.rows) {
    for (const auto& cell : row.cells) pieces.push_back(dashaCellPiece(cell, row.current));
  }
  return pieces;
}

}  // namespace tarvano::pdf
