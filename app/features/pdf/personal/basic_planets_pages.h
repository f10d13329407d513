#pragma once

// The personal PDF pages of the birth data and the planets: the basic
// details page, the planets page (general and navamsha forms) and the
// avakahada chakra page, each a piece function and a builder over the same
// rows.

#include "app_export.h"
#include "features/pdf/basic_page_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

// The card of one section: its title, then a row per fact, the title in a
// 100-point box (shrunk when wider) and the value beside it. The
// match-making basic page uses the same card.
APP_EXPORT Block infoCard(const TextImageCache& cache, const BasicSection& section);

APP_EXPORT TextPieces personalBasicPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getPersonalBasicPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces planetsPagePieces(PdfBuildContext& ctx);
// The general page (four small charts) or the navamsha page (the
// ascendant and navamsa charts at full size), both under the planet table.
APP_EXPORT PdfPage getPlanetsPDFPageHybrid(const TextImageCache& cache, bool isGeneral, PdfBuildContext& ctx);

APP_EXPORT TextPieces avakadaChakraPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getAvakadaChakraPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

// Registers basic[hybrid], general[hybrid], navamansh[hybrid] and
// avakadaChakra[hybrid].
APP_EXPORT void registerBasicPlanetsPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
