#include "common_widgets/web_view.h"

#include <QCoreApplication>

#include "core/modules/app_modules.h"

namespace tarvano::widgets {

namespace {
const QString kModule = QStringLiteral("AppWebView");
}  // namespace

bool webViewModuleLoaded() { return modules::appModuleLoaded(kModule); }

std::unique_ptr<WebView> createWebView(const WebViewSetup& setup, QWidget* parent, QString* error) {
  // The engine loaded after the application object needs the GL contexts
  // shared from its start; without that it ends the process.
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
    if (error) *error = QStringLiteral("the application was started without shared GL contexts");
    return nullptr;
  }
  const auto create = reinterpret_cast<CreateWebViewFunction>(modules::resolveAppModule(kModule, kCreateWebViewEntry, error));
  if (!create) return nullptr;
  return std::unique_ptr<WebView>(create(&setup, parent));
}

}  // namespace tarvano::widgets
