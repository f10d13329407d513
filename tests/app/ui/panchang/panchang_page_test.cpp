/*
 * Drives the panchang page in its desktop and phone layouts and compares what it shows with values
 * computed directly by the engine, so few expected times are written out. A usual test shows the
 * page, starts the set-up, waits for a chart in the container, then for the extras, and only then
 * reads the cards and time bands. That order matters because the extras, and on the phone the
 * lunar month, arrive after the chart. The chart lives in the container and not in the page, so it
 * can be computed before a page exists and outlive a window that is replaced.
 */
#include <QAccessible>
#include <QCalendarWidget>
#include <QScrollArea>
#include <QScrollBar>

#include "failing_ephemeris.h"
#include "panchang_test_support.h"
#include "features/panchang/lunar_calendar.h"
#include "repos/background_work.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/kundali_chart_widget.h"

namespace tarvano::panchang::test {
namespace {

using PanchangPageTest = PanchangUiTest;

// The engine is asked with these directly while the page takes its position from the chosen place,
// so the two must agree for the times to match to the minute.
constexpr double kPuneLat = 18.51957;
constexpr double kPuneLon = 73.85535;

// Builds the rows the page should list, in the engine's order, as label, bar, time span. The
// suffix is added after translation and is not translated itself: a band labelled Sun with the
// suffix Hora gives "Sun Hora|" and then its span.
std::vector<QString> engineBandRows(const std::vector<PanchangBand>& bands, const QString& suffix = {}) {
  std::vector<QString> rows;
  for (const PanchangBand& b : bands) {
    QString label = widgets::translated(QString::fromStdString(b.label), nullptr);
    if (!suffix.isEmpty()) label += " " + suffix;
    rows.push_back(label + "|" + QString::fromStdString(bandSpanText(b.start, b.end)));
  }
  return rows;
}

TEST_F(PanchangPageTest, RailSetUpShowsTodayAtPuneAsTheEngineComputesIt) {
  showPage();
  std::vector<std::string> failures;
  // Failures are collected as text instead of ending the test in the callback, so the check after
  // the wait can show that none was reported on the way to the chart.
  setUpPanchang(*container, [&](std::exception_ptr e) { failures.push_back(repos::describeError(e)); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  EXPECT_TRUE(failures.empty());
  ASSERT_TRUE(waitForExtras());

  // The day comes first in the field, so this is 2 March.
  EXPECT_EQ(page->dateField()->text(), "02/03/2026");
  EXPECT_EQ(page->placeField()->field()->text(), "Pune");
  const models::KundaliDetailModelPtr data = shownChart()->data;
  ASSERT_TRUE(data);
  // 06:00 in India is 00:30 UTC.
  EXPECT_EQ(data->day, 2);
  EXPECT_EQ(data->hour, 0);
  EXPECT_EQ(data->minute, 30);
  EXPECT_EQ(data->tob, "06:00 AM");

  // The cards show the engine's rows of the chart, with the day's sunrise
  // and sunset.
  const std::optional<PanchangExtras> x = engineExtras(2026, 3, 2, kPuneLat, kPuneLon, "Asia/Kolkata");
  ASSERT_TRUE(x);
  ASSERT_TRUE(card("avakadaCard") && card("userDetailsCard"));
  EXPECT_EQ(cardRows(card("avakadaCard")),
            expectedRows(panchangAvakadaRows(*shownChart(), translate(), std::nullopt, &*x)));
  EXPECT_EQ(cardRows(card("userDetailsCard")),
            expectedRows(panchangUserDetailRows(*shownChart(), false, translate())));
  // The chart's tithi and nakshatra are those of the panchang engine at
  // 06:00 Pune time.
  ephemeris::SwissEphemeris eph;
  // The value is marked UTC but its fields are read as the clock in the zone passed beside it, so
  // 06:00 stands here and not the 00:30 that the chart data holds.
  const PanchangSnapshot at6 =
      MuhurtaPanchangEngine(eph).snapshotAt(DateTime::utc(2026, 3, 2, 6, 0), "Asia/Kolkata");
  const auto rows = cardRows(card("avakadaCard"));
  // Rows are picked by position, so adding or moving a row in the card shifts these indices. The
  // nakshatra is compared by its beginning only, which leaves room for more text after the name.
  EXPECT_EQ(rows[10].second, widgets::translated(QString::fromStdString(at6.tithiName), page));
  EXPECT_TRUE(rows[8].second.startsWith(widgets::translated(QString::fromStdString(at6.nakshatra), page)))
      << rows[8].second.toStdString();

  // The time bands are the engine's for 2 March 2026 at Pune, in IST.
  const auto bands = shownBands();
  // A missing section title makes at() throw, which fails the test rather than comparing with an
  // empty list.
  EXPECT_EQ(bands.at("Auspicious Timings"), engineBandRows(x->auspicious));
  EXPECT_EQ(bands.at("Inauspicious Timings"), engineBandRows(x->inauspicious));
  EXPECT_EQ(bands.at("Choghadiya (Night)"), engineBandRows(x->nightChoghadiya));
  EXPECT_EQ(bands.at("Hora"), engineBandRows(x->hora, "Hora"));
  ASSERT_EQ(bands.count("Hora"), 1u);
  for (auto* s : widgetsOf<CollapsibleSection>(page->details())) {
    // Hora is the one section expected to start closed; the others start open.
    EXPECT_EQ(s->isExpanded(), s->title() != "Hora") << s->title().toStdString();
    // A reader hears whether each section is open, and follows a press.
    for (int press = 0; press < 3; ++press) {
      const QAccessible::State state = QAccessible::queryAccessibleInterface(s->header())->state();
      EXPECT_TRUE(state.expandable) << s->title().toStdString();
      EXPECT_EQ(state.expanded, s->isExpanded()) << s->title().toStdString();
      EXPECT_EQ(state.collapsed, !s->isExpanded()) << s->title().toStdString();
      // Three readings need only two presses, and a section toggled twice ends as it began, so the
      // loop leaves the page as it found it.
      if (press < 2) s->header()->click();
    }
  }
  const auto almanac = page->details()->findChildren<QLabel*>(QStringLiteral("almanacValue"));
  // Fatal, because the fixed indices that follow would run past a shorter list.
  ASSERT_EQ(almanac.size(), 8);
  EXPECT_EQ(almanac[0]->text().toStdString(), x->almanac.vikramSamvat);
  EXPECT_EQ(almanac[6]->text().toStdString(), bandClockText(x->almanac.midday));
}

TEST_F(PanchangPageTest, AShortTypedDateAndAnotherPlaceAreComputed) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  const models::KundaliModelPtr first = shownChart();

  // Nine characters: accepted by the validator, so taken as the date.
  retype(page->dateField()->lineEdit(), "5/3/2024");
  // The day is read first, so 5/3/2024 is 5 March and not 3 May; the date value itself is written
  // year, month, day.
  EXPECT_EQ(page->formData().birthDateProvider->state(), (kundali_form::LocalDate{2024, 3, 5}));
  choosePlace("Kathmandu");
  // The chart shown before the press is passed in, so that the wait can tell the new one from it.
  ASSERT_TRUE(pressAndWaitForChart(first));
  ASSERT_TRUE(waitForExtras());

  const models::KundaliDetailModelPtr data = shownChart()->data;
  EXPECT_EQ(data->city, "Kathmandu");
  // The country follows the place.
  EXPECT_EQ(data->country, "Nepal");
  EXPECT_EQ(data->timezone, "Asia/Kathmandu");
  // 06:00 in Nepal (UTC+5:45) is 00:15 UTC the same day.
  EXPECT_EQ(data->day, 5);
  EXPECT_EQ(data->hour, 0);
  EXPECT_EQ(data->minute, 15);
  const auto user = cardRows(card("userDetailsCard"));
  EXPECT_EQ(user[2].second, widgets::translated(QStringLiteral("Tuesday"), page));
  EXPECT_EQ(user[8].second, "Asia/Kathmandu");

  // These are Kathmandu's coordinates, and the date is the local one, not the UTC date of the
  // chart.
  const std::optional<PanchangExtras> x = engineExtras(2024, 3, 5, 27.70169, 85.3206, "Asia/Kathmandu");
  ASSERT_TRUE(x);
  EXPECT_EQ(shownBands().at("Choghadiya (Day)"), engineBandRows(x->dayChoghadiya));
  EXPECT_EQ(shownBands().at("Dur Muhurtam"), engineBandRows(x->durMuhurtam));
}

TEST_F(PanchangPageTest, AnInvalidDateIsRefusedAndNothingIsComputed) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  const models::KundaliModelPtr first = shownChart();

  // Each text breaks another rule: February has no 31st, the year has two digits, nothing is
  // entered, and, with the day first, 12/13/2024 asks for month 13.
  for (const char* text : {"31/02/2024", "5/3/24", "", "12/13/2024"}) {
    retype(page->dateField()->lineEdit(), QString::fromUtf8(text));
    QTest::mouseClick(page->getPanchangButton(), Qt::LeftButton);
    // Nothing signals that no computation started, so the test allows one a moment to show itself
    // before comparing.
    QTest::qWait(50);
    settle();
    // The comparison is between pointers, so even a recomputed chart with equal contents would be
    // noticed.
    EXPECT_EQ(shownChart(), first) << text;
    EXPECT_TRUE(page->dateField()->errorText().has_value()) << text;
  }
  // Letters cannot be typed at all.
  retype(page->dateField()->lineEdit(), "1a/3b/2024");
  // The letters are dropped one by one while the digits and slashes stay, so 1a/3b/2024 becomes
  // 1/3/2024.
  EXPECT_EQ(page->dateField()->text(), "1/3/2024");
}

TEST_F(PanchangPageTest, APlaceThatCannotBeResolvedKeepsThePanchangAndSaysWhy) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  const models::KundaliModelPtr first = shownChart();

