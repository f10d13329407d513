#include "ui/home/share_pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <system_error>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "extensions/app_assets.h"
#include "features/home/unsplash_repo.h"
#include "features/home/zodiac_figures.h"
#include "repos/background_work.h"
#include "styles/app_fonts.h"
#include "ui/home/card_tones.h"
#include "ui/home/home_widgets.h"
#include "ui/home/share_png.h"
#include "ui/home/zodiac_emblem.h"

namespace tarvano::home_ui {

namespace {

constexpr double kShareWidth = 1080;
constexpr double kSide = 72;
constexpr double kContentWidth = kShareWidth - 2 * kSide;  // 936
constexpr double kMinHeight = 1350;
// The horoscope picture's fixed parts above the text (top margin, headline,
// emblem, sign name, ornament, date and their gaps) and below it (the rule,
// badge row, address and bottom margin): 912 together.
constexpr double kAboveText = 100 + 52 + 30 + 272 + 30 + 75 + 18 + 14 + 16 + 40 + 48;
constexpr double kBelowText = 1 + 32 + 44 + 12 + 48 + 80;
static_assert(kAboveText + kBelowText == 912);

using tones::withOpacity;

QFont shareFont(const QString& family, double size, int weight, double spacing = 0) {
  QFont f = styles::AppFonts::font(family, int(std::lround(size)), weight);
  f.setPixelSize(int(std::lround(size)));
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

QFont bodyFont(double size, int weight, double spacing = 0) {
  return shareFont(styles::AppFonts::ui(), size, weight, spacing);
}

// A paragraph laid out centred at `width`, each line `lineHeight` high.
struct Paragraph {
  std::unique_ptr<QTextLayout> layout;
  double height = 0;
};

// Past `most` lines the layout stops: one line more says that the text
// does not fit, and the rest of a long text is never broken into lines.
Paragraph layParagraph(const QString& text, const QFont& font, double width, double lineHeight,
                       int most = std::numeric_limits<int>::max()) {
  Paragraph para;
  para.layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);
  para.layout->setTextOption(option);
  para.layout->beginLayout();
  double y = 0;
  while (para.layout->lineCount() <= most) {
    QTextLine line = para.layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The line's own height centred in its share of the line height.
    line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
    y += lineHeight;
  }
  para.layout->endLayout();
  para.height = y;
  return para;
}

// Text shadows on the photo: a wide soft one 2 below and a close one, drawn
// as a few faint offset copies (a cheap stand-in for a blur).
void withShadows(QPainter& p, bool onPhoto, const std::function<void(QPainter&, const QColor*)>& draw) {
  if (onPhoto) {
    static const std::array<std::pair<QPointF, double>, 3> copies{{{{0, 3}, 0.28}, {{0, 1}, 0.30}, {{1, 5}, 0.14}}};
    for (const auto& [offset, opacity] : copies) {
      p.save();
      p.translate(offset);
      const QColor shade = withOpacity(Qt::black, opacity);
      draw(p, &shade);
      p.restore();
    }
  }
  draw(p, nullptr);
}

// The paragraph's letters in white on a clear layer: glyphs this large are
// drawn as outlines, not from the glyph cache, so the paragraph is drawn
// once and its shadows are that layer tinted dark, and a long text is not
// outlined once per shadow.
QImage paragraphLayer(const Paragraph& para, double dpr) {
  QImage layer((QSizeF(kContentWidth, para.height) * dpr).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  {
    QPainter l(&layer);
    l.setRenderHint(QPainter::Antialiasing);
    l.setRenderHint(QPainter::TextAntialiasing);
    l.setPen(Qt::white);
    para.layout->draw(&l, QPointF(0, 0));
  }
  return layer;
}

// `layer`: the paragraph's layer when it was drawn beforehand.
void drawParagraph(QPainter& p, const Paragraph& para, const QPointF& at, const QColor& colour, bool onPhoto,
                   QImage layer = {}) {
  if (!onPhoto) {
    p.setPen(colour);
    para.layout->draw(&p, at);
    return;
  }
  const QRectF box(at, QSizeF(kContentWidth, para.height));
  if (layer.isNull()) layer = paragraphLayer(para, p.device()->devicePixelRatioF());
  // Tinted in place, dark for the shadows and then in the text's colour: a
  // layer of a long text is many megabytes, and each copy of it cost as
  // much as drawing it.
  const auto tint = [&layer](const QColor& c) {
    QPainter t(&layer);
    t.setCompositionMode(QPainter::CompositionMode_SourceIn);
    t.fillRect(layer.rect(), c);
  };
  tint(Qt::black);
  for (const auto& [offset, opacity] : {std::pair{QPointF(0, 3), 0.28}, {QPointF(0, 1), 0.30}, {QPointF(1, 5), 0.14}}) {
    p.setOpacity(opacity);
    p.drawImage(box.topLeft() + offset, layer);
  }
  p.setOpacity(1);
  tint(colour);
  p.drawImage(box.topLeft(), layer);
}

// One centred line of text.
void drawLine(QPainter& p, const QString& text, const QFont& font, double y, double height, const QColor& colour,
              bool onPhoto) {
  withShadows(p, onPhoto, [&](QPainter& q, const QColor* shade) {
    q.setFont(font);
    q.setPen(shade ? *shade : colour);
    q.drawText(QRectF(kSide, y, kContentWidth, height), Qt::AlignCenter | Qt::TextSingleLine, text);
  });
}

// Text whose glyphs carry a gradient, top to bottom of its box; shadows
// first, under the letters.
void drawGradientText(QPainter& p, const QString& text, const QFont& font, double y, double height,
                      const std::vector<QColor>& colours, bool onPhoto) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF bounds = path.boundingRect();
  const QFontMetricsF metrics(font);
  const double baseline = y + (height - metrics.height()) / 2 + metrics.ascent();
  path.translate(kShareWidth / 2 - bounds.center().x(), baseline);
  if (onPhoto) {
    withShadows(p, true, [&](QPainter& q, const QColor* shade) {
      if (shade) q.fillPath(path, *shade);
    });
  }
  QLinearGradient gradient(QPointF(0, y), QPointF(0, y + height));
  for (std::size_t i = 0; i < colours.size(); ++i) gradient.setColorAt(double(i) / double(colours.size() - 1), colours[i]);
  p.fillPath(path, gradient);
}

void drawOrnament(QPainter& p, double centreY, const QColor& colour) {
  const double cx = kShareWidth / 2;
  const double half = 7;
  const double gap = 18;
  const double length = 120;
  QLinearGradient in(QPointF(cx - half - gap - length, 0), QPointF(cx - half - gap, 0));
  in.setColorAt(0, withOpacity(colour, 0));
  in.setColorAt(1, colour);
  p.fillRect(QRectF(cx - half - gap - length, centreY - 1, length, 2), in);
  QLinearGradient out(QPointF(cx + half + gap, 0), QPointF(cx + half + gap + length, 0));
  out.setColorAt(0, colour);
  out.setColorAt(1, withOpacity(colour, 0));
  p.fillRect(QRectF(cx + half + gap, centreY - 1, length, 2), out);
  QPainterPath diamond;
  diamond.moveTo(cx, centreY - half);
  diamond.lineTo(cx + half, centreY);
  diamond.lineTo(cx, centreY + half);
  diamond.lineTo(cx - half, centreY);
  diamond.closeSubpath();
  p.fillPath(diamond, colour);
}

// The social badge: a rounded square in the three-colour gradient holding a
// white camera.
void drawSocialBadge(QPainter& p, const QRectF& box) {
  const double side = box.width();
  QPainterPath square;
  square.addRoundedRect(box, 0.27 * side, 0.27 * side);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, QColor(0xF9, 0xCE, 0x34));
  g.setColorAt(0.5, QColor(0xEE, 0x2A, 0x7B));
  g.setColorAt(1, QColor(0x62, 0x28, 0xD7));
  p.fillPath(square, g);
  const double cam = 0.55 * side;
  const QRectF camera(box.center().x() - cam / 2, box.center().y() - cam / 2, cam, cam);
  p.setPen(QPen(Qt::white, side * 0.07));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(camera, cam * 0.28, cam * 0.28);
  p.drawEllipse(camera.center(), cam * 0.22, cam * 0.22);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(camera.right() - cam * 0.22, camera.top() + cam * 0.22), cam * 0.06, cam * 0.06);
}

