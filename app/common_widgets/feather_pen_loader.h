#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "app_export.h"

class QVariantAnimation;
class QPainter;

namespace tarvano::widgets {

// The small quill that rocks and bobs while a long text is being written:
// the pen image, or, where the image cannot be loaded, a drawn quill riding
// the end of a growing wavy ink line. One loop takes 2.4 s and repeats
// while the widget is shown.
class APP_EXPORT FeatherPenLoader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPeriodMs = 2400;
  static constexpr const char* kPenImage = "assets/images/quil_pen.png";

  explicit FeatherPenLoader(QColor color = QColor(0x63, 0x1A, 0x25), int size = 80, QWidget* parent = nullptr);

  // Where the loop is, 0 to below 1.
  double progress() const { return progress_; }
  void setProgress(double t);
  // Whether the pen image loaded (else the drawn quill stands in).
  bool hasPenImage() const { return !pen_.isNull(); }
  // Only for a look at the drawn quill: an image path that does not load
  // makes the drawing stand in.
  void setPenImage(const QString& assetPath);

  // The drawn quill over a `width` by `height` area at progress t: the ink
  // line grows from 0.15 to 0.85 of the width, the quill at its end.
  static void paintQuill(QPainter& painter, double width, double height, double t, const QColor& color);
  // Where the ink line ends at progress t.
  static double inkEnd(double width, double t);

  QSize sizeHint() const override { return QSize(size_ + overhang(), size_); }
  // The room at the left for the drawn quill, which leans out of its area.
  int overhang() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  int size_;
  double progress_ = 0;
  QImage pen_;
  QVariantAnimation* loop_;
};

}  // namespace tarvano::widgets
