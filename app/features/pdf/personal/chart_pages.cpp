/*
 * Draws the natal chart, divisional chart, shodashvarga and sudarshan chakra pages. Each page is a
 * column of blocks; the natal wheel and the chakra are stacks of layers placed by coordinates
 * within a square of fixed size. Some drawing is deferred to callbacks that run when the page is
 * painted, so these hold their own copies of what they need. Required pictures must be loaded
 * before the natal page is built: a missing one, or a body without the data to place it, throws
 * and stops the page.
 */
#include "features/pdf/personal/chart_pages.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/natal_wheel_layout.h"
#include "drawing/sudarshan_chakra_geometry.h"
#include "features/pdf/basic_page_texts.h"
#include "features/pdf/pdf_asset_index.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/pages/pdf_page_support.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/style/pdf_assets.h"
#include "utils/constants.h"
#include "utils/helpers.h"

namespace tarvano::pdf {

namespace {

// The coordinates of the glyphs and signs on the wheel are fixed numbers worked out for this size.
// They don't scale with it, so a new side needs new radii and offsets too.
constexpr double kWheelSide = 371.9999988;
// Positions in the list held by PDFAssets; they must follow any change in its order.
constexpr int kWheelBackgroundIndex = 50;
constexpr int kWheelRingIndex = 51;
const QColor kChakraColor{0xBB, 0x4B, 0x04};

const PdfAsset& requiredAsset(int index, const char* what) {
  const PdfAsset* asset = PDFAssets::getAssetByIndex(index);
  // An SVG asset passes without a raster image, so callers that read `image` must cope with a null
  // one. The result is a reference to the stored asset, not a copy.
  if (!asset || (asset->image.isNull() && !asset->isSvg())) {
    throw PdfAssetError(std::string("The ") + what + " picture of the PDF is not loaded.");
  }
  return *asset;
}

PdfPicture requiredPicture(int index, const char* what) {
  const PdfPicture picture = PDFAssets::pictureByIndex(index);
  if (picture.isNull()) throw PdfAssetError(std::string("The ") + what + " picture of the PDF is not loaded.");
  return picture;
}

// A glyph drawn in one colour: the SVG's coverage filled with `color`,
// rasterised finely enough for print.
Block tintedGlyph(const PdfAsset& asset, double side, const QColor& color) {
  QSvgRenderer renderer(asset.svg);
  if (!renderer.isValid()) throw PdfAssetError("A planet glyph of the PDF cannot be read.");
  // Eight pixels to the point: a glyph of 12 points becomes 96 pixels wide, or 576 per inch.
  // Rounding up keeps a fractional side from losing its last pixel.
  const int px = static_cast<int>(std::ceil(side * 8));
  QImage picture(px, px, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without this, leftover coverage would be tinted along
  // with the glyph.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(0, 0, px, px));
  // SourceIn keeps the alpha already in the image and replaces its colour, so it has to be set
  // after the SVG is rendered and before the fill.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(picture.rect(), color);
  painter.end();
  return image(picture, side, side);
}

Block glyphOf(const std::string& name, double side) {
  // The temporary string behind c_str() lives until the full expression ends, so it is still valid
  // when requiredAsset builds its message.
  return tintedGlyph(requiredAsset(getPDFSvgIndex(name), ("glyph of " + name).c_str()), side, kBrandColor);
}

// This overload hides the outer one for plain calls within the unnamed namespace, hence the
// qualified name for the version that takes margins.
Block padded(Block child, double all) { return pdf::padded(std::move(child), QMarginsF(all, all, all, all)); }

// A null body reads as one with no fields set. The empty value is static because a reference to it
// is returned.
const models::PlanetsFields& fieldsOf(const models::PlanetsPtr& p) {
  static const models::PlanetsFields none;
  return p ? static_cast<const models::PlanetsFields&>(*p) : none;
}

Block natalTable(const TextImageCache& cache, const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  std::vector<Blocks> rows;
  Blocks header;
  for (const auto& key : natalTableHeaderKeys()) header.push_back(padded(pwImageText(cache, natalTableHeaderPiece(tr(key))), 6));
  rows.push_back(std::move(header));
  const models::PlanetsList& planets = chartPlanets(chart);
  for (std::size_t i = 0; i < planets.size(); ++i) {
    const models::PlanetsFields& p = fieldsOf(planets[i]);
    const std::vector<std::string> cells = natalTableCells(p, i, tr);
    const auto text = [&](const std::string& t) { return pwImageText(cache, natalTableCellPiece(t)); };
    Block sign = text(cells[0]);
    // The picture follows the row number and not the body in that row: row 0 shows the first sign
    // of the list. Rows beyond the list keep the text of cells[0] in the picture column.
    if (i < utils::zodiacSigns.size()) {
      const PdfAsset& picture =
          requiredAsset(getPDFAssetIndex(utils::zodiacSigns[i].name), "sign");
      const QImage& img = picture.image;
      // The height is fixed at 12 and the width follows the picture's proportions: 200 by 100
      // pixels gives 24 by 12. An asset without a raster image has height 0 and gets a square,
      // which avoids a division by zero.
      sign = image(img, img.height() > 0 ? 12.0 * img.width() / img.height() : 12, 12);
    }
    // Seven cells in the order of the widths below, with the body's glyph third. natalTableCells
    // must return at least five texts.
    rows.push_back({padded(centredAcross(sign), 4), padded(text(cells[0]), 4),
                    padded(centredAcross(glyphOf(p.name.value_or(""), 12)), 4), padded(text(cells[1]), 4),
                    padded(text(cells[2]), 4), padded(text(cells[3]), 4), padded(text(cells[4]), 4)});
  }
  TableStyle style;
  // The seven columns count as 6.5 units, since the glyph column takes half of one. If 520 points
  // remained inside the margins, padding and border, a unit would be 80 and the glyph column 40.
  const double unit = (kA4Width - 2 * (kFixedPageMargin + kFixedPagePadding + kFrameBorderWidth)) / 6.5;
  style.widths = {unit, unit, unit / 2, unit, unit, unit, unit};
  // The cells bring their own padding of 6 in the header and 4 below it, so the table adds none.
  style.cellPadding = QMarginsF(0, 0, 0, 0);
  style.innerGrid = kGridColor;
  style.innerGridWidth = 0.5;
  style.rowBackgrounds = {kBrandColor};
  style.cellAlign = VAlign::top;
  return table(std::move(rows), style);
}

Block natalWheel(const models::KundaliModel& chart) {
  const models::PlanetsList& planets = chartPlanets(chart);
  // The first body is taken as the ascendant. Its sign number is dereferenced further down, so an
  // empty list, a null body or a missing field has to stop here.
  if (planets.empty() || !planets.front() || !planets.front()->rawPosition || !planets.front()->zodiacNumber) {
    throw PdfChartDataError("The chart's ascendant has no longitude or sign for the natal wheel.");
  }
  const models::PlanetsFields& ascendant = *planets.front();
  const double side = kWheelSide;
  // Filled from back to front: background, degree ring, body glyphs, then signs.
  std::vector<Positioned> layers;
  layers.push_back({QPointF(0, 0),
                    image(requiredPicture(kWheelBackgroundIndex, "natal wheel"), side, side, ImageFit::cover),
                    QSizeF(side, side)});
  const PdfPicture ring = requiredPicture(kWheelRingIndex, "natal degree ring");
  // Turned so that the start of the ascendant's sign reads at the left,
  // where the glyphs count from: each body then reads its own longitude.
  const double turn = drawing::outerRingRotationDegrees(ascendant);
  // The ring and the angle are captured by value because this runs at painting time, after
  // natalWheel has returned.
  layers.push_back({QPointF(0, 0), custom(QSizeF(side, side), [ring, turn](QPainter& painter, const QRectF& rect) {
                      painter.save();
                      // The origin moves to the centre first, so that the rotation turns the ring
                      // in place; `inner` is therefore given around zero. With a side of 372 and
                      // an inset of 9 it runs from -177 to 177.
                      painter.translate(rect.center());
                      painter.rotate(turn);
                      const QRectF inner(-rect.width() / 2 + 9, -rect.height() / 2 + 9, rect.width() - 18,
                                         rect.height() - 18);
                      image(ring, inner.width(), inner.height())->paint(painter, inner);
                      painter.restore();
                    }),
                    QSizeF(side, side)});
  for (const auto& p : planets) {
    const models::PlanetsFields& planet = fieldsOf(p);
    // A null body is not skipped: its empty fields make natalGlyphTopLeft throw.
    layers.push_back({natalGlyphTopLeft(planet), glyphOf(planet.name.value_or(""), 15), QSizeF(15, 15)});
  }
  const double a = static_cast<double>(*ascendant.zodiacNumber);
  for (const auto& sign : utils::zodiacSigns) {
    // Each step of the ascendant's sign number turns all the signs by 30 degrees. For number 1 the
    // last terms cancel, and a sign with angle 0 lies at 168 degrees, which puts its corner near
    // (16.3, 214.8): at the left, a little below the middle, as y grows downwards.
    const double theta = (180 - sign.angle - 12 + 30 * a - 30) * std::numbers::pi / 180;
    const PdfAsset& picture = requiredAsset(getPDFAssetIndex(sign.name), "sign");
    layers.push_back({QPointF(167.4 * std::cos(theta) + 180, 167.4 * std::sin(theta) + 180),
                      image(picture.image, 10, 10), QSizeF(10, 10)});
  }
  return stack(QSizeF(side, side), std::move(layers));
}

PdfKundaliChart compactChart(const DChartEntry& entry) {
  PdfKundaliChart chart;
  chart.title = entry.title;
  chart.data = entry.data;
  chart.planets = entry.planets;
  // Three charts to a line take 510 of the width; the spacers between them share the rest.
  chart.imageWidth = 170;
  chart.imageHeight = 170;
  chart.isGeneral = true;
  return chart;
}

PdfPage dChartsPage(const TextImageCache& cache, PdfBuildContext& ctx, const std::vector<DChartEntry>& entries) {
  Blocks blocks{pdfPageTitleHybrid(cache, "dChartKundali", ctx.tr), gap(20)};
  // Lines of three: eight entries give 3, 3 and 2. The inner loop also stops at the end of the
  // list, and an empty list leaves just the title and the footer.
  for (std::size_t i = 0; i < entries.size(); i += 3) {
    Blocks line;
    for (std::size_t j = i; j < i + 3 && j < entries.size(); ++j) {
      if (j > i) line.push_back(spacer());
      line.push_back(pdfKundaliChartWidgetHybrid(cache, ctx.tr, compactChart(entries[j])));
    }
    blocks.push_back(row(std::move(line), VAlign::center));
    blocks.push_back(gap(20));
  }
  blocks.push_back(spacer());
  blocks.push_back(pdfFooter(ctx.ref));
  return defaultPDFStyle(column(std::move(blocks), HAlign::center));
}

// The labels of one house of one ring, and its sign number.
void chakraHouse(std::vector<Positioned>& layers, const TextImageCache& cache,
                 const drawing::SudarshanChakraGeometry& geometry, int ring, int house,
                 const models::HouseSignsPtr& signs, const models::HouseListsPtr& houses,
                 const utils::TranslateFn& tr) {
  const drawing::ChartCellLayout cell = geometry.cell(ring, house, 9.1);
  // Houses count from 1, the lists from 0.
  const auto index = static_cast<std::size_t>(house - 1);
  // A null or short list, or a house without bodies, skips the labels alone; the sign number below
  // is still drawn.
  if (houses && index < houses->size() && (*houses)[index] && !(*houses)[index]->empty()) {
    const models::PlanetsList& bodies = *(*houses)[index];
    // Allows about 12 points for a label: a width of 30 gives 2 to a row, and 60 gives 4 because
    // of the upper limit. The lower limit keeps a narrow cell from yielding 0, which the next line
    // would divide by.
    const int perRow = std::clamp(static_cast<int>(std::floor(cell.labelWidth / 12)), 1, 4);
    // Rounds up: 5 bodies at 2 to a row make (5 + 1) / 2 = 3 rows.
    const int rows = static_cast<int>((bodies.size() + static_cast<std::size_t>(perRow) - 1) / perRow);
    Blocks labels;
    const PdfTextStyle style = PDFPoppinsTextStyles::baseStyle(false, 7, Qt::black);
    for (const auto& body : bodies) {
      const std::string label = pdfPlanetLabel(body && body->name ? *body->name : std::string(), tr);
      // A null or nameless body goes in as an empty name, so it still takes its turn in the group.
      // A label for which chakraLabelPiece returns no piece is set as real text.
      if (auto piece = chakraLabelPiece(label)) {
        labels.push_back(pwImageText(cache, *piece));
      } else {
        labels.push_back(realText(QString::fromStdString(label), style));
      }
    }
    const Block group = wrap(std::move(labels), 3, 0);
    // The layer's height is measured at the cell's width, while its vertical position rests on the
    // estimated rows of 8.5 each: three rows start 12.75 above the label centre.
    const double h = group->measure(QSizeF(cell.labelWidth, kUnbounded)).height();
    layers.push_back({QPointF(cell.labelCentre.x - cell.labelWidth / 2, cell.labelCentre.y - rows * 8.5 / 2), group,
                      QSizeF(cell.labelWidth, h)});
  }
  if (!signs || index >= signs->size()) return;
  BoxStyle numberBox;
  numberBox.width = 14;
  numberBox.alignH = HAlign::center;
  const Block number =
      box(realText(QString::number((*signs)[index]), PDFPoppinsTextStyles::baseStyle(false, 6.5, kChakraColor)), numberBox);
  // The offsets centre the number on its point: 7 is half the box's width and 3.25 half the font
  // size of 6.5.
  layers.push_back({QPointF(cell.signNumberPosition.x - 7, cell.signNumberPosition.y - 3.25), number, std::nullopt});
}

}  // namespace

QPointF natalGlyphTopLeft(const models::PlanetsFields& planet) {
  // All three fields are dereferenced below, so a body lacking one cannot be placed.
  if (!planet.name || !planet.position || !planet.houseNumber) {
    throw PdfChartDataError("A body of the chart has no name, position or house for the natal wheel.");
  }
  // The ascendant keeps this angle whatever its position says, which puts it at the far left: (36,
  // 180).
  double theta = std::numbers::pi;
  if (*planet.name != "Ascendant") {
    const double d = utils::Helpers::DMS2DecimalDegree(*planet.position);
    // Bodies run anticlockwise from the left, 30 degrees to a house. House 1 at 15 degrees gives
    // 165, or about (40.9, 217.3); house 4 at 0 gives 90, which is the bottom of the wheel at
    // (180, 324).
    theta = (180 - (d + 30.0 * static_cast<double>(*planet.houseNumber) - 30)) * std::numbers::pi / 180;
  }
  return QPointF(144 * std::cos(theta) + 180, 144 * std::sin(theta) + 180);
}

TextPieces natalPagePieces(PdfBuildContext& ctx) { return natalChartPagePieces(pdfChart(ctx), ctx.tr); }

PdfPage getNatalChartPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "natalChart", ctx.tr), gap(10), gap(10),
                                 natalTable(cache, chart, ctx.tr), gap(10), natalWheel(chart), spacer(),
                                 pdfFooter(ctx.ref)},
                                HAlign::center));
}

