/*
 * Takes a birth-data link from its query text to finished charts, and checks what changes in the
 * app at each stage. Most tests hand parsed parameters straight to the page, whose navigation
 * callback records the requested routes, and then run the event loop so that the deferred build
 * happens. The last two go through the real routing: one through the link dispatcher, which must
 * turn down bad links, and one through a router view, to leave the page again. Where a page fails
 * or is left early, the tests compare the chart pointers and the session with their state before
 * it opened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QAbstractButton>
#include <QTest>

#include <memory>

#include "extensions/app_assets.h"
#include "core/links/link_dispatcher.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/funnel/funnel_link.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/funnel_session_provider.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "sandbox.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "shell/funnel_routes.h"
#include "ui/funnel/quick_kundali_page.h"

namespace tarvano::funnel {
namespace {

using Query = std::map<std::string, std::string>;

// Starts from a complete, valid query and applies the changes: "<absent>" removes a key, any other
// value replaces or adds one. The parse result is dereferenced without a check, so the changes
// must leave a query that still parses.
FunnelLinkParams link(Query extra = {}) {
  Query q{{"n", "Asha Rao"}, {"d", "1990-05-14"}, {"t", "11:00"}, {"lat", "19.07609"},
          {"lon", "72.87766"}, {"tz", "Asia/Kolkata"}, {"city", "Mumbai"}, {"lead", "L-42"}};
  for (auto& [k, v] : extra) {
    if (v == "<absent>")
      q.erase(k);
    else
      q[k] = v;
  }
  return *FunnelLinkParams::tryParse(q);
}

class QuickKundaliPageTest : public ::testing::Test {
 protected:
  // Assets, theme and ephemeris path are static settings, so they are set once for the whole
  // suite, before any chart is computed.
  static void SetUpTestSuite() {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
  }
  QuickKundaliPageTest() {
    auto clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 41));
    // The clock is replaced before the first provider is read, so the starting charts already use
    // the fixed time.
    container.overrideWith(kundali::clockProvider,
                           providers::Provider<std::shared_ptr<const Clock>>([clock](providers::Ref&) { return clock; }));
    // Kept as pointers: comparing them later shows whether the chart was replaced at all, even by
    // one with equal contents.
    chartBefore = container.read(kundali::personalKundaliProvider);
    currentBefore = container.read(kundali::currentKundaliProvider);
  }
  QuickKundaliPage* open(const FunnelLinkParams& params) {
    // The callback only records the route, so the page stays in place after it asks to navigate
    // and a test can press another of its buttons.
    auto* page = new QuickKundaliPage(container, params, [this](const QString& to) { went << to; }, nullptr);
    pages.emplace_back(page);
    page->resize(800, 600);
    page->show();
    return page;
  }
  // Runs the zero timers the page starts its build on.
  static void settle() {
    // Several passes, so that work queued during one pass gets its turn in the next.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  QString shownText(QWidget* page) {
    QStringList texts;
    // Collects labels at every depth, hidden ones included, so a match shows that the text exists
    // in the page, not that it is visible.
    for (QLabel* l : page->findChildren<QLabel*>()) texts << l->text();
    return texts.join(QLatin1Char('\n'));
  }

  providers::ProviderContainer container;
  models::KundaliModelPtr chartBefore, currentBefore;
  QStringList went;
  // Declared last, so the pages are destroyed first, while the container and the route list they
  // refer to still exist.
  std::vector<std::unique_ptr<QuickKundaliPage>> pages;
};

TEST_F(QuickKundaliPageTest, ALinkWithATimeBuildsBothChartsStartsTheSessionAndOpensTheDetails) {
  // Starts from another type, so that finding "personal" later proves the page set it.
  container.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::matchMaking);
  QuickKundaliPage* page = open(link());
  // Before the event loop runs, the page shows its progress text but has started no session. This
  // lets the window paint before the calculation begins.
  EXPECT_EQ(page->stage(), QuickKundaliPage::Stage::building);
  EXPECT_TRUE(shownText(page).contains(QStringLiteral("Calculating Asha Rao's kundali\u2026")));
  EXPECT_TRUE(shownText(page).contains(QStringLiteral("14/05/1990 \u00B7 11:00 \u00B7 Mumbai")));
  EXPECT_FALSE(container.read(funnelSessionProvider));
  settle();

  EXPECT_EQ(went, QStringList{QStringLiteral("/kundali/kundali-details")});
  EXPECT_EQ(container.read(funnelSessionProvider), std::optional<FunnelSession>(FunnelSession{"L-42"}));
  EXPECT_EQ(container.read(kundali::kundaliTypeProvider), kundali::KundaliType::personal);
  EXPECT_EQ(container.read(kundali::kundaliDetailsTypeProvider), kundali::KundaliDetailsType::basic);
  const models::KundaliModelPtr birth = container.read(kundali::personalKundaliProvider);
  const models::KundaliModelPtr now = container.read(kundali::currentKundaliProvider);
  ASSERT_TRUE(birth);
  ASSERT_TRUE(now);
  // The birth chart and the chart of the current moment must be two separate objects, not one
  // published twice.
  EXPECT_NE(birth, now);
  // The birth data in the engine's input is the link's: local texts, UTC fields.
  const auto detail = container.read(kundali::createKundaliProvider)->state().kundaliDetailModel();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->dob, std::optional<std::string>("14/05/1990"));
  // The link's 11:00 in Asia/Kolkata, 5:30 ahead of UTC, is 05:30 UTC. The date text above stays
  // local and only changes its order, from 1990-05-14 to 14/05/1990.
  EXPECT_EQ(detail->hour, std::optional<std::int64_t>(5));
  EXPECT_EQ(detail->minute, std::optional<std::int64_t>(30));
}

TEST_F(QuickKundaliPageTest, AnAssumedTimeIsConfirmedFirst) {
  // Without "t" the link still parses, but the page stops and asks before it uses 06:00. Settling
  // must therefore leave the chart untouched.
  QuickKundaliPage* page = open(link({{"t", "<absent>"}}));
  settle();
  EXPECT_EQ(page->stage(), QuickKundaliPage::Stage::confirmTime);
  EXPECT_TRUE(shownText(page).contains(QStringLiteral("No birth time given")));
  EXPECT_TRUE(shownText(page).contains(QStringLiteral("We will calculate Asha Rao's kundali using 06:00 (around sunrise).")));
  EXPECT_EQ(container.read(kundali::personalKundaliProvider), chartBefore);

  auto* enter = page->findChild<QPushButton*>(QStringLiteral("enterExactTime"));
  ASSERT_NE(enter, nullptr);
  enter->click();
  EXPECT_EQ(went, QStringList{QStringLiteral("/kundali")});
  EXPECT_FALSE(container.read(funnelSessionProvider));

  // Cleared so that the next comparison sees only the route requested by the continue button. Both
  // choices are tried on the same page, which works because the recorded navigation doesn't close
  // it.
  went.clear();
  auto* go = page->findChild<QPushButton*>(QStringLiteral("continue"));
  ASSERT_NE(go, nullptr);
  go->click();
  EXPECT_EQ(page->stage(), QuickKundaliPage::Stage::building);
  settle();
  EXPECT_EQ(went, QStringList{QStringLiteral("/kundali/kundali-details")});
  EXPECT_TRUE(container.read(funnelSessionProvider));
}

TEST_F(QuickKundaliPageTest, AnUnknownZoneFailsWithoutASession) {
  // The zone name gets through link parsing, since link() returns parameters for it, and is turned
  // down only when the page builds. This covers the page's own failure path.
  QuickKundaliPage* page = open(link({{"tz", "Mars/Olympus_Mons"}}));
  settle();
  EXPECT_EQ(page->stage(), QuickKundaliPage::Stage::failed);
  EXPECT_EQ(page->errorMessage(), QuickKundaliPage::formatErrorMessage());
  EXPECT_TRUE(shownText(page).contains(QuickKundaliPage::formatErrorMessage()));
  EXPECT_FALSE(container.read(funnelSessionProvider));
  // A failed build must not leave half a result behind: no new chart, no session and no
  // navigation, only the button for entering the details by hand.
  EXPECT_EQ(container.read(kundali::personalKundaliProvider), chartBefore);
  EXPECT_TRUE(went.isEmpty());
  page->findChild<QPushButton*>(QStringLiteral("enterBirthDetails"))->click();
  EXPECT_EQ(went, QStringList{QStringLiteral("/kundali")});
}

TEST_F(QuickKundaliPageTest, APageLeftBeforeItsBuildChangesNothing) {
  open(link());
  // Deletes the page while its build is still waiting for the event loop. Settling afterwards
  // would run that build if it weren't tied to the page's life.
  pages.clear();
  settle();
  EXPECT_FALSE(container.read(funnelSessionProvider));
  EXPECT_EQ(container.read(kundali::personalKundaliProvider), chartBefore);
  EXPECT_EQ(container.read(kundali::currentKundaliProvider), currentBefore);
  EXPECT_TRUE(went.isEmpty());
}

// A link opened from outside goes through the dispatcher to the route.
TEST_F(QuickKundaliPageTest, ALinkFromOutsideOpensTheRouteOrSaysWhichFieldIsWrong) {
  // The pages and the link handler are registered before the dispatcher starts, so a dispatched
  // link finds both its handler and its route.
  registerFunnelPages(routing::RoutePages::shared());
  registerQuickKundaliLinks(container);
  const auto dispatcher = container.read(links::linkDispatcherProvider);
  const auto router = container.read(routing::appRouterProvider);
  dispatcher->start();
  QSignalSpy rejected(dispatcher.get(), &links::LinkDispatcher::rejected);
  const QString before = router->location();

  // Each row spoils one thing and names words the rejection must contain. For example, 2023 has no
  // 29 February, 24:00 lies past 23:59, and latitude 91 is over the limit of 90. The last name
  // consists only of direction marks, so nothing is left of it and it counts as missing.
  const struct {
    const char* link;
    const char* field;
  } bad[] = {
      {"com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=2023-02-29&lat=1&lon=2&tz=UTC", "birth date"},
      {"com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14&t=24:00&lat=1&lon=2&tz=UTC", "birth time"},
      {"com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14&lat=91&lon=2&tz=UTC", "latitude"},
      {"com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14&lat=1&lon=2", "time zone"},
      {"com.orvelle.tarvanoastrology://kundali/quick?d=1990-05-14&lat=1&lon=2&tz=UTC", "name"},
      // A key given twice: checked with one value, shown with another.
      {"com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14&lat=1&lon=2&tz=UTC&n=Ravi",
       "gives \"n\" more than once"},
      {"com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14&lat=1&lon=2&tz=UTC&tz=Nowhere%2FZone",
       "gives \"tz\" more than once"},
      {"com.orvelle.tarvanoastrology://kundali/quick?n=%E2%80%AE%E2%80%8F&d=1990-05-14&lat=1&lon=2&tz=UTC", "name"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.link);
    EXPECT_FALSE(dispatcher->dispatch(QString::fromUtf8(c.link)).handled);
    // Exactly one rejection per link. takeFirst then empties the spy, so the next row starts from
    // zero again and the valid link below can expect none.
    ASSERT_EQ(rejected.count(), 1);
    EXPECT_TRUE(rejected.takeFirst().at(0).toString().contains(QString::fromUtf8(c.field)));
    // A rejected link must leave the user where they were.
    EXPECT_EQ(router->location(), before);
  }

  // "+" is a space, as in a form; a bidi override in the name is dropped.
  EXPECT_TRUE(dispatcher
                  ->dispatch(QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha+%E2%80%AERao&d=1990-05-14"
                                            "&lat=19.07&lon=72.87&tz=Asia%2FKolkata&city=New+Delhi"))
                  .handled);
  EXPECT_EQ(rejected.count(), 0);
  const routing::RouteEntry* entry = router->currentEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->location.path, QStringLiteral("/kundali/quick"));
  // The page gets the values the handler checked; the location alone reads
  // the same.
  const QString query = entry->location.text.mid(entry->location.text.indexOf(QLatin1Char('?')) + 1);
  // Parses the route twice: once with the values attached to the entry and once from the query
  // text alone, as when only the location is known. Both must give the same parameters.
  for (const std::any& extra : {entry->extra, std::any()}) {
    const auto parsed = router->pages().parseLink(query, extra);
    ASSERT_TRUE(parsed);
    const auto& params = std::any_cast<const FunnelLinkParams&>(*parsed);
    EXPECT_EQ(params.name, "Asha Rao");
    EXPECT_EQ(params.city, "New Delhi");
    EXPECT_EQ(params.timezone, "Asia/Kolkata");
  }
  // The pointer form of any_cast gives null for another type instead of throwing. This confirms
  // that the first round above really had attached values to work with.
  EXPECT_NE(std::any_cast<FunnelLinkParams>(&entry->extra), nullptr);
}

}  // namespace
}  // namespace tarvano::funnel

namespace tarvano::funnel {
namespace {

// The link page opened by the router has the way back the app's other
// pushed pages have: the app bar's back control, and Escape.
TEST_F(QuickKundaliPageTest, TheLinkPageLeadsBackIntoTheAppByItsBackControlOrEscape) {
  // Without transitions a page change takes effect at once, so currentPage() is the new page after
  // settling. The switch is static and would outlast this test, so it is turned on again at the
  // end.
  routing::PageTransition::setEnabled(false);
  // A page table of its own keeps this router apart from the shared one that the dispatcher test
  // fills.
  routing::RoutePages routes;
  registerFunnelPages(routes);
  auto router = std::make_shared<routing::AppRouter>(
      [](const routing::RouteLocation&) { return std::optional<QString>(); }, routes);
  // Leaves out the birth time on purpose: the page then waits at the confirmation step. With a
  // time it would build and move on to the details before it could be left.
  const QString location = QStringLiteral("/kundali/quick?n=Asha&d=1990-05-14&lat=19.07609&lon=72.87766&tz=Asia/Kolkata");
  router->start(location);
  QWidget window;
  window.resize(1280, 800);
  auto* view = new routing::RouterView(container, router, &window);
  view->setGeometry(window.rect());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  settle();

  const std::function<void(QWidget*)> leaves[] = {
      [](QWidget* page) { QTest::mouseClick(static_cast<QuickKundaliPage*>(page)->backButton(), Qt::LeftButton); },
      [](QWidget* page) { QTest::keyClick(page, Qt::Key_Escape); },
  };
  for (const auto& leave : leaves) {
    // The first way out ends at home, so the link is opened again for the second one.
    router->go(location);
    settle();
    auto* page = dynamic_cast<QuickKundaliPage*>(view->currentPage());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->stage(), QuickKundaliPage::Stage::confirmTime);
    ASSERT_TRUE(page->backButton());
    EXPECT_TRUE(page->backButton()->isVisible());
    page->activateWindow();
    leave(page);
    settle();
    // Nothing lies below a link opened at a cold start: back goes home.
    EXPECT_EQ(router->location(), "/home");
    // Leaving before the time is confirmed must not start a session.
    EXPECT_FALSE(container.read(funnelSessionProvider));
  }
  routing::PageTransition::setEnabled(true);
}

}  // namespace
}  // namespace tarvano::funnel
