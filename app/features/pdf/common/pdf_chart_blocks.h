#pragma once

// Chart material on PDF pages: the North Indian chart over its background
// with sign numbers, planet labels (real text when the Latin font draws
// them, else images captured by kundaliChartLabelPieces), strength marks and
// their legend; and the fixed manglik chart marking Mars's manglik houses.
// Cells come from the chart geometry of the on-screen chart.

#include <optional>
#include <string>

#include "app_export.h"
#include "models/kundali_model.h"
#include "features/pdf/common/pdf_blocks.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

class TextImageCache;

struct APP_EXPORT PdfKundaliChart {
  std::string title;            // translated caption
  models::HouseSigns data;      // sign number by house, house 1 first
  models::HouseLists planets;   // planets by house, house 1 first
  std::optional<int> house;     // its planets are highlighted
  double imageWidth = 250;
  double imageHeight = 250;
  bool isGeneral = false;       // the compact variant of four-chart pages
};

// The caption's piece (12 pt maroon, 220 by 24).
APP_EXPORT TextPiece pdfChartTitlePiece(const std::string& title);

// Title, chart and legend, centred. Throws when the background picture is
// not loaded or a label image was not captured.
APP_EXPORT Block pdfKundaliChartWidgetHybrid(const TextImageCache& cache, const utils::TranslateFn& tr,
                                             const PdfKundaliChart& chart);

// The manglik chart, 250 by 250, with the translated "mars" in houses 1, 4,
// 7, 8 and 12, after a 35-point gap.
APP_EXPORT Block pdfBaseManglikWidgetHybrid(const TextImageCache& cache, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
