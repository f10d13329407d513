/*
 * Offers to link a hidden-email Apple sign-in to an older account, proved by a password or an
 * emailed code. The form keeps its state in the chosen proof, a code-sent flag and a busy flag,
 * and sync() turns these into what is visible and enabled, so it has to follow each change to
 * them. Requests run asynchronously and report back to the form only if it still exists. The
 * opening functions wait for an event-loop turn, and process-wide flags keep them to one sheet at
 * a time and one launch run.
 */
#include "ui/auth/link_account_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/common_text_form_field.h"
#include "core/async/future_steps.h"
#include "features/accounts/auth_protocol.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/auth/auth_frame.h"
#include "common_widgets/translate.h"

namespace tarvano::accounts {

using styles::AppColors;
using styles::AppText;

namespace {

// Holds the form, not the overlay around it. Being a QPointer, it turns null by itself when the
// form is destroyed.
QPointer<QWidget>& shownSheet() {
  static QPointer<QWidget> sheet;
  return sheet;
}
// Set just before the overlay is built and cleared by the overlay's callback, so it tells whether
// another sheet may open, whatever the form pointer holds.
bool& sheetShowing() {
  static bool showing = false;
  return showing;
}

QLabel* textLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return auth_ui::label(text, style, parent);
}

// One half of the two-part choice.
class Segment : public QAbstractButton {
 public:
  Segment(const QString& text, bool left, QWidget* parent) : QAbstractButton(parent), left_(left) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {120, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide outline on pixels: at 120 by 40 the path runs from
    // 0.5 to 119.5 and from 0.5 to 39.5, so the stroke is neither blurred nor cut off at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    const double radius = 20;
    if (left_) {
      shape.moveTo(r.right(), r.top());
      shape.lineTo(r.left() + radius, r.top());
      // Starts at the top (90 degrees) and sweeps 180 counter-clockwise through the left side to
      // the bottom. The right half mirrors it with a sweep of -180. The inner edge stays straight
      // so that the two halves meet flush.
      shape.arcTo(QRectF(r.left(), r.top(), 2 * radius, r.height()), 90, 180);
      shape.lineTo(r.right(), r.bottom());
    } else {
      shape.moveTo(r.left(), r.top());
      shape.lineTo(r.right() - radius, r.top());
      shape.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, r.height()), 90, -180);
      shape.lineTo(r.left(), r.bottom());
    }
    shape.closeSubpath();
    const QColor accent = AppColors::brandStrong();
    QColor fill = accent;
    fill.setAlphaF(0.12f);
    if (isChecked()) p.fillPath(shape, fill);
    QColor outline = AppColors::greyMedium();
    if (!isEnabled()) outline.setAlphaF(0.4f);
    p.setPen(QPen(outline, 1));
    p.drawPath(shape);
    QColor text = isChecked() ? accent : AppColors::textPrimary();
    if (!isEnabled()) text.setAlphaF(0.4f);
    p.setPen(text);
    p.setFont(AppText::label(this).withWeight(isChecked() ? 600 : 400).font());
    p.drawText(rect(), Qt::AlignCenter, this->text());
  }

 private:
  bool left_;
};

widgets::CommonTextFormField* sheetField(const QString& hint, QWidget* parent) {
  widgets::TextFieldOptions options;
  options.hintText = hint;
  options.maxLines = 1;
  auto* field = new widgets::CommonTextFormField(std::move(options), parent);
  if (QLineEdit* line = field->lineEdit()) {
    // Starting hints only: the constructor replaces them for the email field, and sync() for the
    // secret field.
    line->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  }
  return field;
}

}  // namespace

