/*
 * Builds the sign-in form and its page, for the desktop and the phone, and the text fields and
 * rules that go with it. A submit checks both fields and hands the entries to the authProvider
 * notifier; the outcome does not come back from that call but through the listener on the same
 * provider. That listener drives the busy state of the button and then either leaves the page or
 * reports the failure. Whether the password is readable is kept in passwordProvider, not in the
 * widgets, which only mirror it. Sizes taken from the window are set once while building and again
 * by the size watchers.
 */
#include "ui/auth/login_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "features/accounts/auth_protocol.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/auth/link_account_sheet.h"
#include "ui/auth/social_sign_in_buttons.h"
#include "utils/validators.h"

namespace tarvano::accounts {

using styles::AppText;
using widgets::CommonTextFormField;
using widgets::TextFieldOptions;

namespace {

// Absence means the entry passed its rule, so it stays absent here instead of becoming an empty
// string.
std::optional<QString> toMessage(const std::optional<std::string>& message) {
  if (!message) return std::nullopt;
  return QString::fromStdString(*message);
}

QString keyText(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return auth_ui::label(text, style, parent);
}

// The eye and "show"/"hide" of the password label row.
class PasswordToggle : public QAbstractButton {
 public:
  // No text is set here: the word beside the eye first appears with setHidden(), which
  // PasswordField calls through sync() while it is being built.
  explicit PasswordToggle(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("passwordToggle"));
  }
  void setHidden(bool hidden) {
    hidden_ = hidden;
    setText(keyText(hidden ? "show" : "hide", this));
    // The two translated words can differ in width and sizeHint() measures the current one, so the
    // layout has to ask again.
    updateGeometry();
    update();
  }
  bool passwordHidden() const { return hidden_; }
  QSize sizeHint() const override {
    const QFontMetrics fm(style().font());
    // Eye 20, gap 8, the word, 4 to spare: a word 50 pixels wide gives 82. The word is painted
    // from x = 28, which leaves it 54. A change to the eye or the gap must be made here and in
    // paintEvent() alike.
    return {20 + 8 + fm.horizontalAdvance(text()) + 4, std::max(24, fm.height() + 4)};
  }

 protected:
  // Hides QWidget::style(), so within this class style() is the text style and not the QStyle. It
  // is looked up at every use rather than stored, and sizeHint() and paintEvent() thereby measure
  // and draw with the same font.
  styles::TextStyle style() const { return AppText::label(this, Qt::white); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // An open eye while the password is hidden, the crossed-out eye while
    // it shows.
    widgets::paintGlyph(p, hidden_ ? widgets::Glyph::visibility : widgets::Glyph::visibilityOff,
                        QRectF(0, (height() - 20) / 2.0, 20, 20), Qt::white);
    p.setFont(style().font());
    p.setPen(Qt::white);
    p.drawText(QRectF(28, 0, width() - 28, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  bool hidden_ = true;
};

}  // namespace

// This and the three rules below capture nothing, so the returned function can be kept for as long
// as a field needs it. Each one yields no value for a valid entry and the message to show
// otherwise.
TextFieldOptions::Validator emailRule() {
  return [](const QString& text) { return toMessage(utils::Validators::validateEmail(text.toStdString())); };
}
TextFieldOptions::Validator passwordFieldRule() {
  return [](const QString& text) { return toMessage(passwordRule(text.toStdString())); };
}
TextFieldOptions::Validator nameFieldRule() {
  return [](const QString& text) { return toMessage(nameRule(text.toStdString())); };
}
TextFieldOptions::Validator codeFieldRule() {
  return [](const QString& text) { return toMessage(codeRule(text.toStdString())); };
}

CommonTextFormField* authTextField(const QString& labelKey, const QString& hintKey, TextFieldOptions::Validator rule,
                                   double widthFraction, QWidget* parent) {
  TextFieldOptions options;
  // An empty key leaves the field without a label. PasswordField relies on this because it builds
  // its own label row with the toggle in it.
  if (!labelKey.isEmpty()) {
    options.label = styledLabel(widgets::translated(labelKey, parent), AppText::label(parent, Qt::white), nullptr);
    options.label->setContentsMargins(0, 0, 0, 6);
  }
  options.hintText = widgets::translated(hintKey, parent);
  // White at 70 % opacity, used for the hint style and again for the placeholder colour of the
  // line edit, so both agree.
  QColor hint(Qt::white);
  hint.setAlphaF(0.7f);
  options.hintStyle = AppText::body(parent, hint);
  options.textStyle = AppText::body(parent, Qt::white);
  options.validator = std::move(rule);
  options.widthFraction = widthFraction;
  options.maxLines = 1;
  auto* field = new CommonTextFormField(std::move(options), parent);
  // White text and cursor on the dark glass.
  if (QLineEdit* line = field->lineEdit()) {
    QPalette pal = line->palette();
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::PlaceholderText, hint);
    line->setPalette(pal);
  }
  if (QLabel* error = field->errorLabel()) {
    QPalette pal = error->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xB4, 0xAB));
    error->setPalette(pal);
  }
  return field;
}

