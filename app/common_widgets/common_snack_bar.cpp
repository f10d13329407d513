/*
 * Shows one short message at a time as a card laid over a window. Showing a message retires the
 * card before it, builds a view whose constructor starts the slide-in, and starts a shared timer.
 * The timer running out and the close animation finishing both end in CommonSnackBar::dismiss(),
 * which retires the view. The current view and the timer are kept in two static guarded pointers.
 * Inside the view, metrics() is worked out afresh from the overlay's width, and layout, painting
 * and hit testing all take their sizes from it.
 */
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/timed_snack_bar.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "common_widgets/animation_curves.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/image_blur.h"
#include "common_widgets/text_paint.h"
#include "extensions/build_context_ex.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

namespace tarvano::widgets {

namespace {

// The offset from the resting place at the start; negative is up. The bottom placement subtracts
// it, so there the card starts 80 below instead.
constexpr double kSlideFrom = -80;
constexpr int kMaxLines = 3;
// A desktop window has no safe area above: a card near its top would lie on
// the page's header (app bar and tabs), so there it stands at the bottom,
// centred and no wider than a line can be read.
constexpr int kDesktopFrom = 1024;
constexpr double kDesktopCardWidth = 560;
constexpr int kDesktopBottomGap = 24;

// A QPointer turns null by itself when the view is deleted along with its window, so dismiss() and
// current() then find nothing rather than a dangling pointer.
QPointer<SnackBarView>& shownEntry() {
  static QPointer<SnackBarView> entry;
  return entry;
}

QPointer<QTimer>& dismissalTimer() {
  static QPointer<QTimer> timer;
  return timer;
}

QColor withOpacity(QColor c, double opacity) {
  // Scales the alpha the colour already has: 0.5 with an opacity of 0.2 gives 0.1.
  c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
  return c;
}

WrappedText messageText(const QString& message, bool tablet) {
  // The theme's body-medium style at 16 (tablet) or 14.
  const styles::TextStyle body = styles::Styles::current().textTheme.bodyMedium;
  WrappedText t;
  t.text = message;
  t.font = body.withSize(tablet ? 16 : 14).font();
  t.maxLines = kMaxLines;
  return t;
}

}  // namespace

// --- CommonSnackBar

namespace {

void showFor(QWidget* context, const QString& message, bool isError, int displayMs) {
  qDebug().noquote() << QStringLiteral("CommonSnackBar.show: message=%1, isError=%2")
                            .arg(message, isError ? QStringLiteral("true") : QStringLiteral("false"));
  QWidget* overlay = context ? context->window() : QApplication::activeWindow();
  // Leaving before the old card is retired keeps a message that is already on screen.
  if (!overlay) return;

  if (SnackBarView* old = shownEntry()) old->retire();
  shownEntry().clear();
  if (QTimer* t = dismissalTimer()) t->stop();

  auto* view = new SnackBarView(overlay, message, isError, BuildContextEx::isTablet(context ? context : overlay),
                                [] { CommonSnackBar::dismiss(); });
  shownEntry() = view;
  view->show();
  view->raise();

  // One timer serves all messages. It belongs to the application object, so it outlives the single
  // views, and start() below gives it a fresh interval.
  if (!dismissalTimer()) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [] { CommonSnackBar::dismiss(); });
    dismissalTimer() = timer;
  }
  dismissalTimer()->start(displayMs);
}

}  // namespace

void CommonSnackBar::show(QWidget* context, const QString& message, bool isError) {
  showFor(context, message, isError, kDisplayMs);
}

void showSnackBarFor(QWidget* context, const QString& message, int displayMs) {
  showFor(context, message, false, displayMs);
}

void CommonSnackBar::dismiss() {
  SnackBarView* view = shownEntry();
  if (!view) return;
  // Cleared before the view retires, so current() no longer hands out a view that is waiting for
  // deletion.
  shownEntry().clear();
  if (QTimer* t = dismissalTimer()) t->stop();
  view->retire();
}

SnackBarView* CommonSnackBar::current() { return shownEntry(); }

int CommonSnackBar::remainingMs() {
  QTimer* t = dismissalTimer();
  return t && t->isActive() ? t->remainingTime() : -1;
}

// --- SnackBarView

