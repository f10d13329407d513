/*
 * Shows why a load failed, with a button to try again, and retries by itself when it comes back
 * into view. The constructor builds both from the exception and keeps the failure's details if
 * there are any. After probeWhileShown has found the recovery object, show and hide events report
 * to it through tellRecovery. shownBefore_ and hiddenSince_ carry state from one event to the
 * next, so that a retry needs a first show, then a hide, then another show.
 */
#include "common_widgets/load_failure_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::widgets {

// Tries the most specific text first: a recognised load failure's key, then the exception's own
// what() passed through the translation. An empty what(), an exception not derived from
// std::exception, or a null pointer that yields no failure ends at "unexpected_error".
QString LoadFailureView::sentenceFor(const std::exception_ptr& error, const QWidget* context) {
  if (const auto failure = providers::loadFailureOf(error)) return translated(failure->textKey(), context);
  try {
    // Rethrowing is the way to reach the object behind an exception_ptr; doing it with a null
    // pointer is undefined, hence the test.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    if (*e.what()) return translated(QString::fromUtf8(e.what()), context);
  } catch (...) {
  }
  return translated(QStringLiteral("unexpected_error"), context);
}

LoadFailureView::LoadFailureView(const std::exception_ptr& error, std::function<void()> retry, QWidget* parent,
                                 bool compact)
    : QWidget(parent), retryFn_(std::move(retry)), failure_(providers::loadFailureOf(error)) {
  setObjectName(QStringLiteral("loadFailureView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(compact ? 12 : 24, compact ? 10 : 20, compact ? 12 : 24, compact ? 10 : 20);
  column->setSpacing(compact ? 8 : 12);
  sentence_ = widgets::plainLabel(sentenceFor(error, this), this);
  sentence_->setObjectName(QStringLiteral("loadFailureSentence"));
  sentence_->setWordWrap(true);
  sentence_->setAlignment(Qt::AlignHCenter);
  sentence_->setFont(styles::AppText::body(this).font());
  QPalette text = sentence_->palette();
  text.setColor(QPalette::WindowText, styles::AppColors::textMuted());
  sentence_->setPalette(text);
  column->addWidget(sentence_);
  retry_ = new QPushButton(translated(QStringLiteral("load_failed_retry"), this), this);
  // The style sheets here and in setOnDarkGround select the button by this name, so all three must
  // change together.
  retry_->setObjectName(QStringLiteral("loadFailureRetry"));
  retry_->setCursor(Qt::PointingHandCursor);
  retry_->setStyleSheet(QStringLiteral("QPushButton#loadFailureRetry { background: %1; color: white; border: none;"
                                       " border-radius: 16px; padding: 6px 18px; }")
                            .arg(styles::AppColors::brand().name()));
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  // Given more height than it needs, it stays at the top of it.
  column->addStretch(1);
  connect(retry_, &QPushButton::clicked, this, [this] {
    if (retryFn_) retryFn_();
  });
  setAccessibleName(sentence_->text());
}

// Replaces the whole style sheet, so the shape rules are repeated here.
void LoadFailureView::setOnDarkGround() {
  QPalette text = sentence_->palette();
  text.setColor(QPalette::WindowText, QColor(255, 255, 255, 220));
  sentence_->setPalette(text);
  retry_->setStyleSheet(QStringLiteral("QPushButton#loadFailureRetry { background: white; color: %1; border: none;"
                                       " border-radius: 16px; padding: 6px 18px; font-weight: 600; }")
                            .arg(styles::AppColors::brand().name()));
}

void LoadFailureView::probeWhileShown(providers::ProviderContainer& container) {
  if (!failure_) return;
  recovery_ = container.read(providers::loadRecoveryProvider).get();
  // If the view is already on screen its showEvent has passed, so the first report is made here.
  if (isVisible()) tellRecovery(true);
}

void LoadFailureView::tellRecovery(bool shown) {
  // recovery_ is a QPointer and turns null if the recovery object is destroyed first.
  if (recovery_ && failure_) recovery_->failureOnView(this, failure_->server, shown);
}

void LoadFailureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous too: a window shown again from the taskbar is looked at.
  tellRecovery(true);
  if (event->spontaneous()) return;
  // Read before the flags are reset below. On the first show shownBefore_ is still false, so there
  // is no retry; after a hide and a second show both are true.
  const bool again = shownBefore_ && hiddenSince_;
  shownBefore_ = true;
  hiddenSince_ = false;
  if (!again || !retryFn_) return;
  // After the show is delivered: the retry replaces this view.
  QPointer<LoadFailureView> self(this);
  QTimer::singleShot(0, this, [self] {
    // By the time the timer fires the view may be gone or hidden again, and then nothing is
    // retried.
    if (self && self->isVisible() && self->retryFn_) self->retryFn_();
  });
}

void LoadFailureView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  tellRecovery(false);
  // A spontaneous hide comes from the window system, such as minimising; it is reported above but
  // does not arm the retry.
  if (!event->spontaneous() && shownBefore_) hiddenSince_ = true;
}

}  // namespace tarvano::widgets
