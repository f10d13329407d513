#pragma once

// The pieces every block of the link delivery view is made of: its colours
// on the night sky, its labels and the card frame.

#include <QColor>
#include <QString>
#include <QWidget>

#include "app_export.h"

class QLabel;
class QPainter;
class QVBoxLayout;

namespace tarvano::funnel {

namespace palette {
inline const QColor gold{0xE8, 0xB5, 0x03};
inline const QColor goldLight{0xF6, 0xD3, 0x65};
inline const QColor goldDeep{0xC9, 0x9A, 0x5B};
inline const QColor light{0xE9, 0xEE, 0xF8};
inline const QColor muted{0xE9, 0xEE, 0xF8, 150};
inline const QColor dark{0x05, 0x09, 0x12};
inline const QColor tick{0x5F, 0xD0, 0x8A};
inline const QColor salmon{0xFF, 0xB4, 0xA2};
// White at the given opacity.
inline QColor white(int percent) { return QColor(255, 255, 255, percent * 255 / 100); }
}  // namespace palette

// A wrapping label in the view's type: pixel size, colour and weight.
APP_EXPORT QLabel* funnelLabel(const QString& content, int pixelSize, const QColor& color, QWidget* parent,
                               int weight = 400);

// The download arrow over its tray, in `r`.
APP_EXPORT void paintFunnelDownloadIcon(QPainter& p, const QRectF& r, const QColor& color);

// The frame of every block: 18 px padding, corners of 16 px, a faint white
// fill, a thin white border and a soft shadow below.
class APP_EXPORT FunnelCard : public QWidget {
 public:
  explicit FunnelCard(QWidget* parent);
  QVBoxLayout* column() const { return layout_; }
  int innerWidth() const { return width() - 36; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QVBoxLayout* layout_;
};

}  // namespace tarvano::funnel
