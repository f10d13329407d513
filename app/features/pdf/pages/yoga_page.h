#pragma once

// The yoga page: the chart's yogas by section and family, one card each.

#include "app_export.h"
#include "features/pdf/pages/yoga_page_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT bool hasYogasForReport(PdfBuildContext& ctx);
APP_EXPORT TextPieces yogaPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getYogaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
// Blocks apart, so a flowing page may break between them.
APP_EXPORT Blocks yogaSectionHybrid(const TextImageCache& cache, const YogaPdfData& data,
                                    const yoga::YogaSectionContent& section);
APP_EXPORT Block yogaCardHybrid(const yoga::YogaCardText& card, const TextImageCache& cache, const YogaPdfData& data,
                                bool challenging);
APP_EXPORT void registerYogaPdfPage(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
