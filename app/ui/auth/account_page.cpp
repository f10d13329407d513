/*
 * Shows the user's account details with the actions to contact support, refresh and delete, in a
 * desktop and a mobile form. AccountPage reads the profile and the sign-in state, reduces them to
 * one kind of view and replaces its child when the kind or the user differs; provider changes just
 * schedule this work for the next turn of the event loop. The buttons in the account view call an
 * AccountActionRunner, which holds the busy flags, does the asynchronous work and uses its changed
 * callback to make the buttons follow the flags.
 */
#include "ui/auth/account_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_scaffold.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "core/async/future_steps.h"
#include "core/network/build_settings.h"
#include "extensions/build_context_ex.h"
#include "features/account_deletion/presentation/delete_account_dialog.h"
#include "features/accounts/auth_protocol.h"
#include "observability/app_logger.h"
#include "providers/auth_providers/account_cleanup.h"
#include "storage/box.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::accounts {

using models::AstrologyUser;
using models::AstrologyUserPtr;
using observability::AppLogger;
using styles::AppColors;
using styles::AppText;

const providers::Provider<AccountProfile> accountProfileProvider("accountProfileProvider", [](providers::Ref& ref) {
  // Read again whenever the sign-in state publishes another profile.
  ref.watch(astrologyUserProvider);
  // A closed box is an error. A stored value that is no record, or a record of another class,
  // gives null instead, which AccountPage shows as sign-in or as an unavailable profile, depending
  // on the sign-in state.
  return AccountProfile::guard([&ref]() -> AstrologyUserPtr {
    const std::shared_ptr<storage::Box>& box = ref.read(astrologyUserBoxProvider);
    if (!box) throw std::runtime_error("The account box is not open");
    const storage::Value value = box->get(storage::BoxKey(kProfileKey));
    if (!value.is<storage::RecordPtr>()) return nullptr;
    return std::dynamic_pointer_cast<const AstrologyUser>(value.as<storage::RecordPtr>());
  });
});

QUrl accountSupportMailUri(const QString& supportAddress) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // In a mailto URL the address is the path, not the host. Blanks around a configured address are
  // cut off, as they would become part of it.
  url.setPath(supportAddress.trimmed());
  url.setQuery(QStringLiteral("subject=[Support]Dazivezaz Are"));
  return url;
}

