/*
 * Paints two pictures entirely in code and saves them under a given root: a starry sky with a gold
 * wheel as JPEG, and a four-coloured ring mark as PNG. Each drawing function returns a finished
 * image, and the public function creates the folder before saving either. The star generator is
 * local to one drawing call, so no state carries over between runs.
 */
#include "sign_in_images.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace chart_assets {

namespace {

constexpr double kPi = std::numbers::pi;

// A fixed sequence, so every build draws the same sky.
struct Lcg {
  std::uint32_t state = 0x9E3779B9u;
  double next() {
    // The unsigned product wraps at 32 bits by design. Dropping the low 8 bits leaves 24, so the
    // result is at least 0 and always below 1.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1u << 24);
  }
};

// A night sky over a faint zodiac wheel: the page lays it at half opacity
// over its maroon fill.
QImage background() {
  const int w = 1920;
  const int h = 1200;
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient sky(QPointF(w * 0.5, h * 0.42), w * 0.75);
  sky.setColorAt(0, QColor(0x8A, 0x3A, 0x45));
  sky.setColorAt(0.55, QColor(0x3A, 0x10, 0x1C));
  sky.setColorAt(1, QColor(0x12, 0x05, 0x0B));
  p.fillRect(image.rect(), sky);

  Lcg random;
  for (int i = 0; i < 900; ++i) {
    const QPointF at(random.next() * w, random.next() * h);
    // Cubing favours small stars: a draw of 0.5 gives radius 0.6, and only draws near 1 approach
    // 2.
    const double r = 0.4 + 1.6 * std::pow(random.next(), 3);
    QColor star(255, 240 - int(40 * random.next()), 220, int(90 + 160 * random.next()));
    p.setPen(Qt::NoPen);
    p.setBrush(star);
    p.drawEllipse(at, r, r);
  }

  // The wheel: three rings, twelve spokes, a ring of small marks.
  const QPointF c(w * 0.5, h * 0.5);
  QColor gold(0xF5, 0xC9, 0x7A, 70);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(gold, 2));
  for (const double r : {260.0, 420.0, 470.0}) p.drawEllipse(c, r, r);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 260, c + QPointF(std::cos(a), std::sin(a)) * 470);
  }
  p.setPen(QPen(gold, 1));
  for (int i = 0; i < 72; ++i) {
    const double a = i * kPi / 36;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 420, c + QPointF(std::cos(a), std::sin(a)) * 432);
  }
  for (int i = 0; i < 12; ++i) {
    // The half step puts each mark midway between two spokes, and radius 445 centres it between
    // the rings at 420 and 470.
    const double a = (i + 0.5) * kPi / 6;
    p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * 445, 7, 7);
  }
  return image;
}

// The four-coloured G on white, 128 square.
QImage googleMark() {
  const int s = 128;
  QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(20, 20, 88, 88);
  const double stroke = 22;
  const auto arc = [&](double from, double span, QColor color) {
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
    // drawArc counts in sixteenths of a degree from three o'clock, and negative spans run
    // clockwise. Each arc starts where another ends (145 equals -215), leaving the gap from 67
    // down to 0 open.
    p.drawArc(ring, int(from * 16), int(span * 16));
  };
  arc(-40, -95, QColor(0x34, 0xA8, 0x53));   // green, bottom
  arc(-135, -80, QColor(0xFB, 0xBC, 0x05));  // yellow, left
  arc(145, -78, QColor(0xEA, 0x43, 0x35));   // red, top
  arc(0, -40, QColor(0x42, 0x85, 0xF4));     // blue, right
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x42, 0x85, 0xF4));
  // The bar runs from the centre to x = 118, one pixel inside the ring's outer edge at 108 + 11.
  p.drawRect(QRectF(64, 64 - stroke / 2, 108 - 64 + stroke / 2 - 1, stroke));
  return image;
}

}  // namespace

bool writeSignInImages(const QString& root) {
  // Saving does not create folders, so this must come first.
  QDir().mkpath(root + "/images");
  bool ok = background().save(root + "/images/background.jpg", "JPG", 88);
  ok &= googleMark().save(root + "/images/google.png");
  return ok;
}

}  // namespace chart_assets
