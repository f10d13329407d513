/*
 * Decides per planet label whether the PDF font can write it or a text image is needed, and
 * collects those images for a planet list. Each label passes from abbreviation to font check to
 * piece, and labels the font covers yield nothing.
 */
#include "features/pdf/pdf_chart_labels.h"

#include "text/utf8_codec.h"
#include "utils/planet_abbreviation.h"

namespace tarvano::pdf {

bool pdfFontCanDraw(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // decodeUtf8 moves pos past the code point it returns, which is what ends the loop.
    if (text::decodeUtf8(text, pos) >= 0x250) return false;
  }
  return true;
}

std::string pdfPlanetLabel(std::string_view name, const utils::TranslateFn& tr) {
  return utils::planetAbbreviation(name, tr);
}

std::optional<TextPiece> pdfChartLabelPiece(const std::string& label, bool highlighted, bool isGeneral) {
  if (label.empty() || pdfFontCanDraw(label)) return std::nullopt;
  TextPiece piece;
  piece.text = label;
  piece.fontSize = isGeneral ? 6 : 8;
  piece.bold = highlighted;
  piece.underline = highlighted;
  piece.color = highlighted ? kPdfHighlightRed : kPdfBlack;
  piece.maxWidth = 40;
  piece.maxHeight = 20;
  return piece;
}

TextPieces kundaliChartLabelPieces(const utils::TranslateFn& tr, const models::PlanetsList& planets) {
  TextPieces pieces;
  for (const auto& planet : planets) {
    // A null planet or a missing name is looked up as an empty name.
    const std::string label = pdfPlanetLabel(planet && planet->name ? *planet->name : std::string(), tr);
    for (bool isGeneral : {true, false}) {
      for (bool highlighted : {true, false}) {
        if (auto piece = pdfChartLabelPiece(label, highlighted, isGeneral)) pieces.push_back(std::move(*piece));
      }
    }
  }
  return pieces;
}

TextPiece manglikMarsLabelPiece(const utils::TranslateFn& tr) { return TextPiece::caption(tr("mars"), 60); }

}  // namespace tarvano::pdf