  retype(page->placeField()->field()->lineEdit(), "Atlantis");
  QTest::mouseClick(page->getPanchangButton(), Qt::LeftButton);
  // A refused place brings no new chart to wait for, so the end of the computation is awaited
  // instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isComputing(); }, 20000));
  settle();
  EXPECT_EQ(shownChart(), first);
  auto* title = window->findChild<QLabel*>(QStringLiteral("dialogTitle"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Could not compute the panchang");
  // A sentence for the user, not the error's own text.
  auto* message = window->findChild<QLabel*>(QStringLiteral("dialogMessage"));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(), "This place was not found. Please choose a place from the suggestions.");
}

TEST_F(PanchangPageTest, WhenTheSunRisesBeforeSixTheDaysOwnSunriseIsShown) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  // Near the equinox Tokyo's sunrise comes before six and moves by more
  // than a minute a day: the chart's first rise after 06:00 is the next
  // morning's.
  retype(page->dateField()->lineEdit(), "20/03/2026");
  choosePlace("Tokyo");
  ASSERT_TRUE(pressAndWaitForChart(shownChart()));
  ASSERT_TRUE(waitForExtras());
  const std::optional<PanchangExtras> x = engineExtras(2026, 3, 20, 35.6895, 139.69171, "Asia/Tokyo");
  ASSERT_TRUE(x);
  // These two checks guard the premise: the engine's sunrise must fall on the 20th and before six,
  // or the comparison further down would prove nothing about early sunrises.
  ASSERT_EQ(x->sunrise.fields().day, 20);
  ASSERT_LT(x->sunrise.fields().hour, 6);
  const auto rows = cardRows(card("avakadaCard"));
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].second.toStdString(), bandClockText(x->sunrise));
  EXPECT_EQ(rows[1].second.toStdString(), bandClockText(x->sunset));
  ASSERT_TRUE(shownChart()->ascendantPlanets && shownChart()->ascendantPlanets->size() > 1);
  // The chart holds the next morning's rise, which is more than a minute away from the day's own,
  // so the two texts differ even when written to the minute.
  EXPECT_NE(rows[0].second.toStdString(), (*shownChart()->ascendantPlanets)[1]->risingTime.value_or(""));
}

