#pragma once

// Planet labels of the North Indian charts on PDF pages: real PDF text when
// the embedded Latin font can draw every character, otherwise an image from
// the page's text image cache. The page's piece list captures every variant
// a chart may draw.

#include <optional>
#include <string>
#include <string_view>

#include "features/pdf/text_piece.h"
#include "models/planets.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

// True when every code point is below U+0250 (Basic Latin to Latin
// Extended-B); an empty text can be drawn.
bool pdfFontCanDraw(std::string_view text);

// The short label of a planet in the PDF language.
std::string pdfPlanetLabel(std::string_view name, const utils::TranslateFn& tr);

// The image piece of a label, or none when it is empty or the font draws it.
// `isGeneral` is the small chart layout (6 pt, else 8 pt).
std::optional<TextPiece> pdfChartLabelPiece(const std::string& label, bool highlighted, bool isGeneral);

// The image labels of a planet list: four per planet whose label the font
// cannot draw (compact and normal, each highlighted and plain).
TextPieces kundaliChartLabelPieces(const utils::TranslateFn& tr, const models::PlanetsList& planets);

// The word written into the manglik houses of the fixed manglik chart.
TextPiece manglikMarsLabelPiece(const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
