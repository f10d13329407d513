/*
 * Reads a pair of charts into the texts of the match-making pages and turns those texts into
 * styled pieces. The calculations are left to kundali_details, while the code here checks what
 * they need, orders the results and words the errors it throws. The manglik and gun melan readers
 * throw PdfChartDataError when a chart lacks needed data, and their piece functions call them
 * first, so such a page ends in an exception and not in a partial list. The basic and general
 * pages make no such checks here.
 */
#include "features/pdf/match_making_texts.h"

#include "features/kundali_details/match_making/match_making_rows.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

namespace {

namespace kd = kundali_details;

// Hands the same translator over twice, because the calls into kundali_details take a pair and a
// page here uses one.
kd::MatchTranslators both(const utils::TranslateFn& tr) { return {tr, tr}; }

void requireBirthData(const models::KundaliModel& chart, const char* who, const char* page) {
  if (!chart.data) throw PdfChartDataError(std::string("The ") + who + " chart has no birth data for the " + page + ".");
}

// One person's side of the gun melan, checked: the table needs the Moon's
// nakshatra and pada number.
kd::GunMelanPerson gunMelanPersonOf(const models::KundaliModel& chart, const char* who) {
  // This comes first so that a chart without birth data is reported as such and not as one without
  // a nakshatra.
  requireBirthData(chart, who, "gun melan page");
  kd::GunMelanPerson person = kd::gunMelanPerson(chart);
  // gunMelanSide and the error text in readMatchMakingGunMelan dereference the nakshatra or pada
  // number with no test of their own, so both checks must stay ahead of them.
  if (!person.nakshatra) {
    throw PdfChartDataError(std::string("The ") + who + " chart has no Moon nakshatra for the gun melan page.");
  }
  if (!person.padaNumber) {
    throw PdfChartDataError(std::string("The Moon pada \"") + person.padaText.value_or("") + "\" of the " + who +
                            " chart has no pada number for the gun melan page.");
  }
  return person;
}

// The person must come from gunMelanPersonOf, which ensures the pada number. Index 4 below is the
// fifth card row, so a change in the order or number of the rows that gunMelanCardRows returns
// would put the pada text in the wrong row.
MMGunMelanSide gunMelanSide(const models::KundaliModel& chart, const kd::GunMelanPerson& person, bool sameNadi,
                            const char* headingKey, const utils::TranslateFn& tr) {
  MMGunMelanSide side{tr(headingKey), kd::gunMelanCardRows(chart, person, sameNadi, both(tr))};
  // The page writes the pada as the word and its number ("Pada - 3").
  side.rows[4].value = tr("pada") + " - " + std::to_string(*person.padaNumber);
  return side;
}

}  // namespace

// The two sections of a kind share one title, so their order alone tells the man's from the
// woman's.
std::vector<BasicSection> readMatchMakingBasic(const models::KundaliModel& male, const models::KundaliModel& female,
                                               const utils::TranslateFn& tr, std::string_view languageCode) {
  std::vector<BasicSection> sections;
  sections.push_back({tr("userDetails"), pdfBirthDetailRows(male, tr)});
  sections.push_back({tr("userDetails"), pdfBirthDetailRows(female, tr)});
  // A chart without a panchang prints "---" in those rows.
  for (const auto* chart : {&male, &female}) {
    sections.push_back({tr("avakadaChakra"), kd::avakadaRows(*chart, both(tr), languageCode, false, "")});
  }
  return sections;
}

TextPiece mmSideHeadingPiece(const std::string& text) { return TextPiece::headingBold(text, 320); }

TextPieces matchMakingBasicPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                  const utils::TranslateFn& tr, std::string_view languageCode) {
  TextPieces pieces{pageTitlePiece(tr, "basicDetails"), mmSideHeadingPiece(tr("male_details")),
                    mmSideHeadingPiece(tr("female_details"))};
  for (const auto& s : readMatchMakingBasic(male, female, tr, languageCode)) appendPieces(pieces, infoCardPieces(s));
  return pieces;
}

const std::vector<std::string>& mmGeneralTitleKeys() {
  static const std::vector<std::string> keys = {"generalKundali", "ascendantChart", "moonChart", "navamasahaChart",
                                                "bhavChalitChart"};
  return keys;
}

// Asks the reader that also makes the rows, with no planets, so headers and cells have one source
// for their columns.
std::vector<std::string> mmGeneralTableHeaders(const utils::TranslateFn& tr) { return readPlanetTable(tr, {}).headers; }

// Passes a list of one planet and takes its row. front() needs that row to exist, so
// readPlanetTable has to return one for a null planet too if such a pointer is passed.
std::vector<std::string> mmGeneralTableRow(const models::PlanetsPtr& planet, const utils::TranslateFn& tr) {
  return readPlanetTable(tr, {planet}).rows.front();
}

TextPiece mmGeneralHeaderPiece(const std::string& header) {
  return TextPiece::contentSemiBold(header, 90).copyWith({.color = kPdfWhite});
}

TextPiece mmGeneralCellPiece(const std::string& cell) { return TextPiece::content(cell, 90); }

TextPiece mmChartTitlePiece(const std::string& title) { return TextPiece::heading(title, 220, 24); }