TEST_F(PanchangPageTest, TheFirstOpenSaysThePanchangIsComingWhileTheCityListLoads) {
  // The page is built by hand here so that its state can be read before the window is shown and
  // while the city list is still loading.
  page = new PanchangPage(*container, {}, PanchangPage::Layout::desktop, window.get());
  window->layout()->addWidget(page);
  // Opened from the rail: the set-up waits for the list.
  setUpPanchang(*container, {});
  ASSERT_TRUE(container->notifier(places::cityDataProvider).isLoading());
  // isVisibleTo asks whether the ring would show if the page did, so the answer is meaningful
  // before window->show(); isVisible would be false for any child of a hidden window.
  EXPECT_TRUE(page->loadingIndicator()->isVisibleTo(page));
  EXPECT_EQ(page->details(), nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  settle();
  EXPECT_FALSE(page->loadingIndicator()->isVisibleTo(page));
  EXPECT_NE(page->details(), nullptr);
}

TEST_F(PanchangPageTest, ExtrasAreKeptWhileWatchedAndAFailureIsComputedAgain) {
  auto eph = std::make_shared<tarvano::test::FailingEphemeris>();
  // The first ephemeris call throws and uses up the one failure; later calls go through. The
  // counter is captured by reference, so both views below draw on the same allowance.
  int failuresLeft = 1;
  eph->beforeCall = [&] {
    if (failuresLeft > 0) {
      --failuresLeft;
      throw std::runtime_error("ephemeris file missing");
    }
  };
  container = makeContainer();
  // The override goes into a new container before anything in this test reads the ephemeris from
  // it, so both views compute with the failing one.
  container->overrideWith(kundali::ephemerisProvider,
                          providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                              "ephemerisProvider", [eph](providers::Ref&) { return eph; }));
  models::KundaliDetailModelFields fields;
  fields.latitude = kPuneLat;
  fields.longitude = kPuneLon;
  fields.timezone = "Asia/Kolkata";
  fields.year = 2026;
  fields.month = 3;
  fields.day = 2;
  // The fields are in UTC: 00:30 on 2 March is 06:00 in Pune, so the local day is also the 2nd.
  fields.hour = 0;
  fields.minute = 30;
  const models::KundaliDetailModelPtr data = models::KundaliDetailModel::create(fields);

  // The unique_ptr owns the view although the window is its parent. A deleted child removes itself
  // from its parent, so this works as long as the view goes before the window.
  auto first = std::make_unique<PanchangExtrasSections>(*container, data, window.get());
  ASSERT_TRUE(first->key());
  // The key belongs to the first view, so the provider is looked up while that view lives; the
  // last check needs it after both views are gone.
  const auto& provider = panchangExtrasProvider(*first->key());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isLoading(); }, 20000));
  EXPECT_TRUE(container->read(provider).isError());
  EXPECT_TRUE(first->findChildren<CollapsibleSection*>().empty());

  // Shown again (the same day viewed anew): computed again, not the failure.
  auto second = std::make_unique<PanchangExtrasSections>(*container, data, window.get());
  // The first view still watches the failed entry at this point, so the new computation is not
  // owed to the entry having been dropped in between.
  EXPECT_TRUE(second->isLoading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !second->isLoading(); }, 20000));
  EXPECT_FALSE(second->findChildren<CollapsibleSection*>().empty());
  EXPECT_FALSE(container->read(provider).isError());

  // Nothing watches the day any more: its entry goes.
  first.reset();
  second.reset();
  settle();
  EXPECT_FALSE(container->exists(provider));
}

