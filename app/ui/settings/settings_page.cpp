/*
 * Lays out the settings list and connects its rows to the outside through the hooks and the
 * provider container. Most rows only hand a location to the push hook, while the theme switch and
 * the update tile are widgets with behaviour of their own. The sign-in area is the one part
 * rebuilt after construction: a change of authProvider empties it and fills it again with a
 * progress ring, a login button or a logout button. Logging out therefore needs no direct update
 * of the page, as the new state comes back through that listener.
 */
#include "ui/settings/settings_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "core/network/support_email.h"
#include "core/updates/app_version_label.h"
#include "observability/crash_report_config.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/settings/check_for_updates_tile.h"
#include "ui/settings/settings_widgets.h"
#include "ui/settings/theme_settings.h"

namespace tarvano::settings {

using styles::AppText;
using widgets::translated;

SettingsPage::SettingsPage(providers::ProviderContainer& container, SettingsPageHooks hooks, bool mobile,
                           QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)), mobile_(mobile) {
  setObjectName(mobile ? QStringLiteral("SettingsPageMobile") : QStringLiteral("SettingsPage"));
  widgets::CommonAppBar* bar = nullptr;
  // On a phone the title is in the bar above the scroll area and stays put. The desktop heading is
  // part of the column and scrolls with the rows.
  if (mobile_) bar = new widgets::CommonAppBar(translated(QStringLiteral("settings"), this), this);
  QVBoxLayout* column = scrollingColumn(this, bar);
  if (!mobile_) {
    auto* heading = new QLabel(translated(QStringLiteral("settings"), this));
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(AppText::headingLarge(this).font());
    column->addWidget(heading);
    column->addSpacing(16);
  }
  // The selector is made without a parent because its row does not exist yet; SettingsRow adopts
  // it. Without the hook the row has no control at its right.
  QWidget* selector = hooks_.languageSelector ? hooks_.languageSelector(nullptr) : nullptr;
  addRow(column, "language", {}, selector);
  // The theme switch stands on the desktop too: without it a desktop user
  // could never leave the stored theme.
  column->addWidget(new ThemeSettings(container_));
  if (mobile_) addRow(column, "settings_edit_my_details", [this] { hooks_.push(QStringLiteral("/edit-profile")); });
  // The location is turned into a QString that the tap handler owns. The push hook is tested at
  // the tap, so without it the row still shows but does nothing.
  const auto pushRow = [this, column](const char* key, const char* location) {
    const QString where = QString::fromLatin1(location);
    addRow(column, key, [this, where] {
      if (hooks_.push) hooks_.push(where);
    });
  };
  pushRow("astrologer_details", "/astrologer-details");
  // The phone layout has already placed this row above, directly after the theme switch.
  if (!mobile_) pushRow("settings_edit_my_details", "/edit-profile");
  pushRow("aiSettings", "/ai-usage");
  pushRow("notifications", "/notifications");
  pushRow("reportSettings", "/report-settings");
  pushRow("account", "/account");
  pushRow("my_orders", "/my-orders");
  addRow(column, "settings_contact_support", [this] { contactSupport(); });
  // The handler calls the hook without testing it, which holds because the row exists only when
  // the hook is set.
  if (hooks_.reportAiContent) {
    addRow(column, "settings_report_ai_content", [this] { hooks_.reportAiContent(this); });
  }
  pushRow("termsAndConditions", "/terms-conditions");
  pushRow("privacy_policy", "/privacy-policy");
  pushRow("shipping_and_delivery_policy", "/shipping-delivery-details");
  pushRow("cancellation_and_refund", "/cancellation-refund");
  // A value in the hook wins in both directions: false hides the row even in a development
  // environment, and true shows it in any other. The configuration counts only when the hook is
  // empty.
  const bool development = hooks_.developmentBuild.value_or(observability::CrashReportConfig::environment() ==
                                                            observability::AppEnvironment::development);
  if (development) pushRow("settings_dev_mode", "/dev-mode");

  column->addSpacing(24);
  // The area and its layout are made once and stay in place; rebuildSignIn() swaps only the
  // contents, so the position in the column is kept.
  signInArea_ = new QWidget;
  signInArea_->setObjectName(QStringLiteral("signInArea"));
  auto* signInRow = new QHBoxLayout(signInArea_);
  signInRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(signInArea_);
  column->addSpacing(16);

  // The tile gets a factory instead of a finished row. It supplies the tap handler and the parent,
  // and its line still looks like the other SettingsRow lines.
  column->addWidget(new CheckForUpdatesTile([](std::function<void()> onTap, QWidget* parent) -> QWidget* {
    return new SettingsRow(QStringLiteral("settings_check_for_updates"), std::move(onTap), nullptr, parent);
  }));
  column->addSpacing(16);
  auto* version = new updates::AppVersionLabel(AppText::bodySmall(this, styles::AppTextTone::muted),
                                               translated(QStringLiteral("splash_version_prefix"), this));
  version->setObjectName(QStringLiteral("versionLabel"));
  column->addWidget(version);
  column->addStretch(1);

  // Needs signInArea_ and its layout, so it comes after both are made. This call covers the
  // present state and the listener the later ones.
  rebuildSignIn();
  container_.listen(accounts::authProvider, this, [this](const accounts::AuthValue&) { rebuildSignIn(); });
}

