/*
 * Draws a chart of three nested square rings with twelve houses each, its legend, and a view that
 * zooms and pans the drawing. SudarshanChakraPainter scales everything from the side of the area
 * and fits each house's labels between the lines and the sign number. SudarshanLegend measures and
 * paints through the same wrapping helper, so the height it reports matches what it draws.
 * PinchZoom knows nothing of the chart: it keeps one matrix and applies it around a paint
 * callback. SudarshanChakraChart joins these, with or without zoom, and makes a fresh painter for
 * each repaint.
 */
#include "common_widgets/charts/sudarshan_chakra_chart.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/chart_metrics.h"
#include "drawing/north_indian_chart_geometry.h"
#include "drawing/sudarshan_chakra_geometry.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "common_widgets/charts/chart_text.h"

namespace tarvano::charts {

// ---- Drawing ----------------------------------------------------------------

namespace {

// A house's labels as painted: in rows, in a font, centred on a point.
struct LabelBlock {
  // Rows are parted by QChar::LineSeparator, not by a newline; fitLabels splits on the same
  // character when it measures.
  QString text;
  QFont font;
  // The middle of the whole block of rows, as paintCentred takes it, not a baseline or a corner.
  QPointF centre;
};

// The labels in `rows` rows of about equal count, in order.
QString inRows(const QStringList& labels, int rows) {
  // Division rounded up, so rows must be at least 1. Five labels in 2 rows give 3 per row: three,
  // then two. The result may have fewer rows than asked: four labels in 3 rows give 2 per row and
  // so only 2 rows.
  const int perRow = (static_cast<int>(labels.size()) + rows - 1) / rows;
  QString text;
  for (int i = 0; i < labels.size(); ++i) {
    if (i > 0) text += i % perRow == 0 ? QChar(QChar::LineSeparator) : QLatin1Char(' ');
    text += labels[i];
  }
  return text;
}

// The largest font (from the ring's size down to 0.6 of it) and, at that
// font, the fewest rows with which the labels lie inside their house clear
// of its lines and of its sign number, centred nearest the house's label
// centre. Labels that fit nowhere take the smallest font, in rows no wider
// than the house's label width, at that centre.
LabelBlock fitLabels(const QStringList& labels, const styles::TextStyle& style, double font,
                     const drawing::ChartCellLayout& cell, const drawing::Polygon& polygon, double margin,
                     const drawing::Rect& signNumber, const QPaintDevice* device) {
  // The caller leaves out houses without labels, so count is at least 1 and the row loops run at
  // least once.
  const int count = static_cast<int>(labels.size());
  const QPointF preferred(cell.labelCentre.x, cell.labelCentre.y);
  constexpr double kSmallest = 0.6;
  // Nine sizes from 1.0 to 0.6. The small tolerance is there because repeated subtraction of 0.05
  // does not land exactly on 0.6, and the last size might otherwise be skipped.
  for (double scale = 1.0; scale >= kSmallest - 1e-9; scale -= 0.05) {
    const QFont f = fontAt(style, font * scale, device);
    const QFontMetricsF metrics(f, device);
    // Rows are the inner loop, so a larger font in many rows wins over a smaller font in one. The
    // first fit is returned at once.
    for (int rows = 1; rows <= count; ++rows) {
      const QString text = inRows(labels, rows);
      double width = 0;
      // The widest row sets the box's width, as the rows are centred one above another.
      for (const QString& row : text.split(QChar(QChar::LineSeparator))) width = std::max(width, metrics.horizontalAdvance(row));
      // The sign number's box is passed as an area to keep clear of, so the number must have been
      // placed before the labels are fitted.
      const std::optional<drawing::Point> at =
          drawing::placeBoxInside(polygon, {width, rows * metrics.height()}, cell.labelCentre, margin, {signNumber});
      if (at) return {text, f, QPointF(at->x, at->y)};
    }
  }
  const QFont f = fontAt(style, font * kSmallest, device);
  const QFontMetricsF metrics(f, device);
  int rows = 1;
  // Adds rows until the first row is no wider than the house's label width, or until there is one
  // label per row. Only the first row is measured; it holds at least as many labels as the others.
  while (rows < count && metrics.horizontalAdvance(inRows(labels, rows).section(QChar(QChar::LineSeparator), 0, 0)) >
                             cell.labelWidth)
    ++rows;
  return {inRows(labels, rows), f, preferred};
}

}  // namespace

// Uses the largest square that fits, laid at the area's top left and not centred. An empty area
// returns before the painter is touched, so the geometry gets a positive side.
void SudarshanChakraPainter::paint(QPainter& painter, const QRectF& area) const {
  const double side = std::min(area.width(), area.height());
  if (side <= 0) return;
  const drawing::SudarshanChakraGeometry geometry(side);
  const drawing::SudarshanMetrics metrics = drawing::SudarshanMetrics::forSide(side);
  // Fonts and their metrics are made for the device painted on, so that measured and painted text
  // agree on screens and images of differing resolution.
  const QPaintDevice* device = painter.device();

  painter.save();
  painter.translate(area.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  QPainterPath lines;
  for (const drawing::Segment& s : geometry.segments()) {
    lines.moveTo(s.start.x, s.start.y);
    lines.lineTo(s.end.x, s.end.y);
  }
  QPen pen(lineColor, metrics.strokeWidth);
  // Square caps run half a stroke past each end, which closes the corners where separate segments
  // meet.
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(lines);

  // Text keeps half a stroke and a pixel and a half from the lines.
  const double margin = metrics.strokeWidth / 2 + 1.5;
  for (int ring = 0; ring < 3; ++ring) {
    const SudarshanChartData& data = rings[static_cast<std::size_t>(ring)];
    const double font = metrics.ringFont(ring);
    for (int house = 1; house <= 12; ++house) {
      const drawing::ChartCellLayout cell = geometry.cell(ring, house, 1.25 * font);
      const QPointF numberAt(cell.signNumberPosition.x, cell.signNumberPosition.y);
      // Without a sign number the box has no size and marks only the point where the number would
      // stand.
      drawing::Rect numberBox{numberAt.x(), numberAt.y(), numberAt.x(), numberAt.y()};
      // The signs list may be shorter than twelve, in which case the later houses get no number.
      // Labels have no such check below and are indexed for all twelve houses.
      if (static_cast<std::size_t>(house - 1) < data.signs.size()) {
        const QFont numberFont = fontAt(signNumberStyle, 0.85 * font, device);
        const QString number = QString::number(data.signs[static_cast<std::size_t>(house - 1)]);
        painter.setPen(signNumberStyle.color);
        const QSizeF size = paintCentred(painter, number, numberFont, numberAt);
        // One pixel wider than the painted number on each side, so that labels do not touch it.
        numberBox = {numberAt.x() - size.width() / 2 - 1, numberAt.y() - size.height() / 2 - 1,
                     numberAt.x() + size.width() / 2 + 1, numberAt.y() + size.height() / 2 + 1};
      }
      const std::vector<std::string>& labels = data.labels[static_cast<std::size_t>(house - 1)];
      // The house's sign number is already painted by now, so a house without labels still shows
      // it.
      if (labels.empty()) continue;
      QStringList texts;
      for (const std::string& l : labels) texts << QString::fromStdString(l);
      const LabelBlock block =
          fitLabels(texts, labelStyle, font, cell, geometry.cellPolygon(ring, house), margin, numberBox, device);
      painter.setPen(labelStyle.color);
      paintCentred(painter, block.text, block.font, block.centre);
    }
  }
  painter.restore();
}

// ---- Legend -----------------------------------------------------------------

namespace {

constexpr double kBadge = 14;
constexpr double kBadgeGap = 6;
constexpr double kEntrySpacing = 16;
constexpr double kRunSpacing = 4;
// Translation keys, in ring order: the index is also the ring that paintRingBadge highlights, so
// the order here must follow that of the rings.
constexpr const char* kRingKeys[] = {"lagna", "moon", "sun"};

// The one source of the legend's font, so that measuring and painting cannot drift apart.
styles::TextStyle legendStyle() {
  return styles::AppText::ui(12, 400, styles::AppTextTone::secondary, std::nullopt);
}

// One line of the legend: the indices of its entries and their total width with the spacing
// between them, but none at the ends.
struct LegendRun {
  std::vector<int> entries;
  double width = 0;
};

// Fills each line as far as it goes, in order. With widths 60, 70 and 80 in 150, the first two
// take 60 + 16 + 70 = 146 and share a line; the third starts a new one. An entry wider than the
// whole width still gets a line of its own, so none is dropped.
std::vector<LegendRun> legendRuns(double width, const std::vector<double>& entryWidths) {
  std::vector<LegendRun> runs;
  for (int i = 0; i < static_cast<int>(entryWidths.size()); ++i) {
    const double w = entryWidths[static_cast<std::size_t>(i)];
    if (!runs.empty() && runs.back().width + kEntrySpacing + w <= width) {
      runs.back().entries.push_back(i);
      runs.back().width += kEntrySpacing + w;
    } else {
      runs.push_back({{i}, w});
    }
  }
  return runs;
}

// Badge, gap and translated text, one width per ring in the order of kRingKeys. The widths depend
// on the language, so they are worked out on each use and not stored.
std::vector<double> legendEntryWidths(const ChartTranslate& translate, const QFontMetricsF& metrics) {
  std::vector<double> widths;
  for (const char* key : kRingKeys) {
    widths.push_back(kBadge + kBadgeGap + metrics.horizontalAdvance(translate(QString::fromLatin1(key))));
  }
  return widths;
}

}  // namespace

SudarshanLegend::SudarshanLegend(QColor accent, QWidget* parent) : QWidget(parent), accent_(std::move(accent)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Makes layouts ask heightForWidth, since a narrow legend wraps onto more lines and needs more
  // height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Draws the three rings as nested squares in the chart's own proportions, with the given ring in
// the full colour and a thicker line. A ring outside 0 to 2 leaves all three faint.
void SudarshanLegend::paintRingBadge(QPainter& painter, const QRectF& rect, int ring, const QColor& color) {
  const double m = std::min(std::abs(rect.width()), std::abs(rect.height()));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const double half = m / 2 * drawing::SudarshanChakraGeometry::ringRatios[static_cast<std::size_t>(i)];
    QColor c = color;
    if (i != ring) c.setAlphaF(0.3);
    painter.setPen(QPen(c, i == ring ? 1.6 : 0.8));
    painter.drawRect(QRectF(rect.center().x() - half, rect.center().y() - half, 2 * half, 2 * half));
  }
  painter.restore();
}

// Uses the same line breaking as paint, so the height fits what is drawn at that width. Two lines
// of 15 give 2 * 15 + 4 = 34. The test for no lines keeps the unsigned size() - 1 from wrapping
// round.
double SudarshanLegend::heightFor(double width, const ChartTranslate& translate, const QWidget*) {
  const QFontMetricsF metrics(legendStyle().font());
  const double row = std::max(kBadge, metrics.height());
  const auto runs = legendRuns(width, legendEntryWidths(translate, metrics));
  return runs.size() * row + (runs.empty() ? 0 : (runs.size() - 1) * kRunSpacing);
}

void SudarshanLegend::paint(QPainter& painter, const QRectF& rect, const QColor& accent,
                            const ChartTranslate& translate, const QWidget*) {
  const styles::TextStyle style = legendStyle();
  const QFontMetricsF metrics(style.font());
  const double row = std::max(kBadge, metrics.height());
  const std::vector<double> widths = legendEntryWidths(translate, metrics);
  painter.save();
  painter.setFont(style.font());
  double y = rect.top();
  for (const LegendRun& run : legendRuns(rect.width(), widths)) {
    // Each line is centred by itself, so a short last line stands in the middle and not at the
    // left.
    double x = rect.left() + (rect.width() - run.width) / 2;
    for (const int i : run.entries) {
      paintRingBadge(painter, QRectF(x, y + (row - kBadge) / 2, kBadge, kBadge), i, accent);
      painter.setPen(style.color);
      // The text's own width is the entry's width less badge and gap. The extra pixel gives room
      // for rounding, so that the last letter is not clipped.
      painter.drawText(QRectF(x + kBadge + kBadgeGap, y, widths[static_cast<std::size_t>(i)] - kBadge - kBadgeGap + 1, row),
                       Qt::AlignLeft | Qt::AlignVCenter, translate(QString::fromLatin1(kRingKeys[i])));
      x += widths[static_cast<std::size_t>(i)] + kEntrySpacing;
    }
    y += row + kRunSpacing;
  }
  painter.restore();
}

// The width that puts all three entries on one line, with the two spacings between them. It is
// rounded up so that the line breaking, given this width, does not wrap.
QSize SudarshanLegend::sizeHint() const {
  const QFontMetricsF metrics(legendStyle().font());
  double total = 0;
  for (const double w : legendEntryWidths(translatorFor(this), metrics)) total += w;
  total += 2 * kEntrySpacing;
  return {static_cast<int>(std::ceil(total)), heightForWidth(static_cast<int>(std::ceil(total)))};
}

int SudarshanLegend::heightForWidth(int width) const {
  // Rounded up, as a height cut to whole pixels could clip the last line.
  return static_cast<int>(std::ceil(heightFor(width, translatorFor(this), this)));
}

void SudarshanLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, QRectF(rect()), accent_, translatorFor(this), this);
}