// The rule across the content and, below it, the badge with the handle.
void drawFooter(QPainter& p, double ruleY, const QString& handle, bool onPhoto) {
  p.fillRect(QRectF(kSide, ruleY, kContentWidth, 1), onPhoto ? withOpacity(Qt::white, 0.30) : withOpacity(Qt::black, 0.15));
  const QFont handleFont = bodyFont(30, 600);
  const double textWidth = QFontMetricsF(handleFont).horizontalAdvance(handle);
  const double rowWidth = 44 + 16 + textWidth;
  const double left = kShareWidth / 2 - rowWidth / 2;
  const double top = ruleY + 1 + 32;
  drawSocialBadge(p, QRectF(left, top, 44, 44));
  withShadows(p, onPhoto, [&](QPainter& q, const QColor* shade) {
    q.setFont(handleFont);
    q.setPen(shade ? *shade : (onPhoto ? QColor(Qt::white) : tones::ink()));
    q.drawText(QRectF(left + 60, top - 4, textWidth + 4, 52), Qt::AlignLeft | Qt::AlignVCenter, handle);
  });
}

QImage shareCanvas(double height) {
  // Opaque: the picture has no see-through part, and PNG writes three bytes
  // a pixel instead of four.
  QImage image(QSize(int(kShareWidth * 2), int(std::lround(height * 2))), QImage::Format_RGB32);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  return image;
}

void prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void drawPhotoOrCream(QPainter& p, const QRectF& canvas, const QImage& photo) {
  if (!photo.isNull()) {
    // Scaled to cover, centred and cropped.
    const QSizeF cover = QSizeF(photo.size()).scaled(canvas.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(canvas.center() - QPointF(cover.width() / 2, cover.height() / 2), cover), photo);
    return;
  }
  QLinearGradient ground(canvas.topLeft(), canvas.bottomRight());
  ground.setColorAt(0, QColor(0xFF, 0xF7, 0xE6));
  ground.setColorAt(1, QColor(0xFC, 0xE9, 0xD2));
  p.fillRect(canvas, ground);
}

// The text as laid out on the picture: at its own size when it fits, set
// smaller down to a floor when it does not, and cut after the last line that
// fits at the floor, that line ending in an ellipsis.
struct FittedHoroscope {
  Paragraph paragraph;
  HoroscopeShareLayout layout;
  // What lays the same paragraph again: its text as set and its line limit.
  QString laidText;
  int most = std::numeric_limits<int>::max();
};

QFont horoscopeFont(double size) {
  // Measured and drawn in Poppins whatever the language.
  return shareFont(QStringLiteral("Poppins"), size, 500);
}

// No more of the text than could ever stand on the picture is laid out: the
// lines of the tallest picture at the floor size, each as full as the
// narrowest glyphs make it, with room to spare.
QString cappedText(const QString& text) {
  constexpr qsizetype kMost = 6000;
  if (text.size() <= kMost) return text;
  qsizetype end = kMost;
  // Never between the halves of a character outside the basic plane.
  if (text.at(end - 1).isHighSurrogate()) --end;
  return text.left(end);
}

