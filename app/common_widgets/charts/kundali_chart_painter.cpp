#include "common_widgets/charts/kundali_chart_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "drawing/chart_metrics.h"
#include "drawing/north_indian_chart_geometry.h"
#include "styles/app_text.h"
#include "utils/planet_abbreviation.h"
#include "utils/planet_dignity.h"

namespace tarvano::charts {

namespace {

constexpr double kWrapSpacing = 4;
const QColor kInk(0xFF000000);
const QColor kHighlight(0xFFF44336);

drawing::NorthIndianChartGeometry geometryFor(double side, const QString& chartStyle) {
  return drawing::NorthIndianChartGeometry::forAsset(chartStyle.toStdString(), {side, side});
}

QFont labelFont(double side, bool bold, const QPaintDevice* device) {
  const styles::TextStyle style = styles::AppText::ui(12, bold ? 700 : 400, styles::AppTextTone::primary, kInk);
  return fontAt(style, drawing::kundaliLabelSize(side), device);
}

double markSize(double side) { return drawing::kundaliLabelSize(side) + 2; }

}  // namespace

std::vector<ChartLabelItem> KundaliChartPainter::labelsOf(const models::PlanetsList& bodies,
                                                          const models::PlanetsPtr& sun,
                                                          const ChartTranslate& translate) {
  static const models::PlanetsFields noSun;
  const utils::TranslateFn engineTranslate = engineTranslator(translate);
  std::vector<ChartLabelItem> items;
  items.reserve(bodies.size());
  for (const models::PlanetsPtr& body : bodies) {
    if (!body) continue;
    ChartLabelItem item;
    item.text = QString::fromStdString(utils::planetAbbreviation(body->name.value_or(""), engineTranslate));
    item.mark = dignityMarkOf(utils::getPlanetStrengthStatus(*body, sun ? *sun : noSun));
    items.push_back(std::move(item));
  }
  return items;
}

ChartLabelBlock KundaliChartPainter::layoutLabels(const std::vector<ChartLabelItem>& items, int house, double side,
                                                  const QString& chartStyle, bool bold,
                                                  const QPaintDevice* device) {
  const double lineHeight = drawing::kundaliLineHeightFor(side);
  const drawing::ChartCellLayout cell = geometryFor(side, chartStyle).cell(house, lineHeight);
  ChartLabelBlock block;
  block.box = QRectF(cell.labelCentre.x - cell.labelWidth / 2, cell.labelCentre.y - cell.labelHeight / 2,
                     cell.labelWidth, cell.labelHeight);

  const QFontMetricsF metrics(labelFont(side, bold, device), device);
  const double mark = markSize(side);
  const double width = std::max(cell.labelWidth, 1.8 * lineHeight);

  // Runs of the wrap: as many items as fit the width, the first always.
  struct Run {
    std::size_t first = 0, count = 0;
    double width = 0, height = 0;
  };
  std::vector<QSizeF> sizes;
  for (const ChartLabelItem& item : items) {
    const double w = metrics.horizontalAdvance(item.text) + (item.mark == DignityMark::none ? 0 : mark);
    const double h = std::max(metrics.height(), item.mark == DignityMark::none ? 0.0 : mark);
    sizes.emplace_back(w, h);
  }
  std::vector<Run> runs;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (!runs.empty() && runs.back().width + kWrapSpacing + sizes[i].width() <= width) {
      Run& run = runs.back();
      run.width += kWrapSpacing + sizes[i].width();
      run.height = std::max(run.height, sizes[i].height());
      ++run.count;
    } else {
      runs.push_back({i, 1, sizes[i].width(), sizes[i].height()});
    }
  }
  double y = 0;
  block.items.resize(sizes.size());
  for (const Run& run : runs) {
    double x = (width - run.width) / 2;
    for (std::size_t k = run.first; k < run.first + run.count; ++k) {
      block.items[k] = QRectF(x, y + (run.height - sizes[k].height()) / 2, sizes[k].width(), sizes[k].height());
      x += sizes[k].width() + kWrapSpacing;
    }
    y += run.height;
  }
  block.contentSize = QSizeF(width, y);
  if (width > 0 && y > 0) {
    block.scale = std::min({1.0, cell.labelWidth / width, cell.labelHeight / y});
  }
  return block;
}

QPointF KundaliChartPainter::signNumberCentre(int house, double side, const QString& chartStyle) {
  const drawing::ChartCellLayout cell =
      geometryFor(side, chartStyle).cell(house, drawing::kundaliLineHeightFor(side));
  return {cell.signNumberPosition.x, cell.signNumberPosition.y};
}

