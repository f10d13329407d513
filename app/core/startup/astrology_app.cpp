#include "core/startup/astrology_app.h"

#include <QLocale>
#include <QMainWindow>

#include "core/localization/localization_layer.h"
#include "core/startup/guarded_zone.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"

namespace tarvano::startup {

AstrologyApp::AstrologyApp(QMainWindow* window, providers::ProviderContainer& container,
                           localization::LocalizationLayer& localization, HomeBuilder home, QObject* parent)
    : QObject(parent), window_(window), container_(&container), localization_(&localization), home_(std::move(home)) {}

QMainWindow* AstrologyApp::window() const { return window_.data(); }

localization::LocalizationLayer& AstrologyApp::localization() const { return *localization_; }

void AstrologyApp::start() {
  build();
  themeSubscription_ = container_->listen(styles::themeModeProvider, GuardedZone::guard([this](const styles::ThemeMode&) {
                                            build();
                                          }));
  connect(localization_.data(), &localization::LocalizationLayer::changed, this,
          GuardedZone::guard([this] { build(); }));
  if (home_) home_(*this);
}

void AstrologyApp::build() {
  const styles::Styles& styles = container_->read(styles::stylesProvider);
  const styles::ThemeMode mode = container_->read(styles::themeModeProvider);
  const std::string& language = localization_->currentLanguage();
  switch (mode) {
    case styles::ThemeMode::light:
      styles::Styles::apply(styles.setWhiteTheme(language));
      break;
    case styles::ThemeMode::dark:
      styles::Styles::apply(styles.setDarkTheme(language));
      break;
    case styles::ThemeMode::system:
      styles::Styles::apply(styles::themeForMode(mode, language));
      break;
  }
  QLocale::setDefault(localization_->currentLocale());
  if (window_) {
    window_->setWindowTitle(QString::fromLatin1(kTitle));
    window_->setLocale(localization_->currentLocale());
  }
  ++builds_;
  emit rebuilt();
}

}  // namespace tarvano::startup
