/*
 * Builds the widgets of the first-run screens and paints their icons, pills, cards and backdrop by
 * hand with QPainter. Labels get font and colour from applyStyle when they are constructed, while
 * the buttons look theirs up again on every measure and paint. Two animations drive the moving
 * parts: one turns the scaffold's backdrop, the other carries the step pills to a new index. Their
 * ticks only ask for repaints, and the paint methods work out positions and shades from the
 * animation's current value. Code that measures and code that paints use the same formulas, so the
 * two have to change together.
 */
#include "ui/onboarding/onboarding_components.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "common_widgets/shown_animation.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "styles/app_text.h"

namespace tarvano::onboarding {

using styles::AppText;

namespace {

QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(float(alpha));
  return c;
}

// Reads the label's text once to decide on the spacing, so the text must be set before the call. A
// later setText keeps the font chosen here.
void applyStyle(QLabel* label, const styles::TextStyle& style, double letterSpacing = 0, bool italic = false) {
  QFont font = style.font();
  font.setItalic(italic);
  // Spaced letters break the joins of Indian scripts; a Latin text (the brand)
  // keeps its spacing in every language.
  const QString text = label->text();
  // QChar lists the unknown, inherited and common scripts before Latin, so digits, spaces and
  // punctuation pass as well. The empty check is needed because all_of is true for an empty range.
  const bool latin = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.script() <= QChar::Script_Latin;
  });
  if (letterSpacing != 0 && (latin || widgets::isEnglishUi(label))) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  }
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, style.color);
  label->setPalette(pal);
}

// The round back-arrow of the header.
class HeaderBackButton : public QAbstractButton {
 public:
  explicit HeaderBackButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("onboardingBack"));
    // Translated once at construction; the name does not follow a later change of language.
    setAccessibleName(widgets::translated(QStringLiteral("back"), this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withAlpha(OnboardingPalette::ink(), 0.08));
      p.drawEllipse(rect());
    }
    paintOnboardingIcon(p, OnboardingIcon::arrowBack, QRectF(9, 9, 22, 22), OnboardingPalette::ink());
  }
};

// A four-pointed star, the sparkle of the brand.
QPainterPath sparkle(const QPointF& c, double r) {
  QPainterPath path;
  // The control points lie on the diagonals at 0.28 of the radius, which pulls the sides inwards.
  // For r = 1 the middle of a side is 0.39 from each axis, where a straight edge would be at 0.5.
  const double w = r * 0.28;
  path.moveTo(c.x(), c.y() - r);
  path.quadTo(c.x() + w, c.y() - w, c.x() + r, c.y());
  path.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + r);
  path.quadTo(c.x() - w, c.y() + w, c.x() - r, c.y());
  path.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - r);
  return path;
}

class SparkleMark : public QWidget {
 public:
  explicit SparkleMark(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintOnboardingIcon(p, OnboardingIcon::sparkles, QRectF(9, 9, 22, 22), OnboardingPalette::ink());
  }
};

}  // namespace