LinkAccountSheet::LinkAccountSheet(providers::ProviderContainer& container, std::function<void()> close,
                                   QWidget* parent)
    : QWidget(parent), container_(container), close_(std::move(close)) {
  setObjectName(QStringLiteral("linkAccountSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 4, 24, 24);
  column->setSpacing(12);
  column->addWidget(textLabel(widgets::translated(QStringLiteral("Already have an account?"), this), AppText::heading(this), this));
  column->addWidget(textLabel(
      QStringLiteral("You signed in with Apple using a hidden email, so we could not match you to an existing "
                     "account. Sign in once with your old details and we will link the two accounts, so your saved "
                     "charts come back."),
      AppText::body(this, AppColors::textSecondary()), this));
  email_ = sheetField(QStringLiteral("Your account email"), this);
  email_->setObjectName(QStringLiteral("linkEmailField"));
  email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                                          Qt::ImhNoPredictiveText);
  column->addWidget(email_);

  auto* choice = new QWidget(this);
  auto* choiceRow = new QHBoxLayout(choice);
  choiceRow->setContentsMargins(0, 0, 0, 0);
  choiceRow->setSpacing(0);
  passwordChoice_ = new Segment(QStringLiteral("Password"), true, choice);
  passwordChoice_->setObjectName(QStringLiteral("proofPassword"));
  codeChoice_ = new Segment(QStringLiteral("Email code"), false, choice);
  codeChoice_->setObjectName(QStringLiteral("proofCode"));
  choiceRow->addWidget(passwordChoice_);
  choiceRow->addWidget(codeChoice_);
  // A click toggles a checkable button by itself, so clicking the chosen half would uncheck it.
  // choose() ends in sync(), which sets both halves again from the proof.
  connect(passwordChoice_, &QAbstractButton::clicked, this, [this] { choose(Proof::password); });
  connect(codeChoice_, &QAbstractButton::clicked, this, [this] { choose(Proof::otp); });
  column->addWidget(choice);

  secret_ = sheetField(QStringLiteral("Your password"), this);
  secret_->setObjectName(QStringLiteral("linkSecretField"));
  column->addWidget(secret_);
  const styles::TextStyle linkStyle = AppText::label(this, AppColors::brandStrong()).withWeight(600);
  sendCode_ = auth_ui::textButton(widgets::translated(QStringLiteral("Send me a code"), this), linkStyle, this);
  sendCode_->setObjectName(QStringLiteral("sendCodeButton"));
  connect(sendCode_, &QAbstractButton::clicked, this, [this] { sendOtp(); });
  column->addWidget(sendCode_, 0, Qt::AlignLeft);
  resend_ = auth_ui::textButton(widgets::translated(QStringLiteral("Resend code"), this), linkStyle, this);
  resend_->setObjectName(QStringLiteral("resendCodeButton"));
  connect(resend_, &QAbstractButton::clicked, this, [this] { sendOtp(); });
  column->addWidget(resend_, 0, Qt::AlignRight);
  error_ = textLabel(QString(), AppText::label(this, styles::Styles::current().colorScheme.error), this);
  error_->setObjectName(QStringLiteral("linkError"));
  column->addWidget(error_);

  link_ = new widgets::CommonButton(widgets::translated(QStringLiteral("Link my account"), this), [this] { linkNow(); }, this);
  link_->setObjectName(QStringLiteral("linkButton"));
  column->addWidget(link_);
  skip_ = auth_ui::textButton(widgets::translated(QStringLiteral("I'm new here — skip"), this), AppText::label(this, AppColors::textSecondary()),
                              this);
  skip_->setObjectName(QStringLiteral("skipLinkButton"));
  connect(skip_, &QAbstractButton::clicked, this, [this] { skipNow(); });
  column->addWidget(skip_, 0, Qt::AlignHCenter);
  connect(secret_->lineEdit(), &QLineEdit::returnPressed, this, [this] { linkNow(); });
  // Has to come after all the controls are built, since sync() touches every one of them.
  sync();
}

void LinkAccountSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // 48 is the column's left and right margins of 24 each: a sheet 400 wide gives fields of 352.
  // The lower bound keeps the width from going negative before the sheet has a real size.
  const int w = std::max(0, width() - 48);
  email_->setFixedBoxWidth(w);
  secret_->setFixedBoxWidth(w);
}

