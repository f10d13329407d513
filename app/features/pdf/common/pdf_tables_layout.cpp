/*
 * Turns table data into trees of blocks in which every text is an image obtained from the
 * `TextImageCache`. Each text first becomes a piece (its wording plus its styling inputs, such as
 * a column width or the current-row flag), `pwImageText` turns the piece into a block, and boxes,
 * rows, columns or `table` arrange those blocks. The functions keep no state between calls and
 * paint nothing themselves. Two ways of building grids are used: the generic table stacks rows of
 * fixed-width boxes, while the period and planet tables hand rows of blocks to `table` with a
 * `TableStyle`.
 */
#include "features/pdf/common/pdf_tables_layout.h"

#include "features/pdf/common/pdf_page_frame.h"
#include "features/pdf/hybrid/text_image_cache.h"

namespace tarvano::pdf {

namespace {

// One cell of a hybrid table: the column's width, the image centre-left.
Block hybridCell(Block image, double width) {
  BoxStyle style;
  style.width = width;
  style.padding = QMarginsF(2, 3, 2, 3);
  style.alignH = HAlign::left;
  style.alignV = VAlign::center;
  return box(std::move(image), style);
}

}  // namespace

// `widths` needs an entry for every header, because the header loop is bounded by `headers` alone;
// `buildHybridTable` fills both from the same columns.
Block hybridTableBlock(const TextImageCache& cache, const std::vector<std::string>& headers,
                       const std::vector<double>& widths, const std::vector<std::vector<std::string>>& cells) {
  Blocks rows;
  // A table of label and value pairs has no header texts: no header row.
  bool anyHeader = false;
  // One non-empty text is enough for the whole header row: the empty ones still get a cell of
  // their column's width, which keeps the others over their columns.
  for (const auto& h : headers) anyHeader = anyHeader || !h.empty();
  if (anyHeader) {
    Blocks header;
    for (std::size_t c = 0; c < headers.size(); ++c) {
      header.push_back(hybridCell(pwImageText(cache, hybridHeaderPiece(headers[c], widths[c])), widths[c]));
    }
    rows.push_back(row(std::move(header), VAlign::center));
    // The rule spans the sum of the columns: widths of 100, 60 and 40 give a rule of 200.
    double total = 0;
    for (double w : widths) total += w;
    rows.push_back(rule(0.5, kPanelBorderColor, 6, total));
  }
  for (const auto& line : cells) {
    Blocks r;
    // A line shorter than `widths` gives a shorter row, and cells beyond the last width are
    // dropped.
    for (std::size_t c = 0; c < line.size() && c < widths.size(); ++c) {
      r.push_back(hybridCell(pwImageText(cache, hybridCellPiece(line[c], widths[c])), widths[c]));
    }
    rows.push_back(row(std::move(r), VAlign::center));
  }
  return column(std::move(rows), HAlign::left, true);
}

Block hybridPanel(Block content) {
  BoxStyle style;
  style.padding = QMarginsF(10, 10, 10, 10);
  style.border = kPanelBorderColor;
  style.borderWidth = 0.5;
  style.radius = 6;
  return box(std::move(content), style);
}

Block hybridNote(const TextImageCache& cache, const std::string& text) {
  return pwImageText(cache, hybridNotePiece(text));
}

Block pdfDashaTableHybrid(const DashaTableData& data, const TextImageCache& cache) {
  constexpr double kWidth = 250;
  BoxStyle band;
  band.fill = kBrandColor;
  band.padding = QMarginsF(0, 8, 0, 8);
  band.fullWidth = true;
  band.alignH = HAlign::center;
  const Block dates = row({spacer(), pwImageText(cache, dashaHeaderDatePiece(data.headerStart)), spacer(),
                           pwImageText(cache, dashaHeaderDatePiece(data.headerEnd)), spacer()},
                          VAlign::center);
  const Block heading =
      box(column({pwImageText(cache, dashaTitlePiece(data.title)), gap(10), dates}, HAlign::center), band);

  // The 24 is the left and right padding of `ground` below, 12 each, so the two must change
  // together.
  const double inner = kWidth - 24;
  // The four columns take 1 + 3 × 1.5 = 5.5 units: 226 / 5.5 is about 41.1, giving one column of
  // 41.1 and three of 61.6, which add up to 226 again.
  const double unit = inner / 5.5;
  TableStyle style;
  style.widths = {unit, unit * 1.5, unit * 1.5, unit * 1.5};
  style.cellPadding = QMarginsF(2, 3, 2, 3);
  style.innerGrid = kGridColor;
  style.innerGridWidth = 0.5;
  std::vector<Blocks> rows;
  Blocks head;
  for (const auto& h : data.headers) head.push_back(pwImageText(cache, dashaColumnHeaderPiece(h)));
  rows.push_back(std::move(head));
  for (const auto& r : data.rows) {
    Blocks line;
    // The flag belongs to the row, so all its cells are styled alike.
    for (const auto& cell : r.cells) line.push_back(pwImageText(cache, dashaCellPiece(cell, r.current)));
    rows.push_back(std::move(line));
  }
  BoxStyle ground;
  ground.fill = kDashaTableBackground;
  ground.padding = QMarginsF(12, 10, 12, 6);
  ground.fullWidth = true;
  const Block body = box(table(std::move(rows), style), ground);

  BoxStyle frame;
  // The heading and the ground set `fullWidth` and no width of their own; the 250 is applied here,
  // and the column widths above derive from the same constant.
  frame.width = kWidth;
  return box(column({heading, body, gap(12)}, HAlign::center), frame);
}

Block pdfPlanetGrid(const TextImageCache& cache, const PlanetTable& data,
                    const std::function<TextPiece(const std::string&)>& headerPiece,
                    const std::function<TextPiece(const std::string&)>& cellPiece, QMarginsF headerPadding,
                    QMarginsF cellPadding) {
  std::vector<Blocks> rows;
  Blocks head;
  // Padding is wrapped around each text instead of set in the table's style, which has one
  // `cellPadding` for all rows, so headers and cells can differ.
  for (const auto& h : data.headers) head.push_back(padded(pwImageText(cache, headerPiece(h)), headerPadding));
  rows.push_back(std::move(head));
  for (const auto& r : data.rows) {
    Blocks line;
    for (const auto& cell : r) line.push_back(padded(pwImageText(cache, cellPiece(cell)), cellPadding));
    rows.push_back(std::move(line));
  }
  TableStyle style;
  style.cellPadding = QMarginsF(0, 0, 0, 0);
  style.innerGrid = kGridColor;
  style.innerGridWidth = 0.5;
  // A single background, meant for the header row, which is why that row is pushed first.
  style.rowBackgrounds = {kBrandColor};
  return table(std::move(rows), style);
}

Block pdfPlanetDetailsWidgetHybrid(const TextImageCache& cache, const utils::TranslateFn& tr,
                                   const models::PlanetsList& planets, bool isGeneral,
                                   const std::string& titleLocaleKey) {
  // A given key wins and `isGeneral` is then ignored; it only picks between the two default titles
  // when the key is empty.
  const std::string key =
      !titleLocaleKey.empty() ? titleLocaleKey : (isGeneral ? "generalPlanetDetails" : "navmashaPlanetDetails");
  const Block grid = pdfPlanetGrid(cache, readPlanetTable(tr, planets), planetDetailsHeaderPiece,
                                   planetDetailsCellPiece, QMarginsF(3, 3, 3, 3), QMarginsF(3, 2, 3, 2));
  return column({pdfPageTitleHybrid(cache, key, tr), gap(6), grid, gap(6)}, HAlign::center);
}

}  // namespace tarvano::pdf
