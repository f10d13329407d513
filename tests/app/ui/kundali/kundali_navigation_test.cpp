// The ways into and out of the chart pages through the real frame, pages
// and router: a back control on the details pages at every window width,
// the rail's kundali entry leading back to the birth form, and the phone
// bar showing the kundali item on the kundali pages.

#include <QDir>

#include "kundali_test_support.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/navigation_rail_mobile.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/route_table.h"
#include "routing/router_view.h"
#include "styles/app_colors.h"
#include "shell/kundali_routes.h"
#include "ui/kundali_details/widgets/kundali_details_header.h"
#include "ui/kundali_details/kundali_details_page.h"
#include "shell/kundali_details_routes.h"
#include "shell/report_routes.h"
#include "ui/reports/report_selection_page.h"

namespace tarvano::kundali::test {
namespace {

using routing::HomeScreen;

// Puts a real router, its pages and the navigation frame into the fixture's window. showRouter()
// has to run before the other helpers, since they read view and router. It may run again for
// another size, which replaces window, router, view and page, while the provider container and
// what it holds carry on.
class KundaliNavigationTest : public KundaliUiTest {
 protected:
  void SetUp() override {
    KundaliUiTest::SetUp();
    // With transitions off a page change is finished after settle(), so currentPage() and the
    // locations can be checked directly.
    routing::PageTransition::setEnabled(false);
    registerKundaliPages(pages);
    reports::registerReportPages(pages);
    kundali_details::registerKundaliDetailsPages(pages);
    container->notifier(places::countryProvider).getAllCountryData();
    // The country list arrives asynchronously, and filling a form needs it to choose a country, so
    // the setup waits for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !container->read(places::countryProvider).empty(); }, 5000));
  }
  // The transition switch is static and outlives the fixture, so it is turned on again for the
  // tests that run later in the same process.
  void TearDown() override {
    KundaliUiTest::TearDown();
    router.reset();
    routing::PageTransition::setEnabled(true);
  }

  // A window of the size with the whole router in it, on the birth form.
  routing::RouterView* showRouter(int width, int height) {
    // Destroying the old window takes the old RouterView with it, as its child. From here until
    // the new view is assigned, view and page from an earlier call must not be used.
    window.reset();
    settle();
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
    // The callback returns an empty optional for every location, so no route is sent elsewhere.
    router = std::make_shared<routing::AppRouter>(
        [](const routing::RouteLocation&) { return std::optional<QString>(); }, pages);
    router->start("/kundali");
    view = new routing::RouterView(*container, router, window.get());
    l->addWidget(view);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    settle();
    page = dynamic_cast<KundaliPage*>(view->currentPage());
    EXPECT_TRUE(page) << width;
    waitForCities();
    return view;
  }

  // Gives null when the phone frame is in use, and phoneFrame() does the reverse. A caller has to
  // know the width it asked for or check the result.
  routing::ResponsiveNavigationRail* desktopFrame() const {
    return dynamic_cast<routing::ResponsiveNavigationRail*>(view->shellFrame()->frame());
  }
  routing::ResponsiveNavigationRailMobile* phoneFrame() const {
    return dynamic_cast<routing::ResponsiveNavigationRailMobile*>(view->shellFrame()->frame());
  }
  // The tile sits in the inline rail of a wide frame and in the drawer of a narrower one, where
  // the test opens the drawer before clicking. It needs the desktop frame, as the cast result is
  // used without a check.
  routing::NavigationTile* kundaliTile() const {
    routing::ResponsiveNavigationRail* frame = desktopFrame();
    routing::CustomNavigationRail* rail = frame->isWide() ? frame->inlineRail() : frame->drawerRail();
    return rail->tileFor(HomeScreen::kundali);
  }

