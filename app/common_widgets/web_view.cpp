#include "common_widgets/web_view.h"

#include "core/modules/app_modules.h"

namespace tarvano::widgets {

namespace {
const QString kModule = QStringLiteral("AppWebView");
}  // namespace

bool webViewModuleLoaded() { return modules::appModuleLoaded(kModule); }

std::unique_ptr<WebView> createWebView(const WebViewSetup& setup, QWidget* parent, QString* error) {
  const auto create = reinterpret_cast<CreateWebViewFunction>(modules::resolveAppModule(kModule, kCreateWebViewEntry, error));
  if (!create) return nullptr;
  return std::unique_ptr<WebView>(create(&setup, parent));
}

}  // namespace tarvano::widgets
