/*
 * Paints two small house charts, a four-by-four grid and a diamond over a background image, from
 * lists of sign numbers and planet names. Both painters derive their lengths from a unit of side /
 * 280, walk the houses, and set highlighted ones in the accent colour and bold. Names are
 * shortened by miniChartAbbrev, arranged in lines and handed to drawFitted, which shrinks them to
 * the space left. The widgets hold the data and call the matching painter from paintEvent;
 * incomplete data returns before anything is drawn.
 */
#include "common_widgets/charts/mini_kundali_charts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "common_widgets/charts/chart_paint_support.h"
#include "drawing/north_indian_chart_geometry.h"

namespace tarvano::charts {

namespace {

const QColor kNearBlack(0x21, 0x21, 0x21);

QColor faded(QColor c, double opacity) {
  c.setAlphaF(opacity);
  return c;
}

QFont sized(double px, bool bold) {
  QFont f;
  // Rounds to the nearest pixel, so 9.8 gives 10. Qt refuses a pixel size of zero or less, so a
  // tiny chart whose 0.3 rounds to 0 still gets 1.
  f.setPixelSize(std::max(1, int(px + 0.5)));
  f.setBold(bold);
  return f;
}

// Draws `lines` centred in `box`, scaled down (never up) to fit it.
void drawFitted(QPainter& p, const QRectF& box, const QStringList& lines, const QFont& font, double lineHeight,
                bool underline, const QColor& underlineColor) {
  const QFontMetricsF m(font);
  double width = 0;
  for (const QString& l : lines) width = std::max(width, m.horizontalAdvance(l));
  const double line = m.height() * lineHeight;
  const double height = line * lines.size();
  // Blank lines or an empty list would otherwise divide by zero below.
  if (width <= 0 || height <= 0) return;
  // Text 100 wide and 30 high in a box of 50 by 60 gives min(1, 0.5, 2) = 0.5; the 1.0 keeps small
  // text from growing.
  const double scale = std::min({1.0, box.width() / width, box.height() / height});
  p.save();
  // With the origin at the box's centre, scaling keeps the block centred. Lines are then placed
  // around zero: two lines of height 10 start at -10 and 0.
  p.translate(box.center());
  p.scale(scale, scale);
  p.setFont(font);
  for (int i = 0; i < lines.size(); ++i) {
    const double w = m.horizontalAdvance(lines[i]);
    const QRectF r(-w / 2, -height / 2 + i * line, w, line);
    p.drawText(r, Qt::AlignCenter, lines[i]);
    if (underline) {
      p.save();
      p.setPen(QPen(underlineColor, 2));
      // Half the ascent below the line's middle, plus a small gap. The line is drawn under the
      // same scale as the text, so its thickness shrinks too.
      const double y = r.center().y() + m.ascent() / 2 + 1.5;
      p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
      p.restore();
    }
  }
  p.restore();
}

}  // namespace

QString miniChartAbbrev(const std::string& name) {
  static const std::pair<const char*, const char*> kShort[] = {
      {"Sun", "Su"}, {"Moon", "Mo"}, {"Mars", "Ma"}, {"Mercury", "Me"}, {"Jupiter", "Ju"},
      {"Venus", "Ve"}, {"Saturn", "Sa"}, {"Rahu", "Ra"}, {"Ketu", "Ke"}, {"Ascendant", "As"}};
  // The match is exact, including case. A name not listed is cut after conversion to QString, so a
  // multi-byte UTF-8 letter is not split in its bytes.
  for (const auto& [full, two] : kShort) {
    if (name == full) return QString::fromLatin1(two);
  }
  const QString text = QString::fromStdString(name);
  return text.size() > 2 ? text.left(2) : text;
}

QStringList miniGridLines(const std::vector<std::string>& names) {
  QStringList lines;
  // Three names give three lines; five give two pairs and a last line with one name.
  const bool paired = names.size() > 3;
  for (std::size_t i = 0; i < names.size(); i += paired ? 2 : 1) {
    QString line = miniChartAbbrev(names[i]);
    if (paired && i + 1 < names.size()) line += QStringLiteral("  ") + miniChartAbbrev(names[i + 1]);
    lines << line;
  }
  return lines;
}

void paintMiniKundaliChart(QPainter& p, const QRectF& area, const MiniChartData& data, const QColor& accent) {
  if (!data.complete()) return;
  // House numbers by cell, running clockwise around the edge from 12 at the top left; 0 marks the
  // four middle cells, which hold no house. Houses count from 1, so the lists are read at h - 1.
  static const int kGrid[4][4] = {{12, 1, 2, 3}, {11, 0, 0, 4}, {10, 0, 0, 5}, {9, 8, 7, 6}};
  const double side = std::min(area.width(), area.height());
  const double cell = side / 4;
  // One unit is one pixel at a side of 280 and half a pixel at 140, so fonts and margins follow
  // the chart's size.
  const double unit = side / 280;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const QRectF c(area.left() + col * cell, area.top() + row * cell, cell, cell);
      const int h = kGrid[row][col];
      if (h == 0) {
        p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(c);
        continue;
      }
      const bool marked = data.highlight.count(h) != 0;
      // Filled before the border and texts, which would otherwise be tinted over.
      if (marked) p.fillRect(c, faded(accent, 0.10));
      p.setPen(QPen(marked ? accent : QColor(0x9E, 0x9E, 0x9E), marked ? 1.6 : 0.6));
      p.setBrush(Qt::NoBrush);
      p.drawRect(c);
      p.setFont(sized(9 * unit, marked));
      p.setPen(marked ? accent : QColor(0x61, 0x61, 0x61));
      const QRectF corner = c.adjusted(4 * unit, 2 * unit, -4 * unit, -2 * unit);
      p.drawText(corner, Qt::AlignLeft | Qt::AlignTop, QString::number(h));
      // A sign number of 0 means none, and the corner stays blank.
      if (const int sign = data.houseSignNumbers[std::size_t(h - 1)]; sign >= 1) {
        p.drawText(corner, Qt::AlignRight | Qt::AlignTop, QString::number(sign));
      }
      const auto& names = data.housePlanets[std::size_t(h - 1)];
      if (names.empty()) continue;
      p.setPen(marked ? accent : kNearBlack);
      // The larger top margin leaves room for the two corner numbers: at a side of 280 a cell of
      // 70 leaves a box of 66 by 58.
      drawFitted(p, c.adjusted(2 * unit, 10 * unit, -2 * unit, -2 * unit), miniGridLines(names),
                 sized(10 * unit, marked), 1.1, false, accent);
    }
  }
  p.restore();
}