  // The personal road: the form, the report selection, the details.
  void openPersonalDetails() {
    container->notifier(kundaliTypeProvider).setState(KundaliType::personal);
    settle();
    // The page is read again after the kind is set, because earlier navigation may have put
    // another page object in front.
    page = dynamic_cast<KundaliPage*>(view->currentPage());
    ASSERT_TRUE(page);
    fillForm(page->firstForm(), "Asha", "05", "03", "1990", "10", "30", false, "Ind", "Pune");
    clickCreate();
    ASSERT_EQ(router->location(), "/kundali/reports");
    settle();
    auto* selection = dynamic_cast<reports::ReportSelectionPage*>(view->currentPage());
    ASSERT_TRUE(selection);
    QTest::mouseClick(selection->cards().front(), Qt::LeftButton);
    settle();
    ASSERT_EQ(router->location(), "/kundali/kundali-details");
  }

  // The pair road: both forms, then the details at once.
  void openPairDetails() {
    container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
    settle();
    page = dynamic_cast<KundaliPage*>(view->currentPage());
    ASSERT_TRUE(page);
    fillForm(page->firstForm(), "Ravi", "05", "03", "1990", "10", "15", true, "Ind", "Pune");
    fillForm(page->femaleForm(), "Sita", "07", "08", "1992", "11", "05", false, "Ind", "Mumbai");
    clickCreate();
    ASSERT_EQ(router->location(), "/kundali/kundali-details");
    settle();
  }

  // The control that leaves the details page, as a person sees it: inside
  // the window, shown, and not over the page's own controls.
  QAbstractButton* detailsBackControl() const {
    // The phone details page carries its own back button; otherwise the button belongs to the
    // desktop frame, which may be hiding it. Null means that there is no way back on screen.
    QWidget* details = view->currentPage();
    if (auto* phone = dynamic_cast<kundali_details::KundaliDetailsPageMobile*>(details)) return phone->backButton();
    routing::ResponsiveNavigationRail* frame = desktopFrame();
    if (!frame || !frame->showsBackButton()) return nullptr;
    return frame->backButton();
  }
  void expectUncovered(QAbstractButton* back, const char* shot) const {
    ASSERT_TRUE(back) << shot;
    EXPECT_TRUE(back->isVisible()) << shot;
    // Both rectangles are mapped into window coordinates, since the button and the header have
    // different parents and their own positions could not be compared. The overlap check is left
    // out when the page is not a KundaliDetailsPage.
    const QRect inWindow(back->mapTo(window.get(), QPoint(0, 0)), back->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << shot;
    auto* details = dynamic_cast<kundali_details::KundaliDetailsPage*>(view->currentPage());
    if (!details) return;
    QWidget* header = details->header();
    const QRect headerInWindow(header->mapTo(window.get(), QPoint(0, 0)), header->size());
    EXPECT_FALSE(inWindow.intersects(headerInWindow)) << shot;
  }

  void saveShot(const char* name) const {
    const QImage image = window->grab().toImage();
    QStringList folders{QString::fromStdString(tarvano::test::sandboxDir()) + "/shots"};
    // The shots go to the sandbox folder, and also to the folder named by TARVANO_SCREENS_DIR when
    // that is set. mkpath creates missing parents and accepts a folder that exists.
    if (const QString extra = qEnvironmentVariable("TARVANO_SCREENS_DIR"); !extra.isEmpty()) folders << extra;
    for (const QString& folder : folders) {
      QDir().mkpath(folder);
      EXPECT_TRUE(image.save(folder + "/" + name)) << name;
    }
  }

  routing::RoutePages pages;
  std::shared_ptr<routing::AppRouter> router;
  routing::RouterView* view = nullptr;
};

TEST_F(KundaliNavigationTest, BothDetailsPagesHaveABackControlAtEveryWidth) {
  // The two ways to the details differ in where back leads: a personal chart passes through the
  // report selection and returns there, while a pair goes straight from the form and returns to
  // the form.
  struct Road {
    const char* kind;
    std::function<void()> open;
    const char* backTo;
  };
  const Road roads[] = {{"personal", [this] { openPersonalDetails(); }, "/kundali/reports"},
                        {"pair", [this] { openPairDetails(); }, "/kundali"}};
  const int widths[] = {1440, 1280, 1100, 500};
  for (const int width : widths) {
    SCOPED_TRACE(width);
    showRouter(width, 900);
    for (const Road& road : roads) {
      SCOPED_TRACE(road.kind);
      // The personal road ends on the report selection after its back click, but both roads need
      // the birth form in front to start.
      router->go("/kundali");
      settle();
      road.open();
      const std::string shot = std::string("details_") + road.kind + "_" + std::to_string(width) + ".png";
      expectUncovered(detailsBackControl(), shot.c_str());
      saveShot(shot.c_str());
      // An ASSERT inside expectUncovered() leaves that helper and not the test, so the button is
      // asserted again here before it is clicked.
      ASSERT_TRUE(detailsBackControl());
      QTest::mouseClick(detailsBackControl(), Qt::LeftButton);
      settle();
      EXPECT_EQ(router->location(), road.backTo);
      if (width >= 600) EXPECT_FALSE(desktopFrame()->showsBackButton());
    }
  }
}

TEST_F(KundaliNavigationTest, TheCurrentKundaliEntryLeadsBackToTheBirthFormFromAnyDepth) {
  showRouter(1440, 900);
  // This first click makes kundali the current entry. The later clicks then test a tile that is
  // already selected, where a plain change of entry would do nothing.
  QTest::mouseClick(kundaliTile(), Qt::LeftButton);
  settle();
  ASSERT_EQ(container->read(routing::homeScreenProvider), HomeScreen::kundali);

  openPairDetails();
  QTest::mouseClick(kundaliTile(), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), "/kundali");
  EXPECT_EQ(router->branchStack(routing::kKundaliBranch).size(), 1u);
  EXPECT_TRUE(dynamic_cast<KundaliPage*>(view->currentPage()));

