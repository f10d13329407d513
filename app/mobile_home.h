#pragma once

#include <QWidget>

#include "app_export.h"
#include "core/state/provider_container.h"

namespace tarvano::localization {
class LocalizationLayer;
}
namespace tarvano::routing {
class RouterView;
}

namespace tarvano {

// The phone shell (below 600 logical pixels): the router's content in the
// stored theme mode, light, dark or the system's. It starts nothing.
class APP_EXPORT TarvanoAstrologyMobile : public QWidget {
  Q_OBJECT

 public:
  TarvanoAstrologyMobile(providers::ProviderContainer& container,
                         localization::LocalizationLayer* localization = nullptr, QWidget* parent = nullptr);
  ~TarvanoAstrologyMobile() override;

  static QString title() { return QStringLiteral("Tarvano Astrology - Mobile"); }
  routing::RouterView* routerView() const { return routerView_; }

 private:
  void applyTheme();

  providers::ProviderContainer& container_;
  localization::LocalizationLayer* localization_;
  routing::RouterView* routerView_ = nullptr;
};

}  // namespace tarvano