// ---- Zoom -------------------------------------------------------------------

namespace {

constexpr int kZoomAnimationMs = 220;
// The limit for zooming with the mouse wheel. A double tap goes to its own fixed scale of 2.5,
// which lies below it.
constexpr double kMaxScale = 4.0;

// The compact reset button: a zoom-out-map mark on a round surface.
class ZoomResetButton : public QAbstractButton {
 public:
  explicit ZoomResetButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(30, 30);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor background = styles::AppColors::surface();
    background.setAlphaF(0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // Four arrows pointing to the corners, in an 18-pixel square.
    const QColor accent = chartAccent();
    const QRectF box(QRectF(rect()).center() - QPointF(9, 9), QSizeF(18, 18));
    p.setBrush(accent);
    // The mark is laid out on a grid of 24 units, scaled to the 18 pixel box: one unit is 0.75
    // pixels.
    const double u = box.width() / 24.0;
    for (int corner = 0; corner < 4; ++corner) {
      // The corner's index gives its signs: 0 is top left, 1 top right, 2 bottom left and 3 bottom
      // right. One arrow shape is thus mirrored into all four corners.
      const double sx = corner % 2 == 0 ? -1 : 1;
      const double sy = corner < 2 ? -1 : 1;
      const QPointF c = box.center();
      QPainterPath head;
      head.moveTo(c + QPointF(sx * 9 * u, sy * 9 * u));
      head.lineTo(c + QPointF(sx * 9 * u, sy * 3 * u));
      head.lineTo(c + QPointF(sx * 3 * u, sy * 9 * u));
      head.closeSubpath();
      p.drawPath(head);
      p.setPen(QPen(accent, 2 * u, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(c + QPointF(sx * 7 * u, sy * 7 * u), c + QPointF(sx * 2.5 * u, sy * 2.5 * u));
      // Puts the painter back to fill only, so that the next arrow head does not get an outline
      // from the shaft's pen.
      p.setPen(Qt::NoPen);
    }
  }
};

// Mixes the matrices element by element. For matrices that only scale and move, as those built in
// PinchZoom are, the steps between are again plain scales and moves; turned ones would be
// distorted on the way.
QTransform lerp(const QTransform& a, const QTransform& b, double t) {
  const auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return QTransform(mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m13(), b.m13()), mix(a.m21(), b.m21()),
                    mix(a.m22(), b.m22()), mix(a.m23(), b.m23()), mix(a.m31(), b.m31()), mix(a.m32(), b.m32()),
                    mix(a.m33(), b.m33()));
}

}  // namespace

PinchZoom::PinchZoom(double size, PaintContent paintContent, QWidget* parent)
    : QWidget(parent), size_(size), paintContent_(std::move(paintContent)) {
  const int side = static_cast<int>(std::lround(size));
  setFixedSize(side, side);
  // The animation runs merely from 0 to 1, and its handler mixes tweenBegin_ and tweenEnd_ by that
  // share. The same object can therefore serve any pair of matrices.
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(kZoomAnimationMs);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // With no end set the tick is ignored; wheelEvent clears it to take over from a running
    // animation.
    if (tweenEnd_) setMatrix(lerp(tweenBegin_, *tweenEnd_, value.toDouble()));
  });
  resetButton_ = new ZoomResetButton(this);
  resetButton_->setObjectName(QStringLiteral("zoomReset"));
  resetButton_->setToolTip(translatorFor(this)(QStringLiteral("reset")));
  // In the top right corner, 4 pixels in. As a child widget the button lies outside the zoomed
  // painting and keeps its size and place.
  resetButton_->move(side - resetButton_->width() - 4, 4);
  resetButton_->hide();
  connect(resetButton_, &QAbstractButton::clicked, this, [this] { reset(); });
}

