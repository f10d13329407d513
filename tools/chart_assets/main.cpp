// Draws the chart pictures of the application into a build's assets folder:
// the three North Indian chart backgrounds (their chart squares exactly at
// the fractions the chart geometry places labels against), the two natal
// wheel images, the twelve sign images and the planet icons (from the
// astrological glyphs of installed fonts).
//
//   chart_assets <assets folder> <logo picture>
//
// Run at build time under the offscreen platform; nothing it writes is
// committed.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "common_widgets/charts/chart_background.h"
#include "drawing/north_indian_chart_geometry.h"
#include "pdf_images.h"
#include "sign_in_images.h"
#include "utils/constants.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Families that carry the zodiac and planet symbols (U+2609..U+2653):
// DejaVu Sans first, the Noto symbol fonts where it lacks one.
QFont symbolFont(double pixelSize, int weight = QFont::Normal) {
  QFont f;
  f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"),
                 QStringLiteral("Noto Sans Symbols2")});
  f.setPixelSize(static_cast<int>(std::lround(pixelSize)));
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

QString outputPath(const QString& root, const std::string& assetPath) {
  QString rel = QString::fromStdString(assetPath);
  if (rel.startsWith(QStringLiteral("assets/"))) rel = rel.mid(7);
  const QString file = root + QLatin1Char('/') + rel;
  QDir().mkpath(QFileInfo(file).absolutePath());
  return file;
}

bool save(const QImage& image, const QString& file) {
  if (!image.save(file, "PNG")) {
    std::fprintf(stderr, "chart_assets: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

// A glyph outline centred in a box, scaled to fill `fill` of it.
QPainterPath glyphPath(const QString& text, const QFont& font, const QRectF& box, double fill) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF bounds = path.boundingRect();
  if (bounds.isEmpty()) return path;
  const double scale = std::min(box.width() * fill / bounds.width(), box.height() * fill / bounds.height());
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  t.scale(scale, scale);
  t.translate(-bounds.center().x(), -bounds.center().y());
  return t.map(path);
}

// ---- North Indian chart backgrounds -------------------------------------

bool writeChartBackgrounds(const QString& root) {
  // 2000 pixels: every fraction of the square lands on a whole pixel.
  constexpr int kSide = 2000;
  bool ok = true;
  for (std::size_t i = 0; i < tarvano::drawing::chartBackgrounds.size(); ++i) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      tarvano::charts::paintChartBackground(p, static_cast<int>(i), QRectF(0, 0, kSide, kSide));
    }
    ok &= save(image, outputPath(root, std::string(tarvano::drawing::chartBackgrounds[i].assetPath)));
  }
  return ok;
}

// ---- Natal wheel ----------------------------------------------------------

// Radii in wheel units (the wheel is 620 units across; its degree ring is
// drawn 600 across, inset by 10).
constexpr double kWheelRadius = 310;
constexpr double kRingOuter = 290;
constexpr double kRingInner = 270;
constexpr double kSignBandInner = 244;
constexpr double kHubRadius = 58;

const QColor kWheelPaper(0xFD, 0xF6, 0xE9);
const QColor kWheelShade(0xF6, 0xEA, 0xD2);
const QColor kWheelLine(0x8C, 0x5A, 0x46);
const QColor kRingFill(0x6E, 0x24, 0x2E);
const QColor kRingInk(0xFF, 0xF1, 0xDA);

