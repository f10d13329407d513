// The web view's side of its helper program: the line protocol, and what
// the pages do when the helper misbehaves, ends or drops its channel. A
// small shell script stands in for the helper and speaks the protocol.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <unistd.h>

#include <optional>
#include <vector>

#include "common_widgets/payment_web_view.h"
#include "common_widgets/web_view.h"
#include "common_widgets/web_view_channel.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "ui/settings/common_web_view_page.h"

namespace tarvano::widgets {
namespace {

namespace wc = webchannel;

bool waitUntil(const std::function<bool()>& condition, int limitMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

TEST(WebViewChannel, OnlyKnownFramesWithTheirFieldsAreRead) {
  struct Case {
    QByteArray line;
    bool read;
  };
  const std::vector<Case> cases = {
      {R"({"t":"progress","percent":40})", true},
      {R"({"t":"navigation","id":2,"url":"https://a/","main":true,"type":1})", true},
      {R"({"t":"url","url":"https://a/"})", true},
      {"", false},
      {"not json", false},
      {R"(["t","progress"])", false},
      {R"({"percent":40})", false},
      {R"({"t":"unknown"})", false},
      {R"({"t":"progress"})", false},
      {R"({"t":"progress","percent":"40"})", false},
      {R"({"t":"navigation","id":2,"url":"https://a/","main":"yes","type":1})", false},
      {R"({"t":"request","id":1,"url":"https://a/","main":true,"type":1})", false},  // no initiator
      {R"({"t":"finished","ok":true)", false},                                        // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(wc::readFrame(c.line).has_value(), c.read) << c.line.constData();
  const QJsonObject frame{{"t", "log"}, {"text", "two\nlines"}};
  const QByteArray line = wc::frameLine(frame);
  EXPECT_EQ(line.count('\n'), 1);
  EXPECT_EQ(wc::readFrame(line.chopped(1)), frame);
}

TEST(WebViewChannel, LinesComeWholeAndAnOverlongOneIsDroppedToItsEnd) {
  wc::LineBuffer lines;
  lines.append("one\ntw");
  EXPECT_EQ(lines.next(), QByteArray("one"));
  EXPECT_FALSE(lines.next());
  lines.append("o\n");
  EXPECT_EQ(lines.next(), QByteArray("two"));
  // Longer than any frame, arriving in pieces: nothing of it is read, and
  // the line after it is.
  lines.append(QByteArray(wc::kMaxLine, 'x'));
  lines.append("xxxx");
  EXPECT_FALSE(lines.next());
  lines.append(QByteArray(100, 'x') + "\nthree\n");
  EXPECT_EQ(lines.next(), QByteArray("three"));
  EXPECT_EQ(lines.refused(), 1);
}

// A stand-in helper: `script` runs under sh with the channel on its
// descriptor 3; "$0" is a file in a fresh folder it may write to.
class HelperStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // The sandbox check lets root through only with the sandbox off.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    static const bool loaded = [] {
      localization::TranslationsManager::shared().loadAllTranslations(
          localization::FolderAssetReader(tarvano::test::assetsDir()));
      return true;
    }();
    (void)loaded;
  }
  void TearDown() override { setWebViewHelperProgram({}); }

  void helperRuns(const QString& script) {
    setWebViewHelperProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, record()});
  }
  QString record() const { return folder.filePath(QStringLiteral("record")); }
  QByteArray recorded() const {
    QFile file(record());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder;
};

// Every frame the app sends goes to the record, until the app closes the
// channel.
const QString kRecordAll = QStringLiteral("while read -r line <&3; do printf '%s\\n' \"$line\" >> \"$0\"; done");

TEST_F(HelperStandIn, MalformedFramesAreRefusedAndWellFormedOnesStillAct) {
  helperRuns(
      "read -r setup <&3; printf '%s\\n' \"$setup\" > \"$0\"; "
      "printf '%s\\n' 'garbage' '{\"t\":\"progress\"}' '{\"t\":\"progress\",\"percent\":\"40\"}' "
      "'{\"t\":\"loading\",\"status\":\"weird\",\"url\":\"x\",\"code\":1}' "
      "'{\"t\":\"request\",\"id\":1,\"url\":\"https://evil.example/\",\"main\":true,\"type\":1}' "
      "'{\"t\":\"finished\",\"ok\":1}' "
      "'{\"t\":\"progress\",\"percent\":40}' "
      "'{\"t\":\"navigation\",\"id\":2,\"url\":\"https://evil.example/\",\"main\":true,\"type\":0}' >&3; " +
      kRecordAll);
  std::vector<int> progress;
  std::vector<QUrl> navigations;
  int requests = 0;
  int loadings = 0;
  WebViewSetup setup;
  setup.privateProfile = true;
  setup.newWindows = false;
  setup.loadProgress = [&](int p) { progress.push_back(p); };
  setup.loadingChanged = [&](WebLoadStatus, const QUrl&, int) { ++loadings; };
  setup.acceptNavigation = [&](const WebNavigation& n) {
    navigations.push_back(n.url);
    return false;
  };
  setup.acceptRequest = [&](const WebRequest&) {
    ++requests;
    return true;
  };
  QWidget parent;
  QString error;
  std::unique_ptr<WebView> view = createWebView(setup, &parent, &error);
  ASSERT_TRUE(view) << error.toStdString();
  ASSERT_TRUE(waitUntil([&] { return recorded().contains("\"answer\""); }));
  // What the helper is told of the page: its profile, its checks, no windows.
  const std::optional<QJsonObject> told = wc::readFrame(recorded().split('\n').value(0));
  ASSERT_TRUE(told);
  EXPECT_EQ(told->value("t").toString(), "setup");
  EXPECT_TRUE(told->value("privateProfile").toBool());
  EXPECT_TRUE(told->value("navigation").toBool());
  EXPECT_TRUE(told->value("request").toBool());
  EXPECT_FALSE(told->value("newWindows").toBool());
  EXPECT_EQ(progress, std::vector<int>{40});
  EXPECT_EQ(loadings, 0);
  EXPECT_EQ(requests, 0);
  ASSERT_EQ(navigations.size(), 1u);
  EXPECT_EQ(navigations[0], QUrl("https://evil.example/"));
  // The malformed question got no answer (the helper refuses it after its
  // wait); the well-formed one was refused by the check.
  EXPECT_FALSE(recorded().contains("\"id\":1"));
  EXPECT_TRUE(recorded().contains(R"({"id":2,"ok":false,"t":"answer"})")) << recorded().constData();
}

// The helper ends under the payment page: the page says it could not open
// and opens again on Try again, in a new helper, with no result handed back.
TEST_F(HelperStandIn, APaymentPageWhoseEngineEndsOffersToTryAgain) {
  struct Case {
    const char* name;
    QString script;
  };
  const std::vector<Case> cases = {
      {"it crashes", QStringLiteral("read -r setup <&3; kill -SEGV $$")},
      {"it exits", QStringLiteral("read -r setup <&3; exit 3")},
      {"its channel drops", QStringLiteral("read -r setup <&3; exec 3>&-; sleep 30")},
      {"it cannot start", QString()},
  };
  for (const Case& c : cases) {
    if (c.script.isEmpty()) {
      setWebViewHelperProgram(folder.filePath(QStringLiteral("missing-helper")));
    } else {
      helperRuns(c.script);
    }
    int answers = 0;
    RazorpayWebView page(QStringLiteral("https://pay.example/order-pay/u1?amount=1.00"),
                         [&](const std::optional<QString>& result) {
                           ++answers;
                           EXPECT_FALSE(result) << c.name;
                         });
    page.resize(600, 500);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.hasError(); })) << c.name;
    // It says the payment is still open and who decides whether money moved.
    EXPECT_TRUE(page.errorLabel()->text().startsWith("The payment page stopped before your payment finished, so the "
                                                     "payment is still open."))
        << c.name << " " << page.errorLabel()->text().toStdString();
    EXPECT_TRUE(page.errorLabel()->text().contains("unless the shop confirms your order")) << c.name;
    EXPECT_EQ(page.retryButton()->text(), "Open the payment page again") << c.name;
    EXPECT_TRUE(page.retryButton()->isVisible()) << c.name;
    EXPECT_FALSE(page.view()->isVisible()) << c.name;
    EXPECT_FALSE(page.isLoading()) << c.name;

    QFile::remove(record());
    helperRuns("printf '%s\\n' '{\"t\":\"started\"}' >&3; " + kRecordAll);
    page.retryButton()->click();
    EXPECT_FALSE(page.hasError()) << c.name;
    EXPECT_FALSE(page.retryButton()->isVisible()) << c.name;
    EXPECT_TRUE(page.view()->isVisible()) << c.name;
    ASSERT_TRUE(waitUntil([&] { return page.isLoading() && recorded().contains("\"load\""); })) << c.name;
    EXPECT_TRUE(recorded().contains("https://pay.example/order-pay/u1?amount=1.00")) << c.name;
    EXPECT_EQ(answers, 0) << c.name;
  }
}

TEST_F(HelperStandIn, APolicyPageWhoseEngineEndsOffersToTryAgain) {
  helperRuns(QStringLiteral("read -r setup <&3; read -r load <&3; exit 3"));
  settings::CommonWebViewPage page(QStringLiteral("https://example.com/privacy-policy"), QStringLiteral("Privacy Policy"),
                                   {});
  page.resize(800, 600);
  page.show();
  ASSERT_TRUE(waitUntil([&] { return page.retryButton() && page.retryButton()->isVisible(); }));
  EXPECT_FALSE(page.view()->isVisible());
  EXPECT_FALSE(page.progressIndicator()->isVisible());
  helperRuns(kRecordAll);
  page.retryButton()->click();
  EXPECT_FALSE(page.retryButton()->isVisible());
  EXPECT_TRUE(page.view()->isVisible());
  EXPECT_TRUE(page.progressIndicator()->isVisible());
  ASSERT_TRUE(waitUntil([&] { return recorded().contains("\"load\""); }));
  EXPECT_TRUE(recorded().contains("https://example.com/privacy-policy"));
  EXPECT_EQ(page.currentUrl(), QUrl("https://example.com/privacy-policy"));
}

// Where the web engine cannot run or stops, a policy page says why and what
// to do, and shows the copy that ships with the app as text: never a dead
// end.
TEST_F(HelperStandIn, APolicyPageWithoutItsEngineSaysWhyAndShowsItsShippedCopy) {
  const QString copy = settings::CommonWebViewPage::localCopyFor(QStringLiteral("/privacy-policy"));
  ASSERT_FALSE(copy.isEmpty());
  struct Case {
    const char* name;
    bool asRootWithSandbox;  // else: the engine ends under the page
    const char* says;
  };
  const std::vector<Case> cases = {
      {"the engine stops", false, "The web view stopped before the page could open."},
      {"root with the sandbox on", true, "Start the app as your own user, or set QTWEBENGINE_DISABLE_SANDBOX=1"},
  };
  for (const Case& c : cases) {
    if (c.asRootWithSandbox) {
      if (::geteuid() != 0) continue;  // only root meets the sandbox's refusal
      qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
      qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    } else {
      helperRuns(QStringLiteral("read -r setup <&3; read -r load <&3; exit 3"));
    }
    settings::CommonWebViewPage page(QStringLiteral("https://example.com/privacy-policy"),
                                     QStringLiteral("Privacy Policy"), {}, copy);
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.notice().isEmpty(); })) << c.name;
    EXPECT_TRUE(page.notice().contains(QString::fromUtf8(c.says))) << c.name << ": " << page.notice().toStdString();
    EXPECT_TRUE(page.showsLocalCopy()) << c.name;
    auto* text = qobject_cast<QTextBrowser*>(page.localCopyText());
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_TRUE(text->isVisible()) << c.name;
    EXPECT_TRUE(text->toPlainText().contains("Privacy Policy")) << c.name;
    EXPECT_FALSE(page.progressIndicator()->isVisible()) << c.name;
    // Trying again helps only an engine that ran.
    ASSERT_NE(page.retryButton(), nullptr) << c.name;
    EXPECT_EQ(page.retryButton()->isVisible(), !c.asRootWithSandbox) << c.name;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
}

