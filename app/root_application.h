#pragma once

#include "app_export.h"

class QMainWindow;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::localization {
class LocalizationLayer;
}
namespace tarvano::splash {
class SplashScreen;
}

namespace tarvano {

// Shows the application in the host's window: the splash as the home, which
// cross-fades to the responsive home. The container must outlive the window's
// content; the localization layer, when given, supplies the locale.
APP_EXPORT splash::SplashScreen* showRootApplication(QMainWindow* window, providers::ProviderContainer& container,
                                                     localization::LocalizationLayer* localization = nullptr);

}  // namespace tarvano