  // Two pages deep: the report selection and the details above it.
  openPersonalDetails();
  // The three pages are the form, the report selection and the details. One click has to remove
  // both upper ones, not just go back a step.
  ASSERT_EQ(router->branchStack(routing::kKundaliBranch).size(), 3u);
  QTest::mouseClick(kundaliTile(), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), "/kundali");
  EXPECT_EQ(router->branchStack(routing::kKundaliBranch).size(), 1u);

  // In the drawer of a narrower window too.
  showRouter(1280, 900);
  desktopFrame()->openDrawer();
  QTest::mouseClick(kundaliTile(), Qt::LeftButton);
  settle();
  openPairDetails();
  desktopFrame()->openDrawer();
  QTest::mouseClick(kundaliTile(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(desktopFrame()->isDrawerOpen());
  EXPECT_EQ(router->location(), "/kundali");
}

TEST_F(KundaliNavigationTest, ThePhoneBarShowsTheKundaliItemOnTheKundaliPages) {
  showRouter(500, 900);
  routing::PhoneBottomBar* bar = phoneFrame()->bottomBar();
  // The phone bar lists these pages under HomeScreen::personalkundali, while the rail uses
  // HomeScreen::kundali. Looking up the rail's value here would ask for another item.
  const int kundaliItem = routing::PhoneBottomBar::indexOf(HomeScreen::personalkundali);
  // Reached without the bar: the first page of the app went to the form.
  EXPECT_EQ(bar->currentIndex(), kundaliItem);
  EXPECT_EQ(bar->itemColor(kundaliItem), styles::AppColors::brand());
  openPairDetails();
  EXPECT_EQ(bar->currentIndex(), kundaliItem);
  // Another item of the bar takes the highlight when its page is in front.
  router->go("/settings");
  settle();
  EXPECT_EQ(bar->currentIndex(), routing::PhoneBottomBar::indexOf(HomeScreen::settings));
  // Going straight to the details route, without the form, has to bring the highlight back as
  // well.
  router->go("/kundali/kundali-details");
  settle();
  EXPECT_EQ(bar->currentIndex(), kundaliItem);
}

}  // namespace
}  // namespace tarvano::kundali::test
