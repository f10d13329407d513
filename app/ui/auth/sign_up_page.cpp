/*
 * Runs the sign-up as two steps that swap inside one frame, a form and a code entry, with all
 * shared state held in the provider container. The form stores name, e-mail and password in
 * providers and asks for the code; the sign-in state answers otpSent, which turns
 * showOTPScreenProvider on and brings the code step. That step reads the stored values back to
 * create the account. SignUpSteps watches both providers: it exchanges the steps, reports failures
 * and leaves for the account page once the state is authenticated. Step changes and navigation are
 * put off to the event loop, so no widget is replaced while its own handler runs.
 */
#include "ui/auth/sign_up_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/code_entry.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "features/accounts/auth_protocol.h"
#include "observability/app_logger.h"
#include "styles/app_text.h"
#include "ui/auth/login_page.h"

namespace tarvano::accounts {

using observability::AppLogger;
using styles::AppText;

namespace {

QString keyText(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

QLabel* whiteLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return auth_ui::label(text, style, parent, true);
}

// "already_have_an_account login" or the like: a text and a link.
QWidget* promptLine(const QString& prompt, const QString& link, QAbstractButton*& button, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 8, 0, 0);
  row->setSpacing(4);
  row->addStretch(1);
  auto* text = new QLabel(prompt, line);
  auth_ui::applyStyle(text, AppText::label(parent, Qt::white));
  row->addWidget(text);
  // The link goes back through the reference, so the caller can name it and connect its click; the
  // caller's pointer is set only once this function has run.
  button = auth_ui::textButton(link, AppText::labelLarge(parent, Qt::white), line);
  row->addWidget(button);
  row->addStretch(1);
  return line;
}

// Switches between the form and the code step by showOTPScreenProvider and
// reacts to the sign-in state for the page.
class SignUpSteps : public QWidget {
 public:
  SignUpSteps(providers::ProviderContainer& container, AuthNavigation nav, bool mobile)
      : container_(container), nav_(std::move(nav)), mobile_(mobile) {
    setObjectName(QStringLiteral("signUpSteps"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first step is built directly, as no older one is there to be replaced; later changes
    // come through the listener below.
    showStep(container_.read(showOTPScreenProvider), false);
    container_.listen(showOTPScreenProvider, this, [this](const bool& code) {
      // The form comes back filled after an account creation that failed
      // (the state is then that failure); "change_email" brings it empty.
      const bool failed = !changeEmail_ && container_.read(authProvider).isError();
      // Consumed by the switch it was set for, so a later return after a failure is prefilled
      // again.
      changeEmail_ = false;
      // The change can come from a click inside the step about to be replaced, so the switch waits
      // for the event loop. The failure is captured now, because the sign-in state may have moved
      // on by then. With this as context, the call is dropped if the widget is gone.
      QTimer::singleShot(0, this, [this, code, failed] { showStep(code, failed); });
    });
    container_.listen(authProvider, this, [this](const AuthValue& value) { onAuth(value); });
  }
  QWidget* step() const { return step_; }

 private:
  void showStep(bool code, bool prefill) {
    // A queued switch that has been overtaken does nothing: if the provider goes true and then
    // false before the loop runs, the first call finds false and returns.
    if (code != container_.read(showOTPScreenProvider)) return;
    // Building the same step again would throw away what the user has typed.
    if (step_ && codeShown_ == code) return;
    codeShown_ = code;
    if (step_) {
      // Hidden at once so that two steps are never seen together, but deleted later, as code of
      // the old step may still be waiting to finish.
      step_->hide();
      step_->deleteLater();
    }
    if (code) {
      auto* step = mobile_ ? new VerifyOTPWidgetMobile(container_) : new VerifyOTPWidget(container_);
      // The listener in the constructor reads and clears this flag to tell a wish for another
      // address from a failed sign-up.
      step->onChangeEmail = [this] { changeEmail_ = true; };
      step_ = step;
    } else {
      step_ = mobile_ ? static_cast<QWidget*>(new SignupFormMobile(container_, prefill))
                      : new SignupForm(container_, false, prefill);
    }
    layout()->addWidget(step_);
    step_->show();
  }

  void onAuth(const AuthValue& value) {
    if (mobile_) AppLogger::d("AuthProvider update: " + describe(value), "auth");
    // A page covered by another one leaves the reaction to the one on screen.
    if (leaving_ || !isVisible()) return;
    if (value.isError()) {
      const QString text = authErrorText(value.providers::AsyncValueBase::error());
      if (mobile_) {
        AppLogger::d("  - Error detected in provider: " + text.toStdString(), "auth");
        QPointer<SignUpSteps> self(this);
        // Shown from the event loop, not from inside the provider's notification. The text travels
        // by value, so the message is that of this failure even if the state changes meanwhile.
        QTimer::singleShot(0, this, [self, text] {
          if (!self) return;
          AppLogger::d("  - Showing CommonSnackBar for: " + text.toStdString(), "auth");
          reportAuthFailure(self, text, true);
        });
      } else {
        // The backend's own words follow, so the user knows what to mend.
        const QString why = text;
        widgets::showCustomDialog(this, QStringLiteral("ok"),
                                  why.isEmpty() ? QStringLiteral("Something went wrong")
                                                : QStringLiteral("Something went wrong\n") + why,
                                  {}, QStringLiteral("Error"));
      }
      return;
    }
    const AuthState* state = value.valueOrNull();
    if (!state) return;
    if (*state == AuthState::authenticated) {
      if (mobile_) AppLogger::d("  - Navigating to account...", "auth");
      // Set once and never cleared: further updates that arrive before the page goes must not
      // navigate a second time.
      leaving_ = true;
      // The navigation is copied and the timer hangs on the container instead of this widget, so
      // leaving still happens if the page is destroyed before the timer fires.
      const AuthNavigation nav = nav_;
      QTimer::singleShot(0, &container_, [nav] { nav.leaveTo(AuthDestination::account, QStringLiteral("/account")); });
    } else if (*state == AuthState::otpSent) {
      if (mobile_) AppLogger::d("  - Switching to OTP screen...", "auth");
      // Writing only on a real change keeps a repeated otpSent from asking for the step already on
      // show. The provider's own listener then does the switch.
      if (!container_.read(showOTPScreenProvider)) container_.notifier(showOTPScreenProvider).setState(true);
    }
  }

  // Text for the log only. An error comes first; otherwise the held state is named, with "none"
  // when there is no value, as in AsyncLoading(none).
  static std::string describe(const AuthValue& value) {
    if (value.isError()) return "AsyncError(" + authErrorText(value.providers::AsyncValueBase::error()).toStdString() + ")";
    const AuthState* state = value.valueOrNull();
    const std::string shown = state ? authStateName(*state) : "none";
    return value.isLoading() ? "AsyncLoading(" + shown + ")" : "AsyncData(" + shown + ")";
  }

  providers::ProviderContainer& container_;
  AuthNavigation nav_;
  bool mobile_;
  bool leaving_ = false;
  // Means something only while step_ is set; showStep() tests the two together.
  bool codeShown_ = false;
  bool changeEmail_ = false;
  QPointer<QWidget> step_;
};

}  // namespace

// ---------------------------------------------------------------------------
// SignupForm

SignupForm::SignupForm(providers::ProviderContainer& container, bool mobile, bool prefill, QWidget* parent)
    : QWidget(parent), container_(container), mobile_(mobile) {
  setObjectName(mobile ? QStringLiteral("SignupFormMobile") : QStringLiteral("SignupForm"));
  // The panel's inner width (the phone's 80 % would run past its margins).
  const double fieldW = mobile ? 0.74 : 0.44;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  column->addWidget(whiteLabel(keyText("astrologyMadeEasy", this), AppText::hero(this, Qt::white), this));
  name_ = authTextField(QStringLiteral("name"), QStringLiteral("enterYourName"), nameFieldRule(), fieldW, this);
  name_->setObjectName(QStringLiteral("nameField"));
  column->addWidget(name_, 0, Qt::AlignHCenter);
  email_ = authTextField(QStringLiteral("emailAddress"), QStringLiteral("enterYourEmailAddress"), emailRule(), fieldW,
                         this);
  email_->setObjectName(QStringLiteral("emailField"));
  column->addWidget(email_, 0, Qt::AlignHCenter);
  password_ = new PasswordField(container_, fieldW, this);
  column->addWidget(password_, 0, Qt::AlignHCenter);
  signUp_ = new AuthButton(keyText("signUp", this), [this] { submit(); }, this);
  signUp_->setObjectName(QStringLiteral("signUpButton"));
  signUp_->setTextStyle(AppText::labelLarge(this));
  column->addWidget(signUp_, 0, Qt::AlignHCenter);
  column->addWidget(promptLine(keyText("already_have_an_account", this), keyText("login", this), login_, this));
  login_->setObjectName(QStringLiteral("loginLink"));
  connect(login_, &QAbstractButton::clicked, this,
          [this] { container_.notifier(authScreenProvider).setState(AuthScreen::login); });
  // Return in any of the three fields takes the same path as the button, checks included.
  for (widgets::CommonTextFormField* field : {name_, email_, password_->field()}) {
    if (QLineEdit* edit = field->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { submit(); });
  }
  if (prefill) {
    // These are the values submit() stored before the code was asked for. The password is not put
    // back here.
    name_->setText(container_.read(nameProvider));
    email_->setText(container_.read(emailProvider));
  }
  new widgets::WindowSizeWatcher(this, [this] { relayout(); });
  relayout();
  // The form can be built while an operation is already running, so the button takes its state
  // once here and follows the listener from then on.
  signUp_->setBusy(auth_ui::authBusy(container_));
  container_.listen(authProvider, this, [this](const AuthValue& value) { signUp_->setBusy(value.isLoading()); });
}

void SignupForm::relayout() {
  // The width is a share of the window, so it is worked out again on every size change. On a
  // desktop window 1283 wide, 0.2 gives 256.6, rounded to 257.
  signUp_->setButtonWidth(int(std::lround(BuildContextEx::getWidth(this, mobile_ ? 0.6 : 0.2))));
}

void SignupForm::submit() {
  // Return reaches this method without going through the button, so the busy state has to be
  // tested here as well.
  if (signUp_->isBusy()) return;
  bool ok = name_->validate();
  // validate() stands left of the && on purpose: the other way round, a bad name would skip the
  // checks of the e-mail and the password.
  ok = email_->validate() && ok;
  ok = password_->validate() && ok;
  if (!ok) return;
  // Stored before the code is requested, because this form is deleted when the code step appears
  // and verify() then has only the providers to read from.
  container_.notifier(nameProvider).setState(name_->text());
  container_.notifier(emailProvider).setState(email_->text());
  container_.notifier(passwordTextProvider).setState(password_->text());
  container_.notifier(authProvider).sendOTP(email_->text());
}

// ---------------------------------------------------------------------------
// VerifyOTPWidget

VerifyOTPWidget::VerifyOTPWidget(providers::ProviderContainer& container, bool mobile, QWidget* parent)
    : QWidget(parent), container_(container), mobile_(mobile) {
  setObjectName(mobile ? QStringLiteral("VerifyOTPWidgetMobile") : QStringLiteral("VerifyOTPWidget"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  column->addWidget(whiteLabel(keyText("enter_otp_message", this), AppText::subheading(this, styles::AppTextTone::primary, Qt::white), this));
  widgets::CodeEntry::Look look;
  look.box = mobile ? QSize(48, 48) : QSize(56, 56);
  look.gap = 8;
  look.radius = 8;
  look.border = QColor(0x9E, 0x9E, 0x9E);
  look.focusedBorder = Qt::white;
  look.digits = mobile ? AppText::heading(this, Qt::white) : AppText::headingLarge(this, Qt::white);
  code_ = new widgets::CodeEntry(look, this);
  code_->setObjectName(QStringLiteral("codeEntry"));
  column->addWidget(code_, 0, Qt::AlignHCenter);
  verify_ = new AuthButton(keyText("verify_otp", this), [this] { verify(); }, this);
  verify_->setObjectName(QStringLiteral("verifyButton"));
  verify_->setTextStyle(AppText::labelLarge(this));
  column->addWidget(verify_, 0, Qt::AlignHCenter);
  changeEmail_ = auth_ui::textButton(keyText("change_email", this), AppText::label(this, Qt::white), this);
  changeEmail_->setObjectName(QStringLiteral("changeEmailButton"));
  connect(changeEmail_, &QAbstractButton::clicked, this, [this] {
    // The hook may be empty. It runs before the provider changes, since that change makes
    // SignUpSteps look at the flag the hook sets; in the reverse order the form would be taken for
    // one that returns after a failure.
    if (onChangeEmail) onChangeEmail();
    container_.notifier(showOTPScreenProvider).setState(false);
  });
  column->addWidget(changeEmail_, 0, Qt::AlignHCenter);
  connect(code_, &QLineEdit::returnPressed, this, [this] { verify(); });
  // Shared by the watcher and the first call below, so the button has its width before any resize.
  const auto width = [this] {
    verify_->setButtonWidth(int(std::lround(BuildContextEx::getWidth(this, mobile_ ? 0.6 : 0.2))));
  };
  new widgets::WindowSizeWatcher(this, width);
  width();
  verify_->setBusy(auth_ui::authBusy(container_));
  container_.listen(authProvider, this, [this](const AuthValue& value) { verify_->setBusy(value.isLoading()); });
  // At this point the step is not yet in a layout or shown; showStep() does both after the
  // constructor. Focus is therefore asked for one turn later, and not at all if the entry has been
  // deleted.
  QTimer::singleShot(0, code_, [code = code_] { code->setFocus(); });
}

// Sends the code as typed, with no check of its length here, together with the three values the
// form stored. The busy test also covers Return in the code entry, which bypasses the button.
void VerifyOTPWidget::verify() {
  if (verify_->isBusy()) return;
  container_.notifier(authProvider)
      .verifyOTP(container_.read(emailProvider), code_->text(), container_.read(passwordTextProvider),
                 container_.read(nameProvider));
}

// ---------------------------------------------------------------------------
// SignUpPage

SignUpPage::SignUpPage(providers::ProviderContainer& container, const AuthNavigation& nav, QWidget* parent)
    : SignUpPage(container, nav, false, parent) {}

SignUpPage::SignUpPage(providers::ProviderContainer& container, const AuthNavigation& nav, bool mobile,
                       QWidget* parent)
    : AuthPageFrame(new SignUpSteps(container, nav, mobile),
                    mobile ? Panel{0.9, 0.8, 0.08, 0.02} : Panel{0.6, 0.8, 0.08, 0.018}, mobile, nav, parent) {
  setObjectName(mobile ? QStringLiteral("SignUpPageMobile") : QStringLiteral("SignUpPage"));
}

// The cast rests on the constructor handing the frame a SignUpSteps as its content; other content
// there would make it undefined. The result changes with every switch, so callers should ask again
// and not keep the pointer.
QWidget* SignUpPage::step() const { return static_cast<SignUpSteps*>(content())->step(); }

}  // namespace tarvano::accounts