namespace {

constexpr const char* kTag = "account";

QString keyText(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

void applyStyle(QLabel* label, const styles::TextStyle& style) { auth_ui::applyStyle(label, style); }

QColor tertiaryOrSecondary() {
  // A colour scheme may leave tertiary unset; a default QColor is not valid, and secondary takes
  // its place.
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

QString supportAddressOf(const AccountPageHooks& hooks) {
  // An address given by the hooks wins over the one compiled into the build.
  return hooks.supportAddress.isEmpty() ? network::BuildSettings::compiled().supportEmail : hooks.supportAddress;
}

// The theme's thin divider.
QWidget* dividerLine() {
  auto* line = new QWidget();
  line->setFixedHeight(1);
  // A plain QWidget does not fill its background by itself, so without this the line would stay
  // invisible. The colour is fixed when the line is made.
  line->setAutoFillBackground(true);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, AppColors::divider());
  line->setPalette(pal);
  return line;
}

class IconButton : public QAbstractButton {
 public:
  IconButton(widgets::Glyph glyph, int size, QWidget* parent) : QAbstractButton(parent), glyph_(glyph), size_(size) {
    // Six pixels on each side enlarge the area to click: a glyph of 22 gets a button of 34. The
    // glyph is centred again when painted.
    setFixedSize(size + 12, size + 12);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF r((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
    widgets::paintGlyph(p, glyph_, r, isDown() ? AppColors::brand() : AppColors::textPrimary());
  }

 private:
  widgets::Glyph glyph_;
  int size_;
};

}  // namespace

// ---------------------------------------------------------------------------
// AccountActionRunner

AccountActionRunner::AccountActionRunner(providers::ProviderContainer& container, AccountPageHooks hooks,
                                         QWidget* view)
    : QObject(view), container_(container), hooks_(std::move(hooks)), view_(view) {}

// Reloads the account data, then makes the profile provider read the box again, and reports the
// outcome in a snack bar. A call while one is running is ignored. The changed callback runs at
// both ends, so the buttons show the loading state in between.
void AccountActionRunner::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  if (changed) changed();
  async::then<void>(refreshAccountData(container_), this, [this](QFuture<void> done) {
    bool ok = true;
    try {
      // The future is already finished here. The call is made because it rethrows an exception
      // stored in it, which the catch below turns into the failure message.
      done.waitForFinished();
      // The order counts: without invalidating first, the read could return the profile from
      // before the refresh. A box that cannot be read afterwards also counts as a failed refresh.
      container_.invalidate(accountProfileProvider);
      ok = !container_.read(accountProfileProvider).isError();
    } catch (...) {
      ok = false;
    }
    // The snack bar needs a living view to appear on.
    if (!view_) return;
    if (ok) {
      widgets::CommonSnackBar::show(view_, QStringLiteral("Account details updated"));
    } else {
      widgets::CommonSnackBar::show(view_, QStringLiteral("Could not refresh. Check your connection and try again."),
                                    true);
    }
    refreshing_ = false;
    if (changed) changed();
  });
}

// Runs in two stages: the dialog's answer first, then the deletion. The flag deleting_ covers
// both, while changed is first called after a yes, so the button does not show progress behind the
// open dialog.
void AccountActionRunner::remove() {
  if (deleting_ || !view_) return;
  // The dialog is up: a second tap cannot open another.
  deleting_ = true;
  async::then<void>(showDeleteAccountDialog(view_), this, [this](QFuture<bool> answer) -> QFuture<void> {
    bool confirmed = false;
    try {
      // result() rethrows if the dialog's future failed. That leaves confirmed at false, so a
      // broken dialog can never delete an account.
      confirmed = answer.result();
    } catch (...) {
    }
    if (!confirmed || !view_) {
      // Cleared on a no, or the button would do nothing from then on. The chain expects a future,
      // so a finished one is returned.
      deleting_ = false;
      return async::done();
    }
    if (changed) changed();
    return async::then<void>(container_.notifier(authProvider).deleteAccount(), this, [this](QFuture<void>) {
      if (!view_) return;
      deleting_ = false;
      if (changed) changed();
      // The outcome is taken from the provider's state, not from the future passed in, which has
      // no name here for that reason.
      const AuthValue& state = container_.read(authProvider);
      // The account is gone but some of its data is still on the device:
      // the shell says that sentence; the page leaves as after a deletion.
      const bool leftData = state.isError() && [&] {
        try {
          // The error is held as an exception pointer, and rethrowing it is the way to learn its
          // type.
          std::rethrow_exception(state.providers::AsyncValueBase::error());
        } catch (const LocalCleanupIncomplete&) {
          return true;
        } catch (...) {
          return false;
        }
      }();
      // Has to come before the general error branch: this state is an error too, and would
      // otherwise be reported as a failed deletion although the account is gone.
      if (leftData) {
        if (hooks_.nav.go) hooks_.nav.go(QStringLiteral("/kundali"));
        return;
      }
      // The account still exists after such a failure, so the user stays on the page and can try
      // again.
      if (state.isError()) {
        const QString why = authErrorText(state.providers::AsyncValueBase::error());
        widgets::CommonSnackBar::show(view_, QStringLiteral("Failed to delete account: ") + why,
                                      true);
        return;
      }
      widgets::CommonSnackBar::show(view_, QStringLiteral("Account deleted successfully"));
      if (hooks_.nav.go) hooks_.nav.go(QStringLiteral("/kundali"));
    });
  });
}

// Opens a mail to the support address through the hook, or through the desktop when there is none.
// An exception is logged and counts as not opened.
void AccountActionRunner::contact(bool mobile) {
  const QString address = supportAddressOf(hooks_);
  const QUrl mail = accountSupportMailUri(address);
  bool opened = false;
  try {
    opened = hooks_.openUrl ? hooks_.openUrl(mail) : QDesktopServices::openUrl(mail);
  } catch (const std::exception& e) {
    AppLogger::e(std::string("Could not open the support mail: ") + e.what(), kTag);
  } catch (...) {
    AppLogger::e("Could not open the support mail", kTag);
  }
  // The clipboard fallback belongs to the mobile form. It is skipped when a mail program took the
  // address or when no view is left to show the message.
  if (!mobile || opened || !view_) return;
  QApplication::clipboard()->setText(address);
  widgets::CommonSnackBar::show(view_, QStringLiteral("No mail app found. Support address copied: ") + address);
}

// ---------------------------------------------------------------------------
// AccountWidget

AccountWidget::AccountWidget(providers::ProviderContainer& container, AstrologyUserPtr user, AccountPageHooks hooks,
                             bool mobile, QWidget* parent)
    : QWidget(parent), container_(container), mobile_(mobile) {
  // Builds the detail rows for both forms. The desktop form also gets the header with its buttons
  // and a runner of its own; in the mobile form the buttons sit in AccountActionsMobile.
  setObjectName(mobile ? QStringLiteral("AccountWidgetMobile") : QStringLiteral("AccountWidget"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  if (mobile) {
    column->setContentsMargins(16, 16, 16, 16);
  } else {
    // The runner must exist before header() is called, because the button callbacks made there go
    // through actions_.
    actions_ = new AccountActionRunner(container_, hooks, this);
    actions_->changed = [this] { syncButtons(); };
    column->addWidget(header(hooks));
    column->addSpacing(int(std::lround(BuildContextEx::getHeight(this, 0.05))));
  }
  rows_ = new QWidget(this);
  auto* rows = new QVBoxLayout(rows_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(mobile ? 0 : 15);
  // A null user is allowed and gives empty texts. An empty email is then shown as "N/A", while an
  // empty name stays empty.
  const QString name = QString::fromStdString(user ? user->displayName : std::string());
  const QString email = QString::fromStdString(user ? user->email : std::string());
  nameLabel_ = addRow(keyText("name", this) + QStringLiteral(" :"), name, false, rows_);
  emailLabel_ = addRow(keyText("email", this) + QStringLiteral(" :"), email.isEmpty() ? QStringLiteral("N/A") : email,
                       false, rows_);
  deviceLabel_ = addRow(QStringLiteral("Device Id :"), deviceId_, true, rows_);
  deviceLabel_->setObjectName(QStringLiteral("deviceIdValue"));
  column->addWidget(rows_);
  if (!mobile) column->addSpacing(int(std::lround(BuildContextEx::getHeight(this, 0.05))));
  column->addStretch(1);

  QPointer<AccountWidget> self(this);
  // Put off to the next turn of the event loop, so reading the device information does not hold up
  // the building of the page.
  QTimer::singleShot(0, this, [self] {
    std::string id;
    try {
      const auto info = DeviceInfoHelper::getDeviceInfo();
      const auto found = info.find("deviceId");
      if (found != info.end()) id = found->second;
    } catch (const std::exception& e) {
      AppLogger::e(std::string("Device information could not be read: ") + e.what(), kTag);
    } catch (...) {
      AppLogger::e("Device information could not be read", kTag);
    }
    // The timer is dropped if the widget dies before it fires; this check covers the widget going
    // away during the read.
    if (!self) return;
    // A failed read, a missing entry and an empty one all end as an empty id here, and all show
    // "N/A".
    self->deviceId_ = id.empty() ? QStringLiteral("N/A") : QString::fromStdString(id);
    self->deviceLabel_->setText(self->deviceId_);
  });
}

QWidget* AccountWidget::header(const AccountPageHooks& hooks) {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The arrow is left out when there is nothing to go back to at the time of building.
  if (hooks.nav.canPopNow()) {
    auto* back = new IconButton(widgets::Glyph::arrowBack, 22, bar);
    back->setObjectName(QStringLiteral("accountBack"));
    const AccountPageHooks h = hooks;
    connect(back, &QAbstractButton::clicked, this, [h] {
      // Asked again at the click, since the navigation may have changed after the header was
      // built.
      if (h.nav.canPopNow() && h.nav.pop) h.nav.pop();
    });
    row->addWidget(back);
    row->addSpacing(8);
  }
  auto* title = new QLabel(keyText("accountDetails", this), bar);
  applyStyle(title, AppText::valueLarge(this, tertiaryOrSecondary()));
  row->addWidget(title);
  row->addStretch(1);
  contact_ = new widgets::CommonButton(keyText("contactUs", this), [this] { actions_->contact(false); }, bar);
  delete_ = new widgets::CommonButton(keyText("deleteAccount", this), [this] { actions_->remove(); }, bar);
  refresh_ = new widgets::CommonButton(widgets::translated(QStringLiteral("refresh"), this), [this] { actions_->refresh(); }, bar);
  contact_->setObjectName(QStringLiteral("contactButton"));
  delete_->setObjectName(QStringLiteral("deleteButton"));
  refresh_->setObjectName(QStringLiteral("refreshButton"));
  row->addWidget(contact_);
  row->addSpacing(30);
  row->addWidget(delete_);
  row->addSpacing(30);
  row->addWidget(refresh_);
  return bar;
}

// Called by the runner through changed; copies its two flags to the buttons. Contact has no flag,
// because it finishes within the call.
void AccountWidget::syncButtons() {
  if (refresh_) refresh_->setLoading(actions_->refreshing());
  if (delete_) delete_->setLoading(actions_->deleting());
}

// Adds one label and value line to the parent's layout and returns the value label, so the caller
// can change the text later, as is done for the device id. Mobile puts the name above the value,
// desktop puts it to the left.
QLabel* AccountWidget::addRow(const QString& label, const QString& value, bool copyable, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* valueLabel = new QLabel(value, line);
  // Names and addresses come from outside the program; as plain text, any markup in them is shown
  // as it is written.
  valueLabel->setTextFormat(Qt::PlainText);
  valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  valueLabel->setWordWrap(true);
  if (mobile_) {
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(0, 9, 0, 9);
    column->setSpacing(2);
    QString trimmed = label;
    // The colon separates the two when they share a line. Stacked, it is dropped: "Device Id :"
    // becomes "Device Id".
    trimmed.replace(QRegularExpression(QStringLiteral("\\s*:\\s*$")), QString());
    auto* name = new QLabel(trimmed, line);
    applyStyle(name, AppText::labelCompact(this, AppColors::textSecondary()));
    column->addWidget(name);
    auto* valueRow = new QHBoxLayout();
    valueRow->setSpacing(10);
    applyStyle(valueLabel, AppText::labelCompact(this));
    valueRow->addWidget(valueLabel, 1);
    if (copyable) {
      auto* copy = new IconButton(widgets::Glyph::copy, 18, line);
      copy->setObjectName(QStringLiteral("copyButton"));
      // Reads the label at the click, not now, so it copies the device id that is filled in after
      // the row was built.
      connect(copy, &QAbstractButton::clicked, this, [valueLabel] { QApplication::clipboard()->setText(valueLabel->text()); });
      valueRow->addWidget(copy, 0, Qt::AlignTop);
    }
    column->addLayout(valueRow);
  } else {
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* name = new QLabel(label, line);
    applyStyle(name, AppText::labelCompact(this));
    // Keeps the name column at a share of the available width, so the values of all rows start at
    // the same place. The watcher repeats this when the window size changes, and the direct call
    // below sets the first width.
    const auto keepWidth = [name] { name->setFixedWidth(int(std::lround(BuildContextEx::getWidth(name, 0.2)))); };
    new widgets::WindowSizeWatcher(name, keepWidth);
    keepWidth();
    row->addWidget(name, 0, Qt::AlignTop);
    applyStyle(valueLabel, AppText::label(this));
    // Room for three lines and 4 pixels: a line spacing of 20 gives 64. The font has to be applied
    // before this, as the metrics are taken from it.
    valueLabel->setMaximumHeight(QFontMetrics(valueLabel->font()).lineSpacing() * 3 + 4);
    row->addWidget(valueLabel, 1);
    if (copyable) {
      row->addSpacing(10);
      auto* copy = new IconButton(widgets::Glyph::copy, 15, line);
      copy->setObjectName(QStringLiteral("copyButton"));
      connect(copy, &QAbstractButton::clicked, this, [valueLabel] { QApplication::clipboard()->setText(valueLabel->text()); });
      row->addWidget(copy, 0, Qt::AlignTop);
    }
  }
  // The parent must already have a layout, so the constructor gives rows_ one before its first
  // row.
  parent->layout()->addWidget(line);
  return valueLabel;
}

// ---------------------------------------------------------------------------
// AccountActionsMobile

AccountActionsMobile::AccountActionsMobile(providers::ProviderContainer& container, AccountPageHooks hooks,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("AccountActionsMobile"));
  // The runner is a child of this widget and shows its messages on it.
  actions_ = new AccountActionRunner(container, std::move(hooks), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  // True turns on the clipboard fallback in contact().
  contact_ = new widgets::CommonButton(keyText("contactUs", this), [this] { actions_->contact(true); }, this);
  refresh_ = new widgets::CommonButton(widgets::translated(QStringLiteral("refresh"), this), [this] { actions_->refresh(); }, this);
  delete_ = new widgets::CommonButton(keyText("deleteAccount", this), [this] { actions_->remove(); }, this);
  contact_->setObjectName(QStringLiteral("contactButton"));
  refresh_->setObjectName(QStringLiteral("refreshButton"));
  delete_->setObjectName(QStringLiteral("deleteButton"));
  for (widgets::CommonButton* b : {contact_, refresh_, delete_}) column->addWidget(b);
  // Set after the buttons are made, so the callback can use them without a check.
  actions_->changed = [this] {
    refresh_->setLoading(actions_->refreshing());
    delete_->setLoading(actions_->deleting());
  };
}

// ---------------------------------------------------------------------------
// LoadingView, ErrorView

LoadingView::LoadingView(int height, int width, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoadingView"));
  // The constructor takes the height first, while setFixedSize wants the width first. Negative
  // values become 0.
  setFixedSize(std::max(0, width), std::max(0, height));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new widgets::ProgressRing(36, tertiaryOrSecondary(), this), 0, Qt::AlignCenter);
}

ErrorView::ErrorView(const QString& message, const styles::TextStyle& style, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ErrorView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  label_ = widgets::plainLabel(message, this);
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignCenter);
  applyStyle(label_, style);
  layout->addWidget(label_);
}

QString ErrorView::message() const { return label_->text(); }

// ---------------------------------------------------------------------------
// AccountPage

AccountPage::AccountPage(providers::ProviderContainer& container, AccountPageHooks hooks, QWidget* parent)
    : AccountPage(container, std::move(hooks), false, parent) {}

AccountPage::AccountPage(providers::ProviderContainer& container, AccountPageHooks hooks, bool mobile,
                         QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)), mobile_(mobile) {
  setObjectName(mobile ? QStringLiteral("AccountPageMobile") : QStringLiteral("AccountPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Needs the layout made above, because rebuild() adds the view to it. Called directly, so the
  // page has content from the start.
  rebuild();
  container_.listen(accountProfileProvider, this, [this](const AccountProfile&) { scheduleRebuild(); });
  container_.listen(isLoggedInProvider, this, [this](const bool&) { scheduleRebuild(); });
  // The sign-in state is watched too because rebuild() leaves the sign-in pages alone while a
  // sign-in runs. This listener brings it back when that state moves on.
  container_.listen(authProvider, this, [this](const AuthValue&) { scheduleRebuild(); });
}

// Paints the ground for every view; the scroll area and its content are kept transparent so that
// it shows through.
void AccountPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), styles::Styles::current().scaffoldBackground);
}

AccountWidget* AccountPage::accountWidget() const { return account_.data(); }

AuthWrapper* AccountPage::authWrapper() const {
  // Gives null unless the sign-in view is shown: the other views are not an AuthChrome, and a cast
  // of null stays null.
  auto* chrome = dynamic_cast<widgets::AuthChrome*>(shown_.data());
  return chrome ? dynamic_cast<AuthWrapper*>(chrome->child()) : nullptr;
}

void AccountPage::scheduleRebuild() {
  // After the notification that asked: the pages inside may still be
  // running their own reaction to it.
  if (pending_) return;
  // One change can reach several of the three listeners. The flag merges their calls into a single
  // rebuild.
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so a change reported during it can schedule another instead of
    // being lost.
    pending_ = false;
    rebuild();
  });
}

