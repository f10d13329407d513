#pragma once

// The texts of the kaal sarpa, manglik and friendship (maitri) pages. The
// verdicts are those of the details page's dosha sections.

#include <string>
#include <vector>

#include "features/kundali_details/analyses/dosha_rows.h"
#include "features/pdf/pages/remedy_page_texts.h"

namespace tarvano::pdf {

// The second title bar's key: "kalsarpaDosh" when the chart has the dosha,
// else "noKalsarpaDosh".
std::string kalsarpaVerdictKey(const kundali_details::KalsarpaReading& reading);
// "Type :" and the yoga's name after Rahu's house, side by side: only for a
// chart that has the yoga.
TextPiece kalsarpaTypeLabelPiece(const utils::TranslateFn& tr);
TextPiece kalsarpaTypeNamePiece(const kundali_details::KalsarpaReading& reading, const utils::TranslateFn& tr);
TextPiece doshaDetailLabelPiece(const std::string& text);
TextPiece doshaDetailTextPiece(const std::string& text);
// The type row (only for a chart that has the yoga), the four titled
// paragraphs, then the page title and both verdict titles. Without Rahu's and Ketu's houses the page says so instead.
TextPieces kalsarpaPagePieces(const kundali_details::KalsarpaReading& reading, const utils::TranslateFn& tr);

TextPiece manglikVerdictPiece(const std::string& verdict);
TextPiece manglikDescriptionPiece(const utils::TranslateFn& tr);
TextPieces manglikPagePieces(const models::KundaliModel& chart, const kundali_details::ManglikReading& reading,
                             const std::vector<RemedyPdfData>& remedies, const utils::TranslateFn& tr);

// 9 pt maroon, 200 by 60, centred.
TextPiece maitriCellPiece(const std::string& text);
TextPieces maitriPagePieces(const std::vector<std::vector<std::string>>& grid, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
