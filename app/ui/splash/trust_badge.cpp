/*
 * Draws a badge as two laurels on either side of a centred column of three text lines. A single
 * measuring step works out widths and heights from the fonts and the strings, and both the size
 * hint and the painting take their numbers from it, so the two agree as long as they go through
 * it. The font helpers are shared in the same way: a font changed in just one place would make the
 * measured rows differ from the drawn ones. Nothing is cached, so each paint measures anew.
 */
#include "ui/splash/trust_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common_widgets/text_paint.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "ui/splash/laurel_painter.h"

namespace tarvano::splash {

namespace {

constexpr QRgb kGold = 0xFFC69963;
constexpr QRgb kTopLine = 0xFF96A3BA;
constexpr QRgb kBottomLine = 0xFFE9EEF8;
constexpr double kGap = 4;
constexpr double kColumnPadding = 4;

QFont topFont(const QWidget* w) {
  QFont f = styles::AppText::badge(w).font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 2.88);
  return f;
}

QFont valueFont() {
  // 33.6 logical pixels, bold.
  QFont f = styles::AppFonts::font(styles::AppFonts::ui(), 34, 700);
  f.setPixelSize(34);
  return f;
}

QFont bottomFont(const QWidget* w) {
  QFont f = styles::AppText::footnoteStrong(w).font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 3.14);
  return f;
}

// Upper-cases the text here, so that measuring and painting see the same string; capitals are
// usually wider, and measuring the original would give too narrow a box.
widgets::WrappedText bottomText(const QString& text, const QWidget* w) {
  widgets::WrappedText t;
  t.text = text.toUpper();
  t.font = bottomFont(w);
  t.maxLines = 4;
  t.alignment = Qt::AlignHCenter;
  t.lineHeight = 1.35;
  return t;
}

}  // namespace

// Sizes in logical pixels, before rounding. columnW includes the padding on both sides, while
// bottomW is the bare width of the bottom text.
struct TrustBadge::Metrics {
  double laurelW;
  double columnW;
  double topH, valueH, bottomH, bottomW;
  double columnH;
  QSizeF size;
};

TrustBadge::TrustBadge(QString top, QString value, QString bottom, QWidget* parent)
    : TrustBadge(std::move(top), std::move(value), std::move(bottom), QColor(kGold), QColor(kGold), QColor(kTopLine),
                 QColor(kBottomLine), parent) {}

TrustBadge::TrustBadge(QString top, QString value, QString bottom, QColor laurel, QColor valueColor, QColor topColor,
                       QColor bottomColor, QWidget* parent)
    : QWidget(parent),
      top_(std::move(top)),
      value_(std::move(value)),
      bottom_(std::move(bottom)),
      laurel_(laurel),
      valueColor_(valueColor),
      topColor_(topColor),
      bottomColor_(bottomColor) {
  setAttribute(Qt::WA_TranslucentBackground);
}

TrustBadge::Metrics TrustBadge::measure() const {
  Metrics m{};
  m.laurelW = kLaurelHeight * detail::LaurelPainter::kAspectRatio;
  const QFontMetricsF topMetrics(topFont(this));
  const QFontMetricsF valueMetrics(valueFont());
  const double topW = topMetrics.horizontalAdvance(top_.toUpper());
  const double valueW = valueMetrics.horizontalAdvance(value_);
  const widgets::WrappedText bottom = bottomText(bottom_, this);
  const QFontMetricsF bottomMetrics(bottom.font);
  // The bottom text is measured as one line and capped: a width of 90 stays 90, while 200 becomes
  // 136 and the text wraps, which heightFor then turns into more height.
  m.bottomW = std::min(kBottomMaxWidth, bottomMetrics.horizontalAdvance(bottom.text));
  m.topH = topMetrics.height();
  m.valueH = 33.6 * 1.15;
  m.bottomH = bottom.heightFor(m.bottomW);
  m.columnW = std::max({topW, valueW, m.bottomW}) + 2 * kColumnPadding;
  m.columnH = m.topH + m.valueH + m.bottomH;
  m.size = QSizeF(2 * m.laurelW + 2 * kGap + m.columnW, std::max(kLaurelHeight, m.columnH));
  return m;
}

QSize TrustBadge::sizeHint() const {
  const QSizeF s = measure().size;
  // Rounded up so that no fraction is cut off: a height of 73.6 asks for 74.
  return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void TrustBadge::paintEvent(QPaintEvent*) {
  const Metrics m = measure();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The badge is centred in whatever size the widget gets. With a width of 280 for a badge of 300,
  // x0 is -10 and both ends are cut equally.
  const double x0 = (width() - m.size.width()) / 2;
  const double y0 = (height() - m.size.height()) / 2;
  const double laurelY = y0 + (m.size.height() - kLaurelHeight) / 2;
  const detail::LaurelPainter laurel(laurel_);
  laurel.paint(p, QRectF(x0, laurelY, m.laurelW, kLaurelHeight), false);
  laurel.paint(p, QRectF(x0 + m.size.width() - m.laurelW, laurelY, m.laurelW, kLaurelHeight), true);

  const double columnX = x0 + m.laurelW + kGap;
  // The column is centred on its own height, because it can be shorter than the laurels; y then
  // steps down by the measured row heights.
  double y = y0 + (m.size.height() - m.columnH) / 2;
  p.setFont(topFont(this));
  p.setPen(topColor_);
  p.drawText(QRectF(columnX, y, m.columnW, m.topH), Qt::AlignHCenter | Qt::AlignVCenter, top_.toUpper());
  y += m.topH;
  p.setFont(valueFont());
  p.setPen(valueColor_);
  p.drawText(QRectF(columnX, y, m.columnW, m.valueH), Qt::AlignHCenter | Qt::AlignVCenter, value_);
  y += m.valueH;
  p.setPen(bottomColor_);
  bottomText(bottom_, this).paint(p, QRectF(columnX + (m.columnW - m.bottomW) / 2, y, m.bottomW, m.bottomH));
}

}  // namespace tarvano::splash
