/*
 * Shows a sheet that rises from the bottom edge of a window over a dimmed background. Its height
 * is a share of the window's height, or follows the content when the initial fraction is 0. Drags
 * on the handle, and drags and wheel turns on the followed scroll area, reach the overlay through
 * its event filter and end in moveSheet, which changes the fraction. place() alone turns that
 * state into geometry, so whatever changes the fraction, the content or the window size has to
 * call it. Letting go of a drag either closes the sheet or springs it back.
 */
#include "common_widgets/bottom_sheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "common_widgets/accessibility.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/typed_text_guard.h"
#include "styles/app_colors.h"

namespace tarvano::widgets {

using styles::AppColors;

namespace {

// A drag released this far (of the window's height) below the smallest
// height closes a sheet that closes on a drag down; less springs back.
constexpr double kCloseDistance = 0.05;
// Pixels of sheet or content movement per wheel notch (120 units).
constexpr double kWheelNotchPixels = 60;

// Fills a shape rounded at the top two corners only, since the lower edge sits on the window's
// edge. The path runs past the bottom so that smoothing leaves no pale line there.
class SheetPanel final : public QWidget {
 public:
  using QWidget::QWidget;
  // While unset, the card colour is looked up at each paint.
  std::optional<QColor> color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r(rect());
    const double radius = 20;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, color ? *color : AppColors::card());
  }
};

// The whole strip, 22 high, can be gripped, though only a bar of 40 by 4 is drawn, with 9 pixels
// above and below it. It handles no mouse events itself; the overlay filters them.
class SheetHandle final : public QWidget {
 public:
  explicit SheetHandle(QWidget* parent) : QWidget(parent) {
    setFixedHeight(22);
    setCursor(Qt::SizeVerCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::divider());
    p.drawRoundedRect(QRectF(width() / 2.0 - 20, 9, 40, 4), 2, 2);
  }
};

}  // namespace

BottomSheetOverlay::BottomSheetOverlay(QWidget* window, Extent extent, std::function<void()> onClosed)
    : QWidget(window), window_(window), extent_(extent), fraction_(extent.initial), onClosed_(std::move(onClosed)) {
  setObjectName(QStringLiteral("bottomSheet"));
  markAsDialog(this);
  // close() here is the sheet's own method and arranges the deletion itself.
  setAttribute(Qt::WA_DeleteOnClose, false);
  panel_ = new SheetPanel(this);
  panel_->setObjectName(QStringLiteral("bottomSheetPanel"));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  handle_ = new SheetHandle(panel_);
  handle_->installEventFilter(this);
  column->addWidget(handle_);
  // A child widget is not resized with its parent, so the overlay watches the window to keep
  // covering it.
  window_->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  keepFocusInside(this);
  // Sized before it is shown, so it does not appear first at a default size. The panel holds only
  // the handle until setContent is called.
  place();
  show();
  raise();
  setFocus();
}

BottomSheetOverlay::~BottomSheetOverlay() {
  if (window_) window_->removeEventFilter(this);
}

void BottomSheetOverlay::setContent(QWidget* content) {
  if (content_ && content_ != content) {
    // A new body replaces the old one (a ring that waited for its data).
    content_->hide();
    panel_->layout()->removeWidget(content_);
    // Deleted later and not at once, because the call may come from code that runs inside the old
    // body.
    content_->deleteLater();
  }
  content_ = content;
  content->setParent(panel_);
  static_cast<QVBoxLayout*>(panel_->layout())->addWidget(content, 1);
  content->show();
  // A sheet without a fraction takes its height from the content, so a new body means a new
  // height.
  place();
}

void BottomSheetOverlay::setPanelColor(const QColor& color) {
  static_cast<SheetPanel*>(panel_)->color = color;
  panel_->update();
}

// Runs once; later calls return at the flag. The callback is moved out first, and the object
// itself lives until control is back in the event loop, so the callback may still touch the sheet
// or open another one.
void BottomSheetOverlay::close() {
  if (closed_) return;
  closed_ = true;
  hide();
  std::function<void()> onClosed = std::move(onClosed_);
  deleteLater();
  if (onClosed) onClosed();
}

// Also ends a drag below the smallest height, since place() prefers overDrag_ as long as it is not
// negative.
void BottomSheetOverlay::setFraction(double fraction) {
  fraction_ = std::clamp(fraction, extent_.minFraction, extent_.maxFraction);
  overDrag_ = -1;
  place();
}