TEST_F(PanchangPageTest, BelowTheDesktopWidthBothColumnsStayInsideThePage) {
  // 50% and 40% of a 1280 window do not fit in a page that shares the
  // window with the navigation: the columns shrink instead of running off
  // the right edge.
  window->resize(1280, 800);
  showPage();
  // Half and 40% of 1280 are 640 and 512, together 1152. That leaves 28 of the page's 1180 pixels
  // for all margins and gaps, which is too little unless the columns shrink.
  page->setFixedWidth(1180);
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  settle();
  QWidget* avakada = card("avakadaCard");
  ASSERT_TRUE(avakada);
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  // Maps the card's right edge into the viewport's coordinates, where anything beyond the
  // viewport's width would be cut off.
  const QPoint right = avakada->mapTo(scroll->viewport(), QPoint(avakada->width(), 0));
  EXPECT_LE(right.x(), scroll->viewport()->width());
  // Content exactly as wide as the viewport means there is nothing to scroll sideways, so the fit
  // is not won by pushing the overflow out of view.
  EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
}

TEST_F(PanchangPageTest, FarEastOfUtcTheLocalDateDecidesTheDay) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  retype(page->dateField()->lineEdit(), "02/03/2026");
  choosePlace("Tokyo");
  ASSERT_TRUE(pressAndWaitForChart(shownChart()));
  ASSERT_TRUE(waitForExtras());

  // 06:00 in Tokyo is 21:00 UTC on 1 March...
  EXPECT_EQ(shownChart()->data->day, 1);
  EXPECT_EQ(shownChart()->data->hour, 21);
  // ...yet the weekday and the extras are those of 2 March.
  EXPECT_EQ(cardRows(card("userDetailsCard"))[2].second, widgets::translated(QStringLiteral("Monday"), page));
  auto* extras = widgetsOf<PanchangExtrasSections>(page->details()).front();
  ASSERT_TRUE(extras->key());
  // The key takes its day from the local date. Had it been taken from the chart data, whose UTC
  // day is 1, the extras would be those of 1 March.
  EXPECT_EQ(extras->key()->day, 2);
  const std::optional<PanchangExtras> x = engineExtras(2026, 3, 2, 35.6895, 139.69171, "Asia/Tokyo");
  ASSERT_TRUE(x);
  EXPECT_EQ(shownBands().at("Inauspicious Timings"), engineBandRows(x->inauspicious));
  // Written on Tokyo's clock: Rahu Kaal on a Monday lies in the morning.
  EXPECT_TRUE(shownBands().at("Inauspicious Timings").front().contains("AM"));
}

