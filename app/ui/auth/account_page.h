#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "models/user_records.h"
#include "core/state/async_value.h"
#include "providers/auth_providers/auth_providers.h"
#include "styles/text_style.h"
#include "ui/auth/auth_wrapper.h"

class QLabel;

namespace tarvano::widgets {
class CommonButton;
}

namespace tarvano::accounts {

// The profile the account page shows: the one the sign-in state cached
// ("astrologyUserBox", "dezizUserKey"), read again whenever the published
// profile changes; null when none is cached.
using AccountProfile = providers::AsyncValue<models::AstrologyUserPtr>;
extern APP_EXPORT const providers::Provider<AccountProfile> accountProfileProvider;

// The support mail of the account page: "mailto:" the support address with
// the subject "[Support]Dazivezaz Are".
APP_EXPORT QUrl accountSupportMailUri(const QString& supportAddress);

// What the account page reaches outside itself.
struct AccountPageHooks {
  AuthNavigation nav;
  // Opens a mail draft; false when nothing handled it. Default: the
  // desktop's handler.
  std::function<bool(const QUrl&)> openUrl;
  QString supportAddress;  // default: the build's
};

// Refresh and delete of the account page, with their busy flags; each flag
// only blocks a second start of its own action.
class APP_EXPORT AccountActionRunner : public QObject {
 public:
  AccountActionRunner(providers::ProviderContainer& container, AccountPageHooks hooks, QWidget* view);
  void refresh();
  void remove();
  // Desktop: the outcome is not awaited; phone: a draft nothing handled puts
  // the support address on the clipboard and says so.
  void contact(bool mobile);
  bool refreshing() const { return refreshing_; }
  bool deleting() const { return deleting_; }
  std::function<void()> changed;

 private:
  providers::ProviderContainer& container_;
  AccountPageHooks hooks_;
  QPointer<QWidget> view_;
  bool refreshing_ = false;
  bool deleting_ = false;
};

// The details (and, on the desktop, the header with the three actions).
class APP_EXPORT AccountWidget : public QWidget {
 public:
  AccountWidget(providers::ProviderContainer& container, models::AstrologyUserPtr user, AccountPageHooks hooks,
                bool mobile = false, QWidget* parent = nullptr);
  const QString& deviceId() const { return deviceId_; }
  QLabel* deviceIdLabel() const { return deviceLabel_; }
  QLabel* emailLabel() const { return emailLabel_; }
  QLabel* nameLabel() const { return nameLabel_; }
  widgets::CommonButton* contactButton() const { return contact_; }
  widgets::CommonButton* deleteButton() const { return delete_; }
  widgets::CommonButton* refreshButton() const { return refresh_; }
  AccountActionRunner* actions() const { return actions_; }

 private:
  QLabel* addRow(const QString& label, const QString& value, bool copyable, QWidget* parent);
  QWidget* header(const AccountPageHooks& hooks);
  void syncButtons();

  providers::ProviderContainer& container_;
  bool mobile_;
  QString deviceId_ = QStringLiteral("N/A");
  QLabel* deviceLabel_ = nullptr;
  QLabel* emailLabel_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  widgets::CommonButton* contact_ = nullptr;
  widgets::CommonButton* delete_ = nullptr;
  widgets::CommonButton* refresh_ = nullptr;
  AccountActionRunner* actions_ = nullptr;
  QWidget* rows_ = nullptr;
};

class APP_EXPORT AccountWidgetMobile : public AccountWidget {
 public:
  AccountWidgetMobile(providers::ProviderContainer& container, models::AstrologyUserPtr user, AccountPageHooks hooks,
                      QWidget* parent = nullptr)
      : AccountWidget(container, std::move(user), std::move(hooks), true, parent) {}
};

// The phone's three full-width actions: contact, refresh, delete.
class APP_EXPORT AccountActionsMobile : public QWidget {
 public:
  AccountActionsMobile(providers::ProviderContainer& container, AccountPageHooks hooks, QWidget* parent = nullptr);
  widgets::CommonButton* contactButton() const { return contact_; }
  widgets::CommonButton* refreshButton() const { return refresh_; }
  widgets::CommonButton* deleteButton() const { return delete_; }
  AccountActionRunner* actions() const { return actions_; }

 private:
  widgets::CommonButton* contact_;
  widgets::CommonButton* refresh_;
  widgets::CommonButton* delete_;
  AccountActionRunner* actions_;
};

// A box of a size with a centred progress indicator.
class APP_EXPORT LoadingView : public QWidget {
 public:
  LoadingView(int height, int width, QWidget* parent = nullptr);
};

// A message centred in a style.
class APP_EXPORT ErrorView : public QWidget {
 public:
  ErrorView(const QString& message, const styles::TextStyle& style, QWidget* parent = nullptr);
  QString message() const;

 private:
  QLabel* label_;
};

// The account page: the signed-in account and its actions, or the sign-in
// pages in its place when nobody is signed in.
class APP_EXPORT AccountPage : public QWidget {
 public:
  AccountPage(providers::ProviderContainer& container, AccountPageHooks hooks, QWidget* parent = nullptr);
  // What stands now: an AccountWidget (inside its scroll), an AuthChrome,
  // an ErrorView, a LoadingView or an empty box.
  QWidget* shown() const { return shown_; }
  AccountWidget* accountWidget() const;
  AuthWrapper* authWrapper() const;

 protected:
  AccountPage(providers::ProviderContainer& container, AccountPageHooks hooks, bool mobile, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;

 private:
  enum class Kind { none, loading, error, signIn, empty, account };
  void rebuild();
  void scheduleRebuild();
  QWidget* accountView(const models::AstrologyUserPtr& user);

  providers::ProviderContainer& container_;
  AccountPageHooks hooks_;
  bool mobile_;
  Kind kind_ = Kind::none;
  models::AstrologyUserPtr user_;
  QString errorText_;
  QPointer<QWidget> shown_;
  QPointer<AccountWidget> account_;
  bool pending_ = false;
};

class APP_EXPORT AccountPageMobile : public AccountPage {
 public:
  AccountPageMobile(providers::ProviderContainer& container, AccountPageHooks hooks, QWidget* parent = nullptr)
      : AccountPage(container, std::move(hooks), true, parent) {}
};

}  // namespace tarvano::accounts