void BottomSheetOverlay::followScroll(QScrollArea* scroll) {
  scroll_ = scroll;
  // Wheel and mouse events arrive at the viewport, not at the scroll area, so the filter has to
  // sit there.
  scroll->viewport()->installEventFilter(this);
}

QScrollArea* BottomSheetOverlay::scrollingBody(QWidget** body, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget(scroll);
  scroll->setWidget(inner);
  // After setWidget, which turns the fill on.
  inner->setAutoFillBackground(false);
  if (body) *body = inner;
  return scroll;
}

void BottomSheetOverlay::dragBy(double pixels) { moveSheet(pixels, extent_.closeOnDragDown); }

// Positive pixels lower the sheet: in a window 1000 high, 100 pixels take 0.5 to 0.4. A sheet
// sized by its content does not move, and a window without height is refused because it is the
// divisor.
void BottomSheetOverlay::moveSheet(double pixels, bool mayClose) {
  if (closed_ || extent_.initial <= 0 || window_->height() <= 0) return;
  const double current = overDrag_ >= 0 ? overDrag_ : fraction_;
  const double next = current - pixels / window_->height();
  if (mayClose && next < extent_.minFraction) {
    // Below the smallest height the true position is kept in overDrag_, while fraction_ rests at
    // the minimum, ready for the spring back.
    fraction_ = extent_.minFraction;
    overDrag_ = std::max(0.0, next);
    place();
    return;
  }
  setFraction(next);
}

void BottomSheetOverlay::releaseDrag() {
  if (closed_ || overDrag_ < 0) return;
  // With a smallest height of 0.40 the limit is 0.35: let go at 0.36 the sheet springs back, at
  // 0.34 it closes.
  const bool farEnough = overDrag_ < extent_.minFraction - kCloseDistance;
  overDrag_ = -1;
  if (farEnough) {
    close();
    return;
  }
  place();
}

// Splits one movement between the sheet and its content and returns whether either moved. Upward
// pixels are negative, as in moveSheet.
bool BottomSheetOverlay::shareDrag(double pixels, bool mayClose) {
  if (!scroll_ || extent_.initial <= 0 || window_->height() <= 0) return false;
  QScrollBar* bar = scroll_->verticalScrollBar();
  const double height = window_->height();
  bool moved = false;
  if (pixels < 0) {
    // Up: the sheet rises to its tallest first, then the content scrolls.
    const double room = std::max(0.0, (extent_.maxFraction - fraction_) * height);
    // In a window 800 high at 0.5 with a maximum of 0.6, the sheet has room for 80 pixels; of a
    // drag of 100 it takes 80 and the content scrolls the other 20.
    const double taken = std::min(room, -pixels);
    if (taken > 0) {
      moveSheet(-taken, mayClose);
      moved = true;
    }
    const int rest = int(std::lround(-pixels - taken));
    if (rest > 0 && bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + rest);
      moved = true;
    }
    return moved;
  }
  // Down: the content scrolls back to its top first, then the sheet lowers.
  const double scrolled = std::min<double>(bar->value() - bar->minimum(), pixels);
  if (scrolled > 0) {
    bar->setValue(bar->value() - int(std::lround(scrolled)));
    moved = true;
  }
  const double rest = pixels - scrolled;
  // At the smallest height the rest is used only if the drag may close the sheet or is already
  // below that height.
  if (rest > 0 && (overDrag_ >= 0 || fraction_ > extent_.minFraction || mayClose)) {
    moveSheet(rest, mayClose);
    moved = true;
  }
  return moved;
}

bool BottomSheetOverlay::filterScroll(QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Pixel deltas of a touchpad are used as they are. Otherwise one notch of 120 units makes 60
      // pixels, and turning the wheel towards the user gives -60, which raises the sheet or
      // scrolls the content on.
      const double pixels = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y()
                                                          : wheel->angleDelta().y() / 120.0 * kWheelNotchPixels;
      // A wheel never closes the sheet: it stops at the smallest height.
      shareDrag(pixels, false);
      // Consumed even if nothing moved, or the scroll area would scroll the content a second time.
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      scrollPressY_ = mouse->globalPosition().y();
      lastDragY_ = scrollPressY_;
      scrollDragging_ = false;
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (scrollPressY_ < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
      const double y = mouse->globalPosition().y();
      // Small movements count as a click. lastDragY_ stays at the press meanwhile, so nothing is
      // lost: with a start distance of 10, a press at 300 moved to 306 does nothing, and at 312
      // the sheet receives all 12 pixels.
      if (!scrollDragging_ && std::abs(y - scrollPressY_) < QApplication::startDragDistance()) return true;
      scrollDragging_ = true;
      shareDrag(y - lastDragY_, extent_.closeOnDragDown);
      lastDragY_ = y;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (scrollPressY_ < 0) return false;
      scrollPressY_ = -1;
      if (scrollDragging_) releaseDrag();
      scrollDragging_ = false;
      return true;
    }
    default:
      return false;
  }
}

