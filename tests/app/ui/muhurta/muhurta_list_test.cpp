/*
 * Drives the muhurta list page through paging, month filtering, the month picker and a return to
 * the page, and compares the days it shows with those the engine finds for the same range. The
 * selected event and month live in container providers; tests change them there or through the
 * page's controls and then let the page settle. Scans finish later, so a test waits for the
 * loading state to end before it reads the days. The expected dates take 14 December 2026 as
 * today.
 */
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

#include "muhurta_test_support.h"

#include "features/muhurta/muhurta_presentation.h"
#include "features/panchang/panchang_providers.h"
#include "ui/muhurta/muhurta_list_page.h"

namespace tarvano::muhurta::test {
namespace {

using E = MuhurtaEventType;

class MuhurtaListTest : public MuhurtaUiTest {
 protected:
  // The event is selected before the page is built, so the first scan is already for it. With
  // settled false the page is in the window but not shown, which lets a test see the state before
  // the first frame.
  MuhurtaListPage* openList(E event, bool settled = true) {
    container->notifier(selectedMuhurtaEventProvider).setState(event);
    MuhurtaPageHooks hooks;
    hooks.openDetail = [this](const MuhurtaDay& d) { opened.push_back(d); };
    auto* page = new MuhurtaListPage(*container, hooks);
    window->layout()->addWidget(page);
    if (settled) show(page);
    return page;
  }
  // Ends as soon as loading stops, whatever the outcome; callers assert the result, then check the
  // days.
  bool loaded(MuhurtaListView* v) { return waitUntil([&] { return !v->scan().state().loading; }); }

  std::vector<MuhurtaDay> opened;
};

TEST_F(MuhurtaListTest, YearAheadPagesTenDaysAtATimeAsTheScannerFindsThem) {
  MuhurtaListPage* page = openList(E::marriage, false);
  MuhurtaListView* view = page->listView();
  EXPECT_EQ(page->appBar()->title(), "Marriage");
  // The first page runs after the first frame: the loading state shows.
  EXPECT_EQ(view->summaryLabel()->text(), "Scanning\u2026");
  EXPECT_EQ(view->bodyKind(), MuhurtaListView::BodyKind::loading);
  window->show();
  ASSERT_TRUE(loaded(view));

  // Asks the engine for up to 20 days, two pages of ten, so the same list serves for the first
  // page and for the one after "show more".
  const std::vector<MuhurtaDay> expected = engineDays(E::marriage, DateTime(2026, 12, 14), DateTime(2027, 12, 14), 20);
  ASSERT_GE(expected.size(), 11u);
  ASSERT_EQ(view->dayCards().size(), 10u);
  EXPECT_EQ(view->summaryLabel()->text(), "First 10 Auspicious Days");
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(labelTexts(view->dayCards()[i], "dayCardDate").value(0), qtext(dayCardDate(expected[i].date))) << i;
  }
  // Whole year: a caption before the first day of each month.
  EXPECT_EQ(view->monthHeaders().value(0), qtext(monthYearLong(expected[0].date)).toUpper());
  ASSERT_NE(view->showMoreButton(), nullptr);

  // Show more: one page.
  view->showMoreButton()->tap();
  ASSERT_TRUE(loaded(view));
  EXPECT_EQ(view->scan().state().days.size(), std::min<std::size_t>(20, expected.size()));
  EXPECT_EQ(view->scan().state().days[19].date, expected[19].date);

