#include "mobile_home.h"

#include <QVBoxLayout>
#include <string>

#include "common_widgets/accessibility.h"
#include "common_widgets/dismiss_focus_on_scroll.h"
#include "common_widgets/keyboard_focus.h"
#include "core/localization/localization_layer.h"
#include "routing/app_router.h"
#include "routing/router_view.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"

namespace tarvano {

TarvanoAstrologyMobile::TarvanoAstrologyMobile(providers::ProviderContainer& container,
                                               localization::LocalizationLayer* localization, QWidget* parent)
    : QWidget(parent), container_(container), localization_(localization) {
  widgets::installAccessibility();
  applyTheme();
  container_.listen(styles::themeModeProvider, this, [this](const styles::ThemeMode&) { applyTheme(); });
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

TarvanoAstrologyMobile::~TarvanoAstrologyMobile() = default;

void TarvanoAstrologyMobile::applyTheme() {
  // The stored mode; system follows the desktop's colour scheme. Applying
  // the theme also sets the palette's brightness.
  const std::string language = localization_ ? localization_->currentLanguage() : std::string("en");
  styles::Styles::apply(styles::themeForMode(container_.read(styles::themeModeProvider), language));
  update();
}

}  // namespace tarvano
