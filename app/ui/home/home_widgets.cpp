/*
 * Builds the reusable, mostly hand-painted pieces of the home page: text labels, line icons,
 * cards, buttons, choice chips, and loading placeholders. One painter routine draws the icons on a
 * 24 by 24 grid, and the icon view and both icon buttons call it with their own box and colour.
 * State changes go through setters that store a value and ask for a repaint, while timers and
 * variant animations move a phase, opacity, angle or height that the next paint or layout reads.
 * The expandable card swaps a preview for its full content while animating the height of the band
 * that holds them. The photo card shows one of two content widgets and loads its picture
 * asynchronously, matching each answer to the load that asked for it.
 */
#include "ui/home/home_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "features/home/unsplash_repo.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "common_widgets/accessibility.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/measured_label.h"
#include "common_widgets/translate.h"

namespace tarvano::home_ui {

using styles::AppColors;
using styles::AppText;

bool isEnglish(const QWidget* context) { return styles::AppFonts::languageOf(context) == "en"; }

// Lets callers pass the English spacing without checking the language: a value of 2 stays 2 when
// the context's language is "en" and becomes 0 otherwise. textLabel and ElidedText leave the
// font's spacing untouched for 0.
double letterSpacing(const QWidget* context, double value) { return isEnglish(context) ? value : 0; }

// The parent owns the returned label. The name may be null, in which case the label gets no object
// name, and a spacing of 0 keeps the style's own letter spacing.
QLabel* textLabel(const QString& text, const styles::TextStyle& style, QWidget* parent, bool wrap, const char* name,
                  double spacing) {
  // Remembers its height at each width: the page's nested boxes ask a
  // wrapping label again and again, and each answer shapes its text anew.
  auto* label = new widgets::MeasuredLabel(text, parent);
  QFont f = style.font();
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  label->setFont(f);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, style.color);
  label->setPalette(pal);
  label->setWordWrap(wrap);
  // Without this QLabel guesses the format from the text, and a string that looks like markup
  // would be rendered as rich text instead of being shown as written.
  label->setTextFormat(Qt::PlainText);
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Keeps the whole string in full_ and uses the label's own text for whatever fits at the current
// width, so a card that grows again gets its cut words back.
ElidedText::ElidedText(const QString& text, const styles::TextStyle& style, QWidget* parent, double spacing)
    : QLabel(parent), full_(text) {
  QFont f = style.font();
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, style.color);
  setPalette(pal);
  setTextFormat(Qt::PlainText);
  // The text's length must not drive the width. The label takes what the layout gives it, and the
  // setText in resizeEvent then cannot push the row wider.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setText(full_);
}

// A fixed 20 pixel minimum width lets a row shrink the label far below its text. The height still
// comes from QLabel, so the line is not cut vertically.
QSize ElidedText::minimumSizeHint() const { return {20, QLabel::minimumSizeHint().height()}; }

void ElidedText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Cuts from full_, not from text(): eliding the text already shown would lose more of it at each
  // narrowing and could not restore it on widening.
  setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
}

