#include "desktop_home.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "common_widgets/accessibility.h"
#include "common_widgets/dismiss_focus_on_scroll.h"
#include "common_widgets/keyboard_focus.h"
#include "core/localization/localization_layer.h"
#include "core/observability/startup_trace.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "routing/app_router.h"
#include "providers/route_inputs.h"
#include "routing/router_view.h"
#include "core/observability/uncaught.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"

namespace tarvano {

using observability::StartupTrace;

namespace {

// The start-up sequence has normally read all twelve files already; they
// are read here only when that did not happen or failed.
void ensureTranslations() {
  try {
    StartupTrace::time("translations (12 locales)", [] {
      localization::TranslationsManager& translations = localization::TranslationsManager::shared();
      if (translations.isLoaded()) return;
      translations.loadAllTranslations(localization::FolderAssetReader(AppAssets::root().toStdString()));
    });
  } catch (const std::exception& error) {
    StartupTrace::markError(error);
    routing::reportUncaught(std::current_exception());
  } catch (...) {
    routing::reportUncaught(std::current_exception());
  }
}

}  // namespace

QStringList TarvanoAstrologyDesktop::supportedLocales() {
  return localization::LocalizationLayer::supportedLanguages();
}

TarvanoAstrologyDesktop::TarvanoAstrologyDesktop(providers::ProviderContainer& container,
                                                 localization::LocalizationLayer* localization, QWidget* parent)
    : QWidget(parent), container_(container), localization_(localization) {
  widgets::installAccessibility();
  StartupTrace::mark("desktop shell initState");
  // Started, not waited for: the check runs on the next turn of the loop.
  QTimer::singleShot(0, this, [] { ensureTranslations(); });

  const routing::DesktopShellStarts starts = container_.read(routing::desktopShellStartsProvider);
  StartupTrace::mark("countries kicked off");
  routing::runGuarded([&] {
    if (starts.loadCountries) starts.loadCountries(container_);
  });
  StartupTrace::mark("connectivity provider read");
  routing::runGuarded([&] {
    if (starts.readConnectivity) starts.readConnectivity(container_);
  });
  StartupTrace::mark("auth provider read");
  routing::runGuarded([&] {
    if (starts.listenAuth) {
      authSubscription_ = starts.listenAuth(
          container_, [](std::string_view kind) { StartupTrace::mark("auth settled: " + std::string(kind)); });
    }
  });
  StartupTrace::mark("desktop shell providers kicked off");

  applyTheme();
  if (localization_) {
    setLocale(localization_->currentLocale());
    connect(localization_, &localization::LocalizationLayer::changed, this, [this] {
      setLocale(localization_->currentLocale());
      applyTheme();
    });
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Built inside this shell, so its pages see the window's width.
  routerView_ = new routing::RouterView(container_, container_.read(routing::appRouterProvider), this);
  layout->addWidget(new widgets::DismissFocusOnScroll(routerView_, this));
  widgets::KeyboardFocus::install();
}

TarvanoAstrologyDesktop::~TarvanoAstrologyDesktop() = default;

void TarvanoAstrologyDesktop::applyTheme() {
  // The stored mode: the settings page switches it on the desktop too, and
  // the choice holds across starts.
  const std::string language = localization_ ? localization_->currentLanguage() : std::string("en");
  styles::Styles::apply(styles::themeForMode(container_.read(styles::themeModeProvider), language));
}

}  // namespace tarvano
