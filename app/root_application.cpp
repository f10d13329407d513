#include "root_application.h"

#include <QMainWindow>

#include "styles/styles.h"
#include "ui/splash/splash_screen.h"

namespace tarvano {

splash::SplashScreen* showRootApplication(QMainWindow* window, providers::ProviderContainer& container,
                                          localization::LocalizationLayer* localization) {
  if (!window) return nullptr;
  auto* root = new splash::SplashScreen(container, localization, window);
  window->setCentralWidget(root);
  return root;
}

}  // namespace tarvano