// --- icons

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& colour) {
  // The transform, pen, brush and render hint changed below are undone by the restore at the end,
  // so callers can go on painting in their own coordinates.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side sets the scale, so the icon keeps its proportions and is centred in a box
  // that is not square.
  const double s = std::min(box.width(), box.height());
  p.translate(box.center());
  p.scale(s / 24.0, s / 24.0);
  // Painter transforms apply to a point in reverse order of the calls: the grid's middle (12, 12)
  // moves to the origin, is scaled, then lands on the box's centre. In a 16 pixel box the scale is
  // 2/3, so the 1.8 pen comes out 1.2 pixels wide.
  p.translate(-12, -12);
  QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  // A four-pointed star whose tips lie r from its centre. Each side is a curve with the centre as
  // its control point, which pulls it inward. It is filled rather than stroked, so small stars
  // stay solid.
  const auto star4 = [&](double cx, double cy, double r) {
    QPainterPath s4;
    s4.moveTo(cx, cy - r);
    s4.quadTo(cx, cy, cx + r, cy);
    s4.quadTo(cx, cy, cx, cy + r);
    s4.quadTo(cx, cy, cx - r, cy);
    s4.quadTo(cx, cy, cx, cy - r);
    p.fillPath(s4, colour);
  };
  // A crescent: the outer disc's arc, then the inner one cut back out.
  const auto crescent = [&](const QRectF& outer, const QRectF& inner) {
    QPainterPath c;
    // Path arcs take whole degrees, counter-clockwise from the right, while drawArc takes
    // sixteenths of a degree. The outer arc runs from 70 to 320 degrees; arcTo then joins it by a
    // straight line to the inner arc, which runs back from 250 to 90.
    c.arcMoveTo(outer, 70);
    c.arcTo(outer, 70, 250);
    c.arcTo(inner, 250, -160);
    c.closeSubpath();
    p.drawPath(c);
  };
  // There is no default case, so a HomeIcon value without a case of its own paints nothing, and
  // compilers that check enum switches can report it.
  switch (icon) {
    case HomeIcon::sparkle:
      star4(10, 13, 8);
      star4(18.5, 5.5, 3.5);
      break;
    case HomeIcon::sparklesOutline: {
      QPainterPath star;
      star.moveTo(9.5, 5);
      star.quadTo(10.2, 12.8, 17.5, 13.5);
      star.quadTo(10.2, 14.2, 9.5, 22);
      star.quadTo(8.8, 14.2, 1.5, 13.5);
      star.quadTo(8.8, 12.8, 9.5, 5);
      p.drawPath(star);
      star4(18.5, 5, 3.2);
      star4(18.5, 19.5, 2.6);
      break;
    }
    case HomeIcon::share:
      p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
      p.drawEllipse(QPointF(17, 6), 2.5, 2.5);
      p.drawEllipse(QPointF(17, 18), 2.5, 2.5);
      p.drawLine(QPointF(8.2, 10.8), QPointF(14.8, 7.2));
      p.drawLine(QPointF(8.2, 13.2), QPointF(14.8, 16.8));
      break;
    case HomeIcon::quote:
      p.setBrush(colour);
      p.drawEllipse(QPointF(7, 10), 3, 3);
      p.drawEllipse(QPointF(16, 10), 3, 3);
      p.setBrush(Qt::NoBrush);
      // The tail starts at the bottom of its oval (270 degrees), and the negative span runs
      // clockwise to 190, just short of the left edge.
      p.drawArc(QRectF(2, 6, 8, 14), 270 * 16, -80 * 16);
      p.drawArc(QRectF(11, 6, 8, 14), 270 * 16, -80 * 16);
      break;
    case HomeIcon::sun:
      p.drawEllipse(QPointF(12, 12), 4, 4);
      for (int i = 0; i < 8; ++i) {
        // Eight rays, 45 degrees apart, from radius 6.5 to 9. They start 2.5 units outside the
        // disc, whose radius is 4.
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a)),
                   QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
      }
      break;
    case HomeIcon::flame:
      path.moveTo(12, 3);
      path.cubicTo(17, 8, 19, 12, 17, 17);
      path.cubicTo(15.5, 20.5, 8.5, 20.5, 7, 17);
      path.cubicTo(5.5, 13.5, 9, 11, 10, 8);
      path.cubicTo(11, 10, 12, 11, 13, 11);
      path.cubicTo(13.5, 8, 12.5, 5, 12, 3);
      p.drawPath(path);
      break;
    case HomeIcon::clock:
      p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
      p.drawLine(QPointF(12, 7), QPointF(12, 12.3));
      p.drawLine(QPointF(12, 12.3), QPointF(15.5, 14.4));
      break;
    case HomeIcon::chevron:
      p.drawLine(QPointF(9.5, 6.5), QPointF(15, 12));
      p.drawLine(QPointF(15, 12), QPointF(9.5, 17.5));
      break;
    case HomeIcon::moon:
      path.moveTo(15, 4);
      path.arcTo(QRectF(3, 4, 16, 16), 60, 240);
      path.arcTo(QRectF(8, 4, 12, 12), 240, -150);
      p.drawPath(path);
      break;
    case HomeIcon::twilight:
      p.drawLine(QPointF(3, 17), QPointF(21, 17));
      p.drawArc(QRectF(7, 10, 10, 10), 0, 180 * 16);
      // Rays at 30, 90 and 150 degrees around (12, 15), the centre of the half disc above. The
      // sine is subtracted because y grows downward, which puts the rays over the sun.
      for (const double a : {M_PI / 6, M_PI / 2, 5 * M_PI / 6}) {
        p.drawLine(QPointF(12 + 7 * std::cos(a), 15 - 7 * std::sin(a)),
                   QPointF(12 + 9.5 * std::cos(a), 15 - 9.5 * std::sin(a)));
      }
      p.drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
      break;
    case HomeIcon::nightLight:
      crescent(QRectF(3.5, 3.5, 17, 17), QRectF(8.5, 3.5, 12, 12));
      break;
    case HomeIcon::night:
      crescent(QRectF(3, 5, 15, 15), QRectF(7.5, 5, 11, 11));
      star4(18, 5.5, 2.5);
      star4(20.5, 11, 1.6);
      break;
    case HomeIcon::cloudOff:
      path.moveTo(7, 18);
      path.cubicTo(2, 18, 2, 11, 7, 11);
      path.cubicTo(8, 6, 15, 5, 17, 10);
      path.cubicTo(22, 10, 22, 18, 17, 18);
      path.closeSubpath();
      p.drawPath(path);
      p.drawLine(QPointF(4, 4), QPointF(20, 21));
      break;
    case HomeIcon::warning:
      path.moveTo(12, 3.5);
      path.lineTo(21, 19.5);
      path.lineTo(3, 19.5);
      path.closeSubpath();
      p.drawPath(path);
      p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
      // With the round-capped pen a single point comes out as a dot as wide as the stroke, here
      // 1.8 grid units.
      p.drawPoint(QPointF(12, 16.8));
      break;
    case HomeIcon::history:
      // Runs 310 degrees clockwise from 200 and so ends at 250, which leaves a 50 degree gap at
      // the lower left.
      p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, -310 * 16);
      p.drawLine(QPointF(3.5, 8), QPointF(4.6, 11.8));
      p.drawLine(QPointF(4.6, 11.8), QPointF(8.2, 10.4));
      p.drawLine(QPointF(12, 8), QPointF(12, 12.5));
      p.drawLine(QPointF(12, 12.5), QPointF(15, 14));
      break;
    case HomeIcon::send:
      path.moveTo(3, 11);
      path.lineTo(21, 3.5);
      path.lineTo(14, 21);
      path.lineTo(11, 13.5);
      path.closeSubpath();
      p.drawPath(path);
      p.drawLine(QPointF(11, 13.5), QPointF(21, 3.5));
      break;
    case HomeIcon::stream:
      for (const double y : {7.0, 12.0, 17.0}) {
        QPainterPath wave;
        wave.moveTo(3, y);
        wave.cubicTo(7, y - 3, 9, y + 3, 13, y);
        wave.cubicTo(17, y - 3, 19, y + 3, 21, y);
        p.drawPath(wave);
      }
      break;
    case HomeIcon::work:
      p.drawRoundedRect(QRectF(3.5, 7.5, 17, 12), 2, 2);
      p.drawRoundedRect(QRectF(9, 4, 6, 3.5), 1, 1);
      p.drawLine(QPointF(3.5, 12.5), QPointF(20.5, 12.5));
      break;
    case HomeIcon::heart:
      path.moveTo(12, 20);
      path.cubicTo(3, 14, 2, 9, 5, 6);
      path.cubicTo(8, 3.5, 11, 5, 12, 7.5);
      path.cubicTo(13, 5, 16, 3.5, 19, 6);
      path.cubicTo(22, 9, 21, 14, 12, 20);
      p.drawPath(path);
      break;
    case HomeIcon::spa:
      path.moveTo(12, 20);
      path.cubicTo(7, 16, 7, 9, 12, 4);
      path.cubicTo(17, 9, 17, 16, 12, 20);
      p.drawPath(path);
      p.drawArc(QRectF(2, 8, 10, 12), 180 * 16, 90 * 16);
      p.drawArc(QRectF(12, 8, 10, 12), 270 * 16, 90 * 16);
      break;
    case HomeIcon::payments:
      p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
      p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
      break;
    case HomeIcon::psychology:
      path.moveTo(8, 20);
      path.lineTo(8, 16);
      path.cubicTo(2, 13, 4, 4, 11, 4);
      path.cubicTo(17, 4, 19, 9, 18, 12);
      path.lineTo(20, 15);
      path.lineTo(18, 15.5);
      path.lineTo(18, 18);
      path.lineTo(14, 18);
      path.lineTo(14, 20);
      p.drawPath(path);
      break;
    case HomeIcon::meditation:
      p.drawEllipse(QPointF(12, 5.2), 2, 2);
      path.moveTo(4.5, 12.5);
      path.cubicTo(7.5, 12.5, 9.3, 10, 12, 10);
      path.cubicTo(14.7, 10, 16.5, 12.5, 19.5, 12.5);
      p.drawPath(path);
      p.drawLine(QPointF(5, 19), QPointF(19, 19));
      p.drawArc(QRectF(6, 14, 12, 8), 0, 180 * 16);
      break;
    case HomeIcon::info:
      p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
      p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
      p.drawPoint(QPointF(12, 7.8));
      break;
    case HomeIcon::check:
      p.drawLine(QPointF(5.5, 12.5), QPointF(10, 17));
      p.drawLine(QPointF(10, 17), QPointF(18.5, 7.5));
      break;
    case HomeIcon::close:
      p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
      p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
      break;
    case HomeIcon::kundali:
      p.drawRect(QRectF(4, 4, 16, 16));
      p.drawLine(QPointF(4, 4), QPointF(20, 20));
      p.drawLine(QPointF(20, 4), QPointF(4, 20));
      // The diamond joins the midpoints of the square's sides; together with the two diagonals it
      // divides the chart into its twelve fields.
      path.moveTo(12, 4);
      path.lineTo(20, 12);
      path.lineTo(12, 20);
      path.lineTo(4, 12);
      path.closeSubpath();
      p.drawPath(path);
      break;
    case HomeIcon::copy:
      p.drawRoundedRect(QRectF(8.5, 8.5, 11.5, 12), 2, 2);
      path.moveTo(15.5, 5.5);
      path.lineTo(15.5, 5);
      path.cubicTo(15.5, 4, 15, 3.5, 14, 3.5);
      path.lineTo(6, 3.5);
      path.cubicTo(5, 3.5, 4.5, 4, 4.5, 5);
      path.lineTo(4.5, 15);
      path.cubicTo(4.5, 16, 5, 16.5, 6, 16.5);
      path.lineTo(6.5, 16.5);
      p.drawPath(path);
      break;
    case HomeIcon::repeat:
      p.drawLine(QPointF(5, 11), QPointF(5, 9));
      p.drawArc(QRectF(5, 5, 8, 8), 180 * 16, -90 * 16);
      p.drawLine(QPointF(9, 5), QPointF(19, 5));
      p.drawLine(QPointF(16.5, 2.5), QPointF(19, 5));
      p.drawLine(QPointF(19, 5), QPointF(16.5, 7.5));
      p.drawLine(QPointF(19, 13), QPointF(19, 15));
      p.drawArc(QRectF(11, 11, 8, 8), 0, -90 * 16);
      p.drawLine(QPointF(15, 19), QPointF(5, 19));
      p.drawLine(QPointF(7.5, 16.5), QPointF(5, 19));
      p.drawLine(QPointF(5, 19), QPointF(7.5, 21.5));
      break;
    case HomeIcon::calendar:
      p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
      p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
      p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
      p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
      break;
    case HomeIcon::refresh:
      p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 290 * 16);
      p.drawLine(QPointF(16, 3.5), QPointF(16.2, 7.6));
      p.drawLine(QPointF(16.2, 7.6), QPointF(12.2, 8));
      break;
  }
  p.restore();
}

