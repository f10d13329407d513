#pragma once

// The texts of the remedies page and of the remedy blocks the manglik and
// Sade Sati pages end with: the cards of the details page's remedies, in the
// document language and mantra script.

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/remedies/remedy_cards.h"
#include "features/pdf/text_piece.h"
#include "models/kundali_model.h"
#include "utils/mantra.h"
#include "utils/remedy.h"

namespace tarvano::pdf {

using RemedyPdfData = kundali_details::RemedyCardText;

struct RemediesPdfData {
  std::string intro;  // "remedies_intro", or "remedies_none" without remedies
  std::vector<RemedyPdfData> remedies;
};

std::vector<RemedyPdfData> remediesPdfData(const std::vector<utils::Remedy>& remedies, utils::MantraScript script,
                                           const utils::TranslateFn& tr);
// Every remedy of the chart, or those of one trigger.
RemediesPdfData readRemedies(const models::KundaliModelPtr& chart, utils::MantraScript script,
                             const utils::TranslateFn& tr, std::optional<utils::RemedyTrigger> trigger = std::nullopt);
// The catalogue remedies of the Sade Sati trigger, the same for every chart.
std::vector<RemedyPdfData> readSectionRemedies(utils::MantraScript script, const utils::TranslateFn& tr);

TextPiece remedyTitlePiece(const std::string& text);
TextPiece remedyWhyPiece(const std::string& text);
TextPiece remedyStepNumberPiece(int number);
TextPiece remedyStepTitlePiece(const std::string& text);
TextPiece remedyStepDetailPiece(const std::string& text);
TextPiece remedyChipPiece(const std::string& text);
TextPiece remedyMantraLabelPiece(const std::string& text);
// The beej mantra bold, the stotra regular.
TextPiece remedyMantraPiece(const kundali_details::MantraLineText& line);

TextPieces remedyBlockPieces(const RemedyPdfData& remedy);
TextPieces remediesPagePieces(const RemediesPdfData& data, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
