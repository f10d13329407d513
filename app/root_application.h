#pragma once

#include <exception>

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

// An error that escaped an event handler: written as the zone's error record
// ("Uncaught zone error: ", fatal) and told to the user as a short
// non-fatal notice over `window` (none without one); the app runs on. Never
// throws.
APP_EXPORT void reportEventError(QMainWindow* window, const std::exception_ptr& error) noexcept;

}  // namespace tarvano
