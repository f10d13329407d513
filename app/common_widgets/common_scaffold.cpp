/*
 * Lays a page body under a transparent bar and decides when that bar offers a back button. Each
 * time the bar is shown it looks up its parents for an AuthChrome, whose flag settles the matter;
 * without one, canPop decides. A click goes through canPop again before it reaches pop.
 */
#include "common_widgets/common_scaffold.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

#include "common_widgets/glyphs.h"
#include "common_widgets/translate.h"

namespace tarvano::widgets {

namespace {

class BackArrowButton : public QAbstractButton {
 public:
  explicit BackArrowButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
    setToolTip(translated(QStringLiteral("back"), parent));
    setAccessibleName(translated(QStringLiteral("back"), parent));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (underMouse() || isDown()) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, isDown() ? 60 : 30));
      p.drawEllipse(QRectF(4, 4, 40, 40));
    }
    // Centred in the 48 x 48 button: (48 - 20) / 2 = 14.
    paintGlyph(p, Glyph::arrowBack, QRectF(14, 14, 20, 20), Qt::white);
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
};

}  // namespace

AuthChrome::AuthChrome(QWidget* child, bool showBackButton, QWidget* parent)
    : QWidget(parent), child_(child), showBack_(showBackButton) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child_) layout->addWidget(child_);
}

std::optional<bool> AuthChrome::maybeOf(const QWidget* context) {
  // The search starts at the parent, so a marker passed as context does not answer for itself; a
  // null context gives nullopt.
  for (const QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* chrome = dynamic_cast<const AuthChrome*>(w)) return chrome->showBackButton();
  }
  return std::nullopt;
}

AuthAppBar::AuthAppBar(std::function<bool()> canPop, std::function<void()> pop, QWidget* parent)
    : QWidget(parent), canPop_(std::move(canPop)), pop_(std::move(pop)) {
  setAttribute(Qt::WA_TranslucentBackground);
  back_ = new BackArrowButton(this);
  back_->setObjectName(QStringLiteral("authBackButton"));
  back_->move(4, 0);
  back_->hide();
  QObject::connect(back_, &QAbstractButton::clicked, this, [this] {
    // The answer may have changed since the bar was shown, so it is asked again. A missing canPop
    // counts as yes here, but as no in updateBackButton().
    if (pop_ && (!canPop_ || canPop_())) pop_();
  });
}

void AuthAppBar::updateBackButton() {
  const std::optional<bool> chrome = AuthChrome::maybeOf(this);
  const bool show = chrome ? *chrome : (canPop_ && canPop_());
  back_->setVisible(show);
}

void AuthAppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // At construction the bar may not sit under its final parents yet, so the search for a marker
  // waits until here.
  updateBackButton();
}

QSize AuthAppBar::sizeHint() const { return {0, kPreferredHeight}; }

CommonScaffold::CommonScaffold(QWidget* body, AuthAppBar* appBar, QWidget* parent)
    : QWidget(parent), body_(body), bar_(appBar) {
  // Both pointers are used unchecked, so neither may be null; from here on this widget owns them.
  body_->setParent(this);
  bar_->setParent(this);
  bar_->raise();
}

void CommonScaffold::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  body_->setGeometry(rect());
  bar_->setGeometry(0, 0, width(), AuthAppBar::kPreferredHeight);
  bar_->raise();
}

}  // namespace tarvano::widgets
