/*
 * Gives the astrocartography screens their shared colours, translated texts, plain labels, body
 * icons and a base for tappable widgets. The badge and the info icon look up their colours while
 * painting, so a repaint is enough after a theme switch. A label from acgLabel instead stores the
 * colour it was given in its palette, so its owner has to build it anew.
 */
#include "ui/astrocartography/acg_widgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"

namespace tarvano::astrocartography {

using styles::AppColors;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QColor bodyQColor(AcgBody body) { return QColor::fromRgba(bodyColor(body, AppColors::isDark())); }
QColor bodyOnQColor(AcgBody body) { return QColor::fromRgba(bodyOnColor(body, AppColors::isDark())); }

std::function<std::string(const std::string&)> acgTr(const QWidget* context) {
  return widgets::translatorFor(context);
}

QString acgText(const char* key, const QWidget* context) {
  return widgets::translated(QString::fromUtf8(key), context);
}

QLabel* acgLabel(const QString& text, const styles::TextStyle& style, QWidget* parent, bool wrap) {
  auto* label = new QLabel(text, parent);
  label->setFont(style.font());
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, style.color);
  label->setPalette(pal);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  return label;
}

void paintBodyIcon(QPainter& p, AcgBody body, const QRectF& rect, const QColor& color) {
  // The asset path is passed as data and size, so it needs no terminating zero. The image is
  // rendered for the painter's pixel ratio to stay sharp on dense screens, and a null image draws
  // nothing.
  const QImage icon = widgets::renderSvg(QString::fromUtf8(bodyInfo(body).iconAsset.data(),
                                                           qsizetype(bodyInfo(body).iconAsset.size())),
                                         rect.size().toSize(), color, p.device() ? p.device()->devicePixelRatioF() : 1.0);
  if (!icon.isNull()) p.drawImage(rect, icon);
}

AcgBodyBadge::AcgBodyBadge(AcgBody body, int size, QWidget* parent) : QWidget(parent), body_(body) {
  setFixedSize(size, size);
}

void AcgBodyBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor tint = bodyQColor(body_);
  tint.setAlphaF(0.16);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawEllipse(rect());
  // The icon keeps 56 percent of the width: a badge of 50 gets an inset of 11 and an icon of 28 by
  // 28.
  const double inset = width() * 0.22;
  paintBodyIcon(p, body_, QRectF(rect()).adjusted(inset, inset, -inset, -inset), bodyQColor(body_));
}

AcgInfoIcon::AcgInfoIcon(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("acgInfoIcon"));
  setFixedSize(18, 18);
}

void AcgInfoIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = styles::AppColors::textSecondary();
  p.setPen(QPen(c, 1.5));
  p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
  p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 8), QPointF(9, 13));
  p.drawPoint(QPointF(9, 5.2));
}

AcgTappable::AcgTappable(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

// QWidget ignores a press by default, which would hand the press and its release to the parent.
// Accepting it brings the release here.
void AcgTappable::mousePressEvent(QMouseEvent* event) { event->accept(); }

void AcgTappable::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the widget cancels the tap, as does a button other than the left one.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

}  // namespace tarvano::astrocartography