// On 5 January the sun does not rise at Longyearbyen, so there is no day or night length to divide
// into bands. The wait for the extras must still end, with no sections and no almanac, while the
// chart's own card keeps its 16 rows.
TEST_F(PanchangPageTest, APolarNightLeavesTheExtrasEmptyButTheCardsShow) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  retype(page->dateField()->lineEdit(), "5/1/2026");
  choosePlace("Longyearbyen");
  ASSERT_TRUE(pressAndWaitForChart(shownChart()));
  ASSERT_TRUE(waitForExtras());
  EXPECT_EQ(shownChart()->data->city, "Longyearbyen");
  EXPECT_TRUE(shownBands().empty());
  EXPECT_EQ(page->details()->findChild<QWidget*>(QStringLiteral("almanacSection")), nullptr);
  EXPECT_EQ(cardRows(card("avakadaCard")).size(), 16u);
}

TEST_F(PanchangPageTest, PickedDateIsTakenAtSixAndTheRailSetUpBringsBackToday) {
  showPage();
  page->openDatePicker();
  settle();
  auto* calendar = window->findChild<QCalendarWidget*>(QStringLiteral("panchangPickerCalendar"));
  ASSERT_TRUE(calendar);
  EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 2));
  // About 200 years back is still offered.
  EXPECT_LE(calendar->minimumDate(), QDate(1826, 6, 1));
  calendar->setSelectedDate(QDate(1826, 6, 1));
  QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("pickerOk")), Qt::LeftButton);
  settle();
  EXPECT_EQ(page->dateField()->text(), "01/06/1826");
  EXPECT_EQ(page->formData().tobController->text(), "06:00 AM");
  choosePlace("Pune");
  // No set-up has run in this test, so there is no earlier chart to tell the new one from.
  ASSERT_TRUE(pressAndWaitForChart(nullptr));
  EXPECT_EQ(shownChart()->data->year, 1826);
  EXPECT_EQ(shownChart()->data->month, 6);
  EXPECT_EQ(shownChart()->data->day, 1);

  // Choosing the destination again replaces the picked date by today.
  const models::KundaliModelPtr picked = shownChart();
  setUpPanchang(*container, {});
  // A chart is already shown, so waiting for a non-null one would end at once; the wait is for a
  // different one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != picked; }, 20000));
  EXPECT_EQ(page->dateField()->text(), "02/03/2026");
  EXPECT_EQ(shownChart()->data->year, 2026);
}

