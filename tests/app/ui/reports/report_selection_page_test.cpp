/*
 * Drives the report selection page in a shown window, with taps and state changes, and checks what
 * it displays and where each tap leads. Most tests build the page directly with hooks that record
 * the taps; the last one has the page built from its registered route and watches a router
 * instead. The page reads the current chart from the container shared with the test, so setting
 * that chart's notifier is how a test changes what the page sees. Queued work is run with settle()
 * before layout or dialogs are inspected.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/dialogs.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "sandbox.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "report_ui_support.h"
#include "shell/report_routes.h"
#include "ui/reports/report_selection_page.h"

namespace tarvano::reports {
namespace {

using test::settle;

// Each test gets a fresh container and window. The page lives as a child of the window and refers
// to the container, so the container has to outlive the window.
class ReportSelectionPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loads the translations and applies the English light theme, which the English texts expected
    // below depend on.
    test::prepareReportScreens();
    container = std::make_unique<providers::ProviderContainer>();
    window = std::make_unique<QWidget>();
    window->resize(420, 760);
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    // The window goes first and takes the page with it; settle() then runs deferred deletes while
    // the container still exists. Resetting the container first would leave the page with a
    // dangling reference.
    window.reset();
    settle();
    container.reset();
  }

  // The returned page belongs to the window, so the pointer holds until TearDown and must not be
  // deleted through a second owner.
  ReportSelectionPage* show(ReportSelectionHooks hooks) {
    auto* page = new ReportSelectionPage(*container, std::move(hooks), window.get());
    window->layout()->addWidget(page);
    window->show();
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return page;
  }

  // Finds dialogs by casting every descendant of the window. Closed overlays that still exist are
  // skipped, and an open dialog without a title label adds an empty string, so an empty list
  // really means no open dialog.
  QStringList openDialogTitles() const {
    QStringList titles;
    for (auto* overlay : window->findChildren<QWidget*>()) {
      auto* dialog = dynamic_cast<widgets::DialogOverlay*>(overlay);
      if (!dialog || dialog->isClosed()) continue;
      auto* title = dialog->findChild<QLabel*>("dialogTitle");
      titles << (title ? title->text() : QString());
    }
    return titles;
  }

  models::KundaliModelPtr someChart() const { return models::KundaliModel::empty(clock); }

  FixedClock clock;
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
};

// The list names the chart its reports are written from, and follows a
// change of chart; without a named chart it names none.
TEST_F(ReportSelectionPageTest, TheListNamesTheChartItIsFor) {
  ReportSelectionPage* page = show({});
  // isVisible() also needs every parent to be shown. show() has already shown the window, so false
  // here speaks of the line itself.
  EXPECT_FALSE(page->chartLine()->isVisible());
  const auto chartOf = [&](const char* name) {
    // Starts from a copy of an empty chart's fields and replaces only the detail data, so the
    // charts made here differ in name alone.
    models::KundaliModelFields fields = *someChart();
    models::KundaliDetailModelFields detail;
    detail.name = name;
    fields.data = models::KundaliDetailModel::create(detail);
    return models::KundaliModel::create(std::move(fields));
  };
  container->notifier(kundali::personalKundaliProvider).setState(chartOf("Asha Rao"));
  settle();
  EXPECT_TRUE(page->chartLine()->isVisible());
  EXPECT_EQ(page->chartLine()->text(), QStringLiteral("For Asha Rao"));
  // A name of "---" counts as no name. It is set after a real one, so the line must hide again and
  // not merely start hidden.
  container->notifier(kundali::personalKundaliProvider).setState(chartOf("---"));
  settle();
  EXPECT_FALSE(page->chartLine()->isVisible());
}

TEST_F(ReportSelectionPageTest, TheTwelveKindsAppearInOrderWithTheirTranslatedTexts) {
  ReportSelectionPage* page = show({});
  const std::vector<std::pair<ReportType, QString>> expected{
      {ReportType::general, "General"},
      {ReportType::loveMarriage, "Love & Marriage"},
      {ReportType::career, "Career"},
      {ReportType::job, "Job"},
      {ReportType::health, "Health"},
      {ReportType::property, "Property"},
      {ReportType::wealth, "Wealth"},
      {ReportType::business, "Business"},
      {ReportType::trading, "Trading"},
      {ReportType::foreignSettlement, "Foreign Settlement"},
      {ReportType::education, "Education"},
      {ReportType::nextTwelveMonths, "Next 12 Months"},
  };
  // Stops the test on a mismatch, since the loop indexes the cards by the expected list.
  ASSERT_EQ(page->cards().size(), expected.size());
  // Starts below zero so that a first card at y = 0 still passes the strict comparison.
  int lastTop = -1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ReportCard* card = page->cards()[i];
    EXPECT_EQ(card->type(), expected[i].first) << i;
    EXPECT_EQ(card->findChild<QLabel*>("reportCardTitle")->text(), expected[i].second) << i;
    // A translated blurb, never the bare key.
    const QString blurb = card->findChild<QLabel*>("reportCardBlurb")->text();
    EXPECT_FALSE(blurb.startsWith("report_")) << blurb.toStdString();
    // Laid out top to bottom in that order.
    const int top = card->mapTo(page, QPoint(0, 0)).y();
    // Strictly greater, so two cards side by side in one row would fail as well.
    EXPECT_GT(top, lastTop) << i;
    lastTop = top;
  }
  EXPECT_EQ(page->findChild<QLabel*>("reportSelectTitle")->text(), "Choose a report");
  EXPECT_EQ(reportTypeFromId("next_12_months"), ReportType::nextTwelveMonths);
  EXPECT_EQ(reportTypeFromId("unknown"), std::nullopt);
}

TEST_F(ReportSelectionPageTest, GeneralOpensTheDetailsAndOtherKindsGetTheChartOfTheMomentOfTheTap) {
  int details = 0;
  std::vector<std::pair<ReportType, models::KundaliModelPtr>> reports;
  ReportSelectionHooks hooks;
  // The hooks capture locals by reference while the page lives on until TearDown, so nothing may
  // tap a card after the test body ends.
  hooks.openDetails = [&] { ++details; };
  hooks.openReport = [&](ReportType type, models::KundaliModelPtr chart) { reports.emplace_back(type, chart); };
  ReportSelectionPage* page = show(std::move(hooks));

  QTest::mouseClick(page->cards().front(), Qt::LeftButton);
  EXPECT_EQ(details, 1);
  EXPECT_TRUE(reports.empty());

  // Before any chart was made the empty initial chart goes to the report.
  QTest::mouseClick(page->cards()[2], Qt::LeftButton);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, ReportType::career);
  EXPECT_EQ(reports[0].second, container->read(kundali::personalKundaliProvider));

  // A chart made after the page was built is the one handed on.
  const models::KundaliModelPtr later = someChart();
  container->notifier(kundali::personalKundaliProvider).setState(later);
  // No settle() comes between the change and the tap: the new chart must be handed on without a
  // turn of the event loop.
  QTest::mouseClick(page->cards().back(), Qt::LeftButton);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].first, ReportType::nextTwelveMonths);
  EXPECT_EQ(reports[1].second, later);
  // Still 1 from the first tap, so neither of the later cards also opened the details.
  EXPECT_EQ(details, 1);
}

// Only a container without the report pages lacks `openReport`: no card
// then shows a stand-in.
TEST_F(ReportSelectionPageTest, WithoutAReportPageACardShowsNoStandIn) {
  int details = 0;
  ReportSelectionHooks hooks;
  hooks.openDetails = [&] { ++details; };
  ReportSelectionPage* page = show(std::move(hooks));
  QTest::mouseClick(page->cards()[4], Qt::LeftButton);
  settle();
  EXPECT_TRUE(openDialogTitles().isEmpty());
  EXPECT_EQ(details, 0);
}

// The list scrolls one way, and its last card can be reached at any width.
TEST_F(ReportSelectionPageTest, TheListScrollsDownToTheLastCardWithoutASidewaysScroll) {
  ReportSelectionPage* page = show({});
  for (const QSize size : {QSize(360, 640), QSize(1280, 800)}) {
    window->resize(size);
    settle();
    auto* scroll = page->findChild<QScrollArea*>("reportSelectionScroll");
    ASSERT_TRUE(scroll);
    // Content no wider than the viewport leaves nothing to scroll sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << size.width();
    scroll->ensureWidgetVisible(page->cards().back());
    settle();
    // The card's rectangle in viewport coordinates, which must fit entirely. With a viewport 600
    // high, a card 120 high at y = 500 would end at 620 and fail.
    const QRect last(page->cards().back()->mapTo(scroll->viewport(), QPoint(0, 0)), page->cards().back()->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(last)) << size.width();
  }
}

TEST_F(ReportSelectionPageTest, TheRouteBuildsThePageThatPushesTheDetailsAndTheReportsAndGoesBack) {
  routing::RoutePages pages;
  registerReportPages(pages);
  routing::AppRouter router([](const routing::RouteLocation&) { return std::optional<QString>(); }, pages);
  router.start("/kundali");
  // Pushed on top of the start location, so the back button at the end has "/kundali" to return
  // to.
  router.push("/kundali/reports");
  ASSERT_TRUE(router.currentEntry());
  routing::PageBuildContext context{*container, router, *router.currentEntry(), false, {}, window.get()};
  // No router view is involved: the page stays in the window while the router moves, and the
  // router's location and entry show the effect of each tap.
  QWidget* built = pages.build("ReportSelectionPage", context);
  auto* page = dynamic_cast<ReportSelectionPage*>(built);
  ASSERT_TRUE(page);
  window->layout()->addWidget(page);
  window->show();
  settle();

  QTest::mouseClick(page->cards().front(), Qt::LeftButton);
  EXPECT_EQ(router.location(), "/kundali/kundali-details");
  router.pop();
  EXPECT_EQ(router.location(), "/kundali/reports");

  // Another kind opens the real report page above it, no stand-in.
  EXPECT_FALSE(static_cast<bool>(router.currentEntry()->plainPage));
  QTest::mouseClick(page->cards()[4], Qt::LeftButton);
  settle();
  EXPECT_TRUE(openDialogTitles().isEmpty());
  ASSERT_TRUE(router.currentEntry());
  // The location does not tell a report page from the list beneath it, so the entry's plainPage is
  // checked: unset for the list, set once the report is pushed.
  EXPECT_TRUE(static_cast<bool>(router.currentEntry()->plainPage));
  router.pop();
  EXPECT_EQ(router.location(), "/kundali/reports");

  widgets::CommonAppBar* bar = nullptr;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (auto* b = dynamic_cast<widgets::CommonAppBar*>(w)) bar = b;
  }
  ASSERT_TRUE(bar && bar->backButton());
  EXPECT_EQ(bar->title(), "Reports");
  QTest::mouseClick(bar->backButton(), Qt::LeftButton);
  EXPECT_EQ(router.location(), "/kundali");
  // Deleted by hand because the router and the pages are locals of this test; left to TearDown,
  // the page would outlive the router it was built with. Qt detaches a deleted child from its
  // parent, so the window does not delete it again.
  delete built;
}

}  // namespace
}  // namespace tarvano::reports
