#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include "app_export.h"
#include "features/muhurta/auspicious_day.h"
#include "features/muhurta/muhurta_presentation.h"

class QPainter;

namespace tarvano::muhurta {

// The pictures of the muhurta and report screens, drawn as vectors on a 24-unit grid in
// the manner of the Material icon set.
enum class MuhurtaGlyph {
  crescent, sparkles, partyPopper, flower, sun, calendar, tune, dropDown, close, chevronLeft, chevronRight,
  expandMore, error, eventBusy, info, repeat, book, meditation, searchOff, search,
  house, spa, scissors, foundation, car, storefront, restaurant, diamond, heart, briefcase,
  heartOutline, trendingUp, savings, lineChart, flightTakeoff, school,
};

APP_EXPORT void paintMuhurtaGlyph(QPainter& painter, MuhurtaGlyph glyph, const QRectF& rect, const QColor& color);

// The category's picture: panchang a crescent, combo sparkles, festival a
// party popper, jayanti a flower.
APP_EXPORT MuhurtaGlyph categoryGlyph(AuspiciousDayCategory category);
APP_EXPORT MuhurtaGlyph eventGlyph(MuhurtaEventIcon icon);

// One glyph at a fixed size.
class APP_EXPORT MuhurtaIcon : public QWidget {
 public:
  MuhurtaIcon(MuhurtaGlyph glyph, int size, QColor color, QWidget* parent = nullptr);
  void setColor(const QColor& color);
  MuhurtaGlyph glyph() const { return glyph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MuhurtaGlyph glyph_;
  QColor color_;
};

// A filled circle with a glyph in its middle.
class APP_EXPORT MuhurtaIconBadge : public QWidget {
 public:
  MuhurtaIconBadge(MuhurtaGlyph glyph, int diameter, int iconSize, QColor fill, QColor color,
                   QWidget* parent = nullptr);
  MuhurtaGlyph glyph() const { return glyph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MuhurtaGlyph glyph_;
  int iconSize_;
  QColor fill_;
  QColor color_;
};

}  // namespace tarvano::muhurta