FittedHoroscope fitHoroscope(const QString& full) {
  const QString text = cappedText(full);
  const double room = kHoroscopeMaxHeight - kAboveText - kBelowText;
  FittedHoroscope fitted;
  for (double size = kHoroscopeTextSize;; size = std::max(kHoroscopeSmallestTextSize, size * 0.92)) {
    const int most = std::max(1, int(std::floor(room / (size * kHoroscopeLineHeight) + 1e-9)));
    fitted.paragraph = layParagraph(text, horoscopeFont(size), kContentWidth, size * kHoroscopeLineHeight, most);
    fitted.layout.textSize = size;
    fitted.laidText = text;
    fitted.most = most;
    if (fitted.paragraph.height <= room && text.size() == full.size()) break;
    if (size <= kHoroscopeSmallestTextSize) {
      const double lineHeight = size * kHoroscopeLineHeight;
      const int lines = std::max(1, int(std::floor(room / lineHeight + 1e-9)));
      const QTextLayout& laid = *fitted.paragraph.layout;
      if (laid.lineCount() > lines || text.size() < full.size()) {
        // The lines that fit; the last one shows what of the rest fits and
        // ends in an ellipsis.
        const int start = laid.lineAt(std::min(lines, laid.lineCount()) - 1).textStart();
        // More than one line can hold at the floor size, and no more: the
        // eliding measures all it is given.
        constexpr qsizetype kLineMost = 512;
        qsizetype take = std::min<qsizetype>(kLineMost, text.size() - start);
        if (start + take < text.size() && text.at(start + take - 1).isHighSurrogate()) --take;
        const QString rest = text.mid(start, take).simplified();
        const QFontMetricsF metrics(horoscopeFont(size));
        QString tail = metrics.elidedText(rest, Qt::ElideRight, kContentWidth - 2);
        if (tail == rest) tail = metrics.elidedText(rest + QStringLiteral(" \u2026"), Qt::ElideRight, kContentWidth - 2);
        fitted.laidText = text.left(start) + tail;
        fitted.most = std::numeric_limits<int>::max();
        fitted.paragraph = layParagraph(fitted.laidText, horoscopeFont(size), kContentWidth, lineHeight);
        fitted.layout.cut = true;
      }
      break;
    }
  }
  const double textHeight = fitted.paragraph.height;
  const double sum = textHeight + kAboveText + kBelowText;
  fitted.layout.height = std::isfinite(sum) && sum > kMinHeight ? std::min(sum, kHoroscopeMaxHeight) : kMinHeight;
  // The two flexible spaces share what is left; the text sits between them.
  const double spare = fitted.layout.height - kAboveText - kBelowText - textHeight;
  fitted.layout.textBox = QRectF(kSide, kAboveText + std::max(0.0, spare / 2), kContentWidth, textHeight);
  return fitted;
}

}  // namespace

HoroscopeShareLayout horoscopeShareLayout(const QString& text) { return fitHoroscope(text).layout; }

double horoscopeShareHeight(const QString& text) { return horoscopeShareLayout(text).height; }

QRectF horoscopeShareTextBox(const QString& text) { return horoscopeShareLayout(text).textBox; }

