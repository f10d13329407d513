#pragma once

// The texts of the aspects, Jaimini and Lal Kitab pages, from the rows the
// details page's sections show.

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/analyses/drishti_rows.h"
#include "features/kundali_details/analyses/jaimini_rows.h"
#include "features/kundali_details/analyses/lal_kitab_rows.h"
#include "features/pdf/pdf_tables.h"

namespace tarvano::pdf {

using PdfCells = std::vector<std::string>;

// A table whose every cell is the row's text at the column's place.
HybridTable<PdfCells> cellsTable(const std::vector<PdfCells>& rows, const std::vector<std::string>& headers,
                                 const std::vector<double>& widths);

struct AspectGridPdf {
  std::string title;                 // "<system>  (1–6)"
  std::vector<std::string> headers;  // "planet", then "<k>\n<DDD-MM>" per cusp
  std::vector<PdfCells> rows;        // planet, then one cell per cusp
  bool firstHalf = false;
};

struct AspectsPdfData {
  std::vector<AspectGridPdf> grids;  // bhava middles 1–6, 7–12, KP cusps 1–6, 7–12
  bool storedCusps = false;
  bool none = true;
};

AspectsPdfData readAspects(const models::KundaliModel& chart, const utils::TranslateFn& tr);
HybridTable<PdfCells> aspectHalfTable(const AspectGridPdf& grid);
HybridTable<PdfCells> aspectLegendTable(const utils::TranslateFn& tr);
TextPiece aspectGridTitlePiece(const std::string& title);
TextPieces aspectsPagePieces(const AspectsPdfData& data, const utils::TranslateFn& tr);

struct JaiminiPdfData {
  bool available = false;
  std::vector<PdfCells> karakas;   // karaka, sthira, graha, degree
  std::vector<PdfCells> avasthas;  // graha, jagradadi, baladi, deeptadi
  // The sign lines below the charts, "---" first when the sign is unknown.
  std::string karakamsaCaption;
  std::string swamsaCaption;
  // The charts, each only when it can be drawn, captioned as above.
  std::optional<kundali_details::JaiminiChartPanel> karakamsa;
  std::optional<kundali_details::JaiminiChartPanel> swamsa;
};

JaiminiPdfData readJaimini(const models::KundaliModel& chart, const utils::TranslateFn& tr);
HybridTable<PdfCells> karakaTable(const std::vector<PdfCells>& rows, const utils::TranslateFn& tr);
HybridTable<PdfCells> avasthaTable(const std::vector<PdfCells>& rows, const utils::TranslateFn& tr);
TextPiece jaiminiCaptionPiece(const std::string& text);
TextPieces jaiminiPagePieces(const models::KundaliModel& chart, const JaiminiPdfData& data,
                             const utils::TranslateFn& tr);

struct LalKitabPdfData {
  bool available = false;
  std::vector<PdfCells> rows;  // graha, house, Lal Kitab sign, rasi sign, pucca ghar
  std::string emptyHousesLine;
  models::HouseLists houses;   // the chart's house lists, house 1 holding Aries
};

LalKitabPdfData readLalKitab(const models::KundaliModel& chart, const utils::TranslateFn& tr);
HybridTable<PdfCells> lalKitabTable(const std::vector<PdfCells>& rows, const utils::TranslateFn& tr);
TextPieces lalKitabPagePieces(const models::KundaliModel& chart, const LalKitabPdfData& data,
                              const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
