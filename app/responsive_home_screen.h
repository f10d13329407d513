#pragma once

#include <QPointer>
#include <QWidget>

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::localization {
class LocalizationLayer;
}

namespace tarvano {

// Picks the shell by the width it is given: the desktop shell from 600
// logical pixels, the phone shell below. Crossing 600 replaces one shell by
// the other, so the leaving one's state ends; both share the router.
class APP_EXPORT ResponsiveHomeScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesktopMinWidth = 600;

  ResponsiveHomeScreen(providers::ProviderContainer& container, localization::LocalizationLayer* localization = nullptr,
                       QWidget* parent = nullptr);

  // The shell now shown; null before the first layout.
  QWidget* shell() const { return shell_; }
  bool showsDesktopShell() const { return shell_ && desktop_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void layoutFor(int width);

  providers::ProviderContainer& container_;
  localization::LocalizationLayer* localization_;
  QPointer<QWidget> shell_;
  bool desktop_ = false;
};

}  // namespace tarvano