// Looks only at direct children of the context's window, where the constructor puts each sheet. A
// closed one can still be among them until its deferred deletion, hence the isClosed() test.
BottomSheetOverlay* BottomSheetOverlay::openOver(const QWidget* context) {
  if (!context) return nullptr;
  for (QObject* child : context->window()->children()) {
    auto* sheet = dynamic_cast<BottomSheetOverlay*>(child);
    if (sheet && !sheet->isClosed()) return sheet;
  }
  return nullptr;
}

// Wide windows keep the sheet readable: at most the extent's width, centred.
int BottomSheetOverlay::panelWidth() const {
  // A maximum width of 0 or less means no limit.
  return extent_.maxWidth > 0 ? std::min(window_->width(), extent_.maxWidth) : window_->width();
}

void BottomSheetOverlay::place() {
  setGeometry(window_->rect());
  const int windowHeight = window_->height();
  int height = 0;
  const double fraction = overDrag_ >= 0 ? overDrag_ : fraction_;
  // An overDrag_ of exactly 0 is a real height, a sheet dragged right down, and must not fall
  // through to the content's height.
  if (fraction > 0 || overDrag_ >= 0) {
    height = int(std::lround(windowHeight * fraction));
  } else {
    const int wanted = panel_->layout()->totalHeightForWidth(panelWidth());
    // A layout whose height does not depend on its width gives no positive value, so the size hint
    // is used instead. Either is cut at the largest fraction of the window.
    height = std::min(wanted > 0 ? wanted : panel_->sizeHint().height(), int(windowHeight * extent_.maxFraction));
  }
  const int width = panelWidth();
  // Centred and flush with the bottom: a panel 640 wide in a window of 1200 starts at 280.
  panel_->setGeometry((window_->width() - width) / 2, windowHeight - height, width, height);
}

void BottomSheetOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, std::clamp(extent_.scrimAlpha, 0, 255)));
}

void BottomSheetOverlay::mousePressEvent(QMouseEvent* event) {
  // Presses the panel's widgets leave unhandled arrive here too, so the position decides whether
  // the scrim was hit.
  if (dismissible_ && !panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void BottomSheetOverlay::guardTypedText() {
  if (!guard_) guard_ = new TypedTextGuard(this);
}

// The way out for Escape and a press on the scrim. With a guard, closing is left to its callback,
// which may run after the sheet is gone, hence the weak pointer. A drag or a direct close() does
// not ask the guard.
void BottomSheetOverlay::dismiss() {
  if (!guard_) {
    close();
    return;
  }
  QPointer<BottomSheetOverlay> self(this);
  guard_->closeOrAsk([self] {
    if (self) self->close();
  });
}

void BottomSheetOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (dismissible_) dismiss();
    // Escape stops here even when the sheet cannot be dismissed, so it does not act on the window
    // behind.
    return;
  }
  QWidget::keyPressEvent(event);
}

bool BottomSheetOverlay::eventFilter(QObject* watched, QEvent* event) {
  // The resize is only observed; the event goes on to the window.
  if (watched == window_ && event->type() == QEvent::Resize) place();
  // A sheet sized by its content has no drag to share, so its scroll area keeps its normal
  // scrolling.
  if (scroll_ && watched == scroll_->viewport() && extent_.initial > 0) return filterScroll(event);
  if (watched == handle_ && extent_.initial > 0) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
      lastDragY_ = mouse->globalPosition().y();
      return true;
    }
    if (event->type() == QEvent::MouseMove && lastDragY_ >= 0) {
      const double y = mouse->globalPosition().y();
      // The handle moves the sheet alone and never scrolls the content, unlike a drag on the body.
      dragBy(y - lastDragY_);
      lastDragY_ = y;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      lastDragY_ = -1;
      releaseDrag();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
