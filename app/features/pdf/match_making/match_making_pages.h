#pragma once

// The four match-making PDF pages of a pair, the man on the left: basic
// details, general kundali, manglik and gun melan, each a piece function
// and a builder over the same reader.

#include "app_export.h"
#include "features/pdf/match_making_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces matchMakingBasicPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getMatchMakingBasicPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces matchMakingGeneralPagePieces(PdfBuildContext& ctx);
// Flowing: both planet tables, the ascendant and moon charts, then on a new
// sheet the navamsa and bhav chalit charts.
APP_EXPORT PdfPage getMatchMakingGeneralPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces matchMakingManglikPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getMatchMakingManglikPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces matchMakingGunMelanPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getMatchMakingGunMelanPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

// Registers mm-basic[hybrid], mm-general[hybrid], mm-mangalik[hybrid] and
// gunMelan[hybrid].
APP_EXPORT void registerMatchMakingPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
