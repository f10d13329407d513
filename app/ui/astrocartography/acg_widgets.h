#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

#include "app_export.h"
#include "features/astrocartography/acg_types.h"
#include "styles/text_style.h"

class QLabel;

// Small pieces the astrocartography screens share.
namespace tarvano::astrocartography {

APP_EXPORT QString qs(const std::string& text);
APP_EXPORT QColor bodyQColor(AcgBody body);
APP_EXPORT QColor bodyOnQColor(AcgBody body);
// A translation of the widget's language as a TranslateFn.
APP_EXPORT std::function<std::string(const std::string&)> acgTr(const QWidget* context);
APP_EXPORT QString acgText(const char* key, const QWidget* context);

APP_EXPORT QLabel* acgLabel(const QString& text, const styles::TextStyle& style, QWidget* parent, bool wrap = false);

// A circle tinted with the body's colour holding its icon in that colour.
class APP_EXPORT AcgBodyBadge : public QWidget {
 public:
  AcgBodyBadge(AcgBody body, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AcgBody body_;
};

// The information glyph of the note boxes: an "i" in a ring, 18 by 18.
class APP_EXPORT AcgInfoIcon : public QWidget {
 public:
  explicit AcgInfoIcon(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A tappable widget painted by a function (chips, pills, rows).
class APP_EXPORT AcgTappable : public QWidget {
 public:
  explicit AcgTappable(QWidget* parent = nullptr);
  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  void tap() {
    if (onTap_) onTap_();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

// Draws an icon of the body tinted in a colour.
APP_EXPORT void paintBodyIcon(QPainter& p, AcgBody body, const QRectF& rect, const QColor& color);

}  // namespace tarvano::astrocartography
