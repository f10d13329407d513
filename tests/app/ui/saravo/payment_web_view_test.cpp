#include <gtest/gtest.h>

#include <QMainWindow>
#include <QUrlQuery>

#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

#include "../../accounts/fake_backend.h"
#include "common_widgets/payment_web_view.h"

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
  // a moment later, or when the attempt's element calls done().
  void servePage(const QString& attempt) {
    const QByteArray page =
        "<html><body><p>Paying</p><script>var ended = false; function done() { if (ended) return; ended = true;"
        " window.location.href = '/result?paymentStatus=failure'; } setTimeout(done, 600);</script>" +
        attempt.toUtf8() + "</body></html>";
    site.on("GET /order-pay/u1", [page](const FakeRequest&) { return FakeReply{200, page, false, "text/html"}; });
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

}  // namespace
}  // namespace tarvano::widgets::test