  // A card opens its day.
  view->dayCards()[3]->tap();
  // The tapped card must hand over its own day: card 3 gives expected[3], once.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], expected[3]);
}

TEST_F(MuhurtaListTest, MoreDaysAreAddedUnderTheCardsWhereTheUserIs) {
  MuhurtaListPage* page = openList(E::marriage);
  MuhurtaListView* view = page->listView();
  ASSERT_TRUE(loaded(view));
  ASSERT_EQ(view->dayCards().size(), 10u);
  // Keeps the card pointers. Comparing them later shows that the first cards were kept, where
  // equal texts would also pass after a rebuild.
  const std::vector<RoundedBox*> first = view->dayCards();
  const QStringList headersBefore = view->monthHeaders();
  // The user scrolled down to the show-more row.
  QScrollBar* bar = view->scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  settle();
  const int where = bar->value();
  // Makes sure the list can really scroll; at position 0 the last check of this test would prove
  // nothing.
  ASSERT_GT(where, 0);
  QScrollArea* area = view->scrollArea();

  view->showMoreButton()->tap();
  ASSERT_TRUE(loaded(view));
  settle();
  const std::size_t total = view->scan().state().days.size();
  ASSERT_GT(total, 10u);
  // The same list and the same first cards, the new ones after them.
  EXPECT_EQ(view->scrollArea(), area);
  ASSERT_EQ(view->dayCards().size(), total);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(view->dayCards()[i], first[i]) << i;
  for (std::size_t i = 0; i < total; ++i) {
    // Numbering goes on across pages: the first card of the second page has index 10.
    EXPECT_EQ(view->dayCards()[i]->property("dayIndex").toInt(), int(i)) << i;
  }
  // A month already headed is not headed again.
  EXPECT_EQ(view->monthHeaders().mid(0, headersBefore.size()), headersBefore);
  // removeDuplicates() returns how many entries it dropped, so 0 means no month caption appears
  // twice.
  EXPECT_EQ(view->monthHeaders().removeDuplicates(), 0);
  // The list stays where the user was.
  EXPECT_EQ(bar->value(), where);
}

TEST_F(MuhurtaListTest, MonthFilterStepsClampsAndClears) {
  MuhurtaListView* view = openList(E::grahaPravesh)->listView();
  EXPECT_EQ(view->previousStepper(), nullptr);  // no steppers without a month
  ASSERT_TRUE(loaded(view));

  // The current month scans from today, not from the first.
  container->notifier(selectedMuhurtaMonthProvider).setState(DateTime(2026, 12, 1));
  settle();
  EXPECT_EQ(view->filterText()->text(), "December 2026");
  ASSERT_NE(view->previousStepper(), nullptr);
  // December 2026 is the current month and the lower bound, so only the step forward is open.
  EXPECT_FALSE(view->previousStepper()->isTappable());
  EXPECT_TRUE(view->nextStepper()->isTappable());
  ASSERT_TRUE(loaded(view));
  for (const MuhurtaDay& d : view->scan().state().days) EXPECT_FALSE(d.date.isBefore(DateTime(2026, 12, 14)));
  EXPECT_TRUE(view->monthHeaders().isEmpty());

  // Next month: its first to its last day.
  view->nextStepper()->tap();
  settle();
  EXPECT_EQ(view->filterText()->text(), "January 2027");
  ASSERT_TRUE(loaded(view));
  // From the first to the last day of January, with a limit of 10, which matches the single page
  // the view has loaded.
  const std::vector<MuhurtaDay> january = engineDays(E::grahaPravesh, DateTime(2027, 1, 1), DateTime(2027, 1, 31), 10);
  ASSERT_EQ(view->scan().state().days.size(), january.size());
  for (std::size_t i = 0; i < january.size(); ++i) EXPECT_EQ(view->scan().state().days[i].date, january[i].date);
  if (view->scan().state().days.empty()) {
    EXPECT_EQ(view->bodyKind(), MuhurtaListView::BodyKind::empty);
  }

  // The eleventh month after the current one: the next stepper is inert.
  container->notifier(selectedMuhurtaMonthProvider).setState(DateTime(2027, 11, 1));
  settle();
  EXPECT_FALSE(view->nextStepper()->isTappable());
  EXPECT_TRUE(view->previousStepper()->isTappable());

  // A filter left from an earlier month shows, and is stored, as the bound.
  container->notifier(selectedMuhurtaMonthProvider).setState(DateTime(2026, 9, 1));
  settle();
  // September 2026 lies before the current month, so it is raised to December 2026. The provider
  // must hold the raised value too, not just the label.
  EXPECT_EQ(view->filterText()->text(), "December 2026");
  EXPECT_EQ(container->read(selectedMuhurtaMonthProvider), std::optional<DateTime>(DateTime(2026, 12, 1)));

  view->clearButton()->tap();
  settle();
  EXPECT_FALSE(container->read(selectedMuhurtaMonthProvider).has_value());
  EXPECT_EQ(view->filterText()->text(), "Filter by month");
}

TEST_F(MuhurtaListTest, MonthPickerOffersTwelveMonthsAndStoresTheChosenOne) {
  MuhurtaListView* view = openList(E::vehiclePurchase)->listView();
  BottomSheetOverlay* sheet = view->openMonthPicker();
  settle();
  const QStringList chips = labelTexts(sheet, "monthChipText");
  // One chip for all months and twelve for December 2026 to November 2027. Chip n is n - 1 months
  // after December, so chip 4 is March 2027.
  ASSERT_EQ(chips.size(), 13);
  EXPECT_EQ(chips.front(), "All months");
  EXPECT_EQ(chips[1], "Dec 2026");
  EXPECT_EQ(chips.back(), "Nov 2027");
  screenshot(window.get(), "muhurta_month_picker_1280");
  std::vector<RoundedBox*> boxes = shown<RoundedBox>(sheet, "monthChip");
  // No month has been chosen yet, so the chip for all months is the selected one.
  EXPECT_TRUE(boxes[0]->property("selected").toBool());
  boxes[4]->tap();  // Mar 2027
  settle();
  EXPECT_EQ(container->read(selectedMuhurtaMonthProvider), std::optional<DateTime>(DateTime(2027, 3, 1)));
  // Choosing a month must also close the sheet, so none is left open over the view.
  EXPECT_EQ(BottomSheetOverlay::openOver(view), nullptr);
  EXPECT_EQ(view->filterText()->text(), "March 2027");
}

TEST_F(MuhurtaListTest, ReturningToAListShowsTheDaysFoundWithoutScanningAgain) {
  MuhurtaListPage* page = openList(E::mundan);
  ASSERT_TRUE(loaded(page->listView()));
  const std::vector<MuhurtaDay> first = page->listView()->scan().state().days;
  // Destroys the page with its view, so the days seen next must have been kept somewhere outside
  // it.
  delete page;
  settle();
  MuhurtaListView* again = openList(E::mundan)->listView();
  // Shown at once, nothing loading.
  EXPECT_FALSE(again->scan().state().loading);
  EXPECT_EQ(again->scan().state().days, first);
  screenshot(window.get(), "muhurta_list_1280");
  // Another convention is another scan.
  container->notifier(panchang::panchangPreferencesProvider).setConvention(panchang::LunarConvention::purnimanta);
  settle();
  // The convention is part of the key that identifies a scan, so changing it leads the open view
  // to another scan.
  EXPECT_EQ(again->key().convention, panchang::LunarConvention::purnimanta);
  ASSERT_TRUE(loaded(again));
  EXPECT_EQ(again->dayCards().size(), std::min<std::size_t>(10, first.size()));
  window->resize(400, 800);
  screenshot(window.get(), "muhurta_list_400");
  // The pictures land in the sandbox; the source tree stays clean.
  EXPECT_TRUE(QFileInfo::exists(screenshotFolder() + "/muhurta_list_400.png"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(tarvano::test::sourceDir()) + "/build-muhurtaui"));
}

}  // namespace
}  // namespace tarvano::muhurta::test