void paintNorthIndianMiniChart(QPainter& p, const QRectF& area, const MiniChartData& data, const QColor& accent) {
  if (!data.complete()) return;
  const double side = std::min(area.width(), area.height());
  const QRectF square(area.topLeft(), QSizeF(side, side));
  const double unit = side / 280;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  drawAssetImage(p, square, QString::fromLatin1(NorthIndianMiniChart::kBackground));
  // The geometry is asked for by the same asset and side as the background just drawn, so the
  // texts line up with its houses. Its positions count from the square's corner, hence the topLeft
  // added below.
  const auto geometry =
      drawing::NorthIndianChartGeometry::forAsset(NorthIndianMiniChart::kBackground, drawing::Size{side, side});
  for (int h = 1; h <= 12; ++h) {
    const bool marked = data.highlight.count(h) != 0;
    const drawing::ChartCellLayout cell = geometry.cell(h, 14 * unit);
    const QPointF at = square.topLeft() + QPointF(cell.signNumberPosition.x, cell.signNumberPosition.y);
    p.setFont(sized(9.8 * unit, marked));
    p.setPen(marked ? accent : QColor(Qt::black));
    p.drawText(QRectF(at.x() - 12 * unit, at.y() - 8 * unit, 24 * unit, 16 * unit), Qt::AlignCenter,
               QString::number(data.houseSignNumbers[std::size_t(h - 1)]));
    const auto& names = data.housePlanets[std::size_t(h - 1)];
    if (names.empty()) continue;
    // The abbreviations wrap, centred, in a row at least 25.2 wide; the
    // block is scaled down to the house's label box.
    const QFont font = sized(10.64 * unit, marked);
    // Wrapping is measured with the very font that drawFitted gets, bold included, as bold words
    // run wider.
    const QFontMetricsF m(font);
    const double rowWidth = std::max(cell.labelWidth, 25.2 * unit);
    QStringList lines;
    QString line;
    for (const std::string& name : names) {
      const QString word = miniChartAbbrev(name);
      const QString joined = line.isEmpty() ? word : line + QStringLiteral(" ") + word;
      // Words fill a row until the next would overflow it: if "Su Mo" fits and "Su Mo Ma" does
      // not, "Ma" opens a new row. A word too wide by itself still gets its own row, since an
      // empty line is not pushed.
      if (!line.isEmpty() && m.horizontalAdvance(joined) > rowWidth) {
        lines << line;
        line = word;
      } else {
        line = joined;
      }
    }
    // The loop stores a row when the next one starts, so the last is still pending here.
    if (!line.isEmpty()) lines << line;
    const QPointF centre = square.topLeft() + QPointF(cell.labelCentre.x, cell.labelCentre.y);
    const QRectF box(centre.x() - cell.labelWidth / 2, centre.y() - cell.labelHeight / 2, cell.labelWidth,
                     cell.labelHeight);
    p.setPen(marked ? accent : kNearBlack);
    drawFitted(p, box, lines, font, 1.05, marked, accent);
  }
  p.restore();
}

MiniKundaliChart::MiniKundaliChart(MiniChartData data, int size, QWidget* parent)
    : QWidget(parent), data_(std::move(data)) {
  setObjectName(QStringLiteral("miniKundaliChart"));
  // The side is fixed, so a layout cannot stretch the square.
  setFixedSize(size, size);
}

void MiniKundaliChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The accent is asked for at every paint and not stored with the data.
  paintMiniKundaliChart(p, rect(), data_, chartAccent());
}

NorthIndianMiniChart::NorthIndianMiniChart(MiniChartData data, int size, QWidget* parent)
    : QWidget(parent), data_(std::move(data)) {
  setObjectName(QStringLiteral("northIndianMiniChart"));
  setFixedSize(size, size);
}

void NorthIndianMiniChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintNorthIndianMiniChart(p, rect(), data_, chartAccent());
}

}  // namespace tarvano::charts
