/*
 * Turns a chart into the translated rows of the basic details, planets and avakahada pages, and
 * those rows into text pieces with fixed widths. The row functions fill gaps with dashes instead
 * of failing, so a chart lacking planets or a panchang still gives its rows. The piece functions
 * call them and only add fonts, widths and title bars. Since the layouts look up the same pieces,
 * a text or width changed here must stay the same on both sides.
 */
#include "features/pdf/basic_page_texts.h"

#include <exception>
#include <optional>

#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"
#include "time/date_time.h"
#include "utils/ac_helpers.h"
#include "utils/helpers.h"

namespace tarvano::pdf {

namespace {

const std::string kMissing = "---";

// Entry `index` of the ascendant planet list, or none when the list is
// shorter (a record read from an old or damaged box).
const models::Planets* entryAt(const models::KundaliModel& chart, std::size_t index) {
  // Tests the list before its size, since the list itself may be absent. Callers must accept null.
  if (!chart.ascendantPlanets || chart.ascendantPlanets->size() <= index) return nullptr;
  return chart.ascendantPlanets->at(index).get();
}

// Takes the field as a member pointer so that one null check serves both the planet and its text.
// The stored text is printed as it is, without translation.
std::string storedOr(const models::Planets* planet, const models::RecordText models::PlanetsFields::*field) {
  return planet && planet->*field ? *(planet->*field) : kMissing;
}

// The dashes pass through the translator too, so it has to return a text it does not know
// unchanged for them to print.
std::string translatedOr(const std::optional<std::string>& value, const utils::TranslateFn& tr) {
  return tr(value ? *value : kMissing);
}

// Fills both translator slots with the same function, so the shared row builders use one language
// throughout.
kundali_details::MatchTranslators both(const utils::TranslateFn& tr) { return {tr, tr}; }

}  // namespace

// The empty list is static so that the returned reference stays valid; otherwise the reference is
// into the chart and lasts only as long as its list.
const models::PlanetsList& chartPlanets(const models::KundaliModel& chart) {
  static const models::PlanetsList none;
  return chart.ascendantPlanets ? *chart.ascendantPlanets : none;
}

std::vector<BasicRow> pdfBirthDetailRows(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  // A chart without birth data, a date or a known zone prints "---" there.
  return kundali_details::birthDetailRows(chart, both(tr));
}

std::vector<BasicRow> pdfAvakahadaRows(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                                       std::string_view languageCode, bool full) {
  using P = models::PlanetsFields;
  // Entry 0 is the ascendant, hence 1 for the Sun and 2 for the Moon. Either may come back null,
  // which storedOr turns into dashes.
  const models::Planets* sun = entryAt(chart, 1);
  const models::Planets* moon = entryAt(chart, 2);
  std::vector<BasicRow> rows = {{tr("sunRising"), storedOr(sun, &P::risingTime)},
                                {tr("sunSetting"), storedOr(sun, &P::setingTime)},
                                {tr("moonRising"), storedOr(moon, &P::risingTime)},
                                {tr("moonSetting"), storedOr(moon, &P::setingTime)}};
  // The basic page marks a missing pada number with dashes; the avakahada
  // page leaves it blank after the pada label.
  for (auto& r : kundali_details::avakadaRows(chart, both(tr), languageCode, false, full ? "---" : "")) {
    // Moving is fine because the loop owns the temporary list. With the four times above these ten
    // rows make 14, the whole result when `full` is false.
    rows.push_back(std::move(r));
  }
  if (!full) return rows;
  const models::Panchang* p = chart.panchang.get();
  // An absent text for the conditionals below, so that a missing Moon or panchang takes the same
  // path as a missing field.
  const std::optional<std::string> none;
  const std::optional<std::string>& moonSign = moon ? moon->zodiacSign.get() : none;
  // Paya is not read from the chart but derived from the Moon's sign, so without a sign the helper
  // is not called at all.
  rows.push_back({tr("paya"), moonSign ? tr(utils::ACHelpers::getPayaFromRashi(*moonSign)) : kMissing});
  rows.push_back({tr("moonPaksha"), translatedOr(p ? p->moonPaksha : none, tr)});
  rows.push_back({tr("moonPhase"), translatedOr(p ? p->moonPhase : none, tr)});
  rows.push_back({tr("moonPhaseAngle"),
                  p && p->moonPhaseAngle ? std::to_string(*p->moonPhaseAngle) : kMissing});
  return rows;
}

std::vector<BasicSection> readBasic(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                                    std::string_view languageCode) {
  std::vector<BasicSection> sections;
  sections.push_back({tr("userDetails"), pdfBirthDetailRows(chart, tr)});
  sections.push_back({tr("avakadaChakra"), pdfAvakahadaRows(chart, tr, languageCode, true)});
  return sections;
}

TextPiece infoCardTitlePiece(const std::string& title) { return TextPiece::heading(title, 320); }
TextPiece infoCardRowTitlePiece(const std::string& title) { return TextPiece::contentSemiBold(title, 200); }
TextPiece infoCardRowValuePiece(const std::string& value) { return TextPiece::content(value, 220); }

// Gives one title and two pieces per row: 19 for the nine birth rows, 37 for the 18 avakahada
// rows.
TextPieces infoCardPieces(const BasicSection& section) {
  TextPieces pieces{infoCardTitlePiece(section.title)};
  for (const auto& r : section.rows) {
    pieces.push_back(infoCardRowTitlePiece(r.label));
    pieces.push_back(infoCardRowValuePiece(r.value));
  }
  return pieces;
}

TextPieces personalBasicPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                               std::string_view languageCode) {
  TextPieces pieces{pageTitlePiece(tr, "basicDetails")};
  for (const auto& s : readBasic(chart, tr, languageCode)) appendPieces(pieces, infoCardPieces(s));
  return pieces;
}

TextPiece planetsChartCaptionPiece(const std::string& caption) { return TextPiece::heading(caption, 220, 24); }

// These are translation keys; the caller translates them, so the static list holds for any
// language.
const std::vector<std::string>& planetsChartCaptionKeys() {
  static const std::vector<std::string> keys = {"ascendantChart", "moonChart", "navamasahaChart", "bhavChalitChart"};
  return keys;
}

TextPieces planetsPdfPagePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  const models::PlanetsList& planets = chartPlanets(chart);
  // One planet list feeds both the table and the chart labels, so the two cannot disagree about
  // which planets are present.
  TextPieces pieces = planetDetailsPieces(tr, planets);
  for (const auto& key : planetsChartCaptionKeys()) pieces.push_back(planetsChartCaptionPiece(tr(key)));
  pieces.push_back(pageTitlePiece(tr, "navmashaKundaliChart"));
  pieces.push_back(pageTitlePiece(tr, "kundaliChart"));
  appendPieces(pieces, kundaliChartLabelPieces(tr, planets));
  return pieces;
}

TextPieces avakadaChakraPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                               std::string_view languageCode) {
  // The rows are built once and walked twice, labels first and then values, so with 14 rows the
  // value of label i stands 14 places after it.
  const std::vector<BasicRow> rows = pdfAvakahadaRows(chart, tr, languageCode, false);
  TextPieces pieces;
  for (const auto& r : rows) pieces.push_back(TextPiece::contentSemiBold(r.label, 220));
  for (const auto& r : rows) pieces.push_back(TextPiece::content(r.value, 220));
  pieces.push_back(pageTitlePiece(tr, "avakadaChakra"));
  return pieces;
}

}  // namespace tarvano::pdf