IconView::IconView(HomeIcon icon, int size, QColor colour, QWidget* parent)
    : QWidget(parent), icon_(icon), colour_(std::move(colour)) {
  setFixedSize(size, size);
  // Clicks go to the widget beneath, so an icon placed inside a button, like the chevron in the
  // expandable card's header, does not take them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

// Degrees clockwise, as QPainter::rotate counts them: the chevron points right at 0 and down at
// 90.
void IconView::setTurn(double degrees) {
  turn_ = degrees;
  update();
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (turn_ != 0) {
    // Moves the origin to the centre, turns, and moves it back. Without the two shifts the icon
    // would swing around the widget's top left corner.
    p.translate(rect().center());
    p.rotate(turn_);
    p.translate(-rect().center());
  }
  paintHomeIcon(p, icon_, QRectF(rect()), colour_);
}

// --- cards

HomeCard::HomeCard(Surface surface, QWidget* parent, int padding) : QWidget(parent), surface_(surface) {
  body_ = new QVBoxLayout(this);
  // The extra 4, 2, 4 and 6 match the insets paintEvent leaves around the painted card for its
  // shadow. Change one set and the other must follow.
  body_->setContentsMargins(padding + 4, padding + 2, padding + 4, padding + 6);
  body_->setSpacing(10);
}

// An empty function turns the card back into a plain one: the arrow cursor returns, it leaves the
// tab order, and a reader no longer hears it described as a button.
void HomeCard::setTapAction(std::function<void()> action) {
  tap_ = std::move(action);
  setCursor(tap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(tap_ ? Qt::StrongFocus : Qt::NoFocus);
  setAccessibleDescription(tap_ ? QStringLiteral("button") : QString());
}

void HomeCard::tap() {
  if (tap_) {
    // Calls a copy, because the action may itself call setTapAction, and replacing tap_ while it
    // runs would destroy the function under execution.
    const auto action = tap_;
    action();
  }
}

// Surface::none paints nothing, warm gets an off-white fill without an edge, and plain gets a thin
// border. Colours are read at paint time, so a repaint after a theme change picks up the new ones.
void HomeCard::paintEvent(QPaintEvent*) {
  if (surface_ == Surface::none) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(4, 2, -4, -6);
  QPainterPath shape;
  shape.addRoundedRect(card, 20, 20);
  QColor shadow = AppColors::brand();
  // Three faint layers, each grown by i and moved down 3, overlap and so darken toward the card.
  // The largest reaches 6 below the card's bottom, exactly the inset left there, so a smaller
  // inset would clip it.
  for (int i = 3; i >= 1; --i) {
    shadow.setAlpha(AppColors::isDark() ? 10 : 7);
    QPainterPath s;
    s.addRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), 20 + i, 20 + i);
    p.fillPath(s, shadow);
  }
  p.fillPath(shape, surface_ == Surface::warm ? AppColors::offWhite() : AppColors::surface());
  if (surface_ == Surface::plain) {
    p.setPen(QPen(AppColors::cardBorder(), 1));
    p.drawPath(shape);
  }
}