TextPieces dChartsPagePieces(PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  // One piece function serves both divisional chart pages, so the texts of the two lists are
  // joined here.
  TextPieces pieces = dChartsOnePieces(chart, ctx.tr);
  appendPieces(pieces, dChartsTwoPieces(chart, ctx.tr));
  return pieces;
}

PdfPage getDChartsOneHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  return dChartsPage(cache, ctx, dChartsOneList(pdfChart(ctx), ctx.tr));
}

PdfPage getDChartsTwoHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  return dChartsPage(cache, ctx, dChartsTwoList(pdfChart(ctx), ctx.tr));
}

TextPieces shodashvargaPagePieces(PdfBuildContext& ctx) { return shodashvargaPieces(pdfChart(ctx), ctx.tr); }

PdfPage getShodashvargaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  std::vector<Blocks> rows;
  for (const auto& r : shodashRows(pdfChart(ctx), ctx.tr)) {
    Blocks cells{padded(centredAcross(pwImageText(cache, shodashHeaderPiece(r.label))), 4)};
    for (const auto& c : r.cells) cells.push_back(padded(centredAcross(pwImageText(cache, shodashCellPiece(c, r.header))), 4));
    rows.push_back(std::move(cells));
  }
  TableStyle style;
  // The label column a little wider; the thirteen bodies share the rest.
  style.widths.assign(14, 0);
  // The columns left at 0 have no width of their own. Each row needs its label and thirteen cells
  // to fill the fourteen columns.
  style.widths[0] = 46;
  style.cellPadding = QMarginsF(0, 0, 0, 0);
  style.innerGrid = Qt::black;
  style.innerGridWidth = 1;
  style.outerBorder = Qt::black;
  style.outerBorderWidth = 1;
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "shodashvarga", ctx.tr), gap(15), gap(15),
                                 pwImageText(cache, shodashDescriptionPiece(ctx.tr)), gap(10),
                                 table(std::move(rows), style), spacer(), pdfFooter(ctx.ref)},
                                HAlign::center));
}

