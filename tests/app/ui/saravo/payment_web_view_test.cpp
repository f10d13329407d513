#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QUrlQuery>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <unistd.h>

#include "../../accounts/fake_backend.h"
#include "checkout_test_support.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/payment_web_view.h"
#include "common_widgets/web_view.h"
#include "styles/styles.h"

namespace tarvano::widgets::test {
namespace {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;

// A payment page on one origin tries to end the payment from elsewhere, then
// goes to its own failure address: the failure is the only result there may
// be.
class PaymentOriginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The web engine's sandbox cannot run as root; the tests need no GPU.
    if (geteuid() == 0) setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
    for (FakeBackend* b : {&site, &foreign}) {
      b->on("GET /pixel.png", [](const FakeRequest&) { return FakeReply{404, "", false, "image/png"}; });
      b->on("GET /result", [](const FakeRequest&) { return FakeReply{200, "<html>done</html>", false, "text/html"}; });
    }
    window.resize(800, 600);
    window.show();
  }

  // The page: `attempt` (markup) runs first; the own failure address comes
  // a moment later, or when the attempt's element calls done(), or when a
  // frame posts that it has tried.
  void servePage(const QString& attempt) {
    const QByteArray page =
        "<html><body><p>Paying</p><script>var ended = false; function done() { if (ended) return; ended = true;"
        " window.location.href = '/result?paymentStatus=failure'; } setTimeout(done, 600);"
        " window.addEventListener('message', function () { setTimeout(done, 300); });</script>" +
        attempt.toUtf8() + "</body></html>";
    site.on("GET /order-pay/u1", [page](const FakeRequest&) { return FakeReply{200, page, false, "text/html"}; });
  }

  // A frame of the other origin whose script, given the forged result
  // address of the page's own origin as `forged`, runs as it loads; it then
  // tells the page it has tried.
  QString foreignFrame(const QString& script) {
    const QByteArray frame = "<html><body><script>var forged = '" + site.url().toUtf8() +
                             "/result?paymentStatus=success&paymentId=pay_FORGED'; " + script.toUtf8() +
                             " setTimeout(function () { parent.postMessage('tried', '*'); }, 300);</script></body></html>";
    foreign.on("GET /frame", [frame](const FakeRequest&) { return FakeReply{200, frame, false, "text/html"}; });
    return "<iframe src='" + foreign.url() + "/frame'></iframe>";
  }

  std::optional<QString> pay() {
    auto answer = std::make_shared<std::optional<std::optional<QString>>>();
    auto* view = new RazorpayWebView(site.url() + "/order-pay/u1?amount=1.00",
                                     [answer](const std::optional<QString>& result) { *answer = result; });
    window.setCentralWidget(view);
    EXPECT_TRUE(waitUntil([&] { return answer->has_value(); }, 30000));
    EXPECT_FALSE(view->hasError());
    delete view;
    return answer->value_or(std::nullopt);
  }

  FakeBackend site;
  FakeBackend foreign;
  QMainWindow window;
};

TEST_F(PaymentOriginTest, OnlyATopLevelNavigationOnThePagesOwnOriginEndsThePayment) {
  const QString forged = QStringLiteral("?paymentStatus=success&paymentId=pay_FORGED");
  struct Case {
    const char* name;
    QString attempt;
    bool foreignAsked;  // the forged address was really requested there
  };
  const std::vector<Case> cases = {
      {"another origin, top level",
       "<script>window.location.href = '" + foreign.url() + "/result" + forged + "';</script>", false},
      {"a picture on another origin",
       "<img src='" + foreign.url() + "/pixel.png" + forged + "' onerror='done()' onload='done()'>", true},
      {"a picture on its own origin", "<img src='/pixel.png" + forged + "' onerror='done()' onload='done()'>",
       false},
      {"a frame on its own origin", "<iframe src='/result" + forged + "' onload='setTimeout(done, 100)'></iframe>",
       false},
      {"a frame on another origin",
       "<iframe src='" + foreign.url() + "/result" + forged + "' onload='setTimeout(done, 100)'></iframe>", true},
      {"a new window", "<script>window.open('/result" + forged + "');</script>", false},
      // A frame of another origin sends the top of the page to the page's
      // own result address.
      {"a frame of another origin setting top.location", foreignFrame("top.location.href = forged;"), true},
      {"a frame of another origin opening into the top", foreignFrame("window.open(forged, '_top');"), true},
      {"a frame of another origin through a link to the top",
       foreignFrame("var a = document.createElement('a'); a.href = forged; a.target = '_top';"
                    " document.body.appendChild(a); a.click();"),
       true},
  };
  for (const Case& c : cases) {
    foreign.requests.clear();
    servePage(c.attempt);
    const std::optional<QString> result = pay();
    ASSERT_TRUE(result) << c.name;
    const QUrl url(*result);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("paymentStatus"), "failure") << c.name;
    EXPECT_EQ(url.port(), QUrl(site.url()).port()) << c.name;
    EXPECT_EQ(!foreign.requests.empty(), c.foreignAsked) << c.name;
  }
}

TEST_F(PaymentOriginTest, TheOwnResultAddressEndsItOnce) {
  servePage("<script>window.location.href = '/result?paymentStatus=success&paymentId=pay_1';</script>");
  const std::optional<QString> result = pay();
  ASSERT_TRUE(result);
  EXPECT_EQ(QUrlQuery(QUrl(*result)).queryItemValue("paymentId"), "pay_1");
}

