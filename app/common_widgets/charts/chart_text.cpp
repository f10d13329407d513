#include "common_widgets/charts/chart_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvano::charts {

namespace {

QSizeF layOut(QTextLayout& layout, double maxWidth) {
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  const double lineWidth = std::isfinite(maxWidth) ? std::max(maxWidth, 0.0) : 1e7;
  layout.beginLayout();
  double y = 0;
  double longest = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    line.setPosition(QPointF(0, y));
    y += line.height();
    longest = std::max(longest, line.naturalTextWidth());
  }
  layout.endLayout();
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    line.setPosition(QPointF((longest - line.naturalTextWidth()) / 2 - line.x(), line.y()));
  }
  return {longest, y};
}

}  // namespace

QSizeF centredTextSize(const QString& text, const QFont& font, double maxWidth, const QPaintDevice* device) {
  QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
  return layOut(layout, maxWidth);
}

QSizeF paintCentred(QPainter& painter, const QString& text, QFont font, const QPointF& centre, double maxWidth,
                    std::optional<double> maxHeight) {
  QPaintDevice* device = painter.device();
  auto layout = std::make_unique<QTextLayout>(text, font, device);
  QSizeF size = layOut(*layout, maxWidth);
  if (maxHeight && size.height() > *maxHeight && size.height() > 0) {
    const double factor = std::clamp(*maxHeight / size.height(), 0.6, 1.0);
    if (font.pointSizeF() > 0) {
      font.setPointSizeF(font.pointSizeF() * factor);
    } else {
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    }
    layout = std::make_unique<QTextLayout>(text, font, device);
    size = layOut(*layout, maxWidth);
  }
  layout->draw(&painter, QPointF(centre.x() - size.width() / 2, centre.y() - size.height() / 2));
  return size;
}

double widestText(const QStringList& texts, const QFont& font, const QPaintDevice* device) {
  const QFontMetricsF metrics(font, device);
  double widest = 0;
  for (const QString& t : texts) widest = std::max(widest, metrics.horizontalAdvance(t));
  return widest;
}

}  // namespace tarvano::charts