void SettingsPage::addRow(QVBoxLayout* column, const char* key, std::function<void()> onTap, QWidget* trailing) {
  column->addWidget(new SettingsRow(QString::fromLatin1(key), std::move(onTap), trailing));
}

// Searches the whole page, nested widgets included, and returns the first match. A name borne by
// another kind of widget, such as "set_appearance" of ThemeSettings, gives null.
SettingsRow* SettingsPage::row(const QString& labelKey) const {
  // Rows have no meta object of their own: the cast tells them apart.
  for (QWidget* w : findChildren<QWidget*>(labelKey)) {
    if (auto* row = dynamic_cast<SettingsRow*>(w)) return row;
  }
  return nullptr;
}

QAbstractButton* SettingsPage::signInButton() const {
  return signInArea_->findChild<QAbstractButton*>(QStringLiteral("signInButton"));
}

void SettingsPage::rebuildSignIn() {
  // The cast relies on the constructor having given the area a QHBoxLayout.
  auto* row = static_cast<QHBoxLayout*>(signInArea_->layout());
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the page at once, so nothing finds the old button.
      w->hide();
      w->setParent(nullptr);
      // Deletion waits for the event loop, so a rebuild that starts while the old button's click
      // handler is still running does not destroy the button under it.
      w->deleteLater();
    }
    // takeAt() hands over the layout item, which must be deleted here. Deleting it does not delete
    // its widget, and stretches have no widget at all.
    delete item;
  }
  const accounts::AuthValue& auth = container_.read(accounts::authProvider);
  // On a phone the button spans the column; a share of the window would
  // overrun its margins.
  if (!mobile_) row->addStretch(1);
  // Loading is tested first, so the ring shows even if the value still carries an earlier result.
  if (auth.isLoading()) {
    row->addWidget(new widgets::ProgressRing(28, styles::AppColors::brand()), mobile_ ? 1 : 0, Qt::AlignHCenter);
  } else {
    // A failed state, a missing value and any state other than authenticated all count as signed
    // out and offer the login button.
    const bool signedIn = !auth.isError() && auth.valueOrNull() &&
                          *auth.valueOrNull() == accounts::AuthState::authenticated;
    auto* button = new widgets::CommonButton(translated(signedIn ? QStringLiteral("logout") : QStringLiteral("login"), this),
                                             signedIn ? std::function<void()>([this] { logout(); })
                                                      : std::function<void()>([this] { login(); }));
    button->setObjectName(QStringLiteral("signInButton"));
    button->setProperty("signedIn", signedIn);
    if (mobile_) {
      row->addWidget(button, 1);
    } else {
      const int wide = window() ? window()->width() : width();
      // The button takes 40 percent of the window's width but at least 160: a window of 1000 gives
      // 400, while one of 300 would give 120 and so gets 160.
      button->setButtonWidth(std::max(160, int(wide * 0.4)));
      row->addWidget(button);
    }
  }
  if (!mobile_) row->addStretch(1);
}

void SettingsPage::login() {
  // The sign-in page opens on its form, not on a code step left showing.
  container_.notifier(accounts::showOTPScreenProvider).setState(false);
  // Pushed after the flag is cleared, so the page already finds the new value when it opens.
  if (hooks_.push) hooks_.push(QStringLiteral("/auth"));
}

void SettingsPage::logout() {
  // The answer may come after this page is gone. The callback therefore holds the container, which
  // must outlive the dialog, and not the page.
  providers::ProviderContainer* c = &container_;
  widgets::showConfirmDialog(this, translated(QStringLiteral("no"), this), translated(QStringLiteral("yes"), this),
                             translated(QStringLiteral("settings_logout_confirm"), this), widgets::Glyph::logout,
                             translated(QStringLiteral("logout"), this), [c](bool confirmed) {
                               if (confirmed) c->notifier(accounts::authProvider).logout();
                             });
}

void SettingsPage::contactSupport() {
  const models::AstrologyUserPtr& user = container_.read(accounts::astrologyUserProvider);
  std::optional<QString> email;
  // An empty address is treated like no user at all: the mail helper gets no value instead of an
  // empty string.
  if (user && !user->email.empty()) email = QString::fromStdString(user->email);
  network::launchSupportEmail(email, hooks_.openUrl ? network::UrlOpener(hooks_.openUrl) : network::UrlOpener());
}

}  // namespace tarvano::settings