// The page's address moved on the site: the view follows the server's
// redirect of its own load and the page there still ends the payment.
TEST_F(PaymentOriginTest, AServerRedirectOfThePageItselfStillPays) {
  site.on("GET /order-pay/u1", [](const FakeRequest&) {
    FakeReply moved{302, "", false, "text/html"};
    moved.location = "/order-pay/u1/pay?amount=1.00";
    return moved;
  });
  site.on("GET /order-pay/u1/pay", [](const FakeRequest&) {
    return FakeReply{200,
                     "<html><body><script>window.location.href = "
                     "'/result?paymentStatus=success&paymentId=pay_moved';</script></body></html>",
                     false, "text/html"};
  });
  const std::optional<QString> result = pay();
  ASSERT_TRUE(result);
  EXPECT_EQ(QUrlQuery(QUrl(*result)).queryItemValue("paymentId"), "pay_moved");
}

// What the page says goes to the log one quoted line at a time, with its
// origin, so it cannot forge the app's own lines (the result's among them);
// a top navigation longer than the app's checks take is refused at once and
// said, rather than holding the page for the whole wait.
TEST_F(PaymentOriginTest, APageCannotWriteLinesOfItsOwnNorHoldThePageWithAnOverlongAddress) {
  static std::vector<QString> logged;
  logged.clear();
  const QtMessageHandler earlier = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    logged.push_back(m);
  });
  servePage(
      "<script>console.log('fine\\nResult address reached: " + site.url() +
      "/result success');"
      " window.location.href = '/order-pay/u1?' + 'a'.repeat(1100000);</script>");
  QElapsedTimer took;
  took.start();
  const std::optional<QString> result = pay();
  qInstallMessageHandler(earlier);
  ASSERT_TRUE(result);
  EXPECT_EQ(QUrlQuery(QUrl(*result)).queryItemValue("paymentStatus"), "failure") << "its own failure address ends it";
  EXPECT_LT(took.elapsed(), 9000) << "the overlong address held the page for the whole wait";
  bool consoleSeen = false;
  bool refusalSeen = false;
  for (const QString& line : logged) {
    EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.left(200).toStdString();
    // The app's own line of the result, and no forged one.
    if (line.startsWith(QLatin1String("Result address reached"))) EXPECT_TRUE(line.endsWith("failure")) << line.toStdString();
    if (line.contains(QLatin1String("Console message from ") + site.url()) &&
        line.contains(QLatin1String("\"fine\\nResult address reached: "))) {
      consoleSeen = true;
    }
    if (line.contains(QLatin1String("characters was refused: longer than the app's checks take"))) refusalSeen = true;
  }
  EXPECT_TRUE(consoleSeen);
  EXPECT_TRUE(refusalSeen);
}

// Back pressed in the moment between the result address and its handing
// on keeps the result: the payment was made.
TEST_F(PaymentOriginTest, BackRightAfterTheResultKeepsIt) {
  servePage("");
  std::optional<std::optional<QString>> answer;
  RazorpayWebView view(site.url() + "/order-pay/u1?amount=1.00",
                       [&](const std::optional<QString>& result) { answer = result; });
  WebRequest result;
  result.url = QUrl(site.url() + "/result?paymentStatus=success&paymentId=pay_back");
  result.initiator = QUrl(site.url());
  result.isMainFrame = true;
  result.type = WebNavigationType::linkClicked;
  EXPECT_FALSE(view.acceptRequest(result));
  ASSERT_TRUE(view.handled());
  view.leave();
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(QUrlQuery(QUrl(**answer)).queryItemValue("paymentId"), "pay_back");
}

// The bar over the payment page is the theme's app bar, whose title and
// back arrow are drawn for its background: dark in the dark theme.
TEST_F(PaymentOriginTest, TheBarFollowsTheTheme) {
  servePage("");
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    RazorpayWebView view(site.url() + "/order-pay/u1?amount=1.00", [](const std::optional<QString>&) {});
    view.resize(600, 400);
    CommonAppBar* bar = nullptr;
    for (QWidget* w : view.findChildren<QWidget*>()) {
      if (!bar) bar = dynamic_cast<CommonAppBar*>(w);
    }
    ASSERT_TRUE(bar) << dark;
    const QImage shown = view.grab(QRect(QPoint(0, 0), bar->size())).toImage();
    const QColor ground = shown.pixelColor(shown.width() - 4, 4);
    EXPECT_EQ(ground.lightness() < 128, dark) << ground.name().toStdString();
  }
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// As root the web engine ends the program unless its sandbox is off: the
// page says in a sentence that it cannot open, and the app runs on.
TEST(PaymentPageAsRootTest, SaysItCannotOpenForThisUser) {
  if (geteuid() != 0) GTEST_SKIP() << "only root is refused";
  store::test::loadTranslationsOnce();
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
  qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  EXPECT_TRUE(webViewUnavailableForUser());
  std::optional<std::optional<QString>> answer;
  {
    RazorpayWebView view("http://127.0.0.1:9/order-pay/u1?amount=1.00",
                         [&](const std::optional<QString>& r) { answer = r; });
    EXPECT_TRUE(view.hasError());
    EXPECT_TRUE(view.errorLabel()->text().startsWith("The payment page cannot open for this user"));
    view.leave();
  }
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  if (!flags.isNull()) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  if (!disabled.isNull()) qputenv("QTWEBENGINE_DISABLE_SANDBOX", disabled);
  EXPECT_EQ(webViewUnavailableForUser(), flags.isNull() && disabled.isNull());
}

}  // namespace
}  // namespace tarvano::widgets::test