void LinkAccountSheet::choose(Proof proof) {
  proof_ = proof;
  // One field serves both proofs, so its text is cleared; otherwise a typed password would appear
  // in plain text as the code. The email and the code-sent flag are kept, so returning to the code
  // choice after a sending shows the code field straight away.
  secret_->setText(QString());
  setError(QString());
  sync();
}

void LinkAccountSheet::sync() {
  const bool password = proof_ == Proof::password;
  passwordChoice_->setChecked(password);
  codeChoice_->setChecked(!password);
  // Password: the secret field alone. Code not sent yet: only the "Send me a code" link. Code
  // sent: the secret field with "Resend code".
  const bool showSecret = password || codeSent_;
  secret_->setVisible(showSecret);
  QLineEdit* line = secret_->lineEdit();
  line->setPlaceholderText(password ? QStringLiteral("Your password") : QStringLiteral("6-digit code"));
  line->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  line->setInputMethodHints(password ? (Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData)
                                     : (Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText));
  sendCode_->setVisible(!showSecret);
  resend_->setVisible(!password && codeSent_);
  error_->setVisible(!error_->text().isEmpty());
  for (QWidget* w : std::initializer_list<QWidget*>{email_, secret_, passwordChoice_, codeChoice_, sendCode_, resend_,
                                                    skip_}) {
    w->setEnabled(!busy_);
  }
  link_->setLoading(busy_);
  link_->setEnabled(!busy_);
  // Rows shown or hidden above change the form's height, so the parent is told to ask for its size
  // again.
  if (parentWidget()) parentWidget()->updateGeometry();
}

void LinkAccountSheet::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// Serves both the first sending and the resend. The busy check keeps a second request from
// starting while one runs.
void LinkAccountSheet::sendOtp() {
  if (busy_) return;
  const QString email = email_->text().trimmed();
  if (email.isEmpty()) {
    setError(QStringLiteral("Enter your account email first."));
    return;
  }
  busy_ = true;
  setError(QString());
  sync();
  QPointer<LinkAccountSheet> self(this);
  async::then<void>(container_.notifier(authProvider).sendAccountLinkOtp(email), this, [self, email](QFuture<void> done) {
    if (!self) return;
    // Cleared before either outcome, because both end in sync(), which would otherwise leave the
    // controls disabled.
    self->busy_ = false;
    try {
      // The future is already finished, so this does not block; it is here to rethrow a failure
      // into the catch below.
      done.waitForFinished();
      // Never reset here, so a failed resend leaves the code field open for the code that came
      // earlier.
      self->codeSent_ = true;
      self->sync();
      widgets::CommonSnackBar::show(self, QStringLiteral("Code sent to ") + email);
    } catch (...) {
      self->setError(authErrorText(std::current_exception()));
      self->sync();
    }
  });
}

void LinkAccountSheet::linkNow() {
  if (busy_) return;
  const QString email = email_->text().trimmed();
  const QString secret = secret_->text().trimmed();
  const bool password = proof_ == Proof::password;
  // A hidden secret field counts as not filled in: pressing the link button before a code was sent
  // only shows the message.
  if (email.isEmpty() || secret.isEmpty() || !secret_->isVisible()) {
    setError(password ? QStringLiteral("Enter your email and password.")
                      : QStringLiteral("Enter your email and the code we sent."));
    return;
  }
  busy_ = true;
  setError(QString());
  sync();
  QPointer<LinkAccountSheet> self(this);
  // Just one proof is filled in: with the code choice the call is (email, "123456", ""), with the
  // password choice (email, "", password).
  QFuture<void> linked = container_.notifier(authProvider)
                             .linkAccount(email, password ? QString() : secret, password ? secret : QString());
  async::then<void>(linked, this, [self](QFuture<void> done) {
    if (!self) return;
    try {
      done.waitForFinished();
      // Taken before closing, as the form may go away with its overlay; the message then shows on
      // the window. The busy flag stays set on success, so no second request can start while the
      // sheet closes.
      QPointer<QWidget> window(self->window());
      self->close_();
      if (window) widgets::CommonSnackBar::show(window, QStringLiteral("Account linked."));
    } catch (...) {
      // The sheet stays open with the typed text, ready for another try.
      self->busy_ = false;
      self->setError(authErrorText(std::current_exception()));
      self->sync();
    }
  });
}

