#include "common_widgets/bottom_sheet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "styles/app_colors.h"

namespace tarvano::widgets {

using styles::AppColors;

namespace {

class SheetPanel final : public QWidget {
 public:
  using QWidget::QWidget;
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
  setAttribute(Qt::WA_DeleteOnClose, false);
  panel_ = new SheetPanel(this);
  panel_->setObjectName(QStringLiteral("bottomSheetPanel"));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  handle_ = new SheetHandle(panel_);
  handle_->installEventFilter(this);
  column->addWidget(handle_);
  window_->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  place();
  show();
  raise();
  setFocus();
}

BottomSheetOverlay::~BottomSheetOverlay() {
  if (window_) window_->removeEventFilter(this);
}

void BottomSheetOverlay::setContent(QWidget* content) {
  content_ = content;
  content->setParent(panel_);
  static_cast<QVBoxLayout*>(panel_->layout())->addWidget(content, 1);
  content->show();
  place();
}

void BottomSheetOverlay::setPanelColor(const QColor& color) {
  static_cast<SheetPanel*>(panel_)->color = color;
  panel_->update();
}

void BottomSheetOverlay::close() {
  if (closed_) return;
  closed_ = true;
  hide();
  std::function<void()> onClosed = std::move(onClosed_);
  deleteLater();
  if (onClosed) onClosed();
}

void BottomSheetOverlay::setFraction(double fraction) {
  fraction_ = std::clamp(fraction, extent_.minFraction, extent_.maxFraction);
  place();
}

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
  return extent_.maxWidth > 0 ? std::min(window_->width(), extent_.maxWidth) : window_->width();
}

void BottomSheetOverlay::place() {
  setGeometry(window_->rect());
  const int windowHeight = window_->height();
  int height = 0;
  if (fraction_ > 0) {
    height = int(windowHeight * fraction_);
  } else {
    const int wanted = panel_->layout()->totalHeightForWidth(panelWidth());
    height = std::min(wanted > 0 ? wanted : panel_->sizeHint().height(), int(windowHeight * extent_.maxFraction));
  }
  const int width = panelWidth();
  panel_->setGeometry((window_->width() - width) / 2, windowHeight - height, width, height);
}

void BottomSheetOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void BottomSheetOverlay::mousePressEvent(QMouseEvent* event) {
  if (dismissible_ && !panel_->geometry().contains(event->position().toPoint())) close();
}

void BottomSheetOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (dismissible_) close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool BottomSheetOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) place();
  if (watched == handle_ && extent_.initial > 0) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
      dragStartY_ = int(mouse->globalPosition().y());
      dragStartFraction_ = fraction_;
      return true;
    }
    if (event->type() == QEvent::MouseMove && dragStartY_ >= 0 && window_->height() > 0) {
      const double moved = (dragStartY_ - mouse->globalPosition().y()) / window_->height();
      setFraction(dragStartFraction_ + moved);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      dragStartY_ = -1;
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
