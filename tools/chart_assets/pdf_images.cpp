// The pictures only the PDF documents use: the cover, the Sudarshan chakra
// wheel, the logo, the download QR code, the strength marks of the chart
// block and the astrological glyphs the chart icons do not already cover.
#include "pdf_images.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <qrencode.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "features/pdf/app_promo_links.h"
#include "common_widgets/charts/dignity_mark.h"

namespace chart_assets {

namespace {

constexpr double kPi = std::numbers::pi;

const QColor kMaroon(0x63, 0x1A, 0x25);
const QColor kGold(0xE8, 0xC3, 0x7A);

// Qt tries the families in the order listed, so a symbol one font lacks can come from a later one.
// Rounding is needed because setPixelSize takes whole pixels; the exact size matters little here,
// since centredText rescales the outline anyway.
QFont glyphFont(double pixelSize, bool bold) {
  QFont f;
  f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"),
                 QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans")});
  f.setPixelSize(static_cast<int>(std::lround(pixelSize)));
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

QPainterPath centredText(const QString& text, const QFont& font, const QRectF& box, double fill) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF b = path.boundingRect();
  // Text without an outline, such as a space, would divide by zero below; it comes back unplaced
  // and paints nothing.
  if (b.isEmpty()) return path;
  const double s = std::min(box.width() * fill / b.width(), box.height() * fill / b.height());
  QTransform t;
  // QTransform applies the last call first: the outline is moved to the origin, scaled there, then
  // moved to the box centre. Another order would scale the offset as well and push the glyph off
  // centre.
  t.translate(box.center().x(), box.center().y());
  t.scale(s, s);
  t.translate(-b.center().x(), -b.center().y());
  return t.map(path);
}

// The angle is in radians. With y pointing down, growing angles run clockwise and -kPi / 2 is the
// top.
QPointF polar(QPointF c, double r, double a) { return {c.x() + r * std::cos(a), c.y() + r * std::sin(a)}; }

// A null image also fails here, which is how a failed drawQr reaches the caller's result.
bool save(const QImage& image, const QString& file) {
  if (!image.save(file, "PNG")) {
    std::fprintf(stderr, "chart_assets: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

// A mandala over an orange ground: the upper half of the cover; the lower
// half stays calm for the title and the details table.
QImage drawCover() {
  const int w = 1240, h = 1754;
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(0, 0, 0, h);
  ground.setColorAt(0, QColor(0xFF, 0x8F, 0x00));
  ground.setColorAt(0.55, QColor(0xFF, 0xA7, 0x26));
  ground.setColorAt(1, QColor(0xFF, 0xE0, 0xB2));
  // The image starts with undefined pixels; this opaque fill covers them all, so no separate clear
  // is needed.
  p.fillRect(image.rect(), ground);

  const QPointF c(w / 2.0, h * 0.25);
  const double r = w * 0.36;
  // Gradient and ellipse share the radius r * 1.3, so the white has faded to nothing at the rim
  // and leaves no visible edge.
  QRadialGradient glow(c, r * 1.3);
  glow.setColorAt(0, QColor(255, 255, 255, 120));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, r * 1.3, r * 1.3);

  // Petals in two rings.
  for (int ring = 0; ring < 2; ++ring) {
    const int petals = ring ? 24 : 12;
    const double outer = r * (ring ? 1.0 : 0.72);
    const double inner = r * (ring ? 0.74 : 0.42);
    p.setBrush(ring ? QColor(0x8E, 0x33, 0x3F, 200) : QColor(0x63, 0x1A, 0x25, 230));
    p.setPen(QPen(kGold, 3));
    for (int i = 0; i < petals; ++i) {
      const double a = 2 * kPi * i / petals - kPi / 2;
      // Half of one petal's share of the circle: 15 degrees for 12 petals, 7.5 for 24.
      // Neighbouring petals therefore meet at their base corners without overlapping there.
      const double half = kPi / petals;
      QPainterPath petal;
      petal.moveTo(polar(c, inner, a - half));
      petal.quadTo(polar(c, outer * 0.95, a - half * 0.6), polar(c, outer, a));
      petal.quadTo(polar(c, outer * 0.95, a + half * 0.6), polar(c, inner, a + half));
      petal.closeSubpath();
      p.drawPath(petal);
    }
  }
  // The zodiac ring.
  p.setBrush(QColor(0xFF, 0xF4, 0xDC));
  p.setPen(QPen(kMaroon, 4));
  // Painted after the petals, because this disc has the inner ring's base radius and hides the
  // straight edges that close those petals.
  p.drawEllipse(c, r * 0.42, r * 0.42);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r * 0.30, r * 0.30);
  for (int i = 0; i < 12; ++i) {
    const double a = 2 * kPi * i / 12 - kPi / 2;
    // Dividers sit half a cell, 15 degrees, before each sign's angle, so the sign lands in the
    // middle of its cell.
    p.drawLine(polar(c, r * 0.30, a - kPi / 12), polar(c, r * 0.42, a - kPi / 12));
    const QPointF at = polar(c, r * 0.36, a);
    const QRectF cell(at.x() - r * 0.05, at.y() - r * 0.05, r * 0.1, r * 0.1);
    // The twelve zodiac signs are consecutive from U+2648 (Aries) to U+2653 (Pisces), so i picks
    // the sign, starting at the top and going clockwise.
    p.fillPath(centredText(QString(QChar(static_cast<char16_t>(0x2648 + i))), glyphFont(60, false), cell, 1.0),
               kMaroon);
  }
  // The sun at the heart.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0x98, 0x00));
  for (int i = 0; i < 16; ++i) {
    const double a = 2 * kPi * i / 16;
    QPainterPath ray;
    // Each ray spans 0.24 radians at its base while rays are about 0.39 apart, which leaves gaps.
    // The maroon disc drawn next has the same 0.16 radius and covers the flat bases.
    ray.moveTo(polar(c, r * 0.16, a - 0.12));
    ray.lineTo(polar(c, r * 0.27, a));
    ray.lineTo(polar(c, r * 0.16, a + 0.12));
    ray.closeSubpath();
    p.drawPath(ray);
  }
  p.setBrush(kMaroon);
  p.drawEllipse(c, r * 0.16, r * 0.16);
  p.setBrush(kGold);
  p.drawEllipse(c, r * 0.06, r * 0.06);
  return image;
}

// Three rings of twelve cells: the wheel the Sudarshan chakra page writes
// its signs and planets into.
QImage drawSudarshanChakra() {
  const int px = 1200;
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(px / 2.0, px / 2.0);
  const QColor line(0xBB, 0x4B, 0x04);
  // Largest first: each smaller disc paints over the middle of the one before, leaving bands 144
  // pixels wide (588 to 444 to 300 to 156) around a plain hub. Ascending order would hide all but
  // the last disc.
  const double radii[] = {px * 0.49, px * 0.37, px * 0.25, px * 0.13};
  const QColor fills[] = {QColor(0xFD, 0xF6, 0xE8), QColor(0xFF, 0xEF, 0xD5), QColor(0xFF, 0xE4, 0xBF),
                          QColor(0xFF, 0xD8, 0xA8)};
  p.setPen(QPen(line, 4));
  for (int i = 0; i < 4; ++i) {
    p.setBrush(fills[i]);
    p.drawEllipse(c, radii[i], radii[i]);
  }
  for (int i = 0; i < 12; ++i) {
    // Turned back by half a cell so that a cell, not a spoke, is centred at the top.
    const double a = 2 * kPi * i / 12 - kPi / 2 - kPi / 12;
    p.drawLine(polar(c, radii[3], a), polar(c, radii[0], a));
  }
  return image;
}

QImage drawQr(const char* text) {
  // Version 0 lets the library choose the smallest symbol that holds the text. The result belongs
  // to this function and must go back through QRcode_free.
  QRcode* code = QRcode_encodeString8bit(text, 0, QR_ECLEVEL_M);
  if (!code) return {};
  const int n = code->width, quiet = 2, scale = 12;
  // The quiet margin counts on both sides: a code 25 modules wide gives (25 + 4) * 12 = 348
  // pixels.
  const int side = (n + 2 * quiet) * scale;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Data is one byte per module, row by row. Only the lowest bit tells black from white; the
      // others hold flags, so the mask is required.
      if (code->data[y * n + x] & 1) p.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    }
  }
  QRcode_free(code);
  return image;
}

// The strength marks of the PDF chart block, drawn as the on-screen chart
// draws them.
QImage drawMark(tarvano::charts::DignityMark mark) {
  const int px = 96;
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before a mark that may not cover it
  // all.
  image.fill(Qt::transparent);
  QPainter p(&image);
  tarvano::charts::paintDignityMark(p, mark, QRectF(0, 0, px, px));
  return image;
}

// The text goes into the SVG as a filled outline, so viewing the file does not need the glyph
// fonts. Letters are bold and a little smaller than symbols, 0.8 of the box against 0.9.
bool writeGlyph(const QString& file, const QString& text, bool letters) {
  constexpr int kSize = 48;
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(kSize, kSize));
  svg.setViewBox(QRect(0, 0, kSize, kSize));
  QPainter p;
  if (!p.begin(&svg)) {
    std::fprintf(stderr, "chart_assets: cannot write %s\n", qPrintable(file));
    return false;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(centredText(text, glyphFont(40, letters), QRectF(0, 0, kSize, kSize), letters ? 0.8 : 0.9), Qt::black);
  // Ending explicitly finishes the document while svg still exists and lets a failure reach the
  // caller.
  return p.end();
}

}  // namespace