TEST_F(PanchangPageTest, SetUpBeforeTheCityListLoadsComputesOnceItArrives) {
  // No page yet: the list is loaded by the set-up itself.
  std::vector<std::string> failures;
  setUpPanchang(*container, [&](std::exception_ptr e) { failures.push_back(repos::describeError(e)); });
  // The set-up returns before the chart exists, since it has to wait for the city list first.
  EXPECT_EQ(shownChart(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  EXPECT_EQ(shownChart()->data->city, "Pune");
  EXPECT_TRUE(failures.empty());
  // The page opened afterwards shows it at once.
  showPage();
  EXPECT_NE(page->details(), nullptr);
}

TEST_F(PanchangPageTest, PhonePageComputesTodayAtPuneAndNamesTheMonthInTheChosenConvention) {
  // setUpPanchang is not called here: the phone page starts the computation for today at Pune by
  // itself.
  showPage(PanchangPage::Layout::phone);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  ASSERT_TRUE(waitForExtras());
  auto* details = dynamic_cast<PanchangDetailsMobile*>(page->details());
  ASSERT_TRUE(details);
  EXPECT_EQ(page->placeField()->field()->text(), "Pune");
  EXPECT_EQ(shownChart()->data->timezone, "Asia/Kolkata");

  // The lunar month arrives after its stepped search.
  ASSERT_TRUE(QTest::qWaitFor([&] { return details->maasa() != QStringLiteral("\u2014"); }, 20000));
  ephemeris::SwissEphemeris eph;
  // The expected month is worked out from noon on the date and the tithi number of the shown
  // chart, so the search starts from the same tithi as the page.
  const LunarMonthPair months = panchangLunarMonth(MuhurtaPanchangEngine(eph), DateTime::utc(2026, 3, 2, 12), kPuneLat,
                                                   kPuneLon, int(*shownChart()->panchang->tithi), "Asia/Kolkata");
  EXPECT_EQ(details->maasa().toStdString(), maasaText(months.amanta));
  const auto rows = cardRows(details->findChild<QWidget*>(QStringLiteral("avakadaCard")));
  // The phone card has one row more than the desktop's 16: the Maasa row at index 6. Indices used
  // for one layout therefore do not carry over to the other.
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(rows[6], std::make_pair(QStringLiteral("Maasa"), details->maasa()));

  // The selector heads the details; the other convention renames the month.
  auto* selector = details->findChild<PanchangConventionSelector*>();
  ASSERT_TRUE(selector);
  QTest::mouseClick(selector->purnimantaSegment(), Qt::LeftButton);
  settle();
  EXPECT_EQ(details->maasa().toStdString(), maasaText(months.purnimanta));

  // The back arrow goes to the services.
  QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
  // The list holds every route requested during the test, so this also shows that nothing else
  // navigated.
  EXPECT_EQ(went, std::vector<QString>{"/services"});
}

// Stepping day after day, as the page does, each date's months are those a
// calendar prepared for that date alone gives. Every tenth date a second
// job, two years back at the same place, runs beside it on the place's kept
// calendar.
TEST_F(PanchangPageTest, SteppedDatesGetTheMonthsAFreshCalendarGives) {
  ephemeris::SwissEphemeris eph;
  const MuhurtaPanchangEngine engine(eph);
  const std::string zone = "Asia/Kolkata";
  // The key holds the tithi at noon on the zone's clock beside the date and place, and the fresh
  // calculation reuses that number, so the two sides differ only in the calendar they search with.
  const auto keyOf = [&](const DateTime& date) {
    const int tithi = engine.snapshotAt(date, zone).tithiNumber;
    return PanchangLunarKey{PanchangPlaceDate{date.year(), date.month(), date.day(), kPuneLat, kPuneLon, zone}, tithi};
  };
  const auto expectFresh = [&](const PanchangLunarKey& key, const LunarMonthValue& value) {
    const DateTime noon = DateTime::utc(key.place.year, key.place.month, key.place.day, 12);
    SCOPED_TRACE(noon.toIso8601String());
    // A fatal check leaves only this lambda, not the test, so after a failed date the loop goes on
    // to the next one.
    ASSERT_TRUE(value.hasValue());
    // An empty cache for each call keeps anything found for earlier dates out of the expected
    // value, which is what makes it a fresh calendar.
    AmavasyaCache own;
    const LunarMonthPair fresh = panchangLunarMonth(engine, noon, kPuneLat, kPuneLon, key.tithi, zone, &own);
    EXPECT_EQ(value.value().amanta, fresh.amanta);
    EXPECT_EQ(value.value().purnimanta, fresh.purnimanta);
  };
  bool sawAdhik = false;
  // Sixty days from 1 May reach 29 June, so the run enters the leap month on 17 May and leaves it
  // after 15 June, crossing both of its edges.
  for (int i = 0; i < 60; ++i) {
    const PanchangLunarKey key = keyOf(DateTime::utc(2026, 5, 1, 12).add(Duration::days(i)));
    const PanchangLunarKey beside = keyOf(DateTime::utc(2024, 5, 1, 12).add(Duration::days(i)));
    // The watchers live for one turn of the loop and keep the entries in use until the values have
    // been read; at the end of the turn they are destroyed, and the next date starts with its own.
    QObject watcher;
    QObject besideWatcher;
    watchPanchangLunarMonth(*container, key, &watcher, [](const LunarMonthValue&) {});
    if (i % 10 == 0) watchPanchangLunarMonth(*container, beside, &besideWatcher, [](const LunarMonthValue&) {});
    const auto settled = [&](const PanchangLunarKey& k) {
      return !container->read(panchangLunarMonthProvider(k)).isLoading();
    };
    // Turn by turn: the jobs search one day per turn.
    const auto bothSettled = [&] { return settled(key) && (i % 10 != 0 || settled(beside)); };
    // The cap turns a job that does not finish into a failed check instead of an endless loop.
    for (int turn = 0; turn < 10000 && !bothSettled(); ++turn) QCoreApplication::processEvents();
    ASSERT_TRUE(bothSettled());
    const LunarMonthValue& value = container->read(panchangLunarMonthProvider(key));
    expectFresh(key, value);
    if (i % 10 == 0) expectFresh(beside, container->read(panchangLunarMonthProvider(beside)));
    sawAdhik = sawAdhik || (value.hasValue() && value.value().amanta.isAdhik);
  }
  EXPECT_TRUE(sawAdhik);  // Adhik Jyeshtha, 17 May to 15 June 2026
}

TEST_F(PanchangPageTest, PhoneDetailsOfAChartWithoutPlanetsSayDataIsMissing) {
  showPage(PanchangPage::Layout::phone);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  // Copies the fields into a new value, so the chart being shown is left untouched and only the
  // copy loses its planets.
  models::KundaliModelFields f = *shownChart();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>();
  // The altered chart is put straight into the notifier, which bypasses the computation; no real
  // date would give a chart without planets. The list is empty rather than null.
  container->notifier(panchangDetailsProvider).setState(models::KundaliModel::create(std::move(f)));
  settle();
  auto* missing = page->details()->findChild<QLabel*>(QStringLiteral("panchangMissing"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->text(), "Some Panchang data is missing.");
}

TEST_F(PanchangPageTest, DesktopDetailsOfAChartWithoutPlanetsShowDashes) {
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  models::KundaliModelFields f = *shownChart();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>();
  f.panchang = nullptr;
  container->notifier(panchangDetailsProvider).setState(models::KundaliModel::create(std::move(f)));
  settle();
  ASSERT_TRUE(waitForExtras());
  const auto rows = cardRows(card("avakadaCard"));
  ASSERT_EQ(rows.size(), 16u);
  // The sunrise and sunset are the day's at the place, whatever the chart
  // lacks.
  const std::optional<PanchangExtras> x = engineExtras(2026, 3, 2, kPuneLat, kPuneLon, "Asia/Kolkata");
  ASSERT_TRUE(x);
  EXPECT_EQ(rows[0].second.toStdString(), bandClockText(x->sunrise));
  EXPECT_EQ(rows[1].second.toStdString(), bandClockText(x->sunset));
  // The first two rows come from the day's extras and were checked above, so the dashes are
  // expected in the remaining 14, from index 2 on.
  for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i].second, "---") << rows[i].first.toStdString();
}

// In an Indian language the names the engines give in English (the tithi,
// paksha, yoga, karana, sign and nakshatra) are shown in that language.
TEST_F(PanchangPageTest, InHindiAndTamilTheDaysNamesAreTranslated) {
  const auto& translations = localization::TranslationsManager::shared();
  for (const auto& [language, code] : {std::pair{QLocale::Hindi, "hi"}, std::pair{QLocale::Tamil, "ta"}}) {
    // The old window and the page in it are torn down, and the events settled, before the next
    // language gets its window.
    window.reset();
    settle();
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    // The locale is set before the page is built, because child widgets inherit it from the window
    // and the texts are looked up through the widget.
    window->setLocale(QLocale(language, QLocale::India));
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
    showPage();
    setUpPanchang(*container, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
    ASSERT_TRUE(waitForExtras());
    const models::Panchang& p = *shownChart()->panchang;
    const auto rows = cardRows(card("avakadaCard"));
    // Finds a row by its label in the language under test, not by position. A missing row gives a
    // text that matches no translation, so it shows up in the failure message.
    const auto valueOf = [&](const std::string& key) {
      const QString label = QString::fromStdString(translations.getTranslation(key, code));
      for (const auto& [name, value] : rows) {
        if (name == label) return value.toStdString();
      }
      return std::string("(no row)");
    };
    for (const auto& [key, english] : {std::pair{"tithi", *p.tithiName}, std::pair{"moonPaksha", *p.moonPaksha},
                                       std::pair{"yog", *p.yoga}, std::pair{"karan", *p.karan}}) {
      const std::string shown = valueOf(key);
      // If the table handed the English name back, the equality check alone would pass; this one
      // would not.
      EXPECT_NE(shown, english) << code << " " << key;
      EXPECT_EQ(shown, translations.getTranslation(english, code)) << code << " " << key;
    }
    // One translation is written out, so the test does not rest on the table agreeing with itself
    // alone.
    EXPECT_EQ(translations.getTranslation("Shukla Paksha", "hi"), "शुक्ल पक्ष");
    QTest::qWait(300);
    saveShot(QStringLiteral("panchang_desktop_") + code);
    if (!qEnvironmentVariableIsEmpty("PANCHANG_SHOTS")) {
      auto* scroll = page->findChild<QScrollArea*>();
      for (int offset : {700, 1600}) {
        scroll->verticalScrollBar()->setValue(offset);
        settle();
        saveShot(QStringLiteral("panchang_desktop_%1_%2").arg(code).arg(offset));
      }
    }
  }
}

// While the chart's picture decodes the chart is hidden with its room kept
// and a ring in its place; then it shows, and the details look as those of
// a page that found the picture decoded.
TEST_F(PanchangPageTest, TheChartShowsOnceItsPictureIsDecodedAsWhenItWasReady) {
  for (const PanchangPage::Layout layout : {PanchangPage::Layout::desktop, PanchangPage::Layout::phone}) {
    SCOPED_TRACE(layout == PanchangPage::Layout::phone ? "phone" : "desktop");
    window = std::make_unique<QWidget>();
    auto* host = new QVBoxLayout(window.get());
    host->setContentsMargins(0, 0, 0, 0);
    window->resize(1400, 900);
    showPage(layout);
    // Only the desktop layout needs the set-up call; the phone page computes on its own.
    if (layout == PanchangPage::Layout::desktop) setUpPanchang(*container, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr && page->details(); }, 20000));
    // Looked up anew on each use, because the details can be rebuilt and a kept pointer would then
    // point to a deleted chart.
    const auto chartOf = [&] {
      return page->details()->findChild<charts::KundaliChartWidget*>(QStringLiteral("ascendantChart"));
    };
    ASSERT_NE(chartOf(), nullptr);
    // The ring is optional: if the picture is already decoded, as it can be once the first layout
    // has run, there is none and these checks do not apply.
    if (auto* ring = page->details()->findChild<QWidget*>(QStringLiteral("ascendantChartProgress"))) {
      EXPECT_TRUE(ring->isVisibleTo(page->details()));
      EXPECT_FALSE(chartOf()->isVisibleTo(page->details()));
      // The ring's parent must be at least as tall as the chart's canvas, so the details do not
      // jump when the chart takes its place.
      EXPECT_GE(ring->parentWidget()->height(), chartOf()->canvas()->height());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return chartOf()->isVisible() &&
                 !page->details()->findChild<QWidget*>(QStringLiteral("ascendantChartProgress"));
        },
        20000));
    // Both pictures are taken only after this has run, since extras or a lunar month arriving
    // between them would make the images differ for reasons unrelated to the chart.
    const auto settled = [&] {
      if (!waitForExtras()) return false;
      // The phone's lunar month comes on later turns.
      if (auto* phone = dynamic_cast<PanchangDetailsMobile*>(page->details())) {
        if (!QTest::qWaitFor([&] { return phone->maasa() != QStringLiteral("\u2014"); }, 20000)) return false;
      }
      QTest::qWait(100);
      settle();
      return true;
    };
    ASSERT_TRUE(settled());
    ASSERT_TRUE(chartOf()->chartStyle());
    EXPECT_TRUE(charts::assetImageReady(*chartOf()->chartStyle()));
    const QImage deferred = page->details()->grab().toImage();

    // The same panchang again: built with the picture at hand.
    const QWidget* before = page->details();
    // A new chart object built from the same form data makes the page rebuild its details, now
    // with the picture decoded. The old details serve only as an address to compare with from here
    // on.
    container->notifier(panchangDetailsProvider).setState(makePanchangChart(*container, page->formData()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->details() && page->details() != before; }, 20000));
    EXPECT_TRUE(chartOf()->isVisibleTo(page->details()));
    EXPECT_EQ(page->details()->findChild<QWidget*>(QStringLiteral("ascendantChartProgress")), nullptr);
    ASSERT_TRUE(settled());
    // Compares whole images, so any shift in layout left behind by the ring would fail the test.
    EXPECT_EQ(page->details()->grab().toImage(), deferred);
    window.reset();
    settle();
  }
}

