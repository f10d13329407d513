#pragma once

// Texts of the personal PDF pages that show the birth data and the planets:
// the basic details page (birth details and the avakahada chakra as two
// cards), the planets page in its general and navamsha forms, and the
// avakahada chakra page. The layouts build the same pieces from the same
// rows, so the lists here are exactly what they look up.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "features/kundali_details/match_making/match_making_rows.h"
#include "features/pdf/text_piece.h"
#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

// A chart that lacks what a page prints; the build fails with this message.
class PdfChartDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A row of title and value, as the details page's cards have them.
using BasicRow = kundali_details::InfoRow;

struct BasicSection {
  std::string title;
  std::vector<BasicRow> rows;
};

// The chart's ascendant planet list, or an empty one.
const models::PlanetsList& chartPlanets(const models::KundaliModel& chart);

// The nine birth detail rows (name, dob, day, time, city, country,
// latitude, longitude, timeZone); "---" for what the chart lacks (the day
// too when the date or the zone is unknown).
std::vector<BasicRow> pdfBirthDetailRows(const models::KundaliModel& chart, const utils::TranslateFn& tr);

// The avakahada rows of the Sun (entry 1 of the planet list), the Moon
// (entry 2) and the panchang: the rising and setting times, the ten Moon and
// panchang rows, and with `full` paya, moon paksha, phase and phase angle
// (18 rows; 14 without). A chart lacking an entry shows "---" there.
std::vector<BasicRow> pdfAvakahadaRows(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                                       std::string_view languageCode, bool full);

// User details, then the avakahada chakra (18 rows), "---" for what the
// chart lacks.
std::vector<BasicSection> readBasic(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                                    std::string_view languageCode);

// The card of one section: its title (12 pt maroon, 320 wide), each row's
// title (8 pt bold, 200) and value (8 pt, 220).
TextPiece infoCardTitlePiece(const std::string& title);
TextPiece infoCardRowTitlePiece(const std::string& title);
TextPiece infoCardRowValuePiece(const std::string& value);
TextPieces infoCardPieces(const BasicSection& section);

// The title bar "basicDetails", then both cards.
TextPieces personalBasicPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                               std::string_view languageCode);

// The caption of a chart on the planets pages (12 pt maroon, 220 by 24).
TextPiece planetsChartCaptionPiece(const std::string& caption);
// The chart caption keys of the general page, in order.
const std::vector<std::string>& planetsChartCaptionKeys();
// Shared by the general and the navamsha page: the planet table, the four
// captions, both title bars and the chart labels.
TextPieces planetsPdfPagePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);

// The avakahada chakra page: 14 labels (8 pt bold, 220), 14 values (8 pt,
// 220) and its title bar.
TextPieces avakadaChakraPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                               std::string_view languageCode);

}  // namespace tarvano::pdf