struct SnackBarView::Metrics {
  bool atBottom = false;
  double marginH, marginV = 8;
  double padH, padV;
  double icon, gap;
  // closePadH and closePadV widen the close glyph's box into the area that takes the click.
  double glyph, closePadH = 8, closePadV;
  double textWidth, textHeight, rowHeight;
  double cardWidth, cardHeight;
};

SnackBarView::SnackBarView(QWidget* overlay, const QString& message, bool isError, bool isTablet,
                           std::function<void()> onDismiss)
    : QWidget(overlay),
      message_(message),
      isError_(isError),
      isTablet_(isTablet),
      onDismiss_(std::move(onDismiss)),
      overlay_(overlay) {
  setMouseTracking(true);
  // No layout places this view, so it has to watch the overlay's resizes itself.
  overlay_->installEventFilter(this);

  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(CommonSnackBar::kAnimationMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    progress_ = v.toDouble();
    relayout();
    update();
  });
  connect(animation_, &QVariantAnimation::finished, this, [this] {
    // The slide-in ends here too; only a run that close() has turned backwards may dismiss.
    if (closing_ && onDismiss_) onDismiss_();
  });
  relayout();
  animation_->start();
}

SnackBarView::~SnackBarView() {
  if (overlay_) overlay_->removeEventFilter(this);
}

void SnackBarView::retire() {
  // Cleared first, so a finished signal from here on cannot dismiss again.
  onDismiss_ = nullptr;
  animation_->stop();
  if (overlay_) overlay_->removeEventFilter(this);
  hide();
  // Deferred, because retire() can run inside the view's own finished handler, while the object is
  // still in use.
  deleteLater();
}

void SnackBarView::close() {
  if (closing_) return;
  // The dismissal timer is not stopped here: a fully open card closed with 200 ms left is removed
  // by the timer before its 500 ms animation is over.
  closing_ = true;
  // A running animation turns round where it is; a finished one starts
  // again from its end.
  animation_->setDirection(QAbstractAnimation::Backward);
  if (animation_->state() != QAbstractAnimation::Running) animation_->start();
}

double SnackBarView::offset() const { return kSlideFrom * (1.0 - kEaseOutBack.transform(progress_)); }
double SnackBarView::opacity() const { return kEaseIn.transform(progress_); }

SnackBarView::Metrics SnackBarView::metrics() const {
  Metrics m;
  const bool t = isTablet_;
  m.marginH = t ? 40 : 16;
  m.padH = t ? 24 : 16;
  m.padV = t ? 12 : 8;
  m.icon = t ? 32 : 28;
  m.gap = t ? 12 : 8;
  m.glyph = t ? 24 : 20;
  m.closePadV = t ? 12 : 8;
  m.atBottom = overlay_->width() >= kDesktopFrom;
  m.cardWidth = std::max(0.0, overlay_->width() - 2 * m.marginH);
  if (m.atBottom) m.cardWidth = std::min(m.cardWidth, kDesktopCardWidth);
  // What the paddings, the icon, the gap and the close area leave over. On a 400 wide window with
  // phone sizes the card is 400 - 32 = 368 and the text 368 - 32 - 28 - 8 - 36 = 264. The floor of
  // 1 keeps the width positive in a very narrow window.
  m.textWidth = std::max(1.0, m.cardWidth - 2 * m.padH - m.icon - m.gap - (m.glyph + 2 * m.closePadH));
  m.textHeight = messageText(message_, t).heightFor(m.textWidth);
  // The tallest part sets the row. With phone sizes the close area is 20 + 16 = 36, so a shorter
  // text gives a card of 36 + 16 = 52.
  m.rowHeight = std::max({m.icon, m.textHeight, m.glyph + 2 * m.closePadV});
  m.cardHeight = m.rowHeight + 2 * m.padV;
  return m;
}

void SnackBarView::relayout() {
  const Metrics m = metrics();
  const int height = static_cast<int>(std::ceil(m.cardHeight + 2 * m.marginV));
  if (m.atBottom) {
    // Only the card's band takes clicks; it rises from below.
    const int width = static_cast<int>(std::ceil(m.cardWidth + 2 * m.marginH));
    // For a height of 88 in an 800 high window the view rests at 800 - 24 - 88 = 688; with the
    // offset at -80 it starts at 768.
    const int top = overlay_->height() - kDesktopBottomGap - height - static_cast<int>(std::lround(offset()));
    setGeometry((overlay_->width() - width) / 2, top, width, height);
    return;
  }
  const int top = CommonSnackBar::kTopOffset + static_cast<int>(std::lround(offset()));
  setGeometry(0, top, overlay_->width(), height);
}

