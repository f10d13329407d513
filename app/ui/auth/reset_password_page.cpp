/*
 * Runs the password reset in two steps on one page and provides the message bar that reports on
 * it. The first step requests a code for the e-mail address; its success reveals the code and
 * new-password entries, and from then on the main button sends the reset instead. Each request
 * marks the page busy until its answer arrives, which keeps a second one from starting. A
 * successful reset switches authScreenProvider back to the login screen. The message bar belongs
 * to the window and not to the page, so it stays readable after that switch, and a new message
 * replaces the one on show.
 */
#include "ui/auth/reset_password_page.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

#include "common_widgets/code_entry.h"
#include "common_widgets/common_text_form_field.h"
#include "core/async/future_steps.h"
#include "features/accounts/auth_protocol.h"
#include "core/network/backend_client.h"
#include "repos/auth_repository.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/auth/login_page.h"
#include "utils/validators.h"
#include "common_widgets/translate.h"

namespace tarvano::accounts {

using styles::AppText;

namespace {

const QColor kOrange(0xFF, 0xA9, 0x41);

QLabel* centred(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return auth_ui::label(text, style, parent, true);
}

// The request's outcome: nothing when it succeeded, else the sentence to
// show. Success is the absence of a failure, never the text of one.
std::optional<QString> failureOf(QFuture<void>& done) {
  // The future has already finished when the continuations below pass it in, so this does not
  // block; it is called because it rethrows the exception a failed request has stored.
  try {
    done.waitForFinished();
  } catch (...) {
    return authErrorText(std::current_exception());
  }
  return std::nullopt;
}

}  // namespace

ResetPasswordPage::ResetPasswordPage(providers::ProviderContainer& container, const AuthNavigation& nav, bool mobile,
                                     QWidget* parent)
    : AuthPageFrame(new QWidget(), Panel{0, 0, 0, 0, 460, QMargins(24, 32, 24, 32)}, mobile, nav, parent),
      container_(container) {
  setObjectName(QStringLiteral("ResetPasswordPage"));
  QWidget* body = content();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  column->addWidget(centred(widgets::translated(QStringLiteral("Reset Password"), this),
                            AppText::subheading(body, styles::AppTextTone::primary, Qt::white), body));
  subtitle_ = centred(widgets::translated(QStringLiteral("Enter your account email — we'll send you a reset code."), this),
                      AppText::body(body, Qt::white), body);
  subtitle_->setObjectName(QStringLiteral("resetSubtitle"));
  column->addWidget(subtitle_);

  // The width fraction is 0 because resizeEvent() gives this field and the new-password field
  // their exact widths.
  email_ = authTextField(QString(), QStringLiteral("Enter your email address"), emailRule(), 0, body);
  email_->setObjectName(QStringLiteral("emailField"));
  column->addWidget(email_);

  // Everything that belongs to the second step sits in this one widget, so a single hide or show
  // switches it.
  codeBlock_ = new QWidget(body);
  auto* codeColumn = new QVBoxLayout(codeBlock_);
  codeColumn->setContentsMargins(0, 0, 0, 0);
  codeColumn->setSpacing(10);
  codeColumn->addWidget(centred(QStringLiteral("Enter the 6-digit code"), AppText::body(body, Qt::white), codeBlock_));
  widgets::CodeEntry::Look look;
  look.box = QSize(44, 54);
  look.gap = 6;
  look.radius = 10;
  QColor border(Qt::white);
  border.setAlphaF(0.5f);
  look.border = border;
  look.focusedBorder = kOrange;
  look.focusedBorderWidth = 2;
  look.digits = AppText::valueLarge(body, Qt::white).withWeight(600);
  code_ = new widgets::CodeEntry(look, codeBlock_);
  code_->setObjectName(QStringLiteral("codeEntry"));
  codeColumn->addWidget(code_, 0, Qt::AlignHCenter);
  codeError_ = centred(QString(), AppText::caption(body, styles::AppTextTone::secondary, QColor(0xFF, 0xB4, 0xAB)),
                       codeBlock_);
  codeError_->setObjectName(QStringLiteral("codeError"));
  codeError_->hide();
  codeColumn->addWidget(codeError_);
  newPassword_ = authTextField(QString(), QStringLiteral("New password"), passwordFieldRule(), 0, codeBlock_);
  newPassword_->setObjectName(QStringLiteral("newPasswordField"));
  // Stays masked: unlike PasswordField, this entry has no toggle and does not follow
  // passwordProvider.
  newPassword_->lineEdit()->setEchoMode(QLineEdit::Password);
  codeColumn->addWidget(newPassword_);
  codeBlock_->hide();
  column->addWidget(codeBlock_);

  // codeSent_ is read at the click, not here, so the same button changes its job as soon as a code
  // has been sent.
  main_ = new AuthButton(widgets::translated(QStringLiteral("Send Code"), this), [this] { codeSent_ ? reset() : sendOtp(); }, body);
  main_->setObjectName(QStringLiteral("mainButton"));
  main_->setTextStyle(AppText::labelLarge(body));
  column->addWidget(main_);

  resend_ = auth_ui::textButton(widgets::translated(QStringLiteral("Resend code"), this), AppText::label(body, Qt::white), body);
  resend_->setObjectName(QStringLiteral("resendButton"));
  resend_->hide();
  connect(resend_, &QAbstractButton::clicked, this, [this] {
    if (!busy_) sendOtp();
  });
  column->addWidget(resend_, 0, Qt::AlignHCenter);

  back_ = auth_ui::textButton(widgets::translated(QStringLiteral("Back to login"), this), AppText::label(body, kOrange).withWeight(600), body);
  back_->setObjectName(QStringLiteral("backToLogin"));
  connect(back_, &QAbstractButton::clicked, this,
          [this] { container_.notifier(authScreenProvider).setState(AuthScreen::login); });
  column->addWidget(back_, 0, Qt::AlignHCenter);

  // Return goes through the main button and thus follows codeSent_ too: in the e-mail field it
  // requests a code at first and submits the reset later.
  connect(email_->lineEdit(), &QLineEdit::returnPressed, this, [this] { main_->click(); });
  connect(newPassword_->lineEdit(), &QLineEdit::returnPressed, this, [this] { main_->click(); });
  // The code is checked while typing only when an error is already showing, so a half-typed code
  // draws no complaint before the first attempt. The message may change or vanish, hence the
  // refit.
  connect(code_, &QLineEdit::textEdited, this, [this] {
    if (codeError_->isVisible()) {
      validateCode();
      refit();
    }
  });
}

void ResetPasswordPage::resizeEvent(QResizeEvent* event) {
  AuthPageFrame::resizeEvent(event);
  // Every entry is stretched to the panel's inner width.
  const int w = innerWidth();
  email_->setFixedBoxWidth(w);
  newPassword_->setFixedBoxWidth(w);
}

// busy_ is what sendOtp() and reset() test; the buttons just show it. The way back to the login
// stays usable during a request.
void ResetPasswordPage::setBusy(bool busy) {
  busy_ = busy;
  main_->setBusy(busy);
  resend_->setEnabled(!busy);
}

// Also runs after each successful resend, where it sets the same state again. The e-mail field
// stays in place because reset() reads the address from it once more.
void ResetPasswordPage::showCodeStep() {
  codeSent_ = true;
  subtitle_->setText(widgets::translated(QStringLiteral("Enter the code sent to your email and choose a new password."), this));
  codeBlock_->show();
  resend_->show();
  main_->setLabel(widgets::translated(QStringLiteral("Reset Password"), this));
  refit();
}

void ResetPasswordPage::snack(const QString& message, bool error) { BottomSnackBar::show(this, message, error); }

bool ResetPasswordPage::validateCode() {
  const std::optional<std::string> message = codeRule(code_->text().toStdString());
  codeError_->setText(message ? QString::fromStdString(*message) : QString());
  codeError_->setVisible(message.has_value());
  return !message;
}

void ResetPasswordPage::sendOtp() {
  if (busy_) return;
  const QString email = email_->text().trimmed();
  // The validator returns a message for a bad address and nothing for a good one, so a true
  // condition means invalid.
  if (utils::Validators::validateEmail(email.toStdString())) {
    snack(QStringLiteral("Enter a valid email address"), true);
    return;
  }
  setBusy(true);
  QFuture<void> request = container_.read(authRepositoryProvider)->sendResetOtp(email);
  // The page may go (Back to login) before the answer: then nothing shows.
  async::then<void>(request, this, [this](QFuture<void> done) {
    if (const std::optional<QString> failure = failureOf(done)) {
      snack(*failure, true);
    } else {
      // Only a success moves the page on. A failed first request leaves the e-mail step, and a
      // failed resend leaves the code step as it was.
      showCodeStep();
      snack(QStringLiteral("A reset code has been sent to your email."));
    }
    setBusy(false);
  });
}

void ResetPasswordPage::reset() {
  if (busy_) return;
  bool ok = email_->validate();
  // The check stands left of && so that it runs even when ok is already false. With a bad e-mail
  // and a bad code, both messages appear; written as ok && validateCode(), the second would be
  // missing.
  ok = validateCode() && ok;
  ok = newPassword_->validate() && ok;
  // Before the early return, since messages may just have appeared or gone and changed the height
  // needed.
  refit();
  if (!ok) return;
  setBusy(true);
  // The address and the code are trimmed, but the password is sent exactly as typed, as spaces may
  // be part of it.
  QFuture<void> request = container_.read(authRepositoryProvider)
                              ->resetPassword(email_->text().trimmed(), code_->text().trimmed(), newPassword_->text());
  async::then<void>(request, this, [this](QFuture<void> done) {
    if (const std::optional<QString> failure = failureOf(done)) {
      snack(*failure, true);
      setBusy(false);
      return;
    }
    snack(QStringLiteral("Password reset successfully. Please log in."));
    setBusy(false);
    // Kept as the last step: the change of screen may take this page away, so nothing after it
    // should use the page.
    container_.notifier(authScreenProvider).setState(AuthScreen::login);
  });
}

// ---------------------------------------------------------------------------
// BottomSnackBar

namespace {
// The QPointer turns null by itself when the bar is deleted, also when it goes down with its
// window.
QPointer<BottomSnackBar>& currentSnack() {
  static QPointer<BottomSnackBar> snack;
  return snack;
}
}  // namespace

void BottomSnackBar::show(QWidget* context, const QString& message, bool error) {
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  // With neither a context nor an active window the message is dropped.
  if (!window) return;
  if (BottomSnackBar* old = current()) {
    // deleteLater() takes effect only back in the event loop, so the old bar is hidden at once to
    // keep the two from overlapping.
    old->hide();
    old->deleteLater();
  }
  auto* snack = new BottomSnackBar(window, message, error);
  currentSnack() = snack;
  // With the bar as its context the timer dies with it, so the captured pointer is valid whenever
  // this runs, even if the bar was replaced early.
  QTimer::singleShot(kDisplayMs, snack, [snack] {
    snack->hide();
    snack->deleteLater();
  });
}

BottomSnackBar* BottomSnackBar::current() { return currentSnack().data(); }

BottomSnackBar::BottomSnackBar(QWidget* window, QString message, bool error)
    : QWidget(window), window_(window), message_(std::move(message)), error_(error) {
  setObjectName(QStringLiteral("bottomSnackBar"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  window->installEventFilter(this);
  place();
  // Qualified because the static show() of this class hides the one of QWidget. The bar has its
  // place before it becomes visible.
  QWidget::show();
  raise();
}

void BottomSnackBar::place() {
  if (!window_) return;
  const QFont font = AppText::body(this, Qt::white).font();
  const QFontMetrics fm(font);
  const int w = window_->width();
  // The 32 and the 28 are twice the insets of 16 and 14 in paintEvent() and must match them. In a
  // window of 400 by 800 the text may be 368 wide; if it wraps to a height of 40, the bar is 68
  // high and starts at y = 732.
  const QRect text = fm.boundingRect(QRect(0, 0, w - 32, 1000), Qt::TextWordWrap, message_);
  const int h = text.height() + 28;
  setGeometry(0, window_->height() - h, w, h);
}

bool BottomSnackBar::eventFilter(QObject* watched, QEvent* event) {
  // No layout holds the bar, so it follows the window's size from here. The event is passed on,
  // and the window still handles its own resize.
  if (watched == window_ && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void BottomSnackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fill = error_ ? QColor(0xAA, 0x00, 0x2B) : styles::AppColors::successGreen();
  p.fillRect(rect(), fill);
  p.setFont(AppText::body(this, Qt::white).font());
  p.setPen(Qt::white);
  p.drawText(rect().adjusted(16, 14, -16, -14), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, message_);
}

}  // namespace tarvano::accounts