// Stops the ticks while the members they use still exist. The animation is a child and is deleted
// only later, by the base class destructor.
PinchZoom::~PinchZoom() { animation_->stop(); }

// The longer of the two transformed unit axes. For the plain scales used here both are equal to
// the zoom factor.
double PinchZoom::scale() const {
  return std::max(std::hypot(matrix_.m11(), matrix_.m12()), std::hypot(matrix_.m21(), matrix_.m22()));
}

// Panning, the wheel and the animation change the matrix through here, so the reset button and the
// repaint keep up with it.
void PinchZoom::setMatrix(const QTransform& matrix) {
  matrix_ = matrix;
  matrixChanged();
}

void PinchZoom::matrixChanged() {
  resetButton_->setVisible(isZoomed());
  update();
}

// Starts from the matrix shown at this moment, so a call in the middle of a running animation
// carries on from there without a jump. Both ends are set before the animation is restarted,
// because its ticks read them.
void PinchZoom::animateTo(const QTransform& target) {
  tweenBegin_ = matrix_;
  tweenEnd_ = target;
  animation_->stop();
  animation_->setCurrentTime(0);
  animation_->start();
}

void PinchZoom::toggleZoom() {
  if (isZoomed()) {
    reset();
    return;
  }
  QTransform target;
  // The scale applies first and the move after it, so a point x lands at 2.5x - 1.5p and the
  // tapped point p stays where it is: for p = 100, 250 - 150 = 100. The move fits the scale of 2.5
  // and has to change with it.
  target.translate(-1.5 * lastTapPosition_.x(), -1.5 * lastTapPosition_.y());
  target.scale(2.5, 2.5);
  animateTo(target);
}

