// A domain report through the real screens and the router: a chart made on
// the form, its career card on the selection page, the report generated on
// a worker while the page shows its progress, read tab by tab, found again
// from the store after a restart, and regenerated.

#include <QPointer>
#include <QScrollArea>

#include <set>

#include "../kundali/kundali_test_support.h"
#include "providers/report_providers/report_providers.h"
#include "routing/app_router.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "shell/kundali_routes.h"
#include "features/kundali_details/kundali_details_button.h"
#include "ui/reports/report_page.h"
#include "shell/report_routes.h"
#include "ui/reports/report_selection_page.h"
#include "features/reports/report_widgets.h"

namespace tarvano::kundali::test {
namespace {

class ReportRoadTest : public KundaliUiTest {
 protected:
  void SetUp() override {
    KundaliUiTest::SetUp();
    routing::PageTransition::setEnabled(false);
    registerKundaliPages(pages);
    reports::registerReportPages(pages, reports::reportPageOpener());
    useReportBox(*container);
    router = std::make_shared<routing::AppRouter>(
        [](const routing::RouteLocation&) { return std::optional<QString>(); }, pages);
  }
  void TearDown() override {
    KundaliUiTest::TearDown();
    router.reset();
    routing::PageTransition::setEnabled(true);
  }

  void useReportBox(providers::ProviderContainer& c) {
    c.overrideWith(reports::generatedReportsBoxProvider,
                   providers::Provider<std::shared_ptr<storage::Box>>("generatedReportsBoxProvider",
                                                                      [this](providers::Ref&) { return box; }));
  }

  routing::RouterView* showRouter(providers::ProviderContainer& c, const QString& start) {
    router->start(start);
    auto* view = new routing::RouterView(c, router, window.get());
    window->layout()->addWidget(view);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return view;
  }

  template <class Page>
  Page* front(routing::RouterView* view) {
    settle();
    return dynamic_cast<Page*>(view->currentPage());
  }

  // Waits (the generation runs on a worker) until the page shows a report.
  static bool waitForReport(reports::ReportPage* page) {
    return QTest::qWaitFor([page] { settle(); return page->shownReport() != nullptr; }, 30000);
  }

  // Every text the page shows, tab by tab.
  static QStringList shownTexts(reports::ReportPage* page) {
    QStringList texts;
    for (int i = 0; i < page->tabLabels().size(); ++i) {
      page->selectTab(i);
      settle();
      for (QLabel* l : page->findChildren<QLabel*>()) {
        if (!l->text().isEmpty()) texts << l->text();
      }
    }
    return texts;
  }

  routing::RoutePages pages;
  std::shared_ptr<routing::AppRouter> router;
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox("generated_reports");
};

TEST_F(ReportRoadTest, ACareerReportIsMadeFromTheSelectionReadFoundAgainAndRegenerated) {
  container->notifier(places::countryProvider).getAllCountryData();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !container->read(places::countryProvider).empty(); }, 5000));
  routing::RouterView* view = showRouter(*container, "/kundali");
  page = front<KundaliPage>(view);
  ASSERT_TRUE(page);
  waitForCities();
  fillForm(page->firstForm(), "Asha", "05", "03", "1990", "10", "30", false, "Ind", "Pune");
  clickCreate();
  ASSERT_EQ(router->location(), "/kundali/reports");
  auto* selection = front<reports::ReportSelectionPage>(view);
  ASSERT_TRUE(selection);

  // The career card pushes the report page inside the kundali branch: its
  // progress shows while the worker generates.
  QTest::mouseClick(selection->cards()[2], Qt::LeftButton);
  auto* report = front<reports::ReportPage>(view);
  ASSERT_TRUE(report);
  EXPECT_EQ(router->location(), "/kundali/reports");
  EXPECT_EQ(router->branchStack(routing::kKundaliBranch).size(), 3u);
  EXPECT_EQ(report->appBar()->title(), "Career");
  ASSERT_TRUE(waitForReport(report));
  EXPECT_EQ(report->shownReport()->type, reports::ReportType::career);
  EXPECT_EQ(report->shownReport()->kundaliId, personalChart()->id.value_or("-"));
  EXPECT_FALSE(report->refreshButton()->isHidden());

  // Seven tabs (career reads the D10); every text is translated, none a raw key.
  ASSERT_EQ(report->tabLabels().size(), 7);
  EXPECT_EQ(report->tabLabels()[4], QString::fromStdString(
                                         localization::TranslationsManager::shared().getTranslation("varga_d10_name", "en")));
  const QStringList texts = shownTexts(report);
  for (const QString& text : texts) {
    EXPECT_FALSE(text.startsWith("report_") || text.startsWith("varga_")) << text.toStdString();
    EXPECT_FALSE(text.contains('{')) << text.toStdString();
  }
  report->selectTab(5);
  settle();
  EXPECT_GE(report->findChildren<QLabel*>("reportParagraph").size(), 4);
  const std::string firstId = report->shownReport()->id;

  // Back on the list; the report page went.
  router->pop();
  EXPECT_TRUE(front<reports::ReportSelectionPage>(view));

  // A restart: a new container over the same box and the same chart finds
  // the stored report at once, without a worker.
  const models::KundaliModelPtr chart = personalChart();
  window.reset();
  settle();
  container.reset();
  container = std::make_unique<providers::ProviderContainer>();
  useReportBox(*container);
  window = std::make_unique<QWidget>();
  window->resize(1366, 940);
  window->setLayout(new QVBoxLayout);
  container->overrideWith(clockProvider, providers::Provider<std::shared_ptr<const Clock>>(
                                             "clockProvider", [this](providers::Ref&) { return clock; }));
  auto* again = new reports::ReportPage(*container, chart, reports::ReportType::career, {}, window.get());
  window->layout()->addWidget(again);
  window->show();
  ASSERT_TRUE(again->shownReport());
  EXPECT_EQ(again->shownReport()->id, firstId);

  // Regeneration keeps the tab and shows the new report with the same texts' choices.
  again->selectTab(5);
  QTest::mouseClick(again->refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return again->shownReport()->id != firstId; }, 30000));
  EXPECT_EQ(again->selectedTab(), 5);
  EXPECT_EQ(reports::GeneratedReportStore(box).find(*chart->id, reports::ReportType::career)->id,
            again->shownReport()->id);
}

}  // namespace
}  // namespace tarvano::kundali::test
