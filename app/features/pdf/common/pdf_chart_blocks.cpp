#include "features/pdf/common/pdf_chart_blocks.h"

#include <QPainter>

#include <algorithm>

#include "common_widgets/charts/chart_background.h"
#include "drawing/north_indian_chart_geometry.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_text_styles.h"
#include "utils/planet_dignity.h"

namespace tarvano::pdf {

namespace {

struct Variant {
  double gapTitle, gapLegend, lineHeight, signSize, signBox, labelSize;
};
constexpr Variant kNormal{20, 10, 11, 10, 12, 8};
constexpr Variant kCompact{4, 4, 8, 6, 8, 6};

// The mark picture of a strength status, or none.
Block markOf(const std::string& status) {
  const char* key = status == "Exalted"       ? "up-arrow"
                    : status == "Debilitated" ? "down_arrow"
                    : status == "Combust"     ? "combust"
                                              : nullptr;
  if (!key) return nullptr;
  const QImage picture = PDFAssets::imageOf(key);
  if (picture.isNull()) return hgap(0);
  return image(picture, 8, 8);
}

Block planetLabel(const TextImageCache& cache, const utils::TranslateFn& tr, const models::PlanetsFields& planet,
                  bool highlighted, const Variant& v, bool isGeneral) {
  const std::string label = pdfPlanetLabel(planet.name.value_or(""), tr);
  if (auto piece = pdfChartLabelPiece(label, highlighted, isGeneral)) return pwImageText(cache, *piece);
  PdfTextStyle style = PDFPoppinsTextStyles::caption().withSize(v.labelSize);
  if (highlighted) {
    style = style.withBold(true).withSize(v.labelSize).withColor(QColor(0xF4, 0x43, 0x36));
    style = style.withUnderline(QColor(0xF4, 0x43, 0x36), 3);
  } else {
    style = style.withColor(Qt::black);
  }
  return realText(QString::fromStdString(label), style);
}

Block legend() {
  Blocks items;
  for (const char* word : {"Exalted", "Debilitated", "Combust"}) {
    Block mark = markOf(word);
    if (!mark) continue;
    items.push_back(row({mark, hgap(4), realText(QString::fromLatin1(word), PDFPoppinsTextStyles::caption())},
                        VAlign::center));
  }
  return wrap(std::move(items), 10, 0);
}

}  // namespace

TextPiece pdfChartTitlePiece(const std::string& title) { return TextPiece::heading(title, 220, 24); }

Block pdfKundaliChartWidgetHybrid(const TextImageCache& cache, const utils::TranslateFn& tr,
                                  const PdfKundaliChart& chart) {
  const Variant& v = chart.isGeneral ? kCompact : kNormal;
  // The Sun of the combustion test: the first record named "Sun".
  models::PlanetsFields sun;
  for (const auto& list : chart.planets) {
    if (!list) continue;
    bool found = false;
    for (const auto& p : *list) {
      if (p && p->name && *p->name == "Sun") {
        sun = *p;
        found = true;
        break;
      }
    }
    if (found) break;
  }

  // The plain background, drawn as lines: its 2000-pixel picture cost the
  // writer more than any other picture of the document.
  constexpr int kPlainBackground = 2;
  const std::string_view backgroundPath = drawing::chartBackgrounds[kPlainBackground].assetPath;
  const double w = chart.imageWidth, h = chart.imageHeight;
  const auto geometry = drawing::NorthIndianChartGeometry::forAsset(backgroundPath, {w, h});

  std::vector<Positioned> layers;
  layers.push_back({QPointF(0, 0), custom(QSizeF(w, h), [](QPainter& painter, const QRectF& rect) {
                      // Square as the picture was, centred and cropped like its cover fit.
                      const double side = std::max(rect.width(), rect.height());
                      painter.setClipRect(rect, Qt::IntersectClip);
                      charts::paintChartBackground(
                          painter, kPlainBackground,
                          QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
                    }),
                    QSizeF(w, h)});
  const PdfTextStyle signStyle = PDFPoppinsTextStyles::baseStyle(false, v.signSize, Qt::black);
  for (int house = 1; house <= 12; ++house) {
    const auto cell = geometry.cell(house, v.lineHeight);
    const auto index = static_cast<std::size_t>(house - 1);
    if (index < chart.data.size()) {
      const Block number = scaleDown(realText(QString::number(chart.data[index]), signStyle), 20, v.signBox);
      layers.push_back({QPointF(cell.signNumberPosition.x - 10, cell.signNumberPosition.y - v.signBox / 2), number,
                        QSizeF(20, v.signBox)});
    }
    if (index >= chart.planets.size() || !chart.planets[index] || chart.planets[index]->empty()) continue;
    const bool highlighted = chart.house && *chart.house == house;
    Blocks group;
    for (const auto& p : *chart.planets[index]) {
      const models::PlanetsFields none;
      const models::PlanetsFields& planet = p ? static_cast<const models::PlanetsFields&>(*p) : none;
      Blocks item{planetLabel(cache, tr, planet, highlighted, v, chart.isGeneral)};
      if (Block mark = markOf(utils::getPlanetStrengthStatus(planet, sun))) item.push_back(mark);
      group.push_back(row(std::move(item), VAlign::center));
    }
    const double bw = cell.labelWidth, bh = cell.labelHeight;
    layers.push_back({QPointF(cell.labelCentre.x - bw / 2, cell.labelCentre.y - bh / 2),
                      scaleDown(wrap(std::move(group), 2, 0), bw, bh, HAlign::center, VAlign::center, true), QSizeF(bw, bh)});
  }

  return column({pwImageText(cache, pdfChartTitlePiece(chart.title)), gap(v.gapTitle), stack(QSizeF(w, h), layers),
                 gap(v.gapTitle), legend(), gap(v.gapLegend)},
                HAlign::center);
}

Block pdfBaseManglikWidgetHybrid(const TextImageCache& cache, const utils::TranslateFn& tr) {
  const char* path = "assets/images/kundali_one.png";
  const PdfPicture picture = PDFAssets::pictureByIndex(0);
  if (picture.isNull()) throw PdfAssetError(std::string("The chart picture \"") + path + "\" is not loaded.");
  const auto geometry = drawing::NorthIndianChartGeometry::forAsset(path, {250, 250});
  std::vector<Positioned> layers{{QPointF(0, 0), image(picture, 250, 250, ImageFit::cover), QSizeF(250, 250)}};
  const TextPiece mars = manglikMarsLabelPiece(tr);
  for (int house : {1, 4, 7, 8, 12}) {
    const auto cell = geometry.cell(house);
    layers.push_back({QPointF(cell.labelCentre.x - 30, cell.labelCentre.y - 7), fittedImageText(cache, mars, 60, 14),
                      QSizeF(60, 14)});
  }
  return column({gap(35), stack(QSizeF(250, 250), std::move(layers))}, HAlign::center);
}

}  // namespace tarvano::pdf
