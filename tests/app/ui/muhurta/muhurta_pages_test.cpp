/*
 * Builds the muhurta detail page, home page, today banner and day sheet as live widgets in the
 * fixture's window and compares their label texts with fixed values or with what the engines
 * compute directly. A test puts its hand-offs and clock in place on the fixture, builds the widget
 * with show(), drives it by taps or queries, and settles the event loop before reading widgets
 * that change through events. The banner tests search the calendar for a fitting date instead of
 * naming one, so they follow the engine's rules. The last tests cover how the pooja catalogue is
 * loaded and which pages the route table can build.
 */
#include "muhurta_test_support.h"

#include <QThread>

#include <any>

#include "features/muhurta/auspicious_day_engine.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "routing/route_pages.h"
#include "ui/muhurta/muhurta_detail_page.h"
#include "ui/muhurta/muhurta_home_page.h"
#include "shell/muhurta_routes.h"
#include "ui/muhurta/today_auspicious_banner.h"

namespace tarvano::muhurta::test {
namespace {

using E = MuhurtaEventType;

// The zone is looked up on the first call and kept for the run, so the returned reference stays
// valid.
const TimeZone& kolkata() {
  static const TimeZone zone = TimeZone::find("Asia/Kolkata");
  return zone;
}

// h1 and h2 are whole hours in Kolkata on 14 December 2026. The score class is derived from the
// number, so the two can't disagree. The five panchang names are fixed, and the chip check in the
// detail test spells them out.
MuhurtaWindow makeWindow(MuhurtaPeriod period, int h1, int h2, double score) {
  MuhurtaWindow w;
  w.period = period;
  w.start = ZonedTime::fromLocal(kolkata(), 2026, 12, 14, h1);
  w.end = ZonedTime::fromLocal(kolkata(), 2026, 12, 14, h2);
  w.scoreValue = score;
  w.score = scoreClass(score);
  w.tithi = "Panchami";
  w.nakshatra = "Rohini";
  w.moonSign = "Taurus";
  w.yoga = "Siddhi";
  w.karana = "Bava";
  return w;
}

// --- detail page ---

TEST_F(MuhurtaUiTest, DetailPageShowsTheDayInTheReferenceZone) {
  // The device is put in another zone on purpose. A page that formatted in the device's zone would
  // show the 6:58 AM sunrise as 8:28 PM on the 13th. TearDown puts the old zone back.
  DateTime::setDeviceZone("America/New_York");
  MuhurtaDay day;
  day.date = DateTime(2026, 12, 14);
  day.eventType = E::marriage;
  day.sunrise = ZonedTime::fromLocal(kolkata(), 2026, 12, 14, 6, 58);
  day.sunset = ZonedTime::fromLocal(kolkata(), 2026, 12, 14, 17, 43);
  day.windows = {makeWindow(MuhurtaPeriod::morning, 9, 10, 8), makeWindow(MuhurtaPeriod::midday, 12, 13, 8.25),
                 makeWindow(MuhurtaPeriod::afternoon, 15, 16, 5)};
  day.notes = {std::string(notPreferredWeekdayNote)};
  int noted = 0;
  // The override must be in place before the page is built, because the page reports the check by
  // itself, without a tap.
  container->overrideWith(muhurtaHandOffsProvider, providers::Provider<MuhurtaHandOffs>("muhurtaHandOffsProvider", [&](providers::Ref&) {
    MuhurtaHandOffs h;
    h.noteMuhurtaChecked = [&](providers::ProviderContainer&, QWidget*) { ++noted; };
    return h;
  }));
  auto* page = show(new MuhurtaDetailPage(*container, day, {}));
  EXPECT_EQ(page->appBar()->title(), "Marriage");
  EXPECT_EQ(labelTexts(page, "detailDate").value(0), "Monday, 14 December 2026");
  EXPECT_EQ(labelTexts(page, "sunPillText"), (QStringList{"Sunrise 6:58 AM", "Sunset 5:43 PM"}));
  const QStringList sections = labelTexts(page, "detailSection");
  // The day has no auspicious days, so there is no section for them and the windows come first.
  EXPECT_EQ(sections, (QStringList{"AUSPICIOUS WINDOWS", "AVOID (DOSHAS)", "NOTES"}));
  // The windows keep the order they were given in, not that of their scores: morning with 8 stays
  // ahead of midday with 8.25.
  EXPECT_EQ(labelTexts(page, "windowName"), (QStringList{"Morning Muhurta", "Midday Muhurta", "Afternoon Muhurta"}));
  EXPECT_EQ(labelTexts(page, "windowTimes").value(0), "9:00 AM \u2013 10:00 AM");
  EXPECT_EQ(labelTexts(page, "blankBlockText"), QStringList{"No dosha periods today."});
  EXPECT_EQ(labelTexts(page, "detailNote"), QStringList{"Weekday is not in the preferred list."});
  QStringList chips;
  // This gathers the chips of all three windows into one list. The windows share the same names,
  // so the first five are enough to check.
  for (RoundedBox* c : shown<RoundedBox>(page, "miniChip")) chips << c->property("chipText").toString();
  EXPECT_EQ(chips.mid(0, 5), (QStringList{"Tithi Panchami", "Nakshatra Rohini", "Moon Taurus", "Yoga Siddhi", "Karana Bava"}));
  // One showing counts as one check, even after the layout and events that show() runs through.
  EXPECT_EQ(noted, 1);
}

TEST_F(MuhurtaUiTest, DetailPageOfAScannedDayAgreesWithTheScanner) {
  // The range crosses the year's end and stops after at most 30 days. The first of them with a
  // named auspicious day is used, and the assertion below guards against dereferencing end().
  const std::vector<MuhurtaDay> days = engineDays(E::grahaPravesh, DateTime(2026, 12, 14), DateTime(2027, 3, 1), 30);
  auto it = std::find_if(days.begin(), days.end(), [](const MuhurtaDay& d) { return !d.auspiciousDays.empty(); });
  ASSERT_NE(it, days.end());
  auto* page = show(new MuhurtaDetailPage(*container, *it, {}));
  EXPECT_EQ(labelTexts(page, "detailSection").value(0), "AUSPICIOUS DAY");
  QStringList names;
  // The detail page lists the names in the scanner's order, while the banner and its picker rank
  // them first.
  for (const AuspiciousDay& a : it->auspiciousDays) names << qtext(a.name);
  EXPECT_EQ(labelTexts(page, "auspiciousDayName"), names);
  EXPECT_EQ(labelTexts(page, "doshaName").size(), int(it->doshaPeriods.size()));
  EXPECT_EQ(labelTexts(page, "sunPillText").value(0), "Sunrise " + qtext(formatClock(it->sunrise)));
  screenshot(window.get(), "muhurta_detail_1280");
  // The same page is narrowed in place, and screenshot() settles first so the new layout is what
  // gets saved.
  window->resize(400, 800);
  screenshot(window.get(), "muhurta_detail_400");
}

// --- home page ---

TEST_F(MuhurtaUiTest, HomePageDesktopChipsFilterAndSelect) {
  auto* home = show(new MuhurtaHomePage(*container, {}));
  ASSERT_EQ(home->layout(), MuhurtaHomePage::Layout::desktop);
  // The chips are fetched again on each call, so no pointer from before a query is used after it.
  const auto chipTexts = [&] {
    QStringList t;
    for (RoundedBox* c : home->eventChips()) t << labelTexts(c, "muhurtaEventChipText").value(0);
    return t;
  };
  EXPECT_EQ(chipTexts().size(), 11);
  EXPECT_EQ(chipTexts().mid(0, 5),
            (QStringList{"Graha Pravesh", "Marriage", "Vehicle Purchase", "Mundan", "Vastu Shanti"}));
  screenshot(window.get(), "muhurta_home_1280");
  home->setQuery(QStringLiteral("pu"));
  settle();
  // "Vastu Shanti" has no "pu" in it, so the query is matched against more than the text on the
  // chip. The matches keep the order of the full list.
  EXPECT_EQ(chipTexts(), (QStringList{"Vehicle Purchase", "Vastu Shanti", "Bhoomi Pujan"}));
  home->setQuery(QStringLiteral("wedding"));
  settle();
  // "wedding" finds nothing although Marriage is on offer, which makes it a query for the empty
  // state.
  EXPECT_TRUE(chipTexts().isEmpty());
  ASSERT_NE(home->emptyResult(), nullptr);
  EXPECT_TRUE(home->clearSearchButton()->isVisible());
  home->clearSearchButton()->tap();
  settle();
  EXPECT_EQ(chipTexts().size(), 11);

  // A chip selects its event for the embedded list; it does not navigate.
  home->eventChips()[1]->tap();
  settle();
  EXPECT_EQ(container->read(selectedMuhurtaEventProvider), E::marriage);
  EXPECT_EQ(home->listView()->key().event, E::marriage);
  // The chip is looked up again by index because the selection may have redrawn the row.
  EXPECT_TRUE(home->eventChips()[1]->property("selected").toBool());
}

TEST_F(MuhurtaUiTest, HomePagePhoneCardsAndTilesOpenTheList) {
  // The window is narrowed before the page is built, so the page starts out in its phone layout.
  window->resize(400, 800);
  std::vector<QString> pushed;
  MuhurtaPageHooks hooks;
  // The hook records the path in place of real navigation, so the test needs no router.
  hooks.push = [&](const QString& p) { pushed.push_back(p); };
  auto* home = show(new MuhurtaHomePage(*container, hooks));
  ASSERT_EQ(home->layout(), MuhurtaHomePage::Layout::phone);
  EXPECT_EQ(home->popularCards().size(), 4u);
  EXPECT_EQ(home->categoryTiles().size(), 11u);
  screenshot(window.get(), "muhurta_home_400");
  home->setQuery(QStringLiteral("shop"));
  settle();
  // A query drops the popular section and leaves the categories, filtered.
  EXPECT_EQ(home->sectionTitles(), QStringList{"ALL CATEGORIES"});
  ASSERT_EQ(home->categoryTiles().size(), 1u);
  home->categoryTiles()[0]->tap();
  // There is no settle() between the tap and these checks, so both the selection and the push have
  // to happen within the tap itself.
  EXPECT_EQ(container->read(selectedMuhurtaEventProvider), E::shopOpening);
  EXPECT_EQ(pushed, std::vector<QString>{"/muhurta/list"});
  home->setQuery(QStringLiteral("wedding"));
  settle();
  // The section title stays even when nothing matches, with the empty result shown beside it.
  EXPECT_EQ(home->sectionTitles(), QStringList{"ALL CATEGORIES"});
  EXPECT_NE(home->emptyResult(), nullptr);
}

// --- banner ---

class TodayBannerTest : public MuhurtaUiTest {
 protected:
  // The engine's days of a date at the reference place.
  std::vector<AuspiciousDay> engineToday(const DateTime& date) {
    // Works the days out from the ephemeris without going through the providers, so the banner is
    // held against a separate calculation. The snapshot and the weekday are both taken at sunrise.
    ephemeris::SwissEphemeris eph;
    panchang::MuhurtaPanchangEngine engine(eph);
    const std::string tz(referenceZoneName);
    const auto sun = engine.sunRiseSetForDate(date, tz, referenceLatitude, referenceLongitude);
    const panchang::PanchangSnapshot s = engine.snapshotAt(sun->sunrise, tz);
    panchang::LunarCalendar calendar(tz, referenceLatitude, referenceLongitude, engine);
    const LocalFields f = date.fields();
    // The calendar is prepared for 30 days on either side of the date. Day numbers outside the
    // month are left to DateTime to carry over: 14 December less 30 is day -16, which means 14
    // November.
    calendar.prepare(DateTime(f.year, f.month, f.day - 30), DateTime(f.year, f.month, f.day + 30));
    return AuspiciousDayEngine::daysFor(calendar, panchang::LunarConvention::amanta, date, s,
                                        sun->sunrise.fields().weekday);
  }
  // The stretch below the banner takes up the spare height. show() hands the page to the window's
  // layout, so the returned pointer is good until TearDown destroys the window.
  TodayAuspiciousBanner* banner() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    auto* b = new TodayAuspiciousBanner(*container, page);
    column->addWidget(b);
    column->addStretch(1);
    show(page);
    return b;
  }
  // Watches the provider, not the banner. The settle() at the end of waitUntil gives the banner
  // its turn to redraw.
  bool ready(TodayAuspiciousBanner*) {
    return waitUntil([&] { return !container->read(todayAuspiciousDaysProvider).isLoading(); });
  }
};

TEST_F(TodayBannerTest, ShowsTheRankedDaysAndRefreshesAtLocalMidnight) {
  // A date with an observance followed by a date with other ones.
  DateTime a;
  std::vector<AuspiciousDay> daysA, daysB;
  // The break leaves daysA and daysB holding the pair that was found, and the checks below rely on
  // that. daysB may be empty, as long as it differs from daysA.
  for (int d = 1; d < 28; ++d) {
    daysA = engineToday(DateTime(2026, 12, d));
    daysB = engineToday(DateTime(2026, 12, d + 1));
    if (!daysA.empty() && daysA != daysB) {
      a = DateTime(2026, 12, d);
      break;
    }
  }
  ASSERT_FALSE(daysA.empty());
  const LocalFields fa = a.fields();
  // One second before midnight, which is where the delay of 1000 ms checked below comes from.
  clock->set(DateTime(fa.year, fa.month, fa.day, 23, 59, 59));
  TodayAuspiciousBanner* b = banner();
  ASSERT_TRUE(ready(b));
  ASSERT_FALSE(b->rankedDays().empty());
  EXPECT_EQ(b->rankedDays(), rankedAuspiciousDays(daysA));
  EXPECT_EQ(b->headlineLabel()->text(), qtext(rankedAuspiciousDays(daysA).front().name));
  // The pill counts the days beyond the headline, so it exists from two days on.
  EXPECT_EQ(b->morePill() != nullptr, daysA.size() > 1);
  ASSERT_FALSE(timers.empty());
  EXPECT_EQ(timers.back().delay, std::chrono::milliseconds(1000));

  // Midnight: yesterday's days go at once, today's follow.
  clock->set(DateTime(fa.year, fa.month, fa.day + 1, 0, 0, 1));
  // Moving the clock runs nothing by itself, because the fixture only stores timers. The clock has
  // to be moved first so that the callback finds the new date.
  timers.back().fire();
  // Checked without settling: the old days must be gone by the time the callback returns, not when
  // the new ones arrive.
  EXPECT_TRUE(b->rankedDays().empty());
  ASSERT_TRUE(ready(b));
  EXPECT_EQ(b->rankedDays(), rankedAuspiciousDays(daysB));
  // A day without observances hides the whole banner.
  EXPECT_EQ(b->isHidden(), daysB.empty());
}

TEST_F(TodayBannerTest, SheetAndPickerHandOffToTheCounter) {
  // A date with at least two days, one of them with a mantra in the catalogue.
  const auto& catalogue = loadedCatalogue();
  ASSERT_TRUE(catalogue.hasValue()) << catalogue.errorMessage();
  DateTime date;
  std::vector<AuspiciousDay> days;
  // Looks at 60 dates from 1 December 2026. The last is day 60 of December, which DateTime carries
  // over to 29 January 2027. A date still equal to the default one means nothing has been found
  // yet.
  for (int d = 0; d < 60 && date == DateTime(); ++d) {
    const DateTime candidate(2026, 12, 1 + d);
    std::vector<AuspiciousDay> found = engineToday(candidate);
    if (found.size() < 2) continue;
    // The mantra must belong to the top-ranked day, since the first row of the picker is the one
    // tapped later.
    const AuspiciousPoojaInfo* info = catalogue.value().find(rankedAuspiciousDays(found).front().name);
    if (info && info->hasMantra()) {
      date = candidate;
      days = found;
    }
  }
  ASSERT_FALSE(days.empty());
  const LocalFields f = date.fields();
  clock->set(DateTime(f.year, f.month, f.day, 8));
  std::vector<JaapCounterRequest> requests;
  container->overrideWith(muhurtaHandOffsProvider, providers::Provider<MuhurtaHandOffs>("muhurtaHandOffsProvider", [&](providers::Ref&) {
    MuhurtaHandOffs h;
    h.openJaapCounter = [&](providers::ProviderContainer&, QWidget*, const JaapCounterRequest& r) {
      // The sheet is gone before the counter opens.
      EXPECT_EQ(BottomSheetOverlay::openOver(window.get()), nullptr);
      requests.push_back(r);
    };
    return h;
  }));
  TodayAuspiciousBanner* b = banner();
  ASSERT_TRUE(ready(b));
  ASSERT_NE(b->morePill(), nullptr);
  // The headline day is left out of the count, so three days give "+2".
  EXPECT_EQ(labelTexts(b->morePill(), "todayBannerPillText").value(0), QStringLiteral("+%1").arg(days.size() - 1));
  screenshot(window.get(), "muhurta_banner_1280");

  BottomSheetOverlay* picker = b->showPickerSheet();
  settle();
  QStringList names;
  for (const AuspiciousDay& d : rankedAuspiciousDays(days)) names << qtext(d.name);
  EXPECT_EQ(labelTexts(picker, "pickerRowName"), names);
  // Row 0 is the top-ranked day, the one the search above chose for its mantra.
  shown<RoundedBox>(picker, "pickerRow")[0]->tap();
  settle();
  // The tap on the row replaces the picker, so the overlay is asked for again and the picker
  // pointer is not used from here on.
  BottomSheetOverlay* sheet = BottomSheetOverlay::openOver(window.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(labelTexts(sheet, "sheetDayName").value(0), names[0]);
  screenshot(window.get(), "muhurta_day_sheet_1280");
  const AuspiciousPoojaInfo* info = catalogue.value().find(names[0].toStdString());
  const std::vector<RoundedBox*> begin = shown<RoundedBox>(sheet, "beginChantingButton");
  ASSERT_EQ(begin.size(), 1u);
  begin[0]->tap();
  settle();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mantraText, qtext(info->mantra->text));
  // The goal is counted in malas, so the catalogue's recommended count is converted by the same
  // helper the sheet is held to.
  EXPECT_EQ(requests[0].goalMalas, jaapGoalMalas(info->mantra->recommendedCount));
  EXPECT_EQ(requests[0].subtitle, qtext(info->deity).toUpper());
}

// The catalogue is read on a worker: a sheet opened before it is in memory
// shows a ring, then the day as the catalogue tells it.
TEST_F(TodayBannerTest, ADayMissingFromTheCatalogueSaysDetailsComeLater) {
  // The page is empty. It is there because show() also makes the window visible, which the sheet's
  // own labels need to be drawn over.
  show(new QWidget());
  BottomSheetOverlay* sheet =
      showAuspiciousDaySheet(*container, window.get(), {"Not A Listed Day", AuspiciousDayCategory::panchang, "Shukla Saptami"});
  ASSERT_TRUE(waitUntil([&] { return !shown<RoundedBox>(sheet, "comingSoonBox").empty(); }));
  EXPECT_EQ(sheet->findChild<QWidget*>("auspiciousDaySheetLoading"), nullptr);
  EXPECT_EQ(labelTexts(sheet, "sheetSubtitle").value(0), "Shukla Saptami");
  // With no catalogue entry, the text given with the day serves as both subtitle and description.
  EXPECT_EQ(labelTexts(sheet, "sheetDescription").value(0), "Shukla Saptami");
  EXPECT_EQ(shown<RoundedBox>(sheet, "comingSoonBox").size(), 1u);
  EXPECT_TRUE(labelTexts(sheet, "sheetSection").isEmpty());
}

// Records the thread of every read; the catalogue is the smallest valid one.
class ThreadNotingAssets final : public localization::AssetReader {
 public:
  std::string readText(const std::string&) const override {
    // The thread is noted before the throw, so a failed attempt counts as a read too. This runs on
    // the worker, and the test looks at the list after loading has ended.
    threads.push_back(QThread::currentThread());
    if (failing) throw localization::AssetError("no catalogue here");
    return R"({"Guru Pushya Yoga": {"deity": "Brihaspati"}})";
  }
  // readText is const in the interface, so the record it keeps has to be mutable.
  mutable std::vector<QThread*> threads;
  bool failing = false;
};

TEST_F(TodayBannerTest, TheCatalogueIsReadOnceOffTheWindowsThreadAndAFailureIsHeld) {
  // Each pass has its own container, so the outcome held by the first can't answer for the second.
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    auto assets = std::make_shared<ThreadNotingAssets>();
    assets->failing = failing;
    providers::ProviderContainer c;
    c.overrideWith(auspiciousPoojaRepositoryProvider,
                   providers::Provider<std::shared_ptr<AuspiciousPoojaRepository>>(
                       "auspiciousPoojaRepositoryProvider", [assets](providers::Ref&) {
                         // The assets come before the repository because members are initialised
                         // in that order, and the repository is built from them. It is bound to
                         // the heap object behind the pointer, so moving Owned leaves that
                         // reference good.
                         struct Owned {
                           std::shared_ptr<ThreadNotingAssets> assets;
                           AuspiciousPoojaRepository repository{*assets};
                         };
                         auto owned = std::make_shared<Owned>(Owned{assets});
                         // This shared pointer points at the repository but shares ownership of
                         // the whole Owned, so the assets live as long as anyone holds the
                         // repository.
                         return std::shared_ptr<AuspiciousPoojaRepository>(owned, &owned->repository);
                       }));
    // The first read returns at once, before the asset is read.
    EXPECT_TRUE(c.read(auspiciousPoojaCatalogProvider).isLoading());
    ASSERT_TRUE(waitUntil([&] { return !c.read(auspiciousPoojaCatalogProvider).isLoading(); }));
    ASSERT_EQ(assets->threads.size(), 1u);
    EXPECT_NE(assets->threads[0], QCoreApplication::instance()->thread());
    const auto& value = c.read(auspiciousPoojaCatalogProvider);
    if (failing) {
      EXPECT_TRUE(value.isError());
    } else {
      ASSERT_TRUE(value.hasValue());
      ASSERT_NE(value.value().find("Guru Pushya Yoga"), nullptr);
      EXPECT_EQ(value.value().find("Guru Pushya Yoga")->deity, "Brihaspati");
    }
    // Kept for the run: later reads do not read again.
    settle();
    (void)c.read(auspiciousPoojaCatalogProvider);
    // Both passes get here. In the failing one, a second entry would mean that the error was
    // dropped and the read tried again.
    EXPECT_EQ(assets->threads.size(), 1u);
  }
}

// --- routes ---

TEST_F(MuhurtaUiTest, RouteBuildersMakeTheThreePages) {
  routing::RoutePages pages;
  registerMuhurtaPages(pages);
  for (const char* name : {"MuhurtaHomePage", "MuhurtaListPage", "MuhurtaDetailPage"}) EXPECT_TRUE(pages.hasBuilder(name));
  MuhurtaDay day;
  day.date = DateTime(2026, 12, 14);
  // The extra travels as std::any, so what counts is the type inside: a MuhurtaDay is accepted, an
  // int is refused.
  EXPECT_TRUE(pages.acceptsExtra("MuhurtaDetailPage", std::any(day)));
  EXPECT_FALSE(pages.acceptsExtra("MuhurtaDetailPage", std::any(42)));
}

}  // namespace
}  // namespace tarvano::muhurta::test
