#pragma once

// Texts of the four match-making PDF pages of a pair (the first chart the
// man's, the second the woman's): basic details, general kundali, manglik
// and gun melan. Each page has a reader shared by its piece list and its
// layout, so both build the same texts.

#include <string>
#include <string_view>
#include <vector>

#include "features/pdf/basic_page_texts.h"
#include "features/pdf/text_piece.h"
#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

// --- Basic details ----------------------------------------------------------

// Male and female user details, then male and female avakahada chakra (ten
// rows each); "---" for what a chart lacks.
std::vector<BasicSection> readMatchMakingBasic(const models::KundaliModel& male, const models::KundaliModel& female,
                                               const utils::TranslateFn& tr, std::string_view languageCode);
// The side headings over the two columns (12 pt bold maroon, 320).
TextPiece mmSideHeadingPiece(const std::string& text);
TextPieces matchMakingBasicPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                  const utils::TranslateFn& tr, std::string_view languageCode);

// --- General kundali --------------------------------------------------------

// The title bar keys of the page, in order.
const std::vector<std::string>& mmGeneralTitleKeys();
std::vector<std::string> mmGeneralTableHeaders(const utils::TranslateFn& tr);
std::vector<std::string> mmGeneralTableRow(const models::PlanetsPtr& planet, const utils::TranslateFn& tr);
TextPiece mmGeneralHeaderPiece(const std::string& header);  // 8 pt bold white, 90
TextPiece mmGeneralCellPiece(const std::string& cell);      // 8 pt, 90
TextPiece mmChartTitlePiece(const std::string& title);      // 12 pt maroon, 220 by 24
TextPieces matchMakingGeneralPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                    const utils::TranslateFn& tr);

// --- Manglik ----------------------------------------------------------------

struct MMManglikData {
  std::string maleTitle;
  std::string femaleTitle;
  std::string description;
  bool maleManglik = false;
  bool femaleManglik = false;
  int maleMarsHouse = 0;
  int femaleMarsHouse = 0;
};

// Throws PdfChartDataError when a chart lacks its birth data or a Mars entry
// with a house.
MMManglikData readMatchMakingManglik(const models::KundaliModel& male, const models::KundaliModel& female,
                                     const utils::TranslateFn& tr);
TextPiece mmManglikDescriptionPiece(const std::string& text);  // 8 pt bold, 500 by 200
TextPieces matchMakingManglikPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                    const utils::TranslateFn& tr);

// --- Gun melan --------------------------------------------------------------

struct MMGunMelanSide {
  std::string heading;
  std::vector<BasicRow> rows;  // seven
};

struct MMGunMelanResult {
  MMGunMelanSide male;
  MMGunMelanSide female;
  std::string totalLine;
  std::string nadiSentence;
};

// Throws PdfChartDataError when a chart lacks its birth data, a Moon
// nakshatra, a Moon pada text whose second word is a pada number, or has a
// nakshatra the ashtakoota table does not hold.
MMGunMelanResult readMatchMakingGunMelan(const models::KundaliModel& male, const models::KundaliModel& female,
                                         const utils::TranslateFn& tr);
TextPiece mmGunMelanHeadingPiece(const std::string& text);  // 12 pt maroon, 320
TextPiece mmGunMelanRowTitlePiece(const std::string& text);  // 8 pt bold, 160
TextPiece mmGunMelanRowValuePiece(const std::string& text);  // 8 pt, 160
TextPiece mmGunMelanTotalPiece(const std::string& text);     // 8 pt bold, 500
TextPiece mmGunMelanSentencePiece(const std::string& text);  // 8 pt, 500 by 80
TextPieces matchMakingGunMelanPieces(const models::KundaliModel& male, const models::KundaliModel& female,
                                     const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