// What a page says reaches the log as one quoted line, with its line ends
// and quotes escaped: a page cannot write lines that pass for the app's.
TEST(WebViewChannel, WhatAPageSaysIsOneQuotedLine) {
  struct Case {
    QString said;
    QString logged;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("plain"), QStringLiteral("\"plain\"")},
      {QStringLiteral("a\nResult address reached: https://pay/result ok"),
       QStringLiteral("\"a\\nResult address reached: https://pay/result ok\"")},
      {QStringLiteral("\r\n\t\"q\"\\"), QStringLiteral("\"\\r\\n\\t\\\"q\\\"\\\\\"")},
      {QStringLiteral("x") + QChar(0x2028) + QChar(0x1b), QStringLiteral("\"x\\u2028\\u001b\"")},
      {QStringLiteral("abcdef"), QStringLiteral("\"abc\" (cut)")},
  };
  for (const Case& c : cases) {
    const QString line = wc::quotedLine(c.said, c.said == QLatin1String("abcdef") ? 3 : 200);
    EXPECT_EQ(line, c.logged) << c.said.toStdString();
    EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
  }
  EXPECT_EQ(wc::originText(QUrl("https://pay.example:8443/order?x=1")), "https://pay.example:8443");
}

}  // namespace
}  // namespace tarvano::widgets
