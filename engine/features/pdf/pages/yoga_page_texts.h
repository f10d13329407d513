#pragma once

// The texts of the yoga page: the details page's yoga sections, groups and
// cards in the document language.

#include "features/pdf/text_piece.h"
#include "features/yoga/presentation/yoga_presentation.h"
#include "models/kundali_model.h"

namespace tarvano::pdf {

using YogaPdfData = yoga::YogaSectionsContent;

// The disclaimer is always set (the page exists only with yogas).
YogaPdfData readYogas(const models::KundaliModel& chart, const utils::TranslateFn& tr);
// The categories joined by "  •  ".
std::string yogaCategoriesLine(const yoga::YogaCardText& card);

TextPiece yogaLabelPiece(const std::string& text);
TextPiece yogaHeadingPiece(const std::string& text);  // 12 pt bold maroon, 480
TextPiece yogaSectionNotePiece(const std::string& text);
TextPiece yogaGroupTitlePiece(const std::string& text);
TextPiece yogaGroupCountPiece(const std::string& text);
TextPiece yogaHindiNamePiece(const std::string& text);
TextPiece yogaCategoriesPiece(const std::string& text);
TextPiece yogaReasonPiece(const std::string& text);
TextPiece yogaModifierPiece(const std::string& text);
TextPiece yogaLongTextPiece(const std::string& text, double maxHeight);

TextPieces yogaLabelPieces(const YogaPdfData& data);
TextPieces yogaCardPieces(const yoga::YogaCardText& card);
TextPieces yogaSectionPieces(const yoga::YogaSectionContent& section);
TextPieces yogaPagePieces(const YogaPdfData& data, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
