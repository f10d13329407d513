#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "app_export.h"
#include "core/state/provider_container.h"

class QMainWindow;

namespace tarvano::localization {
class LocalizationLayer;
}

namespace tarvano::startup {

class AstrologyApp;

// Puts the first screen (the splash, then the shell) into the window.
using HomeBuilder = std::function<void(AstrologyApp& app)>;

// The root of the application. It has no state of its own: it follows the
// theme mode and the screen language and is built again when either
// changes, which puts the theme in force at once (no transition) and the
// language's locale as the default. Screens follow the language through the
// localisation layer's changed() and the theme through the palette.
class APP_EXPORT AstrologyApp : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Tarvano Astrology";

  AstrologyApp(QMainWindow* window, providers::ProviderContainer& container,
               localization::LocalizationLayer& localization, HomeBuilder home, QObject* parent = nullptr);

  // The first build, then the home.
  void start();

  QMainWindow* window() const;
  providers::ProviderContainer& container() const { return *container_; }
  localization::LocalizationLayer& localization() const;
  int buildCount() const { return builds_; }

 Q_SIGNALS:
  // After every build (the first one included).
  void rebuilt();

 private:
  void build();

  QPointer<QMainWindow> window_;
  QPointer<providers::ProviderContainer> container_;
  QPointer<localization::LocalizationLayer> localization_;
  HomeBuilder home_;
  providers::ProviderSubscription themeSubscription_;
  int builds_ = 0;
};

}  // namespace tarvano::startup
