#include "common_widgets/web_view.h"

#include <QCoreApplication>
#include <QDebug>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <unistd.h>

#include "core/modules/app_modules.h"

// Qt's global share context, declared in a header Qt does not install.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace tarvano::widgets {

namespace {
const QString kModule = QStringLiteral("AppWebView");

// The web engine renders into GL contexts shared with the windows' and
// ends the process without them. Qt makes the shared context at start when
// Qt::AA_ShareOpenGLContexts is set, which loads the GL stack (without a
// GPU, Mesa's software renderer and libLLVM) into every start; it is made
// here instead, before the engine's library is loaded, as Qt would make it.
// It stays for the process: the engine's contexts share it until the end.
void shareGlContexts() {
  if (qt_gl_global_share_context()) return;
  auto* context = new QOpenGLContext;
  context->setFormat(QSurfaceFormat::defaultFormat());
  // Without a GL context the engine still draws in software.
  if (!context->create()) qDebug().noquote() << "No GL context for the web view; it draws without GL";
  qt_gl_set_global_share_context(context);
}

}  // namespace

bool webViewModuleLoaded() { return modules::appModuleLoaded(kModule); }

bool webViewUnavailableForUser() {
  if (::geteuid() != 0) return false;
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
      qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") != QLatin1String("0")) {
    return false;
  }
  if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(QLatin1String("--no-sandbox"))) {
    return false;
  }
  return !QCoreApplication::arguments().contains(QLatin1String("--no-sandbox"));
}

std::unique_ptr<WebView> createWebView(const WebViewSetup& setup, QWidget* parent, QString* error) {
  if (webViewUnavailableForUser()) {
    if (error) *error = QStringLiteral("the web engine does not run as root without its sandbox");
    return nullptr;
  }
  shareGlContexts();
  const auto create = reinterpret_cast<CreateWebViewFunction>(modules::resolveAppModule(kModule, kCreateWebViewEntry, error));
  if (!create) return nullptr;
  return std::unique_ptr<WebView>(create(&setup, parent));
}

}  // namespace tarvano::widgets