TEST_F(PanchangPageTest, Screenshots) {
  // The shots are made only on request; without the variable the test is skipped, not failed.
  if (qEnvironmentVariableIsEmpty("PANCHANG_SHOTS")) GTEST_SKIP() << "set PANCHANG_SHOTS to a folder";
  showPage();
  setUpPanchang(*container, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownChart() != nullptr; }, 20000));
  ASSERT_TRUE(waitForExtras());
  QTest::qWait(300);
  saveShot("panchang_desktop_top");
  auto* scroll = page->findChild<QScrollArea*>();
  scroll->verticalScrollBar()->setValue(700);
  settle();
  saveShot("panchang_desktop_middle");
  scroll->verticalScrollBar()->setValue(1600);
  settle();
  saveShot("panchang_desktop_bottom");

  window.reset();
  settle();
  window = std::make_unique<QWidget>();
  auto* l = new QVBoxLayout(window.get());
  l->setContentsMargins(0, 0, 0, 0);
  showPage(PanchangPage::Layout::phone);
  // There is no wait for a chart here, because the container kept the one from the desktop part
  // when the window was replaced.
  ASSERT_TRUE(waitForExtras());
  auto* details = dynamic_cast<PanchangDetailsMobile*>(page->details());
  ASSERT_TRUE(details);
  (void)QTest::qWaitFor([&] { return details->maasa() != QStringLiteral("\u2014"); }, 20000);
  // The result of the wait above is ignored on purpose: if the month does not arrive, the shots
  // are still taken with the dash in its place.
  QTest::qWait(300);
  saveShot("panchang_phone_top");
  // The earlier scroll area went with the old window, so the pointer is looked up again in the
  // phone page.
  scroll = page->findChild<QScrollArea*>();
  scroll->verticalScrollBar()->setValue(800);
  settle();
  saveShot("panchang_phone_middle");
  scroll->verticalScrollBar()->setValue(1800);
  settle();
  saveShot("panchang_phone_bottom");
}

}  // namespace
}  // namespace tarvano::panchang::test