TextPieces sudarshanchakraPagePieces(PdfBuildContext& ctx) {
  return sudarshanchakraPieces(pdfChart(ctx), ctx.tr);
}

PdfPage getSudarshanchakraPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  // The same 500 is repeated for the line layer and the stack; all must change together, or labels
  // and lines drift apart.
  const drawing::SudarshanChakraGeometry geometry(500);
  const std::vector<drawing::Segment> segments = geometry.segments();
  std::vector<Positioned> layers;
  // The segments are copied into the callback, which outlives this function's locals. Their points
  // are relative to the figure, so the corner of `rect` is added to each.
  layers.push_back({QPointF(0, 0), custom(QSizeF(500, 500), [segments](QPainter& painter, const QRectF& rect) {
                      painter.save();
                      painter.setPen(QPen(kChakraColor, 1.2));
                      for (const auto& s : segments) {
                        painter.drawLine(QPointF(rect.x() + s.start.x, rect.y() + s.start.y),
                                         QPointF(rect.x() + s.end.x, rect.y() + s.end.y));
                      }
                      painter.restore();
                    }),
                    QSizeF(500, 500)});
  // The position in this array is the ring number given to the geometry: 0 for the ascendant, 1
  // for the moon, 2 for the sun.
  const std::array<std::pair<models::HouseSignsPtr, models::HouseListsPtr>, 3> rings = {
      std::pair{chart.ascendantHouseNumbers, chart.ascedantHouses},
      std::pair{chart.moonHouseNumbers, chart.chandraHouses}, std::pair{chart.sunHouseNumbers, chart.sunHouses}};
  for (int ring = 0; ring < 3; ++ring) {
    for (int house = 1; house <= 12; ++house) {
      chakraHouse(layers, cache, geometry, ring, house, rings[static_cast<std::size_t>(ring)].first,
                  rings[static_cast<std::size_t>(ring)].second, ctx.tr);
    }
  }
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "sudarshanchakra", ctx.tr), gap(45),
                                 stack(QSizeF(500, 500), std::move(layers)), spacer(), pdfFooter(ctx.ref)},
                                HAlign::center));
}

void registerChartPdfPages(PdfPageRegistry& registry) {
  PdfPageModule natal = pageModule(natalPagePieces, {getNatalChartPageHybrid});
  // The wheel cannot be built without its background and ring, so this module names pictures as
  // well as texts.
  natal.pictures = {"natal_chart_final", "natal_chart_outer"};
  registry.add("natalChart[hybrid]", std::move(natal));
  // Two builders under one key, listed in the order of the two chart lists.
  registry.add("dChartOne[hybrid]", pageModule(dChartsPagePieces, {getDChartsOneHybrid, getDChartsTwoHybrid}));
  registry.add("shodashavarga[hybrid]", pageModule(shodashvargaPagePieces, {getShodashvargaPageHybrid}));
  registry.add("sudarshanchakra[hybrid]", pageModule(sudarshanchakraPagePieces, {getSudarshanchakraPageHybrid}));
}

}  // namespace tarvano::pdf