// Every shape is given in fractions of r, so an icon scales with its rectangle. Pen, brush and
// font changes stay between save and restore, and callers can go on painting with their own
// settings.
void paintOnboardingIcon(QPainter& p, OnboardingIcon icon, const QRectF& r, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The stroke grows with the icon but never drops below 1.5: a width of 22 gives about 1.57, a
  // width of 18 would give 1.29 and is raised to 1.5.
  QPen pen(color, std::max(1.5, r.width() / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const double w = r.width();
  const double h = r.height();
  switch (icon) {
    case OnboardingIcon::desktop: {
      const QRectF screen(r.left() + w * 0.08, r.top() + h * 0.14, w * 0.84, h * 0.56);
      p.drawRoundedRect(screen, w * 0.05, w * 0.05);
      p.drawLine(QPointF(r.center().x(), screen.bottom()), QPointF(r.center().x(), r.top() + h * 0.84));
      p.drawLine(QPointF(r.left() + w * 0.3, r.top() + h * 0.86), QPointF(r.left() + w * 0.7, r.top() + h * 0.86));
      break;
    }
    case OnboardingIcon::sparkles:
      p.drawPath(sparkle(QPointF(r.left() + w * 0.42, r.top() + h * 0.55), w * 0.38));
      p.drawPath(sparkle(QPointF(r.left() + w * 0.8, r.top() + h * 0.2), w * 0.15));
      break;
    case OnboardingIcon::pdf: {
      QPainterPath sheet;
      sheet.moveTo(r.left() + w * 0.2, r.top() + h * 0.06);
      sheet.lineTo(r.left() + w * 0.62, r.top() + h * 0.06);
      sheet.lineTo(r.left() + w * 0.82, r.top() + h * 0.26);
      sheet.lineTo(r.left() + w * 0.82, r.top() + h * 0.94);
      sheet.lineTo(r.left() + w * 0.2, r.top() + h * 0.94);
      sheet.closeSubpath();
      p.drawPath(sheet);
      QFont f = p.font();
      // Small icons reach the floor of 6 pixels: a height of 22 gives int(4.84) = 4, which is
      // raised to 6.
      f.setPixelSize(std::max(6, int(h * 0.22)));
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(r.left() + w * 0.2, r.top() + h * 0.45, w * 0.62, h * 0.3), Qt::AlignCenter,
                 QStringLiteral("PDF"));
      break;
    }
    case OnboardingIcon::arrowForward:
    case OnboardingIcon::arrowBack: {
      // Both arrows share the shaft; only the end that carries the head differs. The head's
      // strokes run from the tip back towards the middle by 0.3 of the width, so the sign of that
      // step flips with the direction.
      const bool forward = icon == OnboardingIcon::arrowForward;
      const double y = r.center().y();
      const double left = r.left() + w * 0.18;
      const double right = r.right() - w * 0.18;
      p.drawLine(QPointF(left, y), QPointF(right, y));
      const double tip = forward ? right : left;
      const double back = forward ? tip - w * 0.3 : tip + w * 0.3;
      p.drawLine(QPointF(tip, y), QPointF(back, y - h * 0.3));
      p.drawLine(QPointF(tip, y), QPointF(back, y + h * 0.3));
      break;
    }
    case OnboardingIcon::refresh: {
      const QRectF ring = r.adjusted(w * 0.18, h * 0.18, -w * 0.18, -h * 0.18);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The ring
      // starts at 60 degrees and spans 290 to end at 350, which leaves a 70 degree gap at the
      // right.
      p.drawArc(ring, 60 * 16, 290 * 16);
      // The point at 60 degrees, where the arc starts, carries the arrowhead. The sine is
      // subtracted because y grows downwards on the screen; the angle here must match the start
      // angle of the arc.
      const QPointF end(ring.center().x() + ring.width() / 2 * std::cos(M_PI / 3),
                        ring.center().y() - ring.height() / 2 * std::sin(M_PI / 3));
      p.drawLine(end, end + QPointF(w * 0.2, 0));
      p.drawLine(end, end + QPointF(0, -h * 0.2));
      break;
    }
    case OnboardingIcon::bolt: {
      QPainterPath bolt;
      bolt.moveTo(r.left() + w * 0.58, r.top() + h * 0.06);
      bolt.lineTo(r.left() + w * 0.22, r.top() + h * 0.56);
      bolt.lineTo(r.left() + w * 0.48, r.top() + h * 0.56);
      bolt.lineTo(r.left() + w * 0.40, r.top() + h * 0.94);
      bolt.lineTo(r.left() + w * 0.78, r.top() + h * 0.42);
      bolt.lineTo(r.left() + w * 0.52, r.top() + h * 0.42);
      bolt.closeSubpath();
      p.drawPath(bolt);
      break;
    }
    case OnboardingIcon::people: {
      // Two heads and shoulders, the one behind smaller.
      p.drawEllipse(QPointF(r.left() + w * 0.38, r.top() + h * 0.32), w * 0.14, w * 0.14);
      // Only the upper half of the ellipse is drawn, as the shoulders; its rectangle reaches below
      // the icon, to 1.04 of the height, but the stroke stops at 0.79.
      p.drawArc(QRectF(r.left() + w * 0.12, r.top() + h * 0.54, w * 0.52, h * 0.5), 0, 180 * 16);
      p.drawEllipse(QPointF(r.left() + w * 0.70, r.top() + h * 0.36), w * 0.11, w * 0.11);
      // Stops at 140 degrees instead of 180, leaving out the left end, where the front figure's
      // shoulder is.
      p.drawArc(QRectF(r.left() + w * 0.56, r.top() + h * 0.58, w * 0.36, h * 0.38), 0, 140 * 16);
      break;
    }
    case OnboardingIcon::timeline: {
      const double y = r.center().y();
      p.drawLine(QPointF(r.left() + w * 0.1, y), QPointF(r.right() - w * 0.1, y));
      for (const double x : {0.22, 0.5, 0.78}) {
        // The stops are filled while the rest of the icon is outline, so the brush is set for the
        // dot and cleared again after it.
        p.setBrush(color);
        p.drawEllipse(QPointF(r.left() + w * x, y), w * 0.07, w * 0.07);
        p.setBrush(Qt::NoBrush);
      }
      p.drawLine(QPointF(r.left() + w * 0.22, y - h * 0.1), QPointF(r.left() + w * 0.22, y - h * 0.3));
      p.drawLine(QPointF(r.left() + w * 0.5, y + h * 0.1), QPointF(r.left() + w * 0.5, y + h * 0.3));
      p.drawLine(QPointF(r.left() + w * 0.78, y - h * 0.1), QPointF(r.left() + w * 0.78, y - h * 0.3));
      break;
    }
  }
  p.restore();
}

// Without a header there is no back button either, whatever showBack says, and header() and
// backButton() return null. A null content is accepted and leaves the column without a stretching
// part.
OnboardingScaffold::OnboardingScaffold(QWidget* content, bool showHeader, bool showBack,
                                       std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), content_(content) {
  setObjectName(QStringLiteral("onboardingScaffold"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  if (showHeader) {
    header_ = new QWidget(this);
    header_->setFixedHeight(56);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(8, 8, 8, 8);
    // The left slot stays reserved without a back button, so the brand word
    // stays centred.
    auto* slot = new QWidget(header_);
    slot->setFixedSize(40, 40);
    if (showBack) {
      // No layout places the button: it sits at the slot's origin and fills it, both being 40 by
      // 40. That is also the height left in the 56 pixel header after its margins of 8.
      back_ = new HeaderBackButton(slot);
      connect(back_, &QAbstractButton::clicked, this, [onBack] {
        // Calling an empty std::function throws, so a scaffold made without an action needs this
        // check.
        if (onBack) onBack();
      });
    }
    row->addWidget(slot);
    auto* brand = new QLabel(QStringLiteral("TARVANO"), header_);
    brand->setObjectName(QStringLiteral("onboardingBrand"));
    brand->setAlignment(Qt::AlignCenter);
    // The brand is Latin text, so the spacing of 4 applies in every interface language.
    applyStyle(brand, AppText::label(this, OnboardingPalette::ink()), 4);
    row->addWidget(brand, 1);
    // As wide as the left slot; a different width here would push the brand word off centre.
    row->addWidget(new SparkleMark(header_));
    column->addWidget(header_);
  }
  if (content_) {
    content_->setParent(this);
    column->addWidget(content_, 1);
  }
  drift_ = new QVariantAnimation(this);
  // Eight seconds there and eight back, without end.
  drift_->setStartValue(0.0);
  // The value returns to 0 at the end of each loop, so the restart shows no jump. The backdrop
  // goes once round its circle in the first half and back the same way in the second.
  drift_->setKeyValueAt(0.5, 1.0);
  drift_->setEndValue(0.0);
  drift_->setDuration(16000);
  drift_->setLoopCount(-1);
  connect(drift_, &QVariantAnimation::valueChanged, this, [this] { onDrift(); });
  widgets::runWhileShown(drift_, this);
  drift_->start();
}

namespace {
// Dot centres as fractions of the page's width and height, so they spread with the window. The
// count of seven is repeated in the loops below and in the size of Backdrop's dotAlpha.
constexpr QPointF kDots[7] = {{0.15, 0.3}, {0.8, 0.12}, {0.65, 0.4}, {0.3, 0.75}, {0.9, 0.6}, {0.5, 0.9}, {0.08, 0.55}};
constexpr double kDotRadius = 2.0;
}  // namespace

// Turns the drift value, 0 to 1, into one turn of a circle of radius 8. At t = 0 the offset is (8,
// 0) and the first dot's alpha is 64; at t = 0.25 they are (0, 8) and 89. The 0.9 per dot shifts
// the phase, so the dots do not brighten together. Rounding to whole steps is what lets onDrift
// find that nothing has changed.
OnboardingScaffold::Backdrop OnboardingScaffold::backdropAt(double t) const {
  const double angle = t * 2 * M_PI;
  Backdrop b;
  b.offset = QPoint(int(std::lround(8 * std::cos(angle))), int(std::lround(8 * std::sin(angle))));
  for (int i = 0; i < 7; ++i) b.dotAlpha[i] = int(std::lround(255 * (0.25 + 0.1 * std::sin(angle + i * 0.9))));
  return b;
}

QRectF OnboardingScaffold::dotRect(int i) const {
  const QPointF c(kDots[i].x() * width(), kDots[i].y() * height());
  // One pixel wider than the dot on each side, to take in its antialiased edge; a tighter
  // rectangle could leave traces of the old shade.
  return QRectF(c.x() - kDotRadius - 1, c.y() - kDotRadius - 1, 2 * kDotRadius + 2, 2 * kDotRadius + 2);
}

// The drift moves the discs a few pixels a second: the page is drawn again
// only where what it shows has changed, whole when the discs have moved a
// pixel, else only the dots whose shade changed. Repainting the page (with
// every child over it) on each of the animation's sixty frames a second
// held the window's thread for 15 to 60 ms a frame.
void OnboardingScaffold::onDrift() {
  const Backdrop next = backdropAt(drift_->currentValue().toDouble());
  // On the first tick shown_ still holds a zero offset, which no point of the circle rounds to, so
  // that tick redraws the whole page.
  if (next == shown_) return;
  if (next.offset != shown_.offset) {
    update();
  } else {
    for (int i = 0; i < 7; ++i) {
      if (next.dotAlpha[i] != shown_.dotAlpha[i]) update(dotRect(i).toAlignedRect());
    }
  }
  // Stored last, since the comparisons above need the state of the previous tick.
  shown_ = next;
}

void OnboardingScaffold::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), OnboardingPalette::background());
  // Computed from the animation rather than read from shown_, so a paint that comes before the
  // first tick already shows the right backdrop.
  const Backdrop b = backdropAt(drift_ ? drift_->currentValue().toDouble() : 0.0);
  const auto disc = [&p](const QPointF& c, double radius, const QColor& color) {
    QRadialGradient g(c, radius);
    g.setColorAt(0, color);
    // The same colour with no alpha at the rim lets the disc fade out without a visible edge.
    g.setColorAt(1, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
  };
  disc(QPointF(width() * 0.12 + b.offset.x(), height() * 0.1 + b.offset.y()), width() * 0.45,
       withAlpha(OnboardingPalette::gold(), 0.55));
  // The offset is subtracted here and added for the first disc, so the two discs move in opposite
  // directions.
  disc(QPointF(width() * 0.9 - b.offset.x(), height() * 0.92 - b.offset.y()), width() * 0.4,
       withAlpha(OnboardingPalette::ink(), 0.08));
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    p.setBrush(withAlpha(OnboardingPalette::ink(), b.dotAlpha[i] / 255.0));
    p.drawEllipse(QPointF(kDots[i].x() * width(), kDots[i].y() * height()), kDotRadius, kDotRadius);
  }
}

