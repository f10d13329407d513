/*
 * Makes the shared look of the delivery page's blocks: wrapping labels coloured through their
 * palette, a download arrow drawn as strokes, and a framed card whose column the blocks fill with
 * their own widgets.
 */
#include "common_widgets/styled_label.h"
#include "ui/funnel/funnel_card.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvano::funnel {

QLabel* funnelLabel(const QString& content, int pixelSize, const QColor& color, QWidget* parent, int weight) {
  QLabel* l = widgets::plainLabel(content, parent);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  f.setWeight(QFont::Weight(weight));
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

void paintFunnelDownloadIcon(QPainter& p, const QRectF& r, const QColor& color) {
  // All measures are fractions of r, so an 18 px icon gets 2 px strokes. The painter's pen and
  // brush stay changed afterwards, so callers set their own again.
  p.setPen(QPen(color, r.width() / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const qreal x = r.center().x();
  p.drawLine(QPointF(x, r.top() + r.height() * 0.1), QPointF(x, r.top() + r.height() * 0.62));
  p.drawPolyline(QPolygonF{QPointF(x - r.width() * 0.24, r.top() + r.height() * 0.4),
                           QPointF(x, r.top() + r.height() * 0.64), QPointF(x + r.width() * 0.24, r.top() + r.height() * 0.4)});
  p.drawLine(QPointF(r.left() + r.width() * 0.15, r.bottom() - r.height() * 0.12),
             QPointF(r.right() - r.width() * 0.15, r.bottom() - r.height() * 0.12));
}

FunnelCard::FunnelCard(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  // The shadow takes 3 px below the frame.
  layout_->setContentsMargins(18, 18, 18, 21);
  layout_->setSpacing(0);
}

void FunnelCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel of inset keeps the 1 px border sharp. The box ends 3.5 px above the bottom edge,
  // so its shadow, drawn first and 3 px lower, still fits inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(box.translated(0, 3), 16, 16);
  p.setBrush(palette::white(4));
  p.setPen(QPen(palette::white(10), 1));
  p.drawRoundedRect(box, 16, 16);
}

}  // namespace tarvano::funnel