void PinchZoom::reset() { animateTo(QTransform()); }

// The position must be stored first, as toggleZoom reads it. It matters only when zooming in, when
// view and content coordinates coincide.
void PinchZoom::doubleTapAt(QPointF position) {
  lastTapPosition_ = position;
  toggleZoom();
}

void PinchZoom::panVertically(double dy) {
  const double s = scale();
  if (s <= 1) return;
  // Between these limits the scaled content covers the whole view. At scale 2 and size 300 the
  // content is 600 high, so the offset may run from -300 to 0. The early return above also keeps
  // the lower limit below the upper one.
  const double y = std::clamp(matrix_.dy() + dy, -(s - 1) * size_, 0.0);
  setMatrix(QTransform(matrix_.m11(), matrix_.m12(), matrix_.m13(), matrix_.m21(), matrix_.m22(), matrix_.m23(),
                       matrix_.dx(), y, matrix_.m33()));
}

void PinchZoom::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The clip is set before the zoom, so it is the widget's own rectangle and does not grow with
  // the content.
  p.setClipRect(rect());
  // Combined with the existing transform, not put in its place, so that whatever the painter
  // already carries is kept.
  p.setTransform(matrix_, true);
  if (paintContent_) paintContent_(p, QRectF(0, 0, size_, size_));
}