// ---------------------------------------------------------------------------
// PasswordField

PasswordField::PasswordField(providers::ProviderContainer& container, double widthFraction, QWidget* parent)
    : QWidget(parent), container_(container), widthFraction_(widthFraction) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  labelRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(labelRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(styledLabel(keyText("password", this), AppText::label(this, Qt::white), labelRow_));
  row->addStretch(1);
  auto* toggle = new PasswordToggle(labelRow_);
  // sync() casts toggle_ back to PasswordToggle. That holds because this is the one place that
  // sets it; the header knows just the QAbstractButton.
  toggle_ = toggle;
  row->addWidget(toggle);
  column->addWidget(labelRow_, 0, Qt::AlignLeft);
  field_ = authTextField(QString(), QStringLiteral("enterYourPassword"), passwordFieldRule(), widthFraction, this);
  field_->setObjectName(QStringLiteral("passwordField"));
  column->addWidget(field_);
  // The click changes only the provider. The field and the toggle follow through the listener
  // below, and so does any other PasswordField on the same container.
  connect(toggle_, &QAbstractButton::clicked, this, [this] {
    auto& hidden = container_.notifier(passwordProvider);
    hidden.setState(!container_.read(passwordProvider));
  });
  // Takes over the value the provider already holds, since the password may have been made
  // readable before this field existed. It needs toggle_ and field_, so it cannot move further up.
  sync(container_.read(passwordProvider));
  container_.listen(passwordProvider, this, [this](const bool& hidden) { sync(hidden); });
  new widgets::WindowSizeWatcher(this, [this] {
    labelRow_->setFixedWidth(int(std::lround(BuildContextEx::getWidth(this, widthFraction_))));
  });
  // The row gets the same width fraction as the field below, which puts the toggle at the field's
  // right end. The watcher repeats this when the window changes; this call covers the time before
  // that.
  labelRow_->setFixedWidth(int(std::lround(BuildContextEx::getWidth(this, widthFraction_))));
}