QImage renderHoroscopeShareCard(const HoroscopeShareCard& card) {
  const FittedHoroscope fitted = fitHoroscope(card.text);
  const Paragraph& text = fitted.paragraph;
  const QRectF textBox = fitted.layout.textBox;
  const double height = fitted.layout.height;
  const bool onPhoto = !card.photo.isNull();
  // On the photo the paragraph's layer, the costliest single part, is drawn
  // on a thread of its own while the ground and the headings are drawn here,
  // from a layout of its own (a layout and its fonts serve one thread).
  std::future<QImage> layer;
  if (onPhoto) {
    try {
      layer = std::async(std::launch::async, [&fitted] {
        const double size = fitted.layout.textSize;
        const Paragraph own = layParagraph(fitted.laidText, horoscopeFont(size), kContentWidth,
                                           size * kHoroscopeLineHeight, fitted.most);
        return paragraphLayer(own, 2);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the layer is drawn here, in its turn.
    }
  }
  QImage image = shareCanvas(height);
  const QRectF canvas(0, 0, kShareWidth, height);
  QPainter p(&image);
  prepare(p);
  drawPhotoOrCream(p, canvas, card.photo);
  if (onPhoto) {
    QLinearGradient dark(canvas.topLeft(), canvas.bottomLeft());
    dark.setColorAt(0, withOpacity(Qt::black, 0.90));
    dark.setColorAt(0.3, withOpacity(Qt::black, 0.60));
    dark.setColorAt(0.6, withOpacity(Qt::black, 0.70));
    dark.setColorAt(1, withOpacity(Qt::black, 0.95));
    p.fillRect(canvas, dark);
    QRadialGradient vignette(canvas.center(), 0.95 * std::max(canvas.width(), canvas.height()) / 2);
    vignette.setColorAt(0, withOpacity(Qt::black, 0));
    vignette.setColorAt(0.55, withOpacity(Qt::black, 0));
    vignette.setColorAt(1, withOpacity(Qt::black, 0.55));
    p.fillRect(canvas, vignette);
  } else {
    p.fillRect(canvas, withOpacity(Qt::black, 0.05));
  }
  const QColor accent = onPhoto ? tones::gold() : tones::maroon();
  double y = 100;
  drawLine(p, card.title, shareFont(styles::AppFonts::displayFor(card.english ? "en" : "hi"), 40, 700, card.english ? 8 : 0),
           y, 52, withOpacity(accent, 0.85), onPhoto);
  y += 52 + 30;
  const QRectF emblem(kShareWidth / 2 - 136, y, 272, 272);
  if (home::hasZodiacEmblem(card.sign)) {
    QRadialGradient halo(emblem.center(), 117);
    halo.setColorAt(0, withOpacity(tones::gold(), onPhoto ? 0.26 : 0.16));
    halo.setColorAt(1, withOpacity(tones::gold(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(emblem.center(), 117, 117);
    paintEmblemStill(p, card.sign, emblem, accent, card.figure);
    paintEmblemGlints(p, card.sign, emblem, accent, 0.32);
  } else if (!card.icon.isNull()) {
    const QRectF circle(emblem.center().x() - 75, emblem.center().y() - 75, 150, 150);
    p.setPen(QPen(withOpacity(tones::gold(), onPhoto ? 0.70 : 0.45), 2));
    p.setBrush(onPhoto ? withOpacity(Qt::black, 0.35) : withOpacity(Qt::white, 0.55));
    p.drawEllipse(circle);
    const QRectF inner = circle.adjusted(28, 28, -28, -28);
    const QSizeF fitted = QSizeF(card.icon.size()).scaled(inner.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), card.icon);
  }
  y += 272 + 30;
  drawGradientText(p, QString::fromStdString(card.sign).trimmed().toUpper(),
                   shareFont(styles::AppFonts::displayFor("en"), 68, 700, 10), y, 75, tones::signNameGradient(onPhoto),
                   onPhoto);
  y += 75 + 18;
  drawOrnament(p, y + 7, accent);
  y += 14 + 16;
  drawLine(p, card.dateLine, bodyFont(28, 500, card.english ? 1.5 : 0), y, 40, withOpacity(accent, 0.9), onPhoto);
  drawParagraph(p, text, textBox.topLeft(), onPhoto ? withOpacity(Qt::white, 0.94) : tones::ink(), onPhoto,
                layer.valid() ? layer.get() : QImage());
  const double ruleY = height - kBelowText;
  drawFooter(p, ruleY, card.settings.handle, onPhoto);
  drawLine(p, card.settings.address, bodyFont(30, 600, 2), ruleY + 1 + 32 + 44 + 12, 48, withOpacity(accent, 0.85), onPhoto);
  return image;
}

QImage renderVerseShareCard(const home::GitaVerse& verse, const QImage& photo, bool english,
                            const home::ShareSettings& settings) {
  Q_UNUSED(english);
  const double height = kMinHeight;
  QImage image = shareCanvas(height);
  QPainter p(&image);
  prepare(p);
  const QRectF canvas(0, 0, kShareWidth, height);
  const bool onPhoto = !photo.isNull();
  drawPhotoOrCream(p, canvas, photo);
  QLinearGradient shade(canvas.topLeft(), canvas.bottomLeft());
  shade.setColorAt(0, withOpacity(Qt::black, onPhoto ? 0.30 : 0));
  shade.setColorAt(0.55, withOpacity(Qt::black, onPhoto ? 0.55 : 0));
  shade.setColorAt(1, withOpacity(Qt::black, onPhoto ? 0.85 : 0.10));
  p.fillRect(canvas, shade);
  const QColor ink = onPhoto ? QColor(Qt::white) : tones::ink();
  // Gold reads on the darkened photo; on cream the maroon does.
  const QColor accent = onPhoto ? tones::gold() : tones::maroon();
  const QString sanskrit = QString::fromStdString(verse.sanskrit);
  const QString translation = QLatin1Char('"') + QString::fromStdString(verse.translation) + QLatin1Char('"');
  const double footer = kBelowText - 48 - 12;  // no address on the verse
  const double top = 100;
  // The verse keeps its 1350: a long one is set smaller until it fits.
  double scale = 1;
  Paragraph sanskritPara;
  Paragraph translationPara;
  double total = 0;
  for (int attempt = 0; attempt < 16; ++attempt, scale *= 0.92) {
    sanskritPara = sanskrit.isEmpty() ? Paragraph{}
                                      : layParagraph(sanskrit, shareFont(styles::AppFonts::displayFor("hi"), 44 * scale, 400),
                                                     kContentWidth, 44 * scale * 1.5);
    translationPara = layParagraph(translation, bodyFont(48 * scale, 600), kContentWidth, 48 * scale * 1.45);
    total = 84 + 28 + (sanskrit.isEmpty() ? 0 : sanskritPara.height + 44) + translationPara.height + 40 + 40;
    if (total <= height - footer - top) break;
  }
  double y = top + std::max(0.0, (height - footer - top - total) / 2);
  withShadows(p, onPhoto, [&](QPainter& q, const QColor* s) {
    paintHomeIcon(q, HomeIcon::quote, QRectF(kShareWidth / 2 - 42, y, 84, 84), s ? *s : accent);
  });
  y += 84 + 28;
  if (!sanskrit.isEmpty()) {
    drawParagraph(p, sanskritPara, QPointF(kSide, y), accent, onPhoto);
    y += sanskritPara.height + 44;
  }
  drawParagraph(p, translationPara, QPointF(kSide, y), ink, onPhoto);
  y += translationPara.height + 40;
  drawLine(p, QStringLiteral("\u2014 BHAGAVAD GITA \u2022 CH %1, V %2").arg(verse.chapter).arg(verse.verse),
           bodyFont(26, 700, 3), y, 40, accent, onPhoto);
  drawFooter(p, height - footer, settings.handle, onPhoto);
  return image;
}

std::optional<QString> horoscopeShareFileName(const std::string& sign) {
  const int number = home::signNumberOf(sign).value_or(0);
  if (number == 0) return std::nullopt;
  // Built from the table's own name, never from the text handed in.
  return QStringLiteral("tarvano_horoscope_%1.png").arg(QString::fromUtf8(home::signKeyOf(number).data()));
}

namespace {

SavePathPicker& picker() {
  static SavePathPicker current = [](QWidget* context, const QString& suggested) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileDialog::getSaveFileName(context, widgets::translated(QStringLiteral("home_save_image"), context),
                                        QDir(folder).filePath(suggested), QStringLiteral("PNG (*.png)"));
  };
  return current;
}

// What the worker hands back: the picture, or the sentence of its failure.
struct Written {
  QImage image;
  QString failure;
};

// Encodes and writes the picture beside its target, private to the user,
// then renames it into place.
Written encodeAndWrite(QImage image, const QString& path) {
  const QByteArray png = encodeSharePng(image);
  if (png.isEmpty()) return {QImage(), QStringLiteral("home_share_encode_failed")};
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (ok) ok = file.write(png) == png.size();
  if (ok) ok = file.commit();
  if (!ok) return {QImage(), QStringLiteral("home_share_write_failed")};
  return {std::move(image), QString()};
}

// Today's photo bytes for a keyword, or none; waits for the address when it
// is still on its way. Never fails.
void fetchPhoto(providers::ProviderContainer& container, const std::string& keyword,
                std::function<void(home::OptionalBytes)> then) {
  const auto& provider = home::unsplashPhotoUrlProvider(keyword);
  QPointer<providers::ProviderContainer> owner(&container);
  auto download = [owner, then](const providers::AsyncValue<home::OptionalText>& value) {
    const home::OptionalText url = value.hasValue() ? value.value() : std::nullopt;
    if (!url || url->isEmpty()) {
      then(std::nullopt);
      return;
    }
    if (!owner) {
      then(std::nullopt);
      return;
    }
    const std::shared_ptr<home::UnsplashRepo> repo = owner->read(home::unsplashRepoProvider);
    // Told in every case, also when the screen that asked has closed.
    repos::whenSettled<home::OptionalBytes>(
        repo->downloadBytes(*url), qApp, [then, repo](std::exception_ptr, std::optional<home::OptionalBytes> bytes) {
          then(bytes ? *bytes : std::nullopt);
        });
  };
  const auto& now = container.read(provider);
  if (!now.isLoading()) {
    download(now);
    return;
  }
  struct Wait {
    providers::ProviderSubscription subscription;
    bool settled = false;
  };
  auto wait = std::make_shared<Wait>();
  wait->subscription = container.listen(provider, [wait, download](const providers::AsyncValue<home::OptionalText>& v) {
    if (v.isLoading() || wait->settled) return;
    wait->settled = true;
    download(v);
    // Not from inside its own notification.
    QTimer::singleShot(0, qApp, [wait] { wait->subscription.close(); });
  });
}

// The share's road after the photo: the worker draws, encodes and writes;
// the window's thread then copies, opens and reports.
void finishShare(QPointer<QWidget> context, const QString& path, std::function<QImage(const QImage& photo)> draw,
                 home::OptionalBytes photoBytes, const QString& errorKey, ShareDone done) {
  repos::whenSettled<Written>(
      repos::runInBackground<Written>([draw, path, photoBytes] {
        // The photo decoded no larger than the 2160 pixels it is drawn at.
        const QImage photo = photoBytes ? home::decodePhotoAtWidth(*photoBytes, 2160) : QImage();
        return encodeAndWrite(draw(photo), path);
      }),
      qApp, [context, path, errorKey, done](std::exception_ptr error, std::optional<Written> written) {
        const QString failure = error || !written ? QStringLiteral("home_share_render_failed") : written->failure;
        if (context) {
          if (!failure.isEmpty()) {
            widgets::CommonSnackBar::show(
                context, widgets::translated(errorKey, context)
                             .replace(QStringLiteral("{error}"), widgets::translated(failure, context)),
                true);
          } else {
            QApplication::clipboard()->setImage(written->image);
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
          }
        }
        if (done) done();
      });
}

QImage assetImage(const std::string& assetPath) {
  if (assetPath.empty()) return {};
  return QImage(AppAssets::path(QString::fromStdString(assetPath)));
}

}  // namespace

void setSavePathPicker(SavePathPicker p) { picker() = std::move(p); }

void shareHoroscope(QWidget* context, providers::ProviderContainer& container, const home::DailyHoroscope& h,
                    ShareDone done) {
  const std::optional<QString> name = horoscopeShareFileName(h.sign);
  const QString path = name ? picker()(context, *name) : QString();
  if (path.isEmpty()) {
    if (done) done();
    return;
  }
  HoroscopeShareCard card;
  card.sign = h.sign;
  card.text = QString::fromStdString(h.text);
  card.english = isEnglish(context);
  const std::string language = styles::AppFonts::languageOf(context);
  card.dateLine = QLocale(QString::fromStdString(language)).toString(QDate::currentDate(), QStringLiteral("dddd, d MMMM yyyy"));
  card.title = widgets::translated(QStringLiteral("home_todays_horoscope"), context);
  card.settings = container.read(home::shareSettingsProvider);
  const int number = home::signNumberOf(h.sign).value_or(0);
  const std::string key = number ? std::string(home::signKeyOf(number)) : std::string();
  QPointer<QWidget> guard(context);
  fetchPhoto(container, home::unsplashKeywordForSign(h.sign),
             [guard, path, card, key, done](home::OptionalBytes bytes) {
               if (!guard) {
                 if (done) done();
                 return;
               }
               finishShare(
                   guard, path,
                   [card, key](const QImage& photo) {
                     HoroscopeShareCard filled = card;
                     filled.photo = photo;
                     if (!key.empty()) {
                       filled.figure = assetImage(home::zodiacFigureAsset(key));
                       QString icon = QString::fromStdString(key);
                       icon[0] = icon[0].toUpper();
                       filled.icon = assetImage("assets/images/" + icon.toStdString() + ".png");
                     }
                     return renderHoroscopeShareCard(filled);
                   },
                   bytes, QStringLiteral("home_share_horoscope_error"), done);
             });
}

void shareGitaVerse(QWidget* context, providers::ProviderContainer& container, const home::GitaVerse& v, ShareDone done) {
  const QString path = picker()(context, QStringLiteral("tarvano_gita_%1_%2.png").arg(v.chapter).arg(v.verse));
  if (path.isEmpty()) {
    if (done) done();
    return;
  }
  const bool english = isEnglish(context);
  const home::ShareSettings settings = container.read(home::shareSettingsProvider);
  QPointer<QWidget> guard(context);
  fetchPhoto(container, home::unsplashKeywordForGita(v), [guard, path, v, english, settings, done](home::OptionalBytes bytes) {
    if (!guard) {
      if (done) done();
      return;
    }
    finishShare(
        guard, path, [v, english, settings](const QImage& photo) { return renderVerseShareCard(v, photo, english, settings); },
        bytes, QStringLiteral("home_share_verse_error"), done);
  });
}

}  // namespace tarvano::home_ui
