#pragma once

// The texts of the general prediction, lucky remedies and numerology pages:
// readings of the ascendant and Moon signs and of the birth date, in the
// document language.

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/remedies/lucky_remedies.h"
#include "features/pdf/text_piece.h"
#include "models/kundali_model.h"
#include "utils/mantra.h"

namespace tarvano::pdf {

struct PredictionData {
  std::string sign;
  std::string signLabel;
  std::string generalHeading, bodyHeading, natureHeading, weaknessHeading, personalitiesHeading;
  std::string disclaimer;
  std::string general, body, nature, weakness;
  std::vector<std::string> personalities;
};

// None when the ascendant has no sign 1..12: the texts are keyed by it.
std::optional<PredictionData> readPrediction(const models::KundaliModel& chart, const utils::TranslateFn& tr);
TextPiece predictionLabelPiece(const std::string& text);  // semi-bold, 480
TextPiece predictionTextPiece(const std::string& text);   // 480 by 500
TextPiece predictionDisclaimerPiece(const std::string& text);
TextPiece personalityPiece(const std::string& name);
// "ascendant_sign: <sign>".
std::string predictionSignLine(const PredictionData& data);
TextPieces generalPredictionPieces(const std::optional<PredictionData>& data, const utils::TranslateFn& tr);

struct LuckyRemediesData {
  std::string intro;
  std::vector<kundali_details::LuckyFact> facts;  // ascendant, Moon, days, colours, gems
  std::string disclaimer;
  std::string mantrasTitle;
  std::vector<kundali_details::MantraCardText> mantras;
};

LuckyRemediesData readLuckyRemedies(const models::KundaliModel& chart, utils::MantraScript script,
                                    const utils::TranslateFn& tr);
TextPiece luckyLabelPiece(const std::string& text);  // semi-bold, 220
TextPiece luckyValuePiece(const std::string& text);  // 260
TextPiece mantraHeadingPiece(const std::string& text);
TextPiece mantraSignLinePiece(const std::string& text);
TextPiece mantraBeejPiece(const std::string& text);
TextPiece mantraStotraPiece(const std::string& text);
TextPiece mantraLongPiece(const std::string& text);  // meaning, benefit: 480 by 200
TextPieces luckyRemediesPieces(const LuckyRemediesData& data, const utils::TranslateFn& tr);

struct NumerologyNumberBlock {
  std::string label;
  std::string value;
  std::string profileLine;
  std::string nature;
  std::string working;
  std::string explanation;
};

struct NumerologySetBlock {
  std::string label;
  std::string numbers;
  std::string note;
};

struct NumerologyPdfData {
  std::string intro;
  bool hasReading = false;
  std::string noDate;
  std::vector<NumerologyNumberBlock> numbers;  // birth, destiny; none without a reading
  std::string harmony;
  std::string setsScope;
  std::vector<NumerologySetBlock> sets;        // lucky, neutral, unlucky
  std::vector<kundali_details::LuckyFact> facts;  // favourable dates, lucky days, lucky colours
  std::string disclaimer;
};

NumerologyPdfData readNumerology(const models::KundaliModel& chart, const utils::TranslateFn& tr);
TextPiece numerologyNumberPiece(const std::string& value);
TextPiece pdfBold(const std::string& text, double width, double height = 24);
TextPiece pdfRegular(const std::string& text, double width, double height = 24);
TextPieces numerologyPieces(const NumerologyPdfData& data, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
