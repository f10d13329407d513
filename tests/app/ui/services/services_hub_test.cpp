/*
 * Checks the services hub, the numerology page with its widgets, and the way to the counter by
 * page name. The hub is tested in two ways: alone, with hooks that write each navigation call into
 * a list, and inside the real router, where the location and the pages found tell the result. The
 * numerology tests set the user's chart in the container and read what the widgets make of it.
 * Several expected values come from the numerology engine itself, so those checks cover the
 * display and not the arithmetic.
 */
#include <QCalendarWidget>
#include <QMouseEvent>

#include <map>
#include <set>
#include <utility>

#include "common_widgets/my_number_card.h"
#include "features/home/home_hooks.h"
#include "routing/route_pages.h"
#include "ui/services/jaap_counter_screen.h"
#include "common_widgets/numerology_widgets.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "services_test_support.h"
#include "ui/services/jaap_mantra_screen.h"
#include "ui/services/numerology_page.h"
#include "ui/services/services_page.h"

namespace tarvano::services::test {
namespace {

class ServicesHubTest : public ServicesFixture {
 protected:
  // The hooks record instead of navigating. The prefix keeps "go" and "push" apart, which matters
  // because the astrocartography card pushes while the others go.
  ServicesPage* open() {
    ServicesHooks hooks;
    hooks.go = [this](const QString& p) { went << "go " + p; };
    hooks.push = [this](const QString& p) { went << "push " + p; };
    return show(new ServicesPage(*container, hooks));
  }
  QStringList went;
};

TEST_F(ServicesHubTest, NineCardsOnTheDesktopEachOpeningItsTool) {
  ServicesPage* page = open();
  QStringList titles;
  for (ServiceCard* c : page->cards()) titles << c->item().title;
  EXPECT_EQ(titles, (QStringList{"Personal Kundali", "Match Making", "Horoscope", "Numerology", "Panchang", "Jaap Mantra",
                                 "Muhurta", "Astrocartography", "Saved Kundalis"}));
  // The first two cards lead to the same path and differ in the type they set. Starting from
  // personal makes sure that the matchMaking read below was set by a click, and the cards clicked
  // after it leave it alone.
  container->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  for (ServiceCard* c : page->cards()) click(c);
  EXPECT_EQ(went, (QStringList{"go /kundali", "go /kundali", "go /horoscope", "go /numerology", "go /panchang",
                               "go /jaap-mantra", "go /muhurta", "push /astrocartography", "go /saved-kundalis"}));
  EXPECT_EQ(container->read(kundali::kundaliTypeProvider), kundali::KundaliType::matchMaking);
  int tinted = 0;
  for (ServiceCard* c : page->cards()) tinted += c->item().tintImage ? 1 : 0;
  EXPECT_EQ(tinted, 1);
  screenshot(page, "services_hub");
}

// At 1440 px the hub takes more columns instead of cards of half a screen;
// a phone keeps two.
TEST_F(ServicesHubTest, CardsKeepTheirSizeOnAWideWindowAndTwoColumnsOnAPhone) {
  setUser(true);
  for (const auto& [width, columns] : {std::pair{1440, 4}, std::pair{390, 2}}) {
    routing::RouterView* view = showRouter(width, 900);
    router().go("/services");
    settle();
    auto* page = first<ServicesPage>(view);
    ASSERT_NE(page, nullptr) << width;
    // Cards in one column share their left edge, so the number of different edges is the number of
    // columns.
    std::set<int> lefts;
    for (ServiceCard* c : page->cards()) {
      lefts.insert(c->geometry().left());
      EXPECT_LE(c->width(), ServicesPage::kMaxCardWidth) << width;
      // The cast keeps the division from being cut to a whole number. The tolerance leaves room
      // for sizes rounded to pixels.
      EXPECT_NEAR(double(c->width()) / c->height(), 1.62, 0.05) << width;
    }
    EXPECT_EQ(int(lefts.size()), columns) << width;
  }
}

TEST_F(ServicesHubTest, DraggingOffACardCancelsItsTap) {
  ServicesPage* page = open();
  ServiceCard* card = page->cards()[2];
  QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
  // A move has no button of its own, but the left one is still held, which makes it a drag. The
  // point lies 30 px beyond the right edge, and the release comes at the same place, so the press
  // on the card must not count as a tap.
  QMouseEvent move(QEvent::MouseMove, QPointF(card->width() + 30, 5), card->mapToGlobal(QPointF(card->width() + 30, 5)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(card, &move);
  QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(card->width() + 30, 5));
  settle();
  EXPECT_TRUE(went.isEmpty());
}

// The rail's entries and the hub's astrocartography card in the shell.
TEST_F(ServicesHubTest, TheRailOpensTheHubAndItsCardsReachThePagesWithoutOtherWayIn) {
  setUser(true);
  routing::RouterView* view = showRouter(1280, 860);
  router().go("/services");
  settle();
  auto* page = first<ServicesPage>(view);
  ASSERT_NE(page, nullptr);
  for (ServiceCard* c : page->cards()) {
    // Found by its title, so the test does not depend on the order of the cards.
    if (c->item().title == "Astrocartography") click(c);
  }
  EXPECT_EQ(router().location(), "/astrocartography");
  // This card pushes its page on top of the hub, so a pop leads back to "/services".
  router().pop();
  settle();
  EXPECT_EQ(router().location(), "/services");
  router().go("/numerology");
  settle();
  EXPECT_NE(first<NumerologyPage>(view), nullptr);
  router().go("/jaap-mantra");
  settle();
  EXPECT_NE(first<JaapMantraScreen>(view), nullptr);
}

class NumerologyPageTest : public ServicesFixture {};

TEST_F(NumerologyPageTest, OpensOnTheUsersBirthDateAndCanComeBackToIt) {
  container->notifier(testUserChart).setState(chartBornOn("29/08/1990"));
  auto* page = show(new NumerologyPage(*container));
  ASSERT_TRUE(page->reading());
  // The day's digits are added until one is left: 29 gives 2 + 9 = 11, then 1 + 1 = 2. For the 7th
  // below it is 7 at once.
  EXPECT_EQ(page->reading()->moolank, 2);
  EXPECT_EQ(labelTexts(page, "dateFieldValue"), QStringList{"29 August 1990"});
  // The button back to the user's own date is hidden while that date is the one shown.
  EXPECT_TRUE(visible(page, "useMyDateButton").empty());
  EXPECT_EQ(visible(page, "numberHeader").size(), 2u);
  EXPECT_EQ(visible(page, "workingRow").size(), 2u);
  EXPECT_EQ(labelTexts(page, "workingSum").value(0).toStdString(),
            utils::ChaldeanNumerology::moolankWorking(DateTime(1990, 8, 29)));
  screenshot(page, "numerology_page");
  // Hands the date over directly, as if it had been picked, without opening the calendar.
  page->applyPicked(QDate(1985, 3, 7));
  settle();
  EXPECT_EQ(page->reading()->moolank, 7);
  ASSERT_EQ(visible(page, "useMyDateButton").size(), 1u);
  click(visible(page, "useMyDateButton")[0]);
  EXPECT_EQ(page->selectedDate(), QDate(1990, 8, 29));
  EXPECT_TRUE(visible(page, "useMyDateButton").empty());
}

TEST_F(NumerologyPageTest, WithoutAUsableChartItOpensEmptyAndPicksFromTwentyFiveYearsBack) {
  for (const char* dob : {"", "---", "1990-08-29"}) {
    // The empty string stands for no chart at all. The other two give a chart whose birth date
    // does not have the day/month/year form with slashes, and the page treats them like a missing
    // chart.
    container->notifier(testUserChart).setState(*dob ? chartBornOn(dob) : models::KundaliModelPtr());
    auto* page = show(new NumerologyPage(*container));
    EXPECT_FALSE(page->reading()) << dob;
    EXPECT_EQ(visible(page, "numerologyEmpty").size(), 1u);
    EXPECT_EQ(labelTexts(page, "dateFieldValue"), QStringList{"Pick a birth date"});
    EXPECT_TRUE(visible(page, "useMyDateButton").empty());
    EXPECT_EQ(page->pickerStart(QDate(2026, 12, 16)), QDate(2001, 12, 16));
    // Twenty-five years back from 29 February 2024 is a day that 1999 does not have, so the picker
    // starts on 1 March.
    EXPECT_EQ(page->pickerStart(QDate(2024, 2, 29)), QDate(1999, 3, 1));
  }
  auto* page = show(new NumerologyPage(*container));
  click(visible(page, "pickDateButton").at(0));
  auto* calendar = window->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
  // The range ends with the last day of next year, so the expected value is worked out from
  // today's date.
  EXPECT_EQ(calendar->maximumDate(), QDate(QDate::currentDate().year() + 1, 12, 31));
  EXPECT_EQ(labelTexts(window.get(), "datePickerHelp"), QStringList{"Pick a birth date"});
}

TEST_F(NumerologyPageTest, MyNumberCardFollowsTheUsersChart) {
  auto* card = show(new widgets::MyNumberCard(*container), 420, 600);
  EXPECT_FALSE(card->reading());
  // Without a reading the card hides itself, although the helper has just shown it.
  EXPECT_FALSE(card->isVisible());
  // The card is already built here, so it has to react to the change of the chart and appear by
  // itself.
  container->notifier(testUserChart).setState(chartBornOn("29/08/1990"));
  settle();
  ASSERT_TRUE(card->reading());
  EXPECT_EQ(labelTexts(card, "myNumberDisk"), (QStringList{QString::number(card->reading()->moolank),
                                                           QString::number(card->reading()->bhagyank)}));
  click(card);
  widgets::BottomSheetOverlay* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(visible(sheet, "numberSetBlock").size(), 3u);
  EXPECT_EQ(labelTexts(sheet, "myNumberSheetTitle"), QStringList{"My numbers"});
  sheet->close();
  settle();
  // An unreadable birth date takes the reading away again and hides the card.
  container->notifier(testUserChart).setState(chartBornOn("---"));
  settle();
  EXPECT_FALSE(card->reading());
  EXPECT_FALSE(card->isVisible());
}

TEST_F(NumerologyPageTest, TheHarmonyVerdictFollowsTheTwoNumbers) {
  // Find dates for each verdict from the engine itself.
  std::map<std::string, DateTime> dates;
  // Days up to 28 exist in every month, so each date is valid. The size is checked between days,
  // so the search ends after the day on which the third verdict turns up.
  for (int day = 1; day <= 28 && dates.size() < 3; ++day) {
    for (int month = 1; month <= 12; ++month) {
      const DateTime d(1990, month, day);
      const auto r = utils::ChaldeanNumerology::forDate(d);
      // emplace keeps the first date found for a verdict and ignores later ones.
      dates.emplace(widgets::NumerologyHarmonyBox::verdictKey(*r), d);
    }
  }
  ASSERT_EQ(dates.size(), 3u);
  for (const auto& [verdict, date] : dates) {
    const auto r = utils::ChaldeanNumerology::forDate(date);
    auto* box = show(new widgets::NumerologyHarmonyBox(*r), 400, 120);
    EXPECT_EQ(box->property("verdict").toString().toStdString(), verdict);
    auto* blocks = show(new widgets::NumberSetBlocks(*r), 400, 600);
    EXPECT_EQ(visible(blocks, "numberSetWarning").size(), r->destinyIsInUnlucky() ? 1u : 0u);
    int own = 0;
    for (QWidget* chip : visible(blocks, "numberChip")) own += chip->property("own").toBool() ? 1 : 0;
    // Counts each of the person's own numbers in the three lists of the profile. One that stands
    // in none of them has no marked chip and adds nothing; one in two lists would add two.
    int expected = 0;
    for (const int n : r->ownNumbers()) {
      for (const auto* list : {&r->moolankProfile.friendly, &r->moolankProfile.neutral, &r->moolankProfile.unlucky}) {
        expected += int(std::count(list->begin(), list->end(), n));
      }
    }
    EXPECT_EQ(own, expected);
  }
}

// The home page's mantra sheet pushes the counter page by name with its
// request; the page is the real counter, at the request's goal, and its
// back control returns.
TEST_F(ServicesHubTest, AMantraRequestPushedByNameOpensTheCounterAtItsGoal) {
  setUser(true);
  routing::RouterView* view = showRouter(1280, 860);
  router().go("/services");
  settle();
  home::JaapCounterRequest request;
  request.title = QStringLiteral("Gayatri Mantra");
  request.mantra = QStringLiteral("ॐ भूर्भुवः स्वः");
  request.goalMalas = 3;
  // The request is captured by value, so the builder does not depend on this test's local
  // variable.
  router().pushPage([request](const routing::PageBuildContext& c) {
    // The router's context comes without the request, so a new one is made from its parts with the
    // request added; the page built by name takes its goal from there.
    const routing::PageBuildContext withRequest{c.container, c.router, c.entry, c.isMobile, request, c.parent};
    return c.router.pages().build("JaapCounterScreen", withRequest);
  });
  settle();
  auto* counter = first<JaapCounterScreen>(view);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->goalMalas(), 3);
  router().pop();
  settle();
  EXPECT_EQ(router().location(), "/services");
}

}  // namespace
}  // namespace tarvano::services::test
