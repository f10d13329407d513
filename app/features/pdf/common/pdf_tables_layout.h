#pragma once

// The layouts of the recurring PDF tables, drawn from the page's text image
// cache with the same pieces their piece functions list: the generic table of
// text images, its panel and note, the Vimshottari period table and the
// planet details table with its title bar.

#include <functional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/pdf/pdf_tables.h"
#include "models/planets.h"
#include "features/pdf/common/pdf_blocks.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

class TextImageCache;

inline const QColor kGridColor{0xD8, 0xB4, 0xBA};
inline const QColor kPanelBorderColor{0xBD, 0xBD, 0xBD};
inline const QColor kDashaTableBackground{0xFF, 0xEF, 0xEF};

// Header row, a thin rule, one row per data row; each cell its column's
// width with the image at its left. A breakable column: flowing pages may
// break between rows.
APP_EXPORT Block hybridTableBlock(const TextImageCache& cache, const std::vector<std::string>& headers,
                                  const std::vector<double>& widths,
                                  const std::vector<std::vector<std::string>>& cells);

template <class T>
Block buildHybridTable(const HybridTable<T>& table, const TextImageCache& cache) {
  std::vector<std::string> headers;
  std::vector<double> widths;
  for (const auto& c : table.columns) {
    headers.push_back(c.header);
    widths.push_back(c.width);
  }
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : table.rows) {
    std::vector<std::string> line;
    for (const auto& c : table.columns) line.push_back(c.cell(row));
    cells.push_back(std::move(line));
  }
  return hybridTableBlock(cache, headers, widths, cells);
}

// A column framed with padding 10, a 0.5-point grey border and round corners.
APP_EXPORT Block hybridPanel(Block content);

// A long table as several panels of at most `rowsPerPanel` rows, each with
// the header, so a flowing page can break between them (a panel itself
// never breaks).
template <class T>
Blocks hybridPanels(const HybridTable<T>& table, const TextImageCache& cache, std::size_t rowsPerPanel = 18) {
  Blocks out;
  for (std::size_t first = 0; first == 0 || first < table.rows.size(); first += rowsPerPanel) {
    HybridTable<T> part{table.columns, {}};
    for (std::size_t i = first; i < table.rows.size() && i < first + rowsPerPanel; ++i) part.rows.push_back(table.rows[i]);
    if (!out.empty()) out.push_back(gap(8));
    out.push_back(hybridPanel(buildHybridTable(part, cache)));
  }
  return out;
}
// The note line under a table.
APP_EXPORT Block hybridNote(const TextImageCache& cache, const std::string& text);

// The Vimshottari table of one period: a maroon heading band with the title
// and the period's bounds, then the sub-periods on a tinted ground, the one
// holding the document's instant in bold maroon. 250 points wide.
APP_EXPORT Block pdfDashaTableHybrid(const DashaTableData& data, const TextImageCache& cache);

// A planet table of text images: the headers on a maroon row, inner grid
// lines, each text padded in its cell.
APP_EXPORT Block pdfPlanetGrid(const TextImageCache& cache, const PlanetTable& data,
                               const std::function<TextPiece(const std::string&)>& headerPiece,
                               const std::function<TextPiece(const std::string&)>& cellPiece,
                               QMarginsF headerPadding, QMarginsF cellPadding);

// The title bar ("generalPlanetDetails" / "navmashaPlanetDetails" or the
// given key) over the seven-column planet table.
APP_EXPORT Block pdfPlanetDetailsWidgetHybrid(const TextImageCache& cache, const utils::TranslateFn& tr,
                                              const models::PlanetsList& planets, bool isGeneral,
                                              const std::string& titleLocaleKey = {});

}  // namespace tarvano::pdf