QPointF polar(double radius, double angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

// The fixed wheel: twelve wedges from the left, counter-clockwise, with
// their house numbers near the hub; the degree ring is drawn over it.
QImage drawNatalWheel(int px) {
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(px / 2.0, px / 2.0);
  const double u = px / (2 * kWheelRadius);
  p.scale(u, u);

  p.setPen(QPen(kWheelLine, 2));
  p.setBrush(kWheelPaper);
  p.drawEllipse(QPointF(0, 0), kWheelRadius - 1, kWheelRadius - 1);

  // Every other house lightly shaded.
  for (int house = 1; house <= 12; house += 2) {
    const double startDeg = 180.0 - 30.0 * (house - 1);  // screen degrees
    QPainterPath wedge;
    wedge.moveTo(0, 0);
    // Qt angles run counter-clockwise on screen: screen angle θ is -θ.
    wedge.arcTo(QRectF(-kRingInner, -kRingInner, 2 * kRingInner, 2 * kRingInner), -startDeg, 30);
    wedge.closeSubpath();
    p.fillPath(wedge, kWheelShade);
  }

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kWheelLine, 1.2));
  p.drawEllipse(QPointF(0, 0), kRingInner, kRingInner);
  p.setPen(QPen(kWheelLine, 0.8));
  p.drawEllipse(QPointF(0, 0), kSignBandInner, kSignBandInner);
  p.setPen(QPen(kWheelLine, 1.2));
  for (int k = 0; k < 12; ++k) {
    const double angle = kPi - k * kPi / 6;
    p.drawLine(polar(kHubRadius, angle), polar(kRingInner, angle));
  }
  p.setBrush(kWheelPaper);
  p.drawEllipse(QPointF(0, 0), kHubRadius, kHubRadius);

  QFont numbers = symbolFont(12, QFont::DemiBold);
  p.setFont(numbers);
  p.setPen(kWheelLine);
  for (int house = 1; house <= 12; ++house) {
    const double angle = (195.0 - 30.0 * house) * kPi / 180;
    const QPointF at = polar(kHubRadius + 16, angle);
    p.drawText(QRectF(at.x() - 14, at.y() - 10, 28, 20), Qt::AlignCenter, QString::number(house));
  }
  return image;
}

// The degree ring: zero longitude at the left, longitudes growing counter-
// clockwise; the view turns it clockwise by the start of the ascendant's
// sign. Transparent inside and outside its band.
QImage drawNatalRing(int px) {
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(px / 2.0, px / 2.0);
  const double u = px / (2 * (kWheelRadius - 10));
  p.scale(u, u);

  QPainterPath band;
  band.addEllipse(QPointF(0, 0), kRingOuter, kRingOuter);
  band.addEllipse(QPointF(0, 0), kRingInner, kRingInner);
  band.setFillRule(Qt::OddEvenFill);
  p.fillPath(band, kRingFill);

  for (int degree = 0; degree < 360; ++degree) {
    const double angle = kPi - degree * kPi / 180;
    const double length = degree % 30 == 0 ? 20 : degree % 10 == 0 ? 8 : degree % 5 == 0 ? 6 : 3.5;
    p.setPen(QPen(kRingInk, degree % 30 == 0 ? 1.4 : degree % 10 == 0 ? 0.9 : 0.55));
    p.drawLine(polar(kRingOuter - 0.5, angle), polar(kRingOuter - 0.5 - length, angle));
  }

  QFont label = symbolFont(8);
  label.setPixelSize(8);
  for (int degree = 10; degree < 360; degree += 10) {
    if (degree % 30 == 0) continue;
    const double angle = kPi - degree * kPi / 180;
    p.save();
    p.translate(polar(kRingOuter - 13, angle));
    p.rotate(angle * 180 / kPi + 90);
    p.setFont(label);
    p.setPen(kRingInk);
    p.drawText(QRectF(-12, -5, 24, 10), Qt::AlignCenter, QString::number(degree));
    p.restore();
  }
  // Sign boundaries carry their longitude beside the long tick.
  QFont strong = symbolFont(8, QFont::Bold);
  strong.setPixelSize(8);
  for (int degree = 0; degree < 360; degree += 30) {
    const double angle = kPi - (degree + 3.2) * kPi / 180;
    p.save();
    p.translate(polar(kRingOuter - 11, angle));
    p.rotate(angle * 180 / kPi + 90);
    p.setFont(strong);
    p.setPen(kRingInk);
    p.drawText(QRectF(-12, -5, 24, 10), Qt::AlignCenter, QString::number(degree) + QChar(0x00B0));
    p.restore();
  }
  p.setPen(QPen(kRingInk.darker(130), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), kRingOuter, kRingOuter);
  p.drawEllipse(QPointF(0, 0), kRingInner, kRingInner);
  return image;
}