bool SnackBarView::isAtBottom() const { return metrics().atBottom; }

QRectF SnackBarView::cardRect() const {
  const Metrics m = metrics();
  return {m.marginH, m.marginV, m.cardWidth, m.cardHeight};
}

QRectF SnackBarView::closeRect() const {
  const Metrics m = metrics();
  const QRectF card = cardRect();
  const double w = m.glyph + 2 * m.closePadH;
  const double h = m.glyph + 2 * m.closePadV;
  // The area begins where the text ends: in the 400 wide phone case the card's right edge is 384,
  // so x is 384 - 16 - 36 = 332, and the text runs from 68 to 332.
  return {card.right() - m.padH - w, card.top() + m.padV + (m.rowHeight - h) / 2, w, h};
}

int SnackBarView::visibleLineCount(bool* elided) const {
  return messageText(message_, isTablet_).lineCountFor(metrics().textWidth, elided);
}

QImage SnackBarView::shadowFor(const QSize& size) const {
  // Blur radius 4, as a standard deviation of 4 * 0.57735 + 0.5.
  constexpr double sigma = 4 * 0.57735 + 0.5;
  // Room for the blur to fade out on each side: 3 * 2.8094 is about 8.43, so 9 pixels.
  const int pad = static_cast<int>(std::ceil(3 * sigma));
  const QSize full = size + QSize(2 * pad, 2 * pad);
  // The slide repaints many times at one card size, so the blurred image is kept and made again
  // only when the size differs.
  if (shadow_.size() == full) return shadow_;
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  const QColor color = withOpacity(scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black), 0.2);
  QImage image(full, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(pad, pad, size.width(), size.height()), 8, 8);
    p.fillPath(path, color);
  }
  shadow_ = blurImage(image, sigma);
  return shadow_;
}

void SnackBarView::paintEvent(QPaintEvent*) {
  const Metrics m = metrics();
  const styles::ThemeData& theme = styles::Styles::current();
  const styles::ColorScheme& scheme = theme.colorScheme;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());

  const QRectF card = cardRect();
  const QImage shadow = shadowFor(card.size().toSize());
  // Recovers the margin shadowFor() added, so the shadow lines up with the card before it is moved
  // down by 2.
  const int pad = (shadow.width() - card.size().toSize().width()) / 2;
  p.drawImage(QPointF(card.left() - pad, card.top() + 2 - pad), shadow);

  QPainterPath shape;
  // Half a pixel inwards, so the 1 wide outline lies wholly inside the card.
  shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(shape, scheme.surface);
  p.setPen(QPen(withOpacity(scheme.outlineVariant.value_or(scheme.onBackground), 0.2), 1));
  p.drawPath(shape);

  const double rowTop = card.top() + m.padV;
  const QRectF icon(card.left() + m.padH, rowTop + (m.rowHeight - m.icon) / 2, m.icon, m.icon);
  paintGlyph(p, isError_ ? Glyph::error : Glyph::checkCircle, icon,
             isError_ ? scheme.error : styles::AppColors::successGreen());

  p.setPen(scheme.onSurface);
  const QRectF text(icon.right() + m.gap, rowTop + (m.rowHeight - m.textHeight) / 2, m.textWidth, m.textHeight);
  messageText(message_, isTablet_).paint(p, text);

  const QRectF close = closeRect();
  paintGlyph(p, Glyph::close,
             QRectF(close.center().x() - m.glyph / 2, close.center().y() - m.glyph / 2, m.glyph, m.glyph),
             withOpacity(scheme.onSurface, 0.6));
}

void SnackBarView::mousePressEvent(QMouseEvent* event) {
  pressedOnClose_ = closeRect().contains(event->position());
  // Accepted so that the press does not travel on to the overlay, which is this widget's parent.
  event->accept();
}

void SnackBarView::mouseReleaseEvent(QMouseEvent* event) {
  // Both press and release must fall in the close area; sliding off before letting go cancels.
  if (pressedOnClose_ && closeRect().contains(event->position())) close();
  pressedOnClose_ = false;
  event->accept();
}

bool SnackBarView::eventFilter(QObject* watched, QEvent* event) {
  // The new width may cross 1024, in which case relayout() also moves the card between top and
  // bottom.
  if (watched == overlay_ && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