OnboardingHeadline::OnboardingHeadline(const QString& text, int size, bool italic, QWidget* parent)
    : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  // The slight tightening of -0.5 goes through applyStyle's script check, so a headline in an
  // Indian script keeps its normal spacing in a non-English interface.
  applyStyle(this, AppText::custom(this, size, OnboardingPalette::ink(), true, 700), -0.5, italic);
}

OnboardingCaption::OnboardingCaption(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  applyStyle(this, AppText::body(this, OnboardingPalette::caption()));
}

OnboardingPrimaryButton::OnboardingPrimaryButton(const QString& label, std::function<void()> onTap,
                                                 OnboardingIcon icon, bool fullWidth, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  setText(label);
  setFixedHeight(56);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // A full-width button stretches with its layout; the other kind stays at the width from
  // sizeHint.
  setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void OnboardingPrimaryButton::setLabel(const QString& label) {
  setText(label);
  // The preferred width depends on the text, so the layout has to ask for sizeHint again.
  updateGeometry();
  update();
}

QSize OnboardingPrimaryButton::sizeHint() const {
  QFont font = AppText::subheading(this).font();
  if (widgets::isEnglishUi(this)) font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  const int textWidth = QFontMetrics(font).horizontalAdvance(text());
  // Text, a gap of 8, the icon of 18 and 28 of padding at each end: a text 100 wide gives 182. The
  // font and spacing must be the ones paintEvent uses, or the content no longer fits its pill.
  return {textWidth + 8 + 18 + 2 * 28, 56};
}

void OnboardingPrimaryButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The three pixels left free at the bottom hold the shadow, which is the same pill moved down by
  // 2 and painted first.
  const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -3);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(OnboardingPalette::ink(), 0.3));
  p.drawRoundedRect(pill.translated(0, 2), pill.height() / 2, pill.height() / 2);
  p.setBrush(isDown() ? OnboardingPalette::ink().darker(120) : OnboardingPalette::ink());
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  QFont font = AppText::subheading(this, styles::AppTextTone::primary, QColor(Qt::white)).font();
  if (widgets::isEnglishUi(this)) font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  p.setFont(font);
  const int textWidth = QFontMetrics(font).horizontalAdvance(text());
  const double total = textWidth + 8 + 18;
  // Text and icon are centred as one block. At the preferred width of 182 for a text of 100, the
  // pill's centre is 91 and the block is 126 wide, so it starts at 28 and ends at 154.
  const double left = pill.center().x() - total / 2;
  p.setPen(Qt::white);
  p.drawText(QRectF(left, pill.top(), textWidth + 1, pill.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  paintOnboardingIcon(p, icon_, QRectF(left + textWidth + 8, pill.center().y() - 9, 18, 18), Qt::white);
  if (hasFocus()) {
    p.setPen(QPen(OnboardingPalette::gold(), 2));
    p.setBrush(Qt::NoBrush);
    // The focus ring lies 2 pixels inside the pill, and its radius shrinks by the same 2 to stay
    // parallel to the edge.
    p.drawRoundedRect(pill.adjusted(2, 2, -2, -2), pill.height() / 2 - 2, pill.height() / 2 - 2);
  }
}

OnboardingTextButton::OnboardingTextButton(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

QSize OnboardingTextButton::sizeHint() const {
  const QFontMetrics m(AppText::labelSmall(this).font());
  // Leaves 12 on each side of the text and keeps the button at least 40 high, even with a small
  // font.
  return {m.horizontalAdvance(text()) + 24, std::max(40, m.height() + 16)};
}

void OnboardingTextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Keyboard focus gets the same wash as the mouse pointer, so the focused button can be seen
  // without a separate ring.
  if (underMouse() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(OnboardingPalette::ink(), 0.08));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }
  p.setFont(AppText::labelSmall(this).font());
  p.setPen(OnboardingPalette::ink());
  p.drawText(rect(), Qt::AlignCenter, text());
}

