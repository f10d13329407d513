#pragma once

// The drawn emblem of a zodiac sign: rings, a six-pointed star, ticks, the
// constellation, the sign's line figure and a layer of twinkling glints.

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

#include "app_export.h"

class QPainter;
class QVariantAnimation;

namespace tarvano::home_ui {

// A filled disc as a Gaussian blur of standard deviation `sigma` leaves it
// (the glows of the bright star and of the glints).
APP_EXPORT void paintBlurredDisc(QPainter& p, const QPointF& centre, double radius, double sigma, const QColor& colour);

// The sign's line figure image ("assets/images/zodiac_line/<key>.png"),
// decoded once per process; emblems asking while it loads share the load,
// and a failed load is tried again at the next call. Never fails: none
// when the image is missing or unreadable.
APP_EXPORT QFuture<std::optional<QImage>> loadZodiacFigure(const std::string& sign);
// How often a figure image was read from the assets (tests).
APP_EXPORT int zodiacFigureReads();

// The sign's vector figure stroked into the square (width in units of
// side / 120).
APP_EXPORT void paintZodiacFigure(QPainter& p, const std::string& sign, const QRectF& square, const QColor& colour,
                                  double strokeUnits = 1.5);
// The still layer: rings, star, ticks, constellation and figure (the image
// when given, tinted, else the vector figure).
APP_EXPORT void paintEmblemStill(QPainter& p, const std::string& sign, const QRectF& area, const QColor& colour,
                                 const QImage& figure = {});
// The glints at animation value t (0.32 when still).
APP_EXPORT void paintEmblemGlints(QPainter& p, const std::string& sign, const QRectF& area, const QColor& colour,
                                  double t);

class APP_EXPORT ZodiacEmblem : public QWidget {
 public:
  // Without a figure image the emblem loads the sign's own and draws the
  // vector figure until it is there.
  ZodiacEmblem(std::string sign, QColor colour, int size, bool animate, QWidget* parent, QImage figure = {});
  void setSign(std::string sign);
  const QImage& figure() const { return figure_; }
  void setAnimate(bool animate);
  bool isAnimating() const;
  double glintValue() const { return t_; }
  // How often the still layer was drawn into its image (it is cached).
  int stillPaints() const { return stillPaints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string sign_;
  QColor colour_;
  QImage figure_;
  QImage still_;
  QVariantAnimation* animation_;
  void resolveFigure();
  double t_ = 0.32;
  int stillPaints_ = 0;
  bool givenFigure_ = false;
};

}  // namespace tarvano::home_ui
