#include <QMainWindow>
#include <QWidget>

#include "app_export.h"
#include "channel/binary_messenger.h"
#include "providers/provider_container.h"
#include "root_application.h"

// App's entry point, resolved by the host after it loads this library. The
// host keeps ownership of the window and the messenger.
extern "C" APP_EXPORT int tarvano_app_main(QMainWindow* window, tarvano::channel::BinaryMessenger* messenger) {
  (void)messenger;
  if (!window) return 1;
  window->setWindowTitle(QStringLiteral("Tarvano Astrology"));
  window->setMinimumSize(1000, 600);
  auto* container = new tarvano::providers::ProviderContainer();
  tarvano::showRootApplication(window, *container);
  // Parented after the content, so the window's content goes first.
  container->setParent(window);
  return 0;
}
