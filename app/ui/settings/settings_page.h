#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"

class QAbstractButton;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::settings {

class SettingsRow;

// What the settings page reaches outside itself.
struct SettingsPageHooks {
  // Stacks a route over the page.
  std::function<void(const QString& location)> push;
  // The app-language drop-down of the language row.
  std::function<QWidget*(QWidget* parent)> languageSelector;
  // The AI content report sheet; without it the row is left out.
  std::function<void(QWidget* context)> reportAiContent;
  // Opens the support mail draft; default: the desktop's URL handler.
  std::function<bool(const QUrl&)> openUrl;
  // Whether this is a development build; default: the crash-report
  // configuration's environment.
  std::optional<bool> developmentBuild;
};

// The settings list of the navigation rail (phone layout: `mobile`).
class APP_EXPORT SettingsPage : public QWidget {
 public:
  SettingsPage(providers::ProviderContainer& container, SettingsPageHooks hooks, bool mobile = false,
               QWidget* parent = nullptr);

  // The row with that label key, or null.
  SettingsRow* row(const QString& labelKey) const;
  // The sign-in button ("login" or "logout"), null while the sign-in state
  // loads.
  QAbstractButton* signInButton() const;
  QWidget* signInArea() const { return signInArea_; }

 private:
  void addRow(QVBoxLayout* column, const char* key, std::function<void()> onTap, QWidget* trailing = nullptr);
  void rebuildSignIn();
  void login();
  void logout();
  void contactSupport();

  providers::ProviderContainer& container_;
  SettingsPageHooks hooks_;
  bool mobile_;
  QWidget* signInArea_ = nullptr;
};

}  // namespace tarvano::settings
