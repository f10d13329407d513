// The policy pages in the in-app web view. One test: it starts the web
// engine, which is slow to come up.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QTcpServer>

#include "sandbox.h"
#include "common_widgets/web_view.h"
#include "extensions/app_assets.h"
#include "ui/settings/common_web_view_page.h"

namespace tarvano::settings {
namespace {

bool waitUntil(const std::function<bool()>& condition, int limitMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// Whether the process has the web engine's library mapped.
bool webEngineMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(PolicyPage, AnUnreachableSiteShowsTheShippedCopyAndTheRingFollowsTheLoad) {
  // Chromium refuses to run as root inside its sandbox, and there is no GPU
  // here.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

  // Each policy path has its shipped copy; nothing outside the folder does.
  for (const char* path : {"/terms-conditions", "/privacy-policy", "/shipping-delivery-details", "/cancellation-refund"}) {
    EXPECT_TRUE(QFileInfo::exists(CommonWebViewPage::localCopyFor(QString::fromLatin1(path)))) << path;
  }
  EXPECT_TRUE(CommonWebViewPage::localCopyFor(QStringLiteral("/../translations/en")).isEmpty());
  EXPECT_TRUE(CommonWebViewPage::localCopyFor(QStringLiteral("/unknown-page")).isEmpty());
  // Spaces and other letters are percent-encoded before the request.
  EXPECT_EQ(CommonWebViewPage::requestUrl(QStringLiteral("https://example.com/a page/ü?x=1&y=ä b")).toEncoded(),
            QByteArray("https://example.com/a%20page/%C3%BC?x=1&y=%C3%A4%20b"));

  // A port nobody listens on: the load fails at once.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  const QString copy = CommonWebViewPage::localCopyFor(QStringLiteral("/privacy-policy"));
  // The web engine, and the shared GL context it draws with, run in the web
  // view's helper program, never in App's process.
  EXPECT_FALSE(webEngineMapped());
  EXPECT_FALSE(widgets::webViewModuleLoaded());
  EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
  CommonWebViewPage page(QStringLiteral("http://127.0.0.1:%1/privacy-policy").arg(port), QStringLiteral("Privacy Policy"),
                         {}, copy);
  page.resize(1000, 700);
  page.show();
  // The title bar and the ring are drawn before the engine starts.
  EXPECT_FALSE(page.hasEngine());
  EXPECT_FALSE(widgets::webViewModuleLoaded());
  EXPECT_TRUE(page.progressIndicator()->isVisible());
  ASSERT_TRUE(waitUntil([&] { return page.hasEngine(); }));
  EXPECT_TRUE(widgets::webViewModuleLoaded());
  EXPECT_LT(page.progress(), 1.0);
  EXPECT_TRUE(page.progressIndicator()->isVisible());
  ASSERT_TRUE(waitUntil([&] { return page.currentUrl() == QUrl::fromLocalFile(copy) && page.progress() >= 1.0; }));
  EXPECT_TRUE(page.showsLocalCopy());
  EXPECT_EQ(page.currentUrl(), QUrl::fromLocalFile(copy)) << page.currentUrl().toString().toStdString();
  EXPECT_FALSE(page.progressIndicator()->isVisible());
  // The page was drawn by the helper.
  EXPECT_FALSE(webEngineMapped());
  EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

  // A later load (a followed link) shows the ring again until it ends; a
  // report of 100 % hides it before the end-of-load notice.
  page.setProgressPercent(30);
  EXPECT_TRUE(page.progressIndicator()->isVisible());
  EXPECT_DOUBLE_EQ(page.progress(), 0.3);
  page.setProgressPercent(100);
  EXPECT_FALSE(page.progressIndicator()->isVisible());
}

}  // namespace
}  // namespace tarvano::settings