void LinkAccountSheet::skipNow() {
  try {
    container_.notifier(authProvider).dismissAccountLinkPrompt();
  } catch (...) {
    // The offer stays dismissed for this run even when the flag was not stored.
  }
  // Outside the try block, so the sheet closes whether or not the dismissal threw.
  close_();
}

QWidget* linkAccountSheetShown() { return shownSheet().data(); }

QFuture<void> maybeShowLinkAccountSheet(providers::ProviderContainer& container, QWidget* window) {
  // Shared because QPromise can only be moved, while both the queued call and the overlay's
  // callback need to finish it.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  // Nothing to offer: the future comes back finished, so callers can wait on it in either case.
  if (sheetShowing() || !window || !container.read(appleLinkPromptProvider)) {
    promise->finish();
    return future;
  }
  QPointer<QWidget> target(window->window());
  // The container is also the timer's context object, so the queued call is dropped if the
  // container is destroyed first and the pointer is not used after that.
  providers::ProviderContainer* c = &container;
  // After the frame being drawn.
  QTimer::singleShot(0, c, [promise, target, c] {
    // Checked again because things may change before this runs. Two calls in one turn both pass
    // the first check; the first to run opens the sheet, and the second finds the flag set and
    // finishes.
    if (!target || sheetShowing()) {
      promise->finish();
      return;
    }
    sheetShowing() = true;
    auto* sheet = new widgets::BottomSheetOverlay(target, {}, [promise] {
      // Cleared before the promise finishes, so a continuation that asks for the sheet again is
      // not turned away.
      sheetShowing() = false;
      promise->finish();
    });
    // The form's own ways out are a successful link and the skip button, both of which end in its
    // close function.
    sheet->setDismissible(false);
    QPointer<widgets::BottomSheetOverlay> overlay(sheet);
    // The form holds only a guarded pointer, so closing does nothing once the overlay is gone.
    auto* content = new LinkAccountSheet(*c, [overlay] {
      if (overlay) overlay->close();
    });
    sheet->setContent(content);
    shownSheet() = content;
  });
  return future;
}

namespace {

bool& launchPromptsRan() {
  static bool ran = false;
  return ran;
}

}  // namespace

// Uses up the launch run without showing anything: a later runLaunchPrompts() returns a finished
// future.
void markLaunchPromptsRan() { launchPromptsRan() = true; }

QFuture<void> runLaunchPrompts(providers::ProviderContainer& container, QWidget* window, bool isPhone) {
  if (launchPromptsRan()) return async::done();
  // Set before the phone check, so a first call with isPhone false uses up the run too, and a
  // later call with true shows nothing.
  launchPromptsRan() = true;
  if (!isPhone) return async::done();
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QPointer<QWidget> target(window);
  providers::ProviderContainer* c = &container;
  // After the first frame.
  QTimer::singleShot(0, c, [promise, target, c] {
    if (!target) {
      promise->finish();
      return;
    }
    // Opening takes a second queued turn inside this call. The outer future finishes once the
    // sheet has closed, or soon after when there was none to show.
    maybeShowLinkAccountSheet(*c, target).then([promise](QFuture<void>) { promise->finish(); });
  });
  return promise->future();
}

}  // namespace tarvano::accounts