double KundaliChartPainter::signNumberCircleDiameter(double side) { return drawing::kundaliLabelSize(side) * 2; }

QRectF KundaliChartPainter::houseBounds(int house, double side, const QString& chartStyle) {
  if (house < 1 || house > 12) return {};
  const drawing::NorthIndianChartGeometry geometry = geometryFor(side, chartStyle);
  const drawing::Polygon& corners = drawing::housePolygon(house);
  if (corners.empty()) return {};
  const drawing::Point first = geometry.toPixels(corners.front());
  double left = first.x, right = first.x, top = first.y, bottom = first.y;
  for (const drawing::Point& corner : corners) {
    const drawing::Point at = geometry.toPixels(corner);
    left = std::min(left, at.x);
    right = std::max(right, at.x);
    top = std::min(top, at.y);
    bottom = std::max(bottom, at.y);
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void KundaliChartPainter::paint(QPainter& painter, const QRectF& area, const KundaliChartPaint& chart) {
  const double side = std::min(area.width(), area.height());
  if (side <= 0) return;
  painter.save();
  painter.translate(area.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  drawAssetImage(painter, QRectF(0, 0, side, side), chart.chartStyle);

  const QPaintDevice* device = painter.device();
  const std::size_t houseCount = std::min<std::size_t>(12, chart.planets.size());
  models::HouseLists shown(chart.planets.begin(), chart.planets.begin() + static_cast<std::ptrdiff_t>(houseCount));
  const models::PlanetsPtr sun = drawing::findSun(shown);
  const double mark = markSize(side);

  for (std::size_t i = 0; i < houseCount; ++i) {
    const models::PlanetsListPtr& bodies = chart.planets[i];
    if (!bodies || bodies->empty()) continue;
    const int house = static_cast<int>(i) + 1;
    const bool highlighted = chart.highlightHouse && *chart.highlightHouse == house;
    const std::vector<ChartLabelItem> items = labelsOf(*bodies, sun, chart.translate);
    if (items.empty()) continue;
    const ChartLabelBlock block = layoutLabels(items, house, side, chart.chartStyle, highlighted, device);

    const QFont font = labelFont(side, highlighted, device);
    const QFontMetricsF metrics(font, device);
    painter.save();
    const QSizeF scaled = block.contentSize * block.scale;
    painter.translate(block.box.center().x() - scaled.width() / 2, block.box.center().y() - scaled.height() / 2);
    painter.scale(block.scale, block.scale);
    painter.setFont(font);
    for (std::size_t k = 0; k < items.size(); ++k) {
      const QRectF& r = block.items[k];
      const double textWidth = metrics.horizontalAdvance(items[k].text);
      const QRectF textRect(r.left(), r.center().y() - metrics.height() / 2, textWidth, metrics.height());
      painter.setPen(highlighted ? kHighlight : kInk);
      painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, items[k].text);
      if (highlighted) {
        const double thickness = 3 * std::max(metrics.lineWidth(), 0.5);
        const double baseline = textRect.top() + metrics.ascent() + metrics.underlinePos() + thickness / 2;
        painter.fillRect(QRectF(textRect.left(), baseline - thickness / 2, textWidth, thickness), kHighlight);
      }
      paintDignityMark(painter, items[k].mark,
                       QRectF(r.left() + textWidth, r.center().y() - mark / 2, mark, mark));
    }
    painter.restore();
  }

  const QFont numberFont = labelFont(side, false, device);
  const QFontMetricsF numberMetrics(numberFont, device);
  painter.setFont(numberFont);
  const std::size_t signCount = std::min<std::size_t>(12, chart.signs.size());
  for (std::size_t i = 0; i < signCount; ++i) {
    const int house = static_cast<int>(i) + 1;
    const QPointF centre = signNumberCentre(house, side, chart.chartStyle);
    if (chart.signNumberCircles && house == 1) {
      const double d = signNumberCircleDiameter(side);
      QColor tint = chart.accent;
      tint.setAlphaF(0.14);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tint);
      painter.drawEllipse(centre, d / 2, d / 2);
    }
    const QString text = QString::number(chart.signs[i]);
    const double w = numberMetrics.horizontalAdvance(text);
    painter.setPen(kInk);
    painter.drawText(QRectF(centre.x() - w / 2, centre.y() - numberMetrics.height() / 2, w, numberMetrics.height()),
                     Qt::AlignCenter | Qt::TextDontClip, text);
  }
  painter.restore();
}

}  // namespace tarvano::charts