TextPieces matchMakingGeneralPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                    const utils::TranslateFn& tr) {
  TextPieces pieces;
  for (const auto& key : mmGeneralTitleKeys()) pieces.push_back(pageTitlePiece(tr, key));
  for (const char* key : {"male_details", "female_details"}) pieces.push_back(mmSideHeadingPiece(tr(key)));
  // The same two keys are used a second time in the narrower chart title box, so the list holds
  // these words in both styles.
  for (const char* key : {"male_details", "female_details"}) pieces.push_back(mmChartTitlePiece(tr(key)));
  for (const auto& h : mmGeneralTableHeaders(tr)) pieces.push_back(mmGeneralHeaderPiece(h));
  for (const auto* chart : {&male, &female}) {
    // The loop keeps the whole temporary table alive because rows is a data member of it. A getter
    // that returns a reference in its place would leave the loop with a dangling reference in
    // standards before C++23.
    for (const auto& row : readPlanetTable(tr, chartPlanets(*chart)).rows) {
      for (const auto& cell : row) pieces.push_back(mmGeneralCellPiece(cell));
    }
  }
  appendPieces(pieces, kundaliChartLabelPieces(tr, chartPlanets(male)));
  // Equal labels are captured once; the woman's list covers a chart whose
  // bodies differ from the man's.
  appendPieces(pieces, kundaliChartLabelPieces(tr, chartPlanets(female)));
  return pieces;
}

MMManglikData readMatchMakingManglik(const models::KundaliModel& male, const models::KundaliModel& female,
                                     const utils::TranslateFn& tr) {
  MMManglikData data;
  // Fills one person's fields through the reference parameters, so the man and the woman go
  // through the same checks. A throw partway leaves nothing half filled for the caller, as data is
  // local.
  const auto side = [&](const models::KundaliModel& chart, const char* who, bool first, std::string& title,
                        bool& manglik, int& house) {
    requireBirthData(chart, who, "manglik page");
    const std::optional<int> mars = kd::marsHouse(chart);
    if (!mars) throw PdfChartDataError(std::string("The ") + who + " chart has no house of Mars for the manglik page.");
    house = *mars;
    // The flag says whether manglikHouse returned a value. It is read apart from the Mars house
    // above, which is stored whether the chart is manglik or not.
    manglik = kd::manglikHouse(chart).has_value();
    title = kd::manglikSentence(chart, first, false, both(tr));
  };
  // The man is read first, so if both charts lack data the error names his.
  side(male, "male", true, data.maleTitle, data.maleManglik, data.maleMarsHouse);
  side(female, "female", false, data.femaleTitle, data.femaleManglik, data.femaleMarsHouse);
  data.description = tr("manglik_description");
  return data;
}

TextPiece mmManglikDescriptionPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 500, 200); }

TextPieces matchMakingManglikPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                    const utils::TranslateFn& tr) {
  const MMManglikData data = readMatchMakingManglik(male, female, tr);
  // Three texts of data become pieces here; its flags and house numbers add none.
  TextPieces pieces{pageTitlePiece(tr, "manglik"), mmManglikDescriptionPiece(data.description),
                    mmChartTitlePiece(data.maleTitle), mmChartTitlePiece(data.femaleTitle)};
  appendPieces(pieces, kundaliChartLabelPieces(tr, chartPlanets(male)));
  appendPieces(pieces, kundaliChartLabelPieces(tr, chartPlanets(female)));
  return pieces;
}

MMGunMelanResult readMatchMakingGunMelan(const models::KundaliModel& male, const models::KundaliModel& female,
                                         const utils::TranslateFn& tr) {
  const kd::GunMelanPerson man = gunMelanPersonOf(male, "male");
  const kd::GunMelanPerson woman = gunMelanPersonOf(female, "female");
  // Needs both people at once, so the two sides are built after it: sameNadi goes into the card
  // rows of each.
  const std::optional<kd::GunMelanResult> result = kd::computeGunMelan(man, woman);
  if (!result) {
    throw PdfChartDataError("The Moon nakshatras \"" + *man.nakshatra + "\" and \"" + *woman.nakshatra +
                            "\" are not both in the ashtakoota table, so the gun melan page cannot be made.");
  }
  MMGunMelanResult out;
  out.male = gunMelanSide(male, man, result->sameNadi, "male_details", tr);
  out.female = gunMelanSide(female, woman, result->sameNadi, "female_details", tr);
  out.totalLine = kd::gunTotalLine(*result, both(tr));
  out.nadiSentence = kd::gunVerdictLine(*result, both(tr));
  return out;
}

TextPiece mmGunMelanHeadingPiece(const std::string& text) { return TextPiece::heading(text, 320); }
TextPiece mmGunMelanRowTitlePiece(const std::string& text) { return TextPiece::contentSemiBold(text, 160); }
TextPiece mmGunMelanRowValuePiece(const std::string& text) { return TextPiece::content(text, 160); }
TextPiece mmGunMelanTotalPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 500); }
TextPiece mmGunMelanSentencePiece(const std::string& text) { return TextPiece::content(text, 500, 80); }

TextPieces matchMakingGunMelanPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                     const utils::TranslateFn& tr) {
  const MMGunMelanResult r = readMatchMakingGunMelan(male, female, tr);
  TextPieces pieces{pageTitlePiece(tr, "gunMelan"),          pageTitlePiece(tr, "result"),
                    mmGunMelanHeadingPiece(r.male.heading),  mmGunMelanHeadingPiece(r.female.heading),
                    mmGunMelanTotalPiece(r.totalLine),       mmGunMelanSentencePiece(r.nadiSentence)};
  // A row gives two pieces, so with seven rows a side this adds 2 * 7 * 2 = 28 to the six above.
  for (const auto* side : {&r.male, &r.female}) {
    for (const auto& row : side->rows) {
      pieces.push_back(mmGunMelanRowTitlePiece(row.label));
      pieces.push_back(mmGunMelanRowValuePiece(row.value));
    }
  }
  return pieces;
}

}  // namespace tarvano::pdf
