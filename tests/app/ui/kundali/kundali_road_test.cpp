// The road of a personal chart through the real screens and the router:
// the form, the report selection, the details page with every section, the
// save, the saved charts and the chart opened again.

#include <QPointer>

#include "kundali_test_support.h"
#include "routing/app_router.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "shell/kundali_routes.h"
#include "features/kundali_details/kundali_details_button.h"
#include "ui/kundali_details/widgets/kundali_details_header.h"
#include "ui/kundali_details/kundali_details_page.h"
#include "shell/kundali_details_routes.h"
#include "shell/report_routes.h"
#include "ui/reports/report_selection_page.h"
#include "common_widgets/card_list_view.h"
#include "ui/saved_kundalis/saved_kundali_cards.h"
#include "ui/saved_kundalis/saved_kundali_lists.h"
#include "shell/saved_kundali_routes.h"
#include "ui/saved_kundalis/saved_kundalis_page.h"

namespace tarvano::kundali::test {
namespace {

// Drives pages that the router builds, not ones the test constructs itself. Four registrars fill
// one page table, a router is built over it, and showRouter() puts a view of that router into the
// base fixture's window. The pages and the test share one provider container, so each click is
// checked through the router's location or through a provider read back. Since the base fixture's
// showPage() is not used here, the test sets the inherited page pointer itself before
// clickCreate() needs it.
class KundaliRoadTest : public KundaliUiTest {
 protected:
  void SetUp() override {
    KundaliUiTest::SetUp();
    // The switch is static and outlives the fixture, so TearDown turns it on again for tests that
    // follow.
    routing::PageTransition::setEnabled(false);
    registerKundaliPages(pages);
    reports::registerReportPages(pages);
    kundali_details::registerKundaliDetailsPages(pages);
    saved_kundalis::registerSavedKundaliPages(pages);
    router = std::make_shared<routing::AppRouter>(
        [](const routing::RouteLocation&) { return std::optional<QString>(); }, pages);
  }
  void TearDown() override {
    // The base teardown destroys the window, and the router view in it, while this fixture still
    // holds its share of the router.
    KundaliUiTest::TearDown();
    router.reset();
    routing::PageTransition::setEnabled(true);
  }

  routing::RouterView* showRouter() {
    // fillForm() picks the country from suggestions, so the country list must be loaded before the
    // form is used.
    container->notifier(places::countryProvider).getAllCountryData();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !container->read(places::countryProvider).empty(); }, 5000));
    router->start("/kundali");
    auto* view = new routing::RouterView(*container, router, window.get());
    window->layout()->addWidget(view);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    settle();
    return view;
  }

  template <class Page>
  Page* front(routing::RouterView* view) {
    // Settling first lets a pending page change finish. The result is null when another kind of
    // page is in front, so callers assert on it.
    settle();
    return dynamic_cast<Page*>(view->currentPage());
  }

  routing::RoutePages pages;
  std::shared_ptr<routing::AppRouter> router;
};

TEST_F(KundaliRoadTest, APersonalChartIsCreatedSeenSectionBySectionSavedAndOpenedAgain) {
  routing::RouterView* view = showRouter();
  page = front<KundaliPage>(view);
  ASSERT_TRUE(page);
  waitForCities();
  fillForm(page->firstForm(), "Asha", "05", "03", "1990", "10", "30", false, "Ind", "Pune");
  clickCreate();
  EXPECT_EQ(dialogMessage(), "");

  // Creating leads to the report selection, whose general card leads on.
  EXPECT_EQ(router->location(), "/kundali/reports");
  auto* selection = front<reports::ReportSelectionPage>(view);
  ASSERT_TRUE(selection);
  ASSERT_EQ(selection->cards().size(), reports::kReportTypes.size());
  QTest::mouseClick(selection->cards().front(), Qt::LeftButton);
  EXPECT_EQ(router->location(), "/kundali/kundali-details");
  auto* details = front<kundali_details::KundaliDetailsPage>(view);
  ASSERT_TRUE(details);

  // Every section of the personal chart can be reached from its chip.
  const std::vector<KundaliDetailsType> sections = details->header()->chipStrip()->sections();
  EXPECT_GE(sections.size(), 20u);
  // The sections were copied into a local vector and each chip is looked up afresh, so a header
  // that changes after a click leaves the loop intact.
  for (KundaliDetailsType s : sections) {
    details->header()->chipStrip()->chipFor(s)->click();
    settle();
    EXPECT_EQ(container->read(kundaliDetailsTypeProvider), s);
    EXPECT_NE(details->sectionView(), nullptr) << int(s);
  }

  details->header()->saveButton()->click();
  settle();
  closeDialogs();
  ASSERT_TRUE(personalChart()->data);
  // Kept for the last check: the reopened chart must carry another id, which tells it from the
  // chart created here.
  const std::string firstId = personalChart()->id.value_or("");

  // The saved chart is listed and opens the details again, computed anew.
  router->go("/saved-kundalis");
  auto* saved = front<saved_kundalis::SavedKundalisPage>(view);
  ASSERT_TRUE(saved);
  saved_kundalis::SavedKundaliList* list = saved->personalList();
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return list->count() == 1; }, 5000));
  QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, list->cardRect(0).topLeft() + QPoint(20, 20));
  // The router was at /saved-kundalis in between, so this match cannot be left over from the first
  // visit to the details.
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return router->location() == "/kundali/kundali-details"; }, 5000));
  ASSERT_TRUE(front<kundali_details::KundaliDetailsPage>(view));
  ASSERT_TRUE(personalChart()->data);
  EXPECT_EQ(personalChart()->data->name, "Asha");
  EXPECT_NE(personalChart()->id.value_or(""), firstId);
}

}  // namespace
}  // namespace tarvano::kundali::test
