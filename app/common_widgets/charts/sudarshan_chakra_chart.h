#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "app_export.h"
#include "drawing/sudarshan_chart_data.h"
#include "styles/text_style.h"
#include "common_widgets/charts/chart_paint_support.h"

class QPainter;
class QVariantAnimation;
class QAbstractButton;

namespace tarvano::charts {

using drawing::SudarshanChartData;
using SudarshanRings = std::array<SudarshanChartData, 3>;

// The Sudarshan chakra drawing: the three nested squares and, in every house
// of every ring, the body abbreviations and the sign number.
struct APP_EXPORT SudarshanChakraPainter {
  SudarshanRings rings;
  QColor lineColor;
  // Colours and families; the sizes follow the drawing's side.
  styles::TextStyle labelStyle;
  styles::TextStyle signNumberStyle;

  // Into the square of side min(width, height) at the area's top left.
  void paint(QPainter& painter, const QRectF& area) const;
};

// The legend of the three rings: a small badge of nested squares with the
// ring's square emphasised, and its name.
class APP_EXPORT SudarshanLegend : public QWidget {
 public:
  SudarshanLegend(QColor accent, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // The legend laid out centred in the rectangle's width, from its top.
  static void paint(QPainter& painter, const QRectF& rect, const QColor& accent, const ChartTranslate& translate,
                    const QWidget* context = nullptr);
  static double heightFor(double width, const ChartTranslate& translate, const QWidget* context = nullptr);
  // One badge of ring 0..2.
  static void paintRingBadge(QPainter& painter, const QRectF& rect, int ring, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor accent_;
};

// Zoom for the phone layout: a double tap zooms 2.5 times about the tapped
// point (or back), dragging pans while zoomed, the wheel zooms between 1 and
// 4 times, and a reset button shows while zoomed.
class APP_EXPORT PinchZoom : public QWidget {
 public:
  using PaintContent = std::function<void(QPainter&, const QRectF&)>;

  PinchZoom(double size, PaintContent paintContent, QWidget* parent = nullptr);
  ~PinchZoom() override;

  const QTransform& matrix() const { return matrix_; }
  void setMatrix(const QTransform& matrix);
  // The largest scale on either axis of the matrix.
  double scale() const;
  bool isZoomed() const { return scale() > 1.01; }
  QPointF lastTapPosition() const { return lastTapPosition_; }

  void toggleZoom();
  void reset();
  void animateTo(const QTransform& target);
  // Moves the content vertically, kept within the zoomed content.
  void panVertically(double dy);
  // Where a double tap at the point zooms to.
  void doubleTapAt(QPointF position);
  QAbstractButton* resetButton() const { return resetButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void matrixChanged();

  double size_;
  PaintContent paintContent_;
  QTransform matrix_;
  QTransform tweenBegin_;
  std::optional<QTransform> tweenEnd_;
  QVariantAnimation* animation_ = nullptr;
  QPointF lastTapPosition_;
  std::optional<QPointF> dragFrom_;
  QAbstractButton* resetButton_ = nullptr;
};

// The Sudarshan chakra of one chart with its legend below; zoomable on
// phone layouts.
class APP_EXPORT SudarshanChakraChart : public QWidget {
 public:
  SudarshanChakraChart(SudarshanRings rings, double size, bool zoomable, QWidget* parent = nullptr);

  // The ascendant, Moon and Sun rings of a chart.
  static SudarshanRings ringsOf(const models::KundaliModel& kundali, const ChartTranslate& translate);

  const SudarshanRings& rings() const { return rings_; }
  double size() const { return size_; }
  PinchZoom* zoom() const { return zoom_; }
  // The drawing as it is painted now (colours and styles of the theme).
  SudarshanChakraPainter painter() const;

 private:
  SudarshanRings rings_;
  double size_;
  PinchZoom* zoom_ = nullptr;
};

}  // namespace tarvano::charts