// Expects the images and svgs folders under root to exist, as saving does not create them. Results
// are joined with &=, which does not short-circuit, so one failed file does not stop the others
// from being written.
bool writePdfImages(const QString& root, const QString& logoSource) {
  bool ok = save(drawCover(), root + "/images/cover.png");
  ok &= save(drawSudarshanChakra(), root + "/images/sudarshanchakra.png");
  ok &= save(drawQr(tarvano::pdf::kAppDownloadUrl), root + "/images/tarvano_download_qr.png");
  ok &= save(drawMark(tarvano::charts::DignityMark::exalted), root + "/images/up-arrow.png");
  ok &= save(drawMark(tarvano::charts::DignityMark::debilitated), root + "/images/down_arrow.png");
  ok &= save(drawMark(tarvano::charts::DignityMark::combust), root + "/images/combust.png");
  const QImage logo(logoSource);
  // The null check skips saving when the logo could not be loaded. Otherwise the decoded picture
  // is written again as PNG, whatever format the source had.
  ok &= !logo.isNull() && save(logo, root + "/images/tarvano_deziz_logo_final.png");

  struct Glyph {
    const char* file;
    QString text;
  };
  const Glyph glyphs[] = {
      {"chiron", QString(QChar(0x26B7))},        {"conjunction", QString(QChar(0x260C))},
      {"hemi-left", QString(QChar(0x25D0))},     {"mc", QStringLiteral("MC")},
      {"mode-mutable", QString(QChar(0x223D))},  {"moon-waning-gibbous", QString(QChar(0x25D1))},
      {"novile", QStringLiteral("N")},           {"opposition", QString(QChar(0x260D))},
      {"octile", QString(QChar(0x2220))},        {"planet-moon", QString(QChar(0x263E))},
      {"planet-on-midheaven", QString(QChar(0x22A4))}, {"planet-own-sign", QString(QChar(0x2302))},
      {"quad-missing-bottom-right", QString(QChar(0x25F0))}, {"quintile", QStringLiteral("Q")},
      {"retrograde", QString(QChar(0x211E))},    {"quincunx", QString(QChar(0x26BB))},
      {"semi-sextile", QString(QChar(0x26BA))},  {"septile", QStringLiteral("S")},
      {"sesquiquadrate", QString(QChar(0x26BC))}, {"sextile", QString(QChar(0x26B9))},
      {"square", QString(QChar(0x25A1))},        {"trine", QString(QChar(0x25B3))},
  };
  for (const Glyph& g : glyphs) {
    // Tells "MC" or "N" from symbols such as U+25A1, which Qt does not class as letters. Entries
    // must not be empty, because at(0) needs a character, and a symbol must fit one 16-bit QChar.
    const bool letters = g.text.size() > 1 || g.text.at(0).isLetter();
    ok &= writeGlyph(root + "/svgs/" + g.file + ".svg", g.text, letters);
  }
  return ok;
}

}  // namespace chart_assets