void PinchZoom::mouseDoubleClickEvent(QMouseEvent* event) { doubleTapAt(event->position()); }

void PinchZoom::mousePressEvent(QMouseEvent* event) {
  // Other buttons do not start a drag, so moves made with them leave the content in place.
  if (event->button() == Qt::LeftButton) dragFrom_ = event->position();
}

void PinchZoom::mouseMoveEvent(QMouseEvent* event) {
  if (!dragFrom_ || !isZoomed()) return;
  const QPointF delta = event->position() - *dragFrom_;
  // Moves on to the current position, since each delta is added to the matrix as it already
  // stands. Measuring from the press point would count earlier movement again.
  dragFrom_ = event->position();
  // Horizontal panning keeps the content over the view, as vertical does.
  const double s = scale();
  const double x = std::clamp(matrix_.dx() + delta.x(), -(s - 1) * size_, 0.0);
  setMatrix(QTransform(matrix_.m11(), matrix_.m12(), matrix_.m13(), matrix_.m21(), matrix_.m22(), matrix_.m23(), x,
                       matrix_.dy(), matrix_.m33()));
  // Reads the matrix just set, so the horizontal step is kept. The two directions are clamped
  // separately, and a drag stopped at one edge can still slide along it.
  panVertically(delta.y());
}