// Sets the toggle and the echo mode together, so the word and the eye cannot disagree with what
// the field shows.
void PasswordField::sync(bool hidden) {
  static_cast<PasswordToggle*>(toggle_)->setHidden(hidden);
  field_->lineEdit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

// ---------------------------------------------------------------------------
// LoginFormWidget

void reportAuthFailure(QWidget* context, const QString& text, bool mobile) {
  if (mobile) {
    // In the screen's language, as the desktop's dialog says it.
    widgets::CommonSnackBar::show(context, widgets::translated(text, context), true);
    return;
  }
  widgets::showCustomDialog(context, QStringLiteral("ok"), text, {}, QStringLiteral("Error"));
}

// One constructor builds both layouts. They differ in the width fractions and in where the links
// go: the phone has sign-up and forgot-password in one row above the button, the desktop has
// forgot-password alone there and the sign-up line at the bottom.
LoginFormWidget::LoginFormWidget(providers::ProviderContainer& container, AuthNavigation nav, bool mobile,
                                 QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)), mobile_(mobile) {
  setObjectName(mobile ? QStringLiteral("LoginFormWidgetMobile") : QStringLiteral("LoginFormWidget"));
  const double fieldW = mobile ? 0.8 : 0.5;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QLabel* title = styledLabel(keyText("logIn", this), AppText::pageTitle(this, Qt::white), this);
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  column->addSpacing(0);  // 4 % of the window height, set by relayout
  email_ = authTextField(QStringLiteral("emailAddress"), QStringLiteral("enterYourEmailAddress"), emailRule(), fieldW,
                         this);
  email_->setObjectName(QStringLiteral("emailField"));
  column->addWidget(email_, 0, Qt::AlignHCenter);
  column->addSpacing(0);
  password_ = new PasswordField(container_, fieldW, this);
  column->addWidget(password_, 0, Qt::AlignHCenter);

  const styles::TextStyle linkStyle = AppText::label(this, Qt::white).withWeight(mobile ? 600 : 500);
  forgot_ = auth_ui::textButton(widgets::translated(QStringLiteral("Forgot password?"), this), linkStyle, this, mobile);
  forgot_->setObjectName(QStringLiteral("forgotButton"));
  connect(forgot_, &QAbstractButton::clicked, this,
          [this] { container_.notifier(authScreenProvider).setState(AuthScreen::resetPassword); });
  if (mobile) {
    auto* links = new QWidget(this);
    auto* row = new QHBoxLayout(links);
    row->setContentsMargins(0, 4, 0, 4);
    signUp_ = auth_ui::textButton(keyText("signUp", this), linkStyle, links, true);
    row->addWidget(signUp_);
    row->addStretch(1);
    // The button was created as a child of the form for both layouts; on the phone it moves into
    // the link row.
    forgot_->setParent(links);
    row->addWidget(forgot_);
    links->setObjectName(QStringLiteral("linkRow"));
    column->addWidget(links, 0, Qt::AlignHCenter);
    new widgets::WindowSizeWatcher(links, [links] {
      links->setFixedWidth(int(std::lround(BuildContextEx::getWidth(links, 0.8))));
    });
    links->setFixedWidth(int(std::lround(BuildContextEx::getWidth(this, 0.8))));
  } else {
    auto* forgotRow = new QHBoxLayout();
    forgotRow->setContentsMargins(0, 4, 0, 4);
    forgotRow->addStretch(1);
    forgotRow->addWidget(forgot_);
    column->addLayout(forgotRow);
  }

  login_ = new AuthButton(keyText("login", this), [this] { submit(); }, this);
  login_->setObjectName(QStringLiteral("loginButton"));
  login_->setTextStyle(AppText::labelLarge(this));
  column->addWidget(login_, 0, Qt::AlignHCenter);

  // The same 0.6 and 0.2 that relayout() uses for the sign-in button; change them together.
  social_ = new SocialSignInButtons(container_, mobile ? 0.6 : 0.2, true, this);
  column->addWidget(social_, 0, Qt::AlignHCenter);

  if (!mobile) {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(styledLabel(keyText("dont_have_an_account", this), AppText::label(this, Qt::white), line));
    row->addSpacing(4);
    signUp_ = auth_ui::textButton(keyText("signUp", this), AppText::labelLarge(this, Qt::white), line);
    row->addWidget(signUp_);
    row->addStretch(1);
    column->addWidget(line);
  }
  // Each of the two layouts has assigned signUp_ in its own branch by now, so the name and the
  // click can be set once for both.
  signUp_->setObjectName(QStringLiteral("signUpLink"));
  connect(signUp_, &QAbstractButton::clicked, this,
          [this] { container_.notifier(authScreenProvider).setState(AuthScreen::signup); });

  // Return in either field acts like the button, including the check in submit() that ignores it
  // while a sign-in is running.
  for (CommonTextFormField* field : {email_, password_->field()}) {
    if (QLineEdit* edit = field->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { submit(); });
  }

  new widgets::WindowSizeWatcher(this, [this] { relayout(); });
  relayout();
  // A request may already be under way when the form is built, so the button starts from the
  // current state. The listener comes last because onAuth() uses login_.
  login_->setBusy(auth_ui::authBusy(container_));
  container_.listen(authProvider, this, [this](const AuthValue& value) { onAuth(value); });
}