bool writeNatalImages(const QString& root) {
  bool ok = save(drawNatalWheel(1240), outputPath(root, "assets/images/natal_chart_final.png"));
  ok &= save(drawNatalRing(1200), outputPath(root, "assets/images/natal_chart_outer.png"));
  return ok;
}

// ---- Signs and planets ----------------------------------------------------

// A round badge with the sign's symbol.
QImage drawSignImage(char16_t glyph, int px) {
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, px, px);
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, QColor(0x8E, 0x33, 0x3F));
  fill.setColorAt(1, QColor(0x5C, 0x1A, 0x24));
  p.setPen(QPen(QColor(0xE8, 0xC3, 0x7A), px * 0.04));
  p.setBrush(fill);
  p.drawEllipse(box.adjusted(px * 0.03, px * 0.03, -px * 0.03, -px * 0.03));
  const QPainterPath path =
      glyphPath(QString(QChar(glyph)), symbolFont(px), box.adjusted(px * 0.2, px * 0.2, -px * 0.2, -px * 0.2), 1.0);
  p.fillPath(path, QColor(0xFF, 0xF4, 0xDC));
  return image;
}

bool writeSignImages(const QString& root) {
  bool ok = true;
  for (std::size_t i = 0; i < tarvano::utils::zodiacSigns.size(); ++i) {
    const char16_t glyph = static_cast<char16_t>(0x2648 + i);  // Aries .. Pisces
    ok &= save(drawSignImage(glyph, 96),
               outputPath(root, tarvano::utils::getSignImage(tarvano::utils::zodiacSigns[i].name)));
  }
  return ok;
}

// A monochrome vector icon; the views tint it.
bool writeSvg(const QString& file, const QPainterPath& path, int size) {
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(size, size));
  svg.setViewBox(QRect(0, 0, size, size));
  svg.setTitle(QFileInfo(file).baseName());
  QPainter p;
  if (!p.begin(&svg)) {
    std::fprintf(stderr, "chart_assets: cannot write %s\n", qPrintable(file));
    return false;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, Qt::black);
  return p.end();
}

bool writePlanetIcons(const QString& root) {
  struct Icon {
    const char* name;
    QString text;
  };
  const Icon icons[] = {
      {"Sun", QString(QChar(0x2609))},     {"Moon", QString(QChar(0x263D))},   {"Mercury", QString(QChar(0x263F))},
      {"Venus", QString(QChar(0x2640))},   {"Mars", QString(QChar(0x2642))},   {"Jupiter", QString(QChar(0x2643))},
      {"Saturn", QString(QChar(0x2644))},  {"Uranus", QString(QChar(0x2645))}, {"Neptune", QString(QChar(0x2646))},
      {"Pluto", QString(QChar(0x2647))},   {"Rahu", QString(QChar(0x260A))},   {"Ketu", QString(QChar(0x260B))},
      {"Ascendant", QStringLiteral("AC")},
  };
  constexpr int kSize = 48;
  bool ok = true;
  for (const Icon& icon : icons) {
    const bool letters = icon.text.size() > 1;
    const QFont font = symbolFont(40, letters ? QFont::Bold : QFont::Normal);
    const QPainterPath path = glyphPath(icon.text, font,
                                        QRectF(0, 0, kSize, kSize), letters ? 0.8 : 0.9);
    ok &= writeSvg(outputPath(root, tarvano::utils::getPlanetSvg(icon.name)), path, kSize);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: chart_assets <assets folder> <logo picture>\n");
    return 2;
  }
  const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  bool ok = writeChartBackgrounds(root);
  ok &= writeNatalImages(root);
  ok &= writeSignImages(root);
  ok &= writePlanetIcons(root);
  QDir().mkpath(root + "/images");
  QDir().mkpath(root + "/svgs");
  ok &= chart_assets::writePdfImages(root, QString::fromLocal8Bit(argv[2]));
  ok &= chart_assets::writeSignInImages(root);
  return ok ? 0 : 1;
}