void PinchZoom::mouseReleaseEvent(QMouseEvent*) { dragFrom_.reset(); }

void PinchZoom::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for one notch of a common mouse wheel. Finer devices send less and give
  // fractional steps, which the power below handles smoothly.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  const double s = scale();
  // Each notch multiplies by 1.2, so three notches from 1 give 1.728. Zooming in and out by the
  // same number of notches cancels out, except where the limits of 1 and 4 cut in.
  const double next = std::clamp(s * std::pow(1.2, steps), 1.0, kMaxScale);
  // Zoom about the pointer, keeping the content over the view.
  const QPointF at = event->position();
  // The content point under the pointer; the offsets below are chosen so that it stays there. With
  // the pointer at 100 and a step from scale 1 to 2, dx = 100 - 200 = -100. Near an edge the clamp
  // takes precedence and the point may shift.
  const QPointF content = matrix_.inverted().map(at);
  double dx = at.x() - content.x() * next;
  double dy = at.y() - content.y() * next;
  dx = std::clamp(dx, -(next - 1) * size_, 0.0);
  dy = std::clamp(dy, -(next - 1) * size_, 0.0);
  // A running animation would overwrite the wheel's matrix on its next tick. Stopping it and
  // clearing its end hands control to the wheel.
  animation_->stop();
  tweenEnd_.reset();
  setMatrix(QTransform(next, 0, 0, next, dx, dy));
  event->accept();
}

// ---- Chart ------------------------------------------------------------------

SudarshanRings SudarshanChakraChart::ringsOf(const models::KundaliModel& kundali, const ChartTranslate& translate) {
  return drawing::sudarshanRingsOf(kundali, engineTranslator(translate));
}

SudarshanChakraChart::SudarshanChakraChart(SudarshanRings rings, double size, bool zoomable, QWidget* parent)
    : QWidget(parent), rings_(std::move(rings)), size_(size) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Calls painter() for each repaint, so the colours are read at that time and not fixed at
  // construction. It captures this, which is sound as the widget holding the callback is a child
  // of the chart.
  const auto paintDrawing = [this](QPainter& p, const QRectF& area) { painter().paint(p, area); };
  QWidget* drawing = nullptr;
  if (zoomable) {
    // Set only for a zoomable chart; otherwise a plain canvas takes its place, and both run the
    // same callback.
    zoom_ = new PinchZoom(size, paintDrawing, this);
    drawing = zoom_;
  } else {
    class Canvas : public QWidget {
     public:
      Canvas(PinchZoom::PaintContent paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {}

     protected:
      void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_(p, QRectF(rect()));
      }

     private:
      PinchZoom::PaintContent paint_;
    };
    drawing = new Canvas(paintDrawing, this);
    const int side = static_cast<int>(std::lround(size));
    drawing->setFixedSize(side, side);
  }
  drawing->setObjectName(QStringLiteral("sudarshanDrawing"));
  column->addWidget(drawing, 0, Qt::AlignHCenter);
  column->addSpacing(12);
  auto* legend = new SudarshanLegend(chartAccent(), this);
  legend->setObjectName(QStringLiteral("sudarshanLegend"));
  column->addWidget(legend);
}

// Copies the rings and reads the accent and theme colours anew on each call. The size of 12 in the
// styles is nominal, since paint gives fontAt the sizes it works out from the ring.
SudarshanChakraPainter SudarshanChakraChart::painter() const {
  SudarshanChakraPainter p;
  p.rings = rings_;
  const QColor accent = chartAccent();
  p.lineColor = accent;
  p.labelStyle = styles::AppText::custom(this, 12, styles::Styles::current().colorScheme.onSurface);
  p.signNumberStyle = styles::AppText::custom(this, 12, accent);
  return p;
}

}  // namespace tarvano::charts