void LoginFormWidget::relayout() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  const int gap = int(std::lround(BuildContextEx::getHeight(this, 0.04)));
  // The column holds title 0, spacer 1, e-mail 2, spacer 3, password 4. A new item above the
  // password shifts these numbers, and a spacer that has moved would then keep its old height,
  // because items that are not spacers are skipped.
  for (int i : {1, 3}) {
    if (QSpacerItem* spacer = column->itemAt(i)->spacerItem()) spacer->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
  // Changing a spacer's size does not tell the layout; without this the old gaps could stay until
  // something else triggers a new layout.
  column->invalidate();
  login_->setButtonWidth(int(std::lround(BuildContextEx::getWidth(this, mobile_ ? 0.6 : 0.2))));
}

void LoginFormWidget::submit() {
  // The busy flag follows authProvider through onAuth(), so a second click or Return during a
  // running sign-in does nothing.
  if (login_->isBusy()) return;
  // Both checks run before either result is looked at, so two bad entries show two messages.
  // Joined with && in one condition, the second field would not be checked after the first had
  // failed.
  const bool emailOk = email_->validate();
  const bool passwordOk = password_->validate();
  if (!emailOk || !passwordOk) return;
  container_.notifier(authProvider).login(email_->text(), password_->text());
}

void LoginFormWidget::onAuth(const AuthValue& value) {
  // Stands before the visibility check on purpose: a covered form does not react to the outcome,
  // but its button still has to leave the busy state.
  login_->setBusy(value.isLoading());
  // A form covered by another page (the account page's, under a pushed
  // sign-in) leaves the reaction to the one on screen.
  if (leaving_ || !isVisible()) return;
  const AuthState* state = value.valueOrNull();
  if (state && *state == AuthState::authenticated) {
    // Left once, after this notification: a second report changes nothing.
    leaving_ = true;
    // The delayed step works on copies and does not touch this form, which may be gone when it
    // runs. The timer is bound to the container instead, so it outlives the form but not the
    // container.
    const AuthNavigation nav = nav_;
    const bool mobile = mobile_;
    QPointer<QWidget> window(this->window());
    providers::ProviderContainer* container = &container_;
    QTimer::singleShot(0, container, [nav, mobile, window, container] {
      if (mobile) {
        nav.leaveTo(AuthDestination::home, QStringLiteral("/home"));
        // Comes after leaveTo(), so the sheet is asked for once the move to the home page has been
        // requested. The window is held by a QPointer and tested because it may have been
        // destroyed in the meantime.
        if (window) maybeShowLinkAccountSheet(*container, window);
      } else {
        nav.leaveTo(AuthDestination::kundali, QStringLiteral("/kundali"));
      }
    });
    return;
  }
  // Reached for loading, for a value other than authenticated and for errors; only the last is
  // reported.
  if (value.isError()) reportAuthFailure(this, authErrorText(value.providers::AsyncValueBase::error()), mobile_);
}

// ---------------------------------------------------------------------------
// LoginPage

LoginPage::LoginPage(providers::ProviderContainer& container, const AuthNavigation& nav, QWidget* parent)
    : LoginPage(container, nav, false, parent) {}

// Both public page classes end up here. The cast gives the two branches of the conditional one
// common type, and form() counts on the content being a LoginFormWidget in either case. The nav is
// passed as a copy to the form because the frame needs it as well.
LoginPage::LoginPage(providers::ProviderContainer& container, const AuthNavigation& nav, bool mobile, QWidget* parent)
    : AuthPageFrame(mobile ? static_cast<LoginFormWidget*>(new LoginFormWidgetMobile(container, nav))
                           : new LoginFormWidget(container, nav),
                    mobile ? Panel{0.9, 0.86, 0.05, 0.03} : Panel{0.6, 0.8, 0.05, 0.05}, mobile, nav, parent) {
  setObjectName(mobile ? QStringLiteral("LoginPageMobile") : QStringLiteral("LoginPage"));
  widgets::focusFirstEmptyFieldWhenShown(this);
}

}  // namespace tarvano::accounts