// Decides which view belongs on the page, then returns early if the one shown still fits, and
// otherwise swaps it. Everything is read afresh, so it does not matter which listener asked.
void AccountPage::rebuild() {
  AccountProfile profile = AccountProfile::loading();
  try {
    profile = container_.read(accountProfileProvider);
  } catch (...) {
    // An exception from the provider is treated like a profile in error, so the page shows its
    // text.
    profile = AccountProfile::error(std::current_exception());
  }
  bool signedIn = false;
  try {
    // If this read throws, the user counts as signed out.
    signedIn = container_.read(isLoggedInProvider);
  } catch (...) {
  }
  Kind kind;
  AstrologyUserPtr user;
  QString error;
  // The order decides the view: loading and error win over the sign-in state, and that wins over a
  // missing profile. Signed out with a null profile therefore shows the sign-in pages, not the
  // unavailable text.
  if (profile.isLoading()) {
    kind = Kind::loading;
  } else if (profile.isError()) {
    kind = Kind::error;
    error = authErrorText(profile.providers::AsyncValueBase::error());
  } else if (!signedIn) {
    kind = Kind::signIn;
  } else if (!profile.value()) {
    kind = Kind::empty;
  } else {
    kind = Kind::account;
    user = profile.value();
  }
  // A sign-in started on the pages here finishes there (they leave the page
  // when it ends), so they stay while it runs.
  if (kind_ == Kind::signIn && kind != Kind::signIn && shown_ && auth_ui::authBusy(container_)) return;
  // The sign-in pages keep their state while they stay.
  if (kind == kind_ && kind != Kind::account && kind != Kind::error && shown_) return;
  // Compares the pointers, not the contents. The same record keeps its view with all its state; a
  // new record object builds the view again, so changed details appear.
  if (kind == Kind::account && kind_ == Kind::account && user == user_ && shown_) return;
  kind_ = kind;
  user_ = user;
  errorText_ = error;
  if (shown_) {
    // Hidden at once, because deleteLater() waits for the event loop and both views would be
    // visible in the layout until then.
    shown_->hide();
    shown_->deleteLater();
  }
  QWidget* next = nullptr;
  const styles::TextStyle errorStyle = AppText::valueLarge(this, styles::Styles::current().colorScheme.onSurface);
  switch (kind) {
    case Kind::none:
      next = new QWidget();
      break;
    case Kind::empty:
      // Signed in without a profile to show: say so rather than stay blank.
      next = new ErrorView(QString::fromLatin1(kProfileUnavailableText), errorStyle);
      break;
    case Kind::loading:
      if (mobile_) {
        next = new QWidget();
        auto* l = new QVBoxLayout(next);
        l->setContentsMargins(16, 16, 16, 16);
        l->addWidget(new widgets::ProgressRing(36, tertiaryOrSecondary(), next), 0, Qt::AlignCenter);
      } else {
        next = new LoadingView(int(BuildContextEx::getHeight(this, 0.8)), int(BuildContextEx::getWidth(this, 0.8)));
      }
      break;
    case Kind::error:
      next = new ErrorView(error, errorStyle);
      break;
    case Kind::signIn:
      // Both forms get the same container and navigation; authWrapper() reaches the wrapper
      // through the chrome's child.
      next = new widgets::AuthChrome(mobile_ ? static_cast<AuthWrapper*>(new AuthWrapperMobile(container_, hooks_.nav))
                                             : new AuthWrapper(container_, hooks_.nav),
                                     false);
      break;
    case Kind::account:
      next = accountView(user);
      break;
  }
  // Remembered for the next rebuild, which tests and removes it. Adding the view to the layout
  // also gives it this page as its parent, since it is built without one.
  shown_ = next;
  layout()->addWidget(next);
  next->show();
}

