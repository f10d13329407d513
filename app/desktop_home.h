#pragma once

#include <QStringList>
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

// The desktop shell (600 logical pixels wide and more): the router's content
// in the light theme whatever the stored theme mode. When it starts it kicks
// off, without waiting, the translation reload, the country list, the
// connectivity watch and the session restore, marking each in the start-up
// trace.
class APP_EXPORT TarvanoAstrologyDesktop : public QWidget {
  Q_OBJECT

 public:
  TarvanoAstrologyDesktop(providers::ProviderContainer& container,
                          localization::LocalizationLayer* localization = nullptr, QWidget* parent = nullptr);
  ~TarvanoAstrologyDesktop() override;

  // The router application's title (the window keeps its own).
  static QString title() { return QStringLiteral("Veltrana"); }
  // en, hi, mr, gu, ta, te, kn, bn, de, nl, es, fr.
  static QStringList supportedLocales();
  routing::RouterView* routerView() const { return routerView_; }

 private:
  void applyTheme();

  providers::ProviderContainer& container_;
  localization::LocalizationLayer* localization_;
  routing::RouterView* routerView_ = nullptr;
  providers::ProviderSubscription authSubscription_;
};

}  // namespace tarvano
