#pragma once

// The analysis and remedy section pages of the personal kundali PDF
// (doshas, friendship, predictions, luck, numerology, yogas, remedies,
// dashas, KP, aspects, Jaimini, Varshaphal, Sade Sati, Lal Kitab).

#include "app_export.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT void registerAnalysisPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
