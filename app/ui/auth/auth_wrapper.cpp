/*
 * Keeps one sign-in page on screen to match authScreenProvider, and offers the same switcher as a
 * layer covering a whole window. A change of the provider queues a switch, which replaces the
 * current page. The overlay hands its pages a navigation of its own, so a pop or a move to a
 * location closes it first. Its close() runs once and finishes the future that showLoginPrompt()
 * returned.
 */
#include "ui/auth/auth_wrapper.h"

#include <QApplication>
#include <QAbstractButton>
#include <QPainter>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/common_scaffold.h"
#include "common_widgets/translate.h"
#include "providers/auth_providers/auth_providers.h"
#include "styles/app_text.h"
#include "ui/auth/login_page.h"
#include "ui/auth/reset_password_page.h"
#include "ui/auth/sign_up_page.h"

namespace tarvano::accounts {

using styles::AppText;

// ---------------------------------------------------------------------------
// AuthWrapper

AuthWrapper::AuthWrapper(providers::ProviderContainer& container, AuthNavigation nav, bool mobile, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)), mobile_(mobile) {
  setObjectName(mobile ? QStringLiteral("AuthWrapperMobile") : QStringLiteral("AuthWrapper"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  show(int(container_.read(authScreenProvider)));
  container_.listen(authScreenProvider, this, [this](const AuthScreen& screen) {
    // Swapped on the next turn: the page that asked may still be running.
    QTimer::singleShot(0, this, [this, screen] { show(int(screen)); });
  });
}

void AuthWrapper::show(int screen) {
  // Switches are queued, so one may be out of date when it runs. If the provider goes login,
  // signup, login in one turn, the signup call no longer matches and the login call equals shown_,
  // so the page and its typed text stay.
  const int wanted = int(container_.read(authScreenProvider));
  if (screen != wanted || screen == shown_) return;
  shown_ = screen;
  if (page_) {
    page_->hide();
    // Deleted later, not here, since a handler of the old page may still be on the stack.
    page_->deleteLater();
  }
  QWidget* next = nullptr;
  switch (AuthScreen(screen)) {
    case AuthScreen::login:
      next = mobile_ ? static_cast<QWidget*>(new LoginPageMobile(container_, nav_)) : new LoginPage(container_, nav_);
      break;
    case AuthScreen::signup:
      next = mobile_ ? static_cast<QWidget*>(new SignUpPageMobile(container_, nav_)) : new SignUpPage(container_, nav_);
      break;
    case AuthScreen::resetPassword:
      next = new ResetPasswordPage(container_, nav_, mobile_);
      break;
  }
  page_ = next;
  layout()->addWidget(next);
  next->show();
}

// ---------------------------------------------------------------------------
// The sign-in overlay

namespace {

class LoginPromptScreen : public QWidget {
 public:
  LoginPromptScreen(QWidget* window, providers::ProviderContainer& container, AuthNavigation nav)
      : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("loginPrompt"));
    promise_.start();
    AuthNavigation inner = nav;
    QPointer<LoginPromptScreen> self(this);
    // With canPop true, a page that checks canPopNow() takes the pop path, which closes the
    // overlay and leaves the navigator beneath alone.
    inner.canPop = [] { return true; };
    inner.pop = [self] {
      if (self) self->close();
    };
    inner.go = [self, go = nav.go](const QString& location) {
      if (self) self->close();
      if (go) go(location);
    };
    // The layout is chosen once from the width at opening: 599 gives the phone pages, 600 the wide
    // ones. Later resizes move the pages but do not swap them.
    wrapper_ = new AuthWrapper(container, inner, isMobileWidth(), nullptr);
    chrome_ = new widgets::AuthChrome(wrapper_, false, this);
    skip_ = auth_ui::textButton(widgets::translated(QStringLiteral("Skip"), this), AppText::subheading(this, styles::AppTextTone::primary, Qt::white),
                                this);
    skip_->setObjectName(QStringLiteral("skipButton"));
    connect(skip_, &QAbstractButton::clicked, this, [this] { close(); });
    container.listen(isLoggedInProvider, this, [this](const bool& signedIn) {
      if (signedIn) QTimer::singleShot(0, this, [this] { close(); });
    });
    window_->installEventFilter(this);
    place();
    QWidget::show();
    raise();
  }
  ~LoginPromptScreen() override {
    if (window_) window_->removeEventFilter(this);
    // Covers an overlay destroyed without close(), for example with its window: the future still
    // finishes normally, where QPromise's destructor would cancel it.
    if (!promise_.future().isFinished()) promise_.finish();
  }
  QFuture<void> future() { return promise_.future(); }

  // Once: later requests do nothing.
  void close() {
    if (closed_) return;
    closed_ = true;
    skip_->setEnabled(false);
    hide();
    deleteLater();
    // Last, because finishing can run the caller's continuations at once; by then the overlay is
    // hidden and its deletion queued.
    promise_.finish();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Background::fillColor());
  }

 private:
  bool isMobileWidth() const { return window_ && window_->width() < 600; }
  void place() {
    setGeometry(window_->rect());
    chrome_->setGeometry(rect());
    skip_->adjustSize();
    skip_->move(width() - 8 - skip_->width(), 4);
    // The chrome fills the same rectangle, so the button has to be raised to stay visible and
    // clickable.
    skip_->raise();
  }

  QPointer<QWidget> window_;
  AuthWrapper* wrapper_;
  widgets::AuthChrome* chrome_;
  QAbstractButton* skip_;
  QPromise<void> promise_;
  bool closed_ = false;
};

}  // namespace

QFuture<void> showLoginPrompt(QWidget* context, providers::ProviderContainer& container, AuthNavigation nav) {
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  // No window to cover: the caller gets a future that has already finished, so waiting on it does
  // not hang.
  if (!window) {
    QPromise<void> none;
    none.start();
    none.finish();
    return none.future();
  }
  auto* screen = new LoginPromptScreen(window, container, std::move(nav));
  return screen->future();
}

}  // namespace tarvano::accounts