void HomeCard::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the card: pressing and then sliding off before letting go does
  // not count as a tap.
  if (tap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void HomeCard::keyPressEvent(QKeyEvent* event) {
  if (tap_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    tap();
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- buttons

PillButton::PillButton(HomeIcon icon, const QString& label, QColor ink, QColor fill, QWidget* parent, double spacing)
    : QAbstractButton(parent), icon_(icon), label_(label), ink_(std::move(ink)), fill_(std::move(fill)), spacing_(spacing) {
  QFont f = AppText::labelSmall(this).withWeight(600).font();
  if (spacing_ != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing_);
  setFont(f);
  setCursor(Qt::PointingHandCursor);
  setText(label_);
  setAccessibleName(label_);
}

// Disabling the button keeps a second click from starting the work again while it runs. The size
// hint follows the wording, hence updateGeometry.
void PillButton::setBusy(bool busy, const QString& busyLabel) {
  busy_ = busy;
  busyLabel_ = busyLabel;
  setEnabled(!busy);
  setText(busy ? busyLabel_ : label_);
  // The timer id doubles as the running flag. Calling this again while busy changes the wording
  // but starts no second timer, which would spin the arc at double speed.
  if (busy && !timer_) timer_ = startTimer(60);
  if (!busy && timer_) {
    killTimer(timer_);
    timer_ = 0;
  }
  updateGeometry();
  update();
}

void PillButton::setContent(HomeIcon icon, const QString& label) {
  icon_ = icon;
  label_ = label;
  // While busy the busy wording stays on screen. The new label is kept and appears when
  // setBusy(false) restores label_.
  if (!busy_) setText(label_);
  setAccessibleName(label_);
  updateGeometry();
  update();
}

QSize PillButton::sizeHint() const {
  // The painted text starts at 36 and leaves 10 free at the right, 46 in all, so 52 gives 6 pixels
  // to spare. A label 100 pixels wide asks for 152 and is drawn in a space of 106.
  return {fontMetrics().horizontalAdvance(text()) + 52, std::max(34, fontMetrics().height() + 16)};
}

void PillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
  p.fillPath(shape, fill_);
  QColor edge = ink_;
  edge.setAlpha(80);
  p.setPen(QPen(edge, 1));
  p.drawPath(shape);
  const QRectF iconBox(14, (height() - 16) / 2.0, 16, 16);
  if (busy_) {
    p.setPen(QPen(ink_, 2, Qt::SolidLine, Qt::RoundCap));
    // Three quarters of a circle, in sixteenths of a degree. The negative start turns it clockwise
    // by 30 degrees a step.
    p.drawArc(iconBox.adjusted(1, 1, -1, -1), -phase_ * 16 * 30, 270 * 16);
  } else {
    paintHomeIcon(p, icon_, iconBox, ink_);
  }
  p.setPen(ink_);
  p.setFont(font());
  p.drawText(QRectF(36, 0, width() - 46, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void PillButton::timerEvent(QTimerEvent*) {
  // Twelve steps of 30 degrees close the circle, so wrapping to 0 shows no jump. At 60 ms a step
  // one turn takes 720 ms.
  phase_ = (phase_ + 1) % 12;
  update();
}

// The chip is painted from amount_, a blend between the idle look (0) and the chosen look (1).
// chosen_ changes at once while amount_ may lag behind it during the animation.
ChoiceChip::ChoiceChip(const QString& label, bool chosen, Colours colours, const styles::TextStyle& style,
                       QWidget* parent)
    : QAbstractButton(parent), chosen_(chosen), amount_(chosen ? 1 : 0), colours_(std::move(colours)), style_(style) {
  setText(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  widgets::setAccessibleSelected(this, chosen);
  blend_ = new QVariantAnimation(this);
  blend_->setDuration(kBlendMs);
  blend_->setEasingCurve(QEasingCurve::OutCubic);
  connect(blend_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    amount_ = v.toDouble();
    update();
  });
}

// Updates the state and what a reader hears immediately, then moves the look. The running blend is
// stopped first so that it cannot write amount_ after a jump to the target.
void ChoiceChip::setChosen(bool chosen, bool animated) {
  chosen_ = chosen;
  widgets::setAccessibleSelected(this, chosen);
  blend_->stop();
  const double target = chosen ? 1 : 0;
  if (!animated || amount_ == target) {
    amount_ = target;
    update();
    return;
  }
  // Starts from the present blend, not from an end: a chip at 0.4 on its way out that is chosen
  // again runs from 0.4 to 1 without a jump.
  blend_->setStartValue(amount_);
  blend_->setEndValue(target);
  blend_->start();
}

void ChoiceChip::makeOneTabStop(QWidget* row) {
  // The lookup reads the row's chips afresh when called, so a changed choice or replaced chips are
  // found without registering again. It yields null when no chip is chosen. Chips nested deeper
  // than the row's direct children are not seen, and row is held as a bare pointer.
  widgets::oneTabStop(row, [row]() -> QWidget* {
    for (ChoiceChip* chip : row->findChildren<ChoiceChip*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (chip->isChosen()) return chip;
    }
    return nullptr;
  });
}

QSize ChoiceChip::sizeHint() const {
  const QFontMetrics m(style_.font());
  return {m.horizontalAdvance(text()) + 36, std::max(36, m.height() + 16)};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  // An invalid colour means "no colour here". It takes the other side's red, green and blue with
  // alpha 0, so the chip fades within one hue instead of passing through black. With no idle fill
  // and an opaque chosen fill, amount 0.5 gives the chosen colour at half alpha.
  const auto mix = [t = amount_](const QColor& idle, const QColor& chosen) {
    const QColor a = idle.isValid() ? idle : QColor(chosen.red(), chosen.green(), chosen.blue(), 0);
    const QColor b = chosen.isValid() ? chosen : QColor(a.red(), a.green(), a.blue(), 0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
  };
  const QColor fill = mix(colours_.idleFill, colours_.fill);
  const QColor ink = mix(colours_.idleInk, colours_.ink);
  // The border blends toward the chosen fill, so it melts into the chip once chosen. Without an
  // idle border the outline appears only on focus.
  const QColor border = colours_.idleBorder.isValid() ? mix(colours_.idleBorder, colours_.fill) : QColor();
  const double r = box.height() / 2;
  if (fill.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, r, r);
  }
  // Focus takes over the outline in the ink colour, so a keyboard user can find the chip even when
  // its colours define no border.
  if (hasFocus() || (border.isValid() && border.alpha() > 0)) {
    p.setPen(QPen(hasFocus() ? ink : border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, r, r);
  }
  p.setFont(style_.font());
  p.setPen(ink);
  p.drawText(rect(), Qt::AlignCenter, text());
}

RoundIconButton::RoundIconButton(HomeIcon icon, int diameter, QColor ink, QColor fill, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), diameter_(diameter), ink_(std::move(ink)), fill_(std::move(fill)) {
  setFixedSize(diameter, diameter);
  setCursor(Qt::PointingHandCursor);
  nameCross();
}

void RoundIconButton::nameCross() {
  // A cross says what it does to the eye alone: every sheet's and card's
  // close button is named for a reader (and a pointer's tooltip) here, in
  // the language of where it stands.
  if (icon_ != HomeIcon::close) return;
  // The language comes from this widget, so the wording can be wrong until the button stands under
  // its parent; changeEvent asks again when the locale changes. Buttons with other icons return
  // above and need their names from the caller.
  setToolTip(widgets::translated(QStringLiteral("close"), this));
  setAccessibleName(toolTip());
}

void RoundIconButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) nameCross();
  QAbstractButton::changeEvent(event);
}

// Unlike PillButton, this leaves the button enabled: a caller that wants no clicks while the arc
// turns must disable it as well.
void RoundIconButton::setBusy(bool busy) {
  busy_ = busy;
  if (busy && !timer_) timer_ = startTimer(60);
  if (!busy && timer_) {
    killTimer(timer_);
    timer_ = 0;
  }
  update();
}

void RoundIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = fill_;
  // Halves the fill's own alpha rather than setting a fixed one, so a fill that is already
  // translucent also looks weaker when disabled.
  if (!isEnabled()) fill.setAlpha(fill.alpha() / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  // The icon gets the middle 46 % of the diameter: for 40 pixels the inset is 10.8 and the icon
  // box 18.4.
  const double inset = diameter_ * 0.27;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  if (busy_) {
    p.setPen(QPen(ink_, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(box, -phase_ * 16 * 30, 270 * 16);
  } else {
    paintHomeIcon(p, icon_, box, ink_);
  }
}

void RoundIconButton::timerEvent(QTimerEvent*) {
  phase_ = (phase_ + 1) % 12;
  update();
}

// --- expandable card

namespace {

// A reader hears it as a button that says whether its card is expanded or
// collapsed, not as one that is checked.
class HeaderButton : public QAbstractButton {
 public:
  explicit HeaderButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    widgets::setAccessibleExpanded(this, false);
  }
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(100, 28); }
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(40, 28); }

 protected:
  // QAbstractButton leaves this pure virtual, so it must exist. The icon, title and chevron inside
  // the button paint themselves.
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// Either content widget may be null. Those given are moved into the fold, which then owns them,
// and they take turns: the card starts collapsed, with the preview shown and the child hidden.
ExpandableCard::ExpandableCard(const QString& title, HomeIcon icon, std::optional<QColor> accent, Surface surface,
                               QWidget* child, QWidget* preview, QWidget* parent)
    : HomeCard(surface, parent), child_(child), preview_(preview) {
  const QColor colour = accent.value_or(AppColors::textMuted());
  header_ = new HeaderButton(this);
  header_->setObjectName(QStringLiteral("expandableHeader"));
  header_->setAccessibleName(title);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new IconView(icon, 16, colour, header_));
  row->addWidget(new ElidedText(title.toUpper(), AppText::labelSmall(this, colour).withWeight(700), header_,
                                letterSpacing(this, 2)),
                 1);
  chevron_ = new IconView(HomeIcon::chevron, 20, colour, header_);
  row->addWidget(chevron_);
  body()->addWidget(header_);
  body()->addSpacing(8);
  // The band below the header folds: its height is animated, anchored at
  // the top, and it clips what does not fit yet.
  fold_ = new QWidget(this);
  fold_->setObjectName(QStringLiteral("expandableFold"));
  auto* foldColumn = new QVBoxLayout(fold_);
  foldColumn->setContentsMargins(0, 0, 0, 0);
  foldColumn->setSpacing(0);
  if (child_) {
    child_->setParent(fold_);
    foldColumn->addWidget(child_);
    child_->hide();
  }
  if (preview_) {
    preview_->setParent(fold_);
    foldColumn->addWidget(preview_);
  }
  foldColumn->addStretch(0);
  body()->addWidget(fold_);
  turn_ = new QVariantAnimation(this);
  turn_->setDuration(200);
  turn_->setEasingCurve(QEasingCurve::OutCubic);
  connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { chevron_->setTurn(v.toDouble()); });
  height_ = new QVariantAnimation(this);
  height_->setDuration(220);
  height_->setEasingCurve(QEasingCurve::OutCubic);
  connect(height_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // Only the maximum height is animated; updateGeometry makes the surrounding column follow it
    // step by step.
    fold_->setMaximumHeight(v.toInt());
    updateGeometry();
  });
  connect(height_, &QVariantAnimation::finished, this, [this] {
    // Lifts the limit once the animation has run out, so content that later grows, for instance
    // when text wraps anew in a narrower window, is not clipped at the old height.
    fold_->setMaximumHeight(QWIDGETSIZE_MAX);
    updateGeometry();
  });
  connect(header_, &QAbstractButton::clicked, this, [this] { toggle(); });
}

// Does nothing when the state already matches. Otherwise toggle does the work, and without
// animation the two effects it has just started are cut short and set to their end values.
void ExpandableCard::setExpanded(bool expanded, bool animated) {
  if (expanded == expanded_) return;
  toggle();
  if (animated) return;
  turn_->stop();
  chevron_->setTurn(expanded_ ? 90.0 : 0.0);
  height_->stop();
  // Stopping an animation early does not emit finished, so the limit toggle may have placed on the
  // fold has to be lifted here by hand.
  fold_->setMaximumHeight(QWIDGETSIZE_MAX);
  updateGeometry();
}

void ExpandableCard::toggle() {
  // Measured before the contents are swapped. In the middle of an animation this is the partly
  // open height, so a second click carries on from there.
  const int from = fold_->isVisible() ? fold_->height() : 0;
  expanded_ = !expanded_;
  widgets::setAccessibleExpanded(header_, expanded_);
  if (child_) child_->setVisible(expanded_);
  if (preview_) preview_->setVisible(!expanded_);
  turn_->stop();
  turn_->setStartValue(expanded_ ? 0.0 : 90.0);
  turn_->setEndValue(expanded_ ? 90.0 : 0.0);
  turn_->start();
  QLayout* foldLayout = fold_->layout();
  // The child and the preview have just changed places, and a cached size would still describe the
  // one now hidden.
  foldLayout->invalidate();
  const int width = fold_->width() > 0 ? fold_->width() : foldLayout->sizeHint().width();
  // Wrapping text has no single height, so the layout is asked at the fold's real width where it
  // supports that; the plain hint could leave the target too tall or too short.
  const int to = foldLayout->hasHeightForWidth() ? foldLayout->heightForWidth(width) : foldLayout->sizeHint().height();
  height_->stop();
  // A card that is not on screen, or whose height stays the same, jumps straight to the end state.
  if (isVisible() && from != to) {
    height_->setStartValue(from);
    height_->setEndValue(std::max(0, to));
    // Set before the start so that the new content cannot show at full height for a moment before
    // the first animation step.
    fold_->setMaximumHeight(from);
    height_->start();
  } else {
    fold_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  updateGeometry();
}

// --- photo-backed card

int photoDecodeWidth(int windowWidth, double devicePixelRatio) {
  // Physical pixels for the window's width less 48, held between 360 and 1080. A 400 wide window
  // at ratio 2 gives 704; 1000 at 1.5 gives 1428 and is cut to 1080; 200 at 1 gives 152 and is
  // raised to 360.
  return std::clamp(static_cast<int>(std::lround((windowWidth - 48) * devicePixelRatio)), 360, 1080);
}

// Both content widgets must be non-null. The card takes them over and stacks them in one column,
// where showCurrent keeps exactly one of them visible.
PhotoBackedCard::PhotoBackedCard(providers::ProviderContainer& container, std::optional<QString> photoUrl,
                                 QWidget* onPhoto, QWidget* fallback, QWidget* parent)
    : QWidget(parent), container_(container), url_(std::move(photoUrl)), onPhoto_(onPhoto), fallback_(fallback) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  onPhoto_->setParent(this);
  fallback_->setParent(this);
  stack->addWidget(onPhoto_);
  stack->addWidget(fallback_);
  fade_ = new QVariantAnimation(this);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->setDuration(200);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    opacity_ = v.toDouble();
    update();
  });
  showCurrent();
  // Once the card stands in its window: the decode width is the window's.
  QTimer::singleShot(0, this, [this] { load(); });
}

