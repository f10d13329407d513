/*
 * Drives a RouterView in a test window through the fixture's router and checks what ends up on
 * screen. Most tests show the router at a chosen size, move it with go, push or pop, and then read
 * the location, the current page and the shell frame around it. Going somewhere swaps pages at
 * once, while redirects, page deletion and layout may come later, so settle() stands between a
 * move and checks that depend on them. The cases cover width limits, padding, back controls,
 * fallbacks, page lifetime and slides, and end with how a placeholder's title is made from a type
 * name.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <stdexcept>

#include "routing/navigation_rail.h"
#include "routing/navigation_rail_mobile.h"
#include "shell_test_support.h"

using namespace tarvano::routing;
using tarvano::routing::test::pageName;
using tarvano::routing::test::settle;
using tarvano::routing::test::ShellFixture;

namespace {

// The shared ShellFixture supplies showRouter(), router(), setUser() and the window; this adds a
// typed way to reach the desktop frame.
class RouterViewTest : public ShellFixture {
 protected:
  // Null when no shell is shown, or when the shell holds another kind of frame or none. Callers
  // assert the result before using it.
  ResponsiveNavigationRail* desktopFrame(RouterView* view) {
    return view->shellFrame() ? dynamic_cast<ResponsiveNavigationRail*>(view->shellFrame()->frame()) : nullptr;
  }
};

}  // namespace

TEST_F(RouterViewTest, TheWindowWidthPicksFrameAndPages) {
  struct Case {
    int width;
    ShellFrame::Kind frame;
    const char* kundaliPage;
    const char* detailsPage;
  };
  // 599 and 600 are the two sides of the limit: one pixel changes both the frame and the set of
  // pages.
  const Case cases[] = {
      {599, ShellFrame::Kind::phone, "KundaliPageMobile", "KundaliDetailsPageMobile"},
      {600, ShellFrame::Kind::desktop, "KundaliPage", "KundaliDetailsPage"},
  };
  for (const Case& c : cases) {
    RouterView* view = showRouter(c.width, 800);
    ASSERT_TRUE(view->shellFrame()) << c.width;
    EXPECT_EQ(view->shellFrame()->kind(), c.frame) << c.width;
    EXPECT_EQ(pageName(view->currentPage()), "HomePage") << c.width;
    // One go to the nested location also puts its parent page beneath, so the pop below lands on
    // the kundali page and not on home.
    router().go("/kundali/kundali-details");
    EXPECT_EQ(pageName(view->currentPage()), c.detailsPage) << c.width;
    router().pop();
    EXPECT_EQ(pageName(view->currentPage()), c.kundaliPage) << c.width;
    // Each round starts by expecting HomePage, so the router is left there.
    router().go("/home");
  }
}

TEST_F(RouterViewTest, DesktopFrameInlineFrom1300DrawerBelow) {
  // 1299 and 1300 sit on either side of the limit; 1000 and 1600 check widths well away from it.
  const std::pair<int, bool> cases[] = {{1000, false}, {1299, false}, {1300, true}, {1600, true}};
  for (const auto& [width, wide] : cases) {
    ResponsiveNavigationRail* frame = desktopFrame(showRouter(width, 800));
    ASSERT_TRUE(frame) << width;
    EXPECT_EQ(frame->isWide(), wide) << width;
    // The inline rail and the leading button exclude each other: a wide frame has the rail and a
    // null button, a narrow one the reverse.
    EXPECT_EQ(frame->inlineRail() != nullptr, wide) << width;
    EXPECT_EQ(frame->leadingButton() != nullptr, !wide) << width;
    // The rail takes a fifth of the window: 260 at 1300 and 320 at 1600.
    if (wide) EXPECT_EQ(frame->inlineRail()->width(), qRound(0.2 * width)) << width;
  }
}

TEST_F(RouterViewTest, FullWidthLocationsHaveNoPadding) {
  struct Case {
    int width;
    const char* location;
    QMargins padding;
  };
  // Margins are in the order left, top, right, bottom, for a window 800 high. The top of 24 is
  // 0.03 of that height, the same share that the 900 high window further down expects.
  const Case cases[] = {
      {1300, "/home", {}},
      {1300, "/settings", {}},
      {1300, "/calendar-crm", {}},
      {1300, "/horoscope", {26, 24, 13, 0}},
      // The back button's row stands above the details page.
      {1300, "/kundali/kundali-details", {26, ResponsiveNavigationRail::kWideBackRow, 13, 0}},
      {1000, "/saravo", {}},
      {1000, "/horoscope", {60, 20, 30, 0}},
      // The whole location text counts: with a query it is padded.
      {1000, "/settings?tab=theme", {60, 20, 30, 0}},
  };
  for (const Case& c : cases) {
    RouterView* view = showRouter(c.width, 800);
    router().go(c.location);
    // Fetched anew in each round, since each round shows the router again at its own width.
    ResponsiveNavigationRail* frame = desktopFrame(view);
    ASSERT_TRUE(frame) << c.location;
    EXPECT_EQ(frame->pagePadding(), c.padding) << c.width << " " << c.location;
    // Below 1,300 every page, padded or not, starts beside the drawer button.
    QMargins margins = c.padding;
    // pagePadding() reports the padding without this shift, while the layout's margins include it.
    // For /saravo the padding is all zero, so its left margin becomes kLeadingSide and the other
    // three sides stay 0.
    if (c.width < 1300) margins.setLeft(std::max(margins.left(), ResponsiveNavigationRail::kLeadingSide));
    EXPECT_EQ(frame->pageArea()->layout()->contentsMargins(), margins) << c.location;
  }
}

TEST_F(RouterViewTest, BackButtonOnlyOnTheDetailsPageOfTheNarrowLayout) {
  RouterView* view = showRouter(1000, 800);
  ResponsiveNavigationRail* frame = desktopFrame(view);
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->showsBackButton());
  router().go("/kundali/kundali-details");
  EXPECT_TRUE(frame->showsBackButton());
  // In the narrow layout one button plays both parts, so the click on the leading button below
  // goes back to /kundali.
  EXPECT_EQ(frame->backButton(), frame->leadingButton());
  frame->leadingButton()->click();
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_FALSE(frame->showsBackButton());

  // A page pushed above another one elsewhere is no details page.
  router().push("/horoscope");
  // There is a page to pop here, so the missing back button shows that stack depth alone does not
  // bring it up.
  EXPECT_TRUE(router().canPop());
  EXPECT_FALSE(frame->showsBackButton());

  // Without a back button the leading button opens the drawer.
  frame->leadingButton()->click();
  EXPECT_TRUE(frame->isDrawerOpen());
}

TEST_F(RouterViewTest, TheWideLayoutShowsTheBackButtonAboveTheDetailsPage) {
  RouterView* view = showRouter(1440, 900);
  ResponsiveNavigationRail* frame = desktopFrame(view);
  ASSERT_TRUE(frame && frame->isWide());
  EXPECT_FALSE(frame->showsBackButton());
  router().go("/kundali/kundali-details");
  // Positions are read and a mouse click is sent below, so the layout must have taken effect
  // first.
  settle();
  ASSERT_TRUE(frame->showsBackButton());
  QAbstractButton* back = frame->backButton();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isVisible());
  // Beside the rail, in the row above the page.
  EXPECT_GE(back->x(), frame->inlineRail()->width());
  // The top padding holds the button's row, so the button has to end within it or it would overlap
  // the page.
  EXPECT_LE(back->geometry().bottom(), frame->pagePadding().top());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_FALSE(frame->showsBackButton());
  // The button is hidden rather than deleted, which keeps this pointer usable after going back.
  EXPECT_FALSE(back->isVisible());
  // With the row gone the top padding drops back to 0.03 of the height, 27 for 900.
  EXPECT_EQ(frame->pagePadding().top(), qRound(0.03 * 900));
}

TEST_F(RouterViewTest, LinkSessionShowsTheBranchesWithoutAFrame) {
  RouterView* view = showRouter(1300, 800);
  // Confirms that a desktop frame was there, so its absence below comes from the link state.
  ASSERT_TRUE(desktopFrame(view));
  container->notifier(link).setState(true);
  settle();
  EXPECT_EQ(view->shellFrame()->kind(), ShellFrame::Kind::bare);
  EXPECT_EQ(view->shellFrame()->frame(), nullptr);
  // With no frame between them, the branches sit directly in the shell and fill the window, and
  // the page in front is still home.
  EXPECT_EQ(view->shellFrame()->branches()->parentWidget(), view->shellFrame());
  EXPECT_EQ(view->shellFrame()->branches()->geometry().size(), QSize(1300, 800));
  EXPECT_EQ(pageName(view->currentPage()), "HomePage");
}

TEST_F(RouterViewTest, UnknownLocationShowsTheFallbackThenHome) {
  RouterView* view = showRouter(1300, 800);
  router().go("/nowhere");
  // Must be checked before settle(): the fallback is in front just until its move to /home runs.
  EXPECT_NE(dynamic_cast<detail::RouteFallback*>(view->currentPage()), nullptr);
  settle();
  EXPECT_EQ(router().location(), "/home");
  EXPECT_EQ(pageName(view->currentPage()), "HomePage");

  // Home is where the redirect applies next.
  setUser(false);
  router().go("/does/not/exist");
  settle();
  EXPECT_EQ(router().location(), "/onboarding/desktop");
  EXPECT_EQ(pageName(view->currentPage()), "OnboardingDesktopPage");
}

TEST_F(RouterViewTest, QuickLinkShowsTheLinkPageOnlyForAValidQuery) {
  RouterView* view = showRouter(1300, 800);
  // The query arrives without its question mark. For name=Asha, mid(5) drops the five characters
  // of "name=" and leaves Asha; a query with another start gives nullopt, which marks it as
  // invalid.
  router().pages().setLinkParser([](const QString& query, const std::any&) -> std::optional<std::any> {
    if (!query.startsWith(QStringLiteral("name="))) return std::nullopt;
    return std::any(query.mid(5));
  });
  QString given;
  router().pages().setBuilder("QuickKundaliPage", [&given](const PageBuildContext& c) -> QWidget* {
    // The cast must name the type the parser stored, here QString, or any_cast throws. The page is
    // built within go(), so the value can be checked right after it.
    given = std::any_cast<QString>(c.argument);
    return new QLabel(QStringLiteral("link"), c.parent);
  });
  setUser(false);
  router().go("/kundali/quick?name=Asha");
  EXPECT_EQ(given, "Asha");
  EXPECT_NE(dynamic_cast<QLabel*>(view->currentPage()), nullptr);
  // The parser refuses this query, so KundaliPage appears in place of the link page while the
  // location keeps the text that was asked for.
  router().go("/kundali/quick?dob=1990");
  EXPECT_EQ(router().location(), "/kundali/quick?dob=1990");
  EXPECT_EQ(pageName(view->currentPage()), "KundaliPage");
}

TEST_F(RouterViewTest, TopLevelRoutesCoverTheWholeWindow) {
  RouterView* view = showRouter(1300, 800);
  for (const char* location : {"/cart", "/muhurta/list"}) {
    router().go(location);
    // go() to a top-level route leaves no shell at all, unlike the push further down, which keeps
    // it hidden beneath.
    EXPECT_EQ(view->shellFrame(), nullptr) << location;
    EXPECT_EQ(view->currentPage()->geometry(), QRect(0, 0, 1300, 800)) << location;
  }
  EXPECT_EQ(pageName(view->currentPage()), "MuhurtaListPage");

  router().go("/home");
  router().push("/cart");
  ASSERT_TRUE(view->shellFrame());
  // The shell still exists under the pushed cart, so popping shows it again.
  EXPECT_FALSE(view->shellFrame()->isVisible());
  EXPECT_EQ(pageName(view->currentPage()), "CartPage");
  router().pop();
  EXPECT_TRUE(view->shellFrame()->isVisible());
  EXPECT_EQ(pageName(view->currentPage()), "HomePage");
}

// A screen still to come is never a dead end: a page pushed over the shell
// goes back by its control or by Escape; a branch's own page keeps the rail.
TEST_F(RouterViewTest, APlaceholderInFrontGoesBackByItsControlOrEscape) {
  RouterView* view = showRouter(1300, 800);
  router().go("/home");
  // The first round clicks the control and the second presses Escape; both must end at /home.
  for (const bool escape : {false, true}) {
    router().push("/cart");
    settle();
    auto* placeholder = dynamic_cast<PlaceholderPage*>(view->currentPage());
    ASSERT_TRUE(placeholder) << escape;
    ASSERT_TRUE(placeholder->backButton()) << escape;
    EXPECT_TRUE(placeholder->backButton()->isVisible()) << escape;
    if (escape) {
      // The key goes to the window, not to the placeholder, so it has to work from there.
      QTest::keyClick(window.get(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(placeholder->backButton(), Qt::LeftButton);
    }
    settle();
    EXPECT_EQ(router().location(), "/home") << escape;
    EXPECT_EQ(pageName(view->currentPage()), "HomePage") << escape;
  }

  router().go("/horoscope");
  settle();
  auto* branchRoot = dynamic_cast<PlaceholderPage*>(view->currentPage());
  ASSERT_TRUE(branchRoot);
  EXPECT_EQ(branchRoot->backButton(), nullptr);
  EXPECT_TRUE(view->shellFrame() && view->shellFrame()->isVisible());
}

TEST_F(RouterViewTest, APageWhoseBuilderThrowsSaysItFailedAndLeadsBack) {
  RouterView* view = showRouter(1300, 800);
  // Both the desktop and the mobile name get the throwing builder, so the failure does not depend
  // on which one the width picks.
  for (const char* name : {"CartPage", "CartPageMobile"}) {
    router().pages().setBuilder(name, [](const PageBuildContext&) -> QWidget* { throw std::runtime_error("cart broke"); });
  }
  struct Case {
    const char* name;
    bool pushed;
  };
  // Pushed over home, and as the only page (nothing to pop: back goes home).
  for (const Case& c : {Case{"pushed", true}, Case{"alone", false}}) {
    router().go("/home");
    settle();
    if (c.pushed) router().push("/cart");
    else router().go("/cart");
    settle();
    // The exception does not escape from push or go: a placeholder with failed() set takes the
    // page's place.
    auto* page = dynamic_cast<PlaceholderPage*>(view->currentPage());
    ASSERT_TRUE(page) << c.name;
    EXPECT_TRUE(page->failed()) << c.name;
    ASSERT_TRUE(page->backButton()) << c.name;
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(router().location(), "/home") << c.name;
    EXPECT_EQ(pageName(view->currentPage()), "HomePage") << c.name;
  }
  // A page still to come is not called a failure.
  for (const char* name : {"CartPage", "CartPageMobile"}) router().pages().setBuilder(name, nullptr);
  // A null builder undoes the throwing one, so /cart shows the plain placeholder again.
  router().push("/cart");
  settle();
  auto* toCome = dynamic_cast<PlaceholderPage*>(view->currentPage());
  ASSERT_TRUE(toCome);
  EXPECT_FALSE(toCome->failed());
}

TEST_F(RouterViewTest, BranchPagesLiveOnWhileAnotherBranchIsInFront) {
  RouterView* view = showRouter(1300, 800);
  router().go("/kundali/kundali-details");
  // QPointer turns null when its widget is deleted, which is how this test tells a hidden page
  // from a deleted one.
  QPointer<QWidget> details = view->currentPage();
  QPointer<QWidget> kundali = view->shellFrame()->branches()->navigator(kKundaliBranch)->pageFor("/kundali");
  ASSERT_TRUE(details && kundali);
  router().go("/horoscope");
  settle();
  ASSERT_TRUE(details);
  EXPECT_FALSE(view->shellFrame()->branches()->navigator(kKundaliBranch)->isVisible());
  EXPECT_EQ(view->shellFrame()->branches()->navigator(3), nullptr);  // never shown, never built
  // Returning to the branch brings back the page it was left on, the very same details widget, not
  // the branch's first page.
  router().goBranch(kKundaliBranch);
  EXPECT_EQ(view->currentPage(), details.data());

  // The same page key keeps its page; leaving the shell drops them all.
  router().go("/kundali");
  settle();
  EXPECT_FALSE(details);
  EXPECT_EQ(view->currentPage(), kundali.data());
  router().go("/cart");
  settle();
  EXPECT_FALSE(kundali);
}

TEST_F(RouterViewTest, PolicyPagesGetTheirAddressAndTranslatedTitle) {
  showRouter(1300, 800);
  WebPageArgs args;
  router().pages().setBuilder("CommonWebViewPage", [&args](const PageBuildContext& c) -> QWidget* {
    args = std::any_cast<WebPageArgs>(c.argument);
    return new QWidget(c.parent);
  });
  // The builder must be set before this move, since args is filled while the page is being built.
  router().go("/privacy-policy");
  EXPECT_EQ(args.address, "https://www.tarvano.com/privacy-policy");
  EXPECT_EQ(args.title, "Privacy Policy");
  router().go("/shipping-delivery-details");
  EXPECT_EQ(args.address, "https://www.tarvano.com/shipping-delivery-details");
  // The title differs from the words in the path, so it cannot be derived from the location.
  EXPECT_EQ(args.title, "Shipping & Delivery Policy");
}

TEST_F(RouterViewTest, PagesSlideInAndOutWhenTransitionsRun) {
  // Transitions are switched on before the push, since the checks below need a slide in progress.
  PageTransition::setEnabled(true);
  RouterView* view = showRouter(1300, 800);
  router().push("/cart");
  EXPECT_TRUE(view->rootNavigator()->isAnimating());
  QWidget* cart = view->currentPage();
  EXPECT_GT(cart->x(), 0);                       // starts a page width to the right
  EXPECT_TRUE(view->shellFrame()->isVisible());  // the covered page stays in view meanwhile
  // Runs the event loop until the slide ends; the test fails if that takes more than 2000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->rootNavigator()->isAnimating(); }, 2000));
  EXPECT_EQ(cart->geometry(), QRect(0, 0, 1300, 800));
  EXPECT_FALSE(view->shellFrame()->isVisible());

  // The page is deleted once it has slid out, so it is watched through a QPointer; the raw pointer
  // would then dangle.
  QPointer<QWidget> leaving = cart;
  router().pop();
  EXPECT_TRUE(view->rootNavigator()->isAnimating());
  EXPECT_TRUE(leaving && leaving->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !leaving; }, 2000));
  EXPECT_FALSE(leaving);
  EXPECT_EQ(pageName(view->currentPage()), "HomePage");
  // Offsets are shares of the page width: 1.0 puts a page 1300 wide at x 1300, and 0.5 at 650. The
  // platform default has no sideways offset at 0.2.
  EXPECT_DOUBLE_EQ(PageTransition::offsetAt(PageTransitionKind::custom, 0), 1.0);
  EXPECT_NEAR(PageTransition::offsetAt(PageTransitionKind::custom, 0.5), 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(PageTransition::offsetAt(PageTransitionKind::platformDefault, 0.2), 0.0);
}

namespace tarvano::routing {
namespace {

// A screen still to come shows its name in words: no type name, no route.
TEST(PlaceholderTitle, NamesTheScreenInWords) {
  // A trailing Mobile or Mac goes first, then Page or Screen, and the rest is split at capitals:
  // PoojaDiaryPageMobile becomes Pooja Diary. A bare Page stays as it is, so the title is not left
  // empty.
  const std::pair<const char*, const char*> cases[] = {
      {"HomePage", "Home"},
      {"CalendarCrmPage", "Calendar Crm"},
      {"PoojaDiaryPageMobile", "Pooja Diary"},
      {"OrdersPageMac", "Orders"},
      {"JaapMantraScreen", "Jaap Mantra"},
      {"Page", "Page"},
  };
  for (const auto& [name, title] : cases) EXPECT_EQ(PlaceholderPage::readableTitle(name), title) << name;
}

}  // namespace
}  // namespace tarvano::routing
