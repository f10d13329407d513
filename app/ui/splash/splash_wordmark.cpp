#include "ui/splash/splash_wordmark.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "extensions/platform_info.h"
#include "styles/app_fonts.h"

namespace tarvano::splash {

namespace {

constexpr QRgb kGold = 0xFFC69963;
constexpr double kGap = 6;

QFont titleFont() {
  QFont f = styles::AppFonts::font(styles::AppFonts::ui(), 26, 600);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  return f;
}

QFont secondFont() {
  QFont f = styles::AppFonts::font(styles::AppFonts::ui(), 13, 500);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  return f;
}

const QString kTitle = QStringLiteral("Tarvano Astrology");
const QString kSecond = QStringLiteral("VELTRANA");

}  // namespace

SplashWordmark::SplashWordmark(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

bool SplashWordmark::showsSecondLine() { return PlatformInfo::isDesktop; }

QSize SplashWordmark::sizeHint() const {
  const QFontMetricsF title(titleFont());
  double w = title.horizontalAdvance(kTitle);
  double h = title.height();
  if (showsSecondLine()) {
    const QFontMetricsF second(secondFont());
    w = std::max(w, second.horizontalAdvance(kSecond));
    h += kGap + second.height();
  }
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void SplashWordmark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFontMetricsF title(titleFont());
  p.setFont(titleFont());
  p.setPen(QColor(kGold));
  p.drawText(QRectF(0, 0, width(), title.height()), Qt::AlignHCenter | Qt::AlignVCenter, kTitle);
  if (!showsSecondLine()) return;
  QColor faded(kGold);
  faded.setAlphaF(0.65);
  const QFontMetricsF second(secondFont());
  p.setFont(secondFont());
  p.setPen(faded);
  p.drawText(QRectF(0, title.height() + kGap, width(), second.height()), Qt::AlignHCenter | Qt::AlignVCenter, kSecond);
}

}  // namespace tarvano::splash