// True as soon as a URL is set, before the picture has arrived, so the on-photo content does not
// flash the fallback first. Only a failed load switches to the fallback.
bool PhotoBackedCard::showsPhoto() const { return url_ && !failed_; }

void PhotoBackedCard::setPhotoUrl(std::optional<QString> url) {
  // The same URL is ignored, even after it failed, so setting it again does not retry. A different
  // one clears the failure, picture and opacity left by the last.
  if (url == url_) return;
  url_ = std::move(url);
  failed_ = false;
  photo_ = QImage();
  fade_->stop();
  opacity_ = 0;
  showCurrent();
  load();
}

void PhotoBackedCard::showCurrent() {
  onPhoto_->setVisible(showsPhoto());
  fallback_->setVisible(!showsPhoto());
  update();
}

void PhotoBackedCard::load() {
  if (!url_) return;
  // Numbers this load. When another begins before the answer is in, the callback finds a different
  // number and drops its late picture instead of showing it over the newer one.
  const std::uint64_t generation = ++generation_;
  const QWidget* top = window();
  const int width = photoDecodeWidth(top ? top->width() : 1000, devicePixelRatioF());
  const std::shared_ptr<home::UnsplashRepo> repo = container_.read(home::unsplashRepoProvider);
  // Decoded for an earlier card: shown at once, as a picture already there.
  if (std::optional<QImage> kept = repo->keptPhoto(*url_, width)) {
    photo_ = std::move(*kept);
    opacity_ = 1;
    showCurrent();
    return;
  }
  // The answer may arrive after the card is gone; the guarded pointer is then null. The callback
  // also holds the repo, keeping it alive until the work has settled.
  QPointer<PhotoBackedCard> self(this);
  repos::whenSettled<QImage>(repo->photo(*url_, width), this,
                             [self, generation, repo](std::exception_ptr, std::optional<QImage> image) {
                               if (!self || generation != self->generation_) return;
                               // The exception itself is not examined: a missing or null image
                               // counts as failure and brings up the fallback.
                               if (!image || image->isNull()) {
                                 self->failed_ = true;
                               } else {
                                 self->photo_ = *image;
                                 self->opacity_ = 0;
                                 self->fade_->start();
                               }
                               self->showCurrent();
                             });
}

