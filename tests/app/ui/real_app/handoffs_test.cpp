// Every hand-off of the running app, opened through the app's own start-up
// and route registration: each one must show its real screen, never the
// stand-in of a screen still to come nor the page of one that could not be
// opened.
#include <QLabel>
#include <QVariantAnimation>
#include <QTest>

#include <string_view>

#include "common_widgets/placeholder_page.h"
#include "common_widgets/translate.h"
#include "features/notifications/notification_channel.h"
#include "features/pdf/export/create_report_widget.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "providers/notification_providers/notification_providers.h"
#include "real_app_fixture.h"
#include "routing/route_pages.h"
#include "routing/route_table.h"
#include "services/desktop_notifications.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "ui/astrocartography/astrocartography_page.h"
#include "ui/home/home_page.h"
#include "ui/home/home_widgets.h"
#include "ui/home/horoscope_page.h"
#include "ui/services/jaap_counter_screen.h"
#include "ui/services/services_page.h"

namespace tarvano::real_app {
namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// What stands in front, for a failure message.
std::string describe(QWidget* w) {
  if (!w) return "no page";
  std::string d = w->metaObject()->className();
  if (auto* p = dynamic_cast<routing::PlaceholderPage*>(w)) {
    d += std::string(p->failed() ? " (could not be opened: " : " (still to come: ") + p->pageName().toStdString() + ")";
  }
  return d + " " + w->objectName().toStdString();
}

class HandOffsTest : public RealAppTest {
 protected:
  // Starts the app for a user past the first run who has a chart.
  void startWithChart() {
    start();
    finishFirstRun();
    giveChart();
  }

  // Nothing in any window says that a screen is still to come or could not
  // be opened.
  void expectNoStandIn(const std::string& where) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (auto* p : top->findChildren<routing::PlaceholderPage*>()) {
        EXPECT_FALSE(p->isVisible()) << where << ": " << describe(p);
      }
    }
  }

  template <class W>
  void expectShown(const std::string& where) {
    EXPECT_TRUE(waitUntil([&] { return shown<W>() != nullptr; }, 5000)) << where << ": in front " << describe(page());
    expectNoStandIn(where);
  }

  // Back to home with every sheet, dialog and pushed page gone.
  void reset() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != window.get() && top->isVisible()) top->close();
    }
    go(QStringLiteral("/home"));
    settle();
  }
};

// Every page the route table names has its builder in the running app.
TEST_F(HandOffsTest, EveryPageOfTheRouteTableIsRegisteredByTheStartUp) {
  start();
  const routing::RoutePages& pages = routing::RoutePages::shared();
  const auto expectBuilt = [&](std::string_view page, std::string_view path) {
    if (page.empty()) return;  // a redirect
    EXPECT_TRUE(pages.hasBuilder(page)) << page << " (" << path << ")";
  };
  for (const auto& r : routing::topLevelRoutes()) {
    expectBuilt(r.phonePage, r.path);
    expectBuilt(r.desktopPage, r.path);
  }
  for (const auto& b : routing::shellBranches()) {
    expectBuilt(b.phonePage, b.path);
    expectBuilt(b.desktopPage, b.path);
  }
  for (const auto& c : routing::kundaliChildRoutes()) {
    expectBuilt(c.phonePage, c.path);
    expectBuilt(c.desktopPage, c.path);
  }
  // The pages that only hand-offs push.
  for (std::string_view pushed : {"JaapCounterScreen", "KundaliChatScreen"}) expectBuilt(pushed, "pushed");
}