// Builds the scrolling account view and returns it without a parent; rebuild() adds it to the
// page. It also sets account_, which accountWidget() hands out.
QWidget* AccountPage::accountView(const AstrologyUserPtr& user) {
  auto* scroll = new QScrollArea();
  scroll->setObjectName(QStringLiteral("accountScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget();
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setSpacing(0);
  if (mobile_) {
    auto* page = new QWidget();
    auto* bar = new widgets::CommonAppBar(keyText("account", this));
    if (hooks_.nav.canPopNow()) {
      const AuthNavigation nav = hooks_.nav;
      bar->setOnBack([nav] {
        // The handler works on its own copy of the navigation and asks again whether going back is
        // possible.
        if (nav.canPopNow() && nav.pop) nav.pop();
      });
    }
    QVBoxLayout* pageColumn = widgets::pageColumnUnder(bar, page);
    column->setContentsMargins(16, 16, 16, 16);
    auto* details = new AccountWidgetMobile(container_, user, hooks_);
    account_ = details;
    column->addWidget(details);
    column->addWidget(dividerLine());
    column->addSpacing(12);
    column->addWidget(new AccountActionsMobile(container_, hooks_));
    column->addStretch(1);
    scroll->setWidget(content);
    // QScrollArea::setWidget() switches the automatic background on, so it has to be turned off
    // again after that call, even though it was off before.
    content->setAutoFillBackground(false);
    pageColumn->addWidget(scroll, 1);
    return page;
  }
  // The margins are worked out once, when the view is built; a later change of size does not move
  // them until the next rebuild.
  const int sideMargin = int(std::lround(BuildContextEx::getWidth(this, 0.015)));
  const int topMargin = int(std::lround(BuildContextEx::getHeight(this, 0.03)));
  column->setContentsMargins(sideMargin, topMargin, sideMargin, topMargin);
  auto* area = new QWidget();
  auto* areaLayout = new QVBoxLayout(area);
  const int inner = int(std::lround(BuildContextEx::getWidth(this, 0.1)));
  areaLayout->setContentsMargins(inner, 0, inner, 0);
  auto* details = new AccountWidget(container_, user, hooks_);
  account_ = details;
  areaLayout->addWidget(details);
  column->addWidget(area);
  column->addWidget(dividerLine());
  column->addStretch(1);
  scroll->setWidget(content);
  // Must follow setWidget(), as in the mobile form.
  content->setAutoFillBackground(false);
  return scroll;
}

}  // namespace tarvano::accounts