OnboardingGlassCard::OnboardingGlassCard(QWidget* child, int padding, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  // The padding counts from the widget's edge, not the card's. As the card is inset by 2 at the
  // sides and 6 at the bottom, a padding of 24 leaves 22 and 18 inside it.
  column->setContentsMargins(padding, padding, padding, padding);
  if (child) column->addWidget(child);
}

void OnboardingGlassCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The space of 6 below the card makes room for the shadow, which is drawn 4 lower and so still
  // ends inside the widget.
  const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -6);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(OnboardingPalette::ink(), 0.04));
  p.drawRoundedRect(card.translated(0, 4), 28, 28);
  p.setBrush(withAlpha(OnboardingPalette::background(), 0.85));
  p.setPen(QPen(withAlpha(OnboardingPalette::muted(), 0.1), 1));
  p.drawRoundedRect(card, 28, 28);
}

OnboardingStepDots::OnboardingStepDots(int count, int index, QWidget* parent)
    : QWidget(parent), count_(count), index_(index) {
  setObjectName(QStringLiteral("onboardingStepDots"));
  setFixedHeight(14);
  move_ = new QVariantAnimation(this);
  move_->setDuration(kMoveMs);
  move_->setStartValue(0.0);
  move_->setEndValue(1.0);
  connect(move_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

double OnboardingStepDots::restWidth(int i, int index) const { return i == index ? 24.0 : 6.0; }

double OnboardingStepDots::restAlpha(int i, int index) const { return i > index ? 51.0 : 255.0; }

double OnboardingStepDots::progress() const {
  // Counts as finished whenever the move is not running. This keeps pillRect and pillColor from
  // reading the start vectors before the first setIndex has filled them.
  return move_->state() == QAbstractAnimation::Running ? move_->currentValue().toDouble() : 1.0;
}

void OnboardingStepDots::setIndex(int index) {
  if (index == index_) return;
  // The move starts where the pills are drawn now, also halfway through an
  // earlier one; off the screen they are simply there.
  std::vector<double> widths, alphas;
  // Must run before index_ changes and the move stops, because pillRect and pillColor depend on
  // both. A pill halfway from 6 to 24 is recorded as 15, and the next move starts from there.
  for (int i = 0; i < count_; ++i) {
    widths.push_back(pillRect(i).width());
    alphas.push_back(pillColor(i).alpha());
  }
  fromWidth_ = std::move(widths);
  fromAlpha_ = std::move(alphas);
  index_ = index;
  // Starting an animation that is already running does nothing, so an earlier move has to be
  // stopped for the new one to begin at 0.
  move_->stop();
  if (isVisible()) move_->start();
  update();
}

// At rest one pill is 24 wide, the others 6, and each has 8 of spacing: n pills need 24 + 6(n - 1)
// + 8n = 14n + 18. Three pills take 60.
QSize OnboardingStepDots::sizeHint() const { return {count_ * 14 + 18, 14}; }

// Places pill i by adding up the widths before it, since each can be partway through a move. With
// three pills, index 1 and a widget of 60 by 14, the widths are 6, 24 and 6, and the middle pill
// is at x = 18, y = 4.
QRectF OnboardingStepDots::pillRect(int i) const {
  const double t = progress();
  const auto widthOf = [&](int k) {
    const double rest = restWidth(k, index_);
    return t >= 1.0 ? rest : fromWidth_[std::size_t(k)] + (rest - fromWidth_[std::size_t(k)]) * t;
  };
  double total = 0;
  for (int k = 0; k < count_; ++k) total += widthOf(k) + 8;
  // The row is centred in whatever width the widget gets; with an index inside the row its total
  // stays the same during a move, so the row as a whole does not shift.
  double x = (width() - total) / 2;
  for (int k = 0; k < i; ++k) x += widthOf(k) + 8;
  return {x + 4, (height() - 6) / 2.0, widthOf(i), 6.0};
}

QColor OnboardingStepDots::pillColor(int i) const {
  const double t = progress();
  const double rest = restAlpha(i, index_);
  // Blends from the recorded alpha to the resting one with the same progress as the widths, so
  // shade and size arrive together: from 51 to 255, halfway is 153.
  const double alpha = t >= 1.0 ? rest : fromAlpha_[std::size_t(i)] + (rest - fromAlpha_[std::size_t(i)]) * t;
  QColor ink = OnboardingPalette::ink();
  ink.setAlpha(int(std::lround(alpha)));
  return ink;
}

void OnboardingStepDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count_; ++i) {
    p.setBrush(pillColor(i));
    p.drawRoundedRect(pillRect(i), 3, 3);
  }
}

}  // namespace tarvano::onboarding