void PhotoBackedCard::paintEvent(QPaintEvent*) {
  if (!showsPhoto()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF card = QRectF(rect()).adjusted(4, 2, -4, -6);
  QPainterPath shape;
  shape.addRoundedRect(card, 24, 24);
  // A soft shadow under the rounded shape.
  for (int i = 3; i >= 1; --i) {
    QPainterPath s;
    s.addRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), 24 + i, 24 + i);
    p.fillPath(s, QColor(0, 0, 0, AppColors::isDark() ? 26 : 14));
  }
  // Set after the shadow, which lies outside the rounded shape and would be cut away. The ground,
  // photo and veil below are kept within the corners.
  p.setClipPath(shape);
  // While the photo is on its way the content already stands on a black
  // ground.
  p.fillRect(card, Qt::black);
  if (!photo_.isNull() && opacity_ > 0) {
    // Centred and scaled down to fit inside the card, never cropped: the
    // black ground shows wherever the photo does not reach.
    QSizeF fitted = QSizeF(photo_.size()) / photo_.devicePixelRatio();
    // Only an oversized photo is scaled. In a card of 300 by 200 a 1080 by 1920 photo at ratio 1
    // becomes 112.5 by 200 with black at both sides, while one of 200 by 100 keeps its size in the
    // centre.
    if (fitted.width() > card.width() || fitted.height() > card.height()) {
      fitted = fitted.scaled(card.size(), Qt::KeepAspectRatio);
    }
    const QRectF target(card.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    p.setOpacity(opacity_);
    p.drawImage(target, photo_);
    p.setOpacity(1);
  }
  // The veil: black at 70 %.
  p.fillRect(card, QColor(0, 0, 0, 178));
}