TEST_F(HandOffsTest, EveryHandOffOpensItsRealScreen) {
  startWithChart();

  // The jaap counter from the auspicious-day sheet's "Begin chanting".
  {
    const muhurta::MuhurtaHandOffs handOffs = container().read(muhurta::muhurtaHandOffsProvider);
    ASSERT_TRUE(handOffs.openJaapCounter);
    handOffs.openJaapCounter(container(), view(),
                             muhurta::JaapCounterRequest{QStringLiteral("Om Namah Shivaya"), QStringLiteral("SHIVA"),
                                                         QStringLiteral("Om Namah Shivaya"), 3});
    expectShown<services::JaapCounterScreen>("jaap from the auspicious day");
    reset();
  }

  // The jaap counter from the home page's mantra card and its sheet.
  {
    auto* home = dynamic_cast<home_ui::HomePage*>(page());
    ASSERT_NE(home, nullptr) << describe(page());
    ASSERT_TRUE(waitUntil([&] { return home->section(QStringLiteral("knowYourMantraCard")) != nullptr; }));
    auto* card = dynamic_cast<home_ui::ExpandableCard*>(home->section(QStringLiteral("knowYourMantraCard")));
    ASSERT_NE(card, nullptr);
    if (!card->isExpanded()) card->toggle();
    // Once it has folded open: a click lands on the body only then.
    ASSERT_TRUE(waitUntil([&] { return card->heightAnimation()->state() == QAbstractAnimation::Stopped; }));
    settle();
    QWidget* body = card->findChild<QWidget*>(QStringLiteral("mantraCardBody"));
    ASSERT_NE(body, nullptr);
    QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(body->width() / 2, body->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("mantraBegin")) != nullptr; }));
    button(QStringLiteral("mantraBegin"))->click();
    expectShown<services::JaapCounterScreen>("jaap from home");
    reset();
  }

  // Ask AI from the home page's bar.
  {
    ASSERT_NE(button(QStringLiteral("askAiHistory")), nullptr);
    button(QStringLiteral("askAiHistory"))->click();
    expectShown<ai::KundaliChatScreen>("Ask AI from home");
    reset();
  }

  // Ask AI and Create Report from the chart details page.
  go(QStringLiteral("/kundali/kundali-details"));
  ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("detailsAskAiButton")) != nullptr; }))
      << describe(page());
  button(QStringLiteral("detailsAskAiButton"))->click();
  expectShown<ai::KundaliChatScreen>("Ask AI from the details page");
  router().pop();
  settle();
  ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("detailsCreateReportButton")) != nullptr; }));
  button(QStringLiteral("detailsCreateReportButton"))->click();
  expectShown<widgets::CreateReportWidget>("Create Report from the details page");
  if (auto* dialog = shown<widgets::CreateReportWidget>()) dialog->reject();
  reset();

  // Astrocartography from the services hub.
  go(QStringLiteral("/services"));
  auto* hub = dynamic_cast<services::ServicesPage*>(page());
  ASSERT_NE(hub, nullptr) << describe(page());
  services::ServiceCard* acg = nullptr;
  for (services::ServiceCard* c : hub->cards()) {
    if (c->item().title == widgets::translated(QStringLiteral("acg_title"), hub)) acg = c;
  }
  ASSERT_NE(acg, nullptr);
  QTest::mouseClick(acg, Qt::LeftButton, {}, acg->rect().center());
  expectShown<astrocartography::AstrocartographyPage>("astrocartography from the hub");
  reset();
}

// A tap on each kind of notification, through the desktop notifications the
// running app listens to, opens the screen its kind leads to.
TEST_F(HandOffsTest, EveryKindOfNotificationTapOpensItsScreen) {
  startWithChart();
  const std::shared_ptr<notifications::NotificationPresenter> presenter =
      container().read(notifications::notificationPresenterProvider);
  ASSERT_NE(presenter, nullptr);
  using notifications::NotificationChannel;
  struct Case {
    NotificationChannel channel;
    std::string detail;
    QString location;  // where the tap leads
  };
  const std::vector<Case> cases{
      {NotificationChannel::dailyNudge, "", "/home"},
      {NotificationChannel::muhurta, "", "/home"},
      {NotificationChannel::horoscope, "", "/horoscope"},  // no backend: no horoscope text to show full-screen
      {NotificationChannel::geeta, "", "/home"},
      {NotificationChannel::relationship, "", "/horoscope"},
      {NotificationChannel::chartEvent, "", "/kundali"},
      {NotificationChannel::lifecycle, "chartUnexplored", "/kundali"},
      {NotificationChannel::lifecycle, "reportUnfinished", "/kundali"},
      {NotificationChannel::lifecycle, "comeBack", "/home"},
      {NotificationChannel::lifecycle, "", "/home"},
  };
  for (const Case& c : cases) {
    go(QStringLiteral("/settings"));
    std::string payload = notifications::payloadNameOf(c.channel);
    if (!c.detail.empty()) payload += "#" + c.detail;
    SCOPED_TRACE(payload);
    emit presenter->tapped(QString::fromStdString(payload));
    ASSERT_TRUE(waitUntil([&] { return router().location() == c.location; }, 5000)) << router().location().toStdString();
    settle();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(dynamic_cast<routing::PlaceholderPage*>(page()), nullptr) << describe(page());
    if (c.location == "/home") EXPECT_NE(dynamic_cast<home_ui::HomePage*>(page()), nullptr) << describe(page());
    if (c.location == "/horoscope") EXPECT_NE(dynamic_cast<home_ui::HoroScopePage*>(page()), nullptr) << describe(page());
    expectNoStandIn(payload);
    reset();
  }
}

}  // namespace
}  // namespace tarvano::real_app
