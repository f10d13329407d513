/*
 * Puts the splash screen into the main window with a factory for the home screen, and reports
 * errors that escape event handling.
 */
#include "root_application.h"

#include <QMainWindow>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "core/startup/guarded_zone.h"
#include "responsive_home_screen.h"
#include "styles/styles.h"
#include "ui/splash/splash_screen.h"

namespace tarvano {

splash::SplashScreen* showRootApplication(QMainWindow* window, providers::ProviderContainer& container,
                                          localization::LocalizationLayer* localization) {
  if (!window) return nullptr;
  splash::SplashOptions options;
  // The factory may run after this function returns, so the container, held by reference, must
  // outlive the splash screen.
  options.makeHome = [&container, localization](QWidget* parent) -> QWidget* {
    return new ResponsiveHomeScreen(container, localization, parent);
  };
  auto* root = new splash::SplashScreen(container, localization, window, std::move(options));
  // The window takes ownership of its central widget.
  window->setCentralWidget(root);
  return root;
}

// The error is handled even without a window; just the notice is skipped. An exception leaving
// this noexcept function would end the program.
void reportEventError(QMainWindow* window, const std::exception_ptr& error) noexcept {
  startup::GuardedZone::handleError(error);
  if (!window) return;
  // Showing the notice must not fail in turn: it would come back here.
  startup::GuardedZone::run([window] {
    widgets::CommonSnackBar::show(window, widgets::translated(QStringLiteral("unexpected_error"), window), true);
  });
}

}  // namespace tarvano