// --- loading

ProgressRingView::ProgressRingView(int diameter, QColor colour, QWidget* parent)
    : QWidget(parent), diameter_(diameter), colour_(std::move(colour)) {
  startTimer(60);
}

void ProgressRingView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour_, 3, Qt::SolidLine, Qt::RoundCap));
  // The 3 pixel pen straddles this box, so the ring reaches 1.5 pixels beyond diameter_ on each
  // side; the widget needs that much room around it.
  const QRectF box(rect().center().x() - diameter_ / 2.0, rect().center().y() - diameter_ / 2.0, diameter_, diameter_);
  p.drawArc(box, -phase_ * 16 * 30, 270 * 16);
}

void ProgressRingView::timerEvent(QTimerEvent*) {
  // The timer runs for the widget's whole life, so a hidden ring skips the repaint and resumes
  // from the step where it stopped.
  if (!isVisible()) return;
  phase_ = (phase_ + 1) % 12;
  update();
}

SkeletonBars::SkeletonBars(std::vector<double> fractions, bool leadingCircle, QWidget* parent)
    : QWidget(parent), fractions_(std::move(fractions)), circle_(leadingCircle) {
  // Keeps a tight layout from squeezing the bars, which are painted at fixed heights and would be
  // cut off at the bottom.
  setMinimumHeight(sizeHint().height());
}

QSize SkeletonBars::sizeHint() const {
  // Each bar takes 20 pixels, 12 of bar and 8 of gap, and the circle's row takes 44, its 32 plus a
  // gap of 12. Three bars with the circle need 104.
  return {240, int(fractions_.size()) * 20 + (circle_ ? 44 : 0)};
}

void SkeletonBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppColors::surfaceAlt());
  double y = 0;
  if (circle_) {
    p.drawEllipse(QRectF(0, 0, 32, 32));
    p.drawRoundedRect(QRectF(44, 10, width() * 0.5, 12), 6, 6);
    y = 44;
  }
  // Each fraction is a share of the current width, so 0.5 in a 240 pixel widget draws a 120 pixel
  // bar; the bars stretch with the card while their heights stay fixed.
  for (const double f : fractions_) {
    p.drawRoundedRect(QRectF(0, y, width() * f, 12), 6, 6);
    y += 20;
  }
}

}  // namespace tarvano::home_ui
