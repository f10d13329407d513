// The chart-analysis sections of the details page built for real charts
// (Swiss Ephemeris through the chart engine), walked on both layouts, and
// for records that lack what a section needs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <semaphore>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "ui/kundali_details/personal/dosha_widgets.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "computed_chart.h"
#include "later_steps_settle.h"

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;
using kundali::KundaliType;

// Charts are computed for this moment and the clock provider returns it as well, so the ages and
// years asserted below do not move with the machine's date. Someone born on 5 January 1990 is 36
// at this moment.
const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

// The hour is decimal and in UTC, not local time: 18:15 in Asia/Kolkata is 12:45 UTC, written
// 12.75. For both births below the UTC date is also the local date, so the day, month and year
// agree with the dob text.
struct Birth {
  const char* name;
  int year, month, day;
  double utcHour;
  double latitude, longitude;
  const char* zone;
  const char* dob;
};

// Nothing is kept between calls here. A test that needs one chart for two views has to hold on to
// the returned pointer, as the scan tests do.
models::KundaliModelPtr compute(const Birth& b) {
  models::KundaliDetailModelFields f;
  f.name = b.name;
  f.dob = b.dob;
  f.year = b.year;
  f.month = b.month;
  f.day = b.day;
  f.time = b.utcHour;
  f.latitude = b.latitude;
  f.longitude = b.longitude;
  f.timezone = b.zone;
  return test::computeChart(f, kNow);
}

// Takes the house from the first row named Mars. A missing row and a row without a house both come
// back as nullopt. The chart must have its planet list, which is dereferenced unchecked.
std::optional<std::int64_t> marsHouse(const models::KundaliModel& chart) {
  for (const auto& row : *chart.ascendantPlanets) {
    if (row->name && *row->name == "Mars") return row->houseNumber;
  }
  return std::nullopt;
}

// Mumbai, 21 June 1985, 18:15 local: Mars in the 8th house, manglik.
const Birth kManglik{"Ravi", 1985, 6, 21, 12.75, 19.0760, 72.8777, "Asia/Kolkata", "21/06/1985"};
// Delhi, 5 January 1990, 10:00 local: Mars in the 10th house, not manglik.
const Birth kNotManglik{"Asha", 1990, 1, 5, 4.5, 28.6139, 77.2090, "Asia/Kolkata", "05/01/1990"};

// The second text labels traces and screenshot files and is not looked up anywhere, so it need not
// match the spelling of the enum value.
const std::vector<std::pair<KundaliDetailsType, const char*>> kSections = {
    {KundaliDetailsType::jaimini, "jaimini"},       {KundaliDetailsType::aspects, "aspects"},
    {KundaliDetailsType::lalKitab, "lal_kitab"},    {KundaliDetailsType::varshaphal, "varshaphal"},
    {KundaliDetailsType::sadeSathi, "sade_sati"},   {KundaliDetailsType::kalsarpa, "kalsarpa"},
    {KundaliDetailsType::mangalik, "manglik"},      {KundaliDetailsType::numerology, "numerology"},
    {KundaliDetailsType::maitri, "maitri"},
};

// Assets are loaded once for the suite, while the container and window belong to a single test.
// show() builds a section, lets its queued work finish and returns it, and the tests then search
// it by object name. The window owns what show() returns, so a second show() in the same test ends
// the earlier view and all pointers into it.
class AnalysisSectionsTest : public ::testing::Test {
 protected:
  // These calls set state shared by the whole process, so they run once, before the first test,
  // and the tests then read from it.
  static void SetUpTestSuite() {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    ephemeris::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
  }

  // The override has to be in place before show() hands the container to a section, or a section
  // that depends on the date would read the real clock.
  void SetUp() override {
    container = std::make_unique<providers::ProviderContainer>();
    auto clock = std::make_shared<const FixedClock>(kNow);
    // The lambda holds its own shared pointer to the clock, so the clock outlives this method for
    // as long as the provider exists.
    container->overrideWith(kundali::clockProvider,
                            providers::Provider<std::shared_ptr<const Clock>>(
                                "clockProvider", [clock](providers::Ref&) -> std::shared_ptr<const Clock> {
                                  return clock;
                                }));
  }

  void TearDown() override {
    // The window goes first because its sections were built with a reference to the container.
    window.reset();
    container.reset();
  }

  // The section built by the page's table inside a window of the width,
  // laid out at its full height.
  QWidget* show(KundaliDetailsType section, const models::KundaliModelPtr& chart, int width, bool phone) {
    // Replacing the window deletes the previous one together with its section.
    window = std::make_unique<QWidget>();
    // The window still goes through show and layout, so sizes and hidden states are real, but
    // nothing appears on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The width is set before the section is built, so its first layout already happens at the
    // width under test.
    window->resize(width, 900);
    kundali_details::SectionInputs inputs{*container, chart, nullptr, nullptr, phone};
    QWidget* view = kundali_details::buildSectionView(KundaliType::personal, section, inputs, window.get());
    layout->addWidget(view);
    window->show();
    QApplication::processEvents();
    // Sections may add content on later turns of the event loop. Measuring before those steps are
    // done would give the height of a half-built view.
    EXPECT_TRUE(test::settleLaterSteps(view));
    // heightForWidth gives -1 when a widget's height does not depend on its width, and then the
    // size hint is used. The result is at least 900: a section needing 2400 gets 2400, while one
    // with no such height and a hint of 600 gets 900.
    const int height = std::max(900, view->heightForWidth(width) > 0 ? view->heightForWidth(width)
                                                                    : view->sizeHint().height());
    window->resize(width, height);
    // Delivers the layout work that the resize caused before the caller reads any sizes.
    QApplication::processEvents();
    return view;
  }

  // Call this before the first show() of a test, so that the section already finds the
  // replacement. The provider and the test share the object, which lets the test read its counters
  // and switch its flags while a section uses it.
  void useEphemeris(std::shared_ptr<ephemeris::Ephemeris> eph) {
    container->overrideWith(kundali::ephemerisProvider,
                            providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                                "ephemerisProvider",
                                [eph](providers::Ref&) -> std::shared_ptr<ephemeris::Ephemeris> { return eph; }));
  }

  // Searches all levels below root for labels with exactly this object name. Root itself is not
  // searched, and no match gives an empty list.
  static QStringList texts(const QWidget* root, const char* name) {
    QStringList out;
    for (const QLabel* label : root->findChildren<QLabel*>(name)) out << label->text();
    return out;
  }

  static QStringList allTexts(const QWidget* root) {
    QStringList out;
    for (const QLabel* label : root->findChildren<QLabel*>()) out << label->text();
    return out;
  }

  // Does nothing when the variable is unset or empty, so ordinary runs write no files. The whole
  // window is grabbed, and by then show() has made it as tall as the section.
  static void saveScreen(QWidget* view, const QString& name) {
    const char* dir = std::getenv("TARVANO_SECTION_SCREENS_DIR");
    if (!dir || !*dir) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    view->window()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
  }

  // Looks up the English text for a key, so an expectation follows the translation files instead
  // of repeating their wording.
  static QString tr(const char* key) {
    return QString::fromStdString(localization::TranslationsManager::shared().getTranslation(key, "en"));
  }

  // Declared before the window, so that even without TearDown the members would be destroyed in
  // the right order: window first, container after.
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
};

TEST_F(AnalysisSectionsTest, EverySectionOfBothChartsOnBothLayouts) {
  const auto manglik = compute(kManglik);
  const auto notManglik = compute(kNotManglik);
  // The two births are picked for these houses. If the calculation moved Mars, the test stops here
  // instead of reporting confusing differences in the sections.
  ASSERT_EQ(marsHouse(*manglik), 8);
  ASSERT_EQ(marsHouse(*notManglik), 10);
  const std::vector<std::pair<models::KundaliModelPtr, QString>> charts = {{manglik, "manglik"},
                                                                          {notManglik, "not_manglik"}};
  for (const auto& [chart, chartName] : charts) {
    for (const auto& [section, sectionName] : kSections) {
      for (const bool phone : {false, true}) {
        // Two charts, nine sections and two layouts make 36 builds in one test, so each failure
        // has to carry the combination it came from.
        SCOPED_TRACE((chartName + " " + sectionName + (phone ? " phone" : " desktop")).toStdString());
        QWidget* view = show(section, chart, phone ? 390 : 1160, phone);
        // An object name of sectionPlainText marks a plain text view in place of the section. On
        // failure the message prints every label, which shows what was built.
        EXPECT_NE(view->objectName(), "sectionPlainText") << allTexts(view).join(" | ").toStdString();
        // Missing content can be marked by two names: sectionUnavailable on a widget and
        // unavailableText on a label. A complete chart must produce neither.
        EXPECT_TRUE(view->findChildren<QWidget*>("sectionUnavailable").isEmpty());
        EXPECT_TRUE(texts(view, "unavailableText").isEmpty());
        EXPECT_GT(view->height(), 100);
        saveScreen(view, QStringLiteral("%1_%2_%3").arg(chartName, sectionName, phone ? "phone" : "desktop"));
      }
    }
  }
}

TEST_F(AnalysisSectionsTest, ManglikVerdictAndTheMarkedHouse) {
  const auto manglik = compute(kManglik);
  QWidget* view = show(KundaliDetailsType::mangalik, manglik, 1160, false);
  EXPECT_EQ(texts(view, "manglikVerdict"), QStringList{"Mars is in the 8th house: this chart is manglik."});
  auto* chart = view->findChild<charts::KundaliChartWidget*>("manglikAscendantChart");
  ASSERT_NE(chart, nullptr);
  // highlightHouse is optional. It carries the house of Mars for the manglik chart and is empty
  // for the other one, as checked further down.
  EXPECT_EQ(chart->config().highlightHouse, 8);
  EXPECT_EQ(texts(view, "manglikMarsLabel").size(), 5);
  // The chart's own manglik remedies follow.
  EXPECT_FALSE(view->findChildren<QWidget*>("remediesInlineBlock").isEmpty());
  // isHidden tells whether the block itself was hidden, whatever its parents do. The block exists
  // for both charts, so its presence alone does not tell them apart.
  EXPECT_FALSE(view->findChild<QWidget*>("remediesInlineBlock")->isHidden());

  const auto notManglik = compute(kNotManglik);
  // This ends the first window, so view and chart are both assigned again before they are used.
  view = show(KundaliDetailsType::mangalik, notManglik, 390, true);
  EXPECT_EQ(view->objectName(), "manglikWidgetMobile");
  EXPECT_EQ(texts(view, "manglikVerdict"), QStringList{"Mars is in the 10th house: this chart is not manglik."});
  chart = view->findChild<charts::KundaliChartWidget*>("manglikAscendantChart");
  ASSERT_NE(chart, nullptr);
  EXPECT_FALSE(chart->config().highlightHouse);
  EXPECT_TRUE(view->findChild<QWidget*>("remediesInlineBlock")->isHidden());
}

TEST_F(AnalysisSectionsTest, TimedSectionsReadTheClockAndNameTheReturnZone) {
  const auto chart = compute(kNotManglik);
  // Born 5 January 1990, on 2 March 2026 aged 36: the charts of ages 36 to 40.
  QWidget* view = show(KundaliDetailsType::varshaphal, chart, 1160, false);
  auto* current = view->findChild<kundali_details::DetailTable*>("varshaphalCurrentYear");
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->cellText(0, 1), "2026");
  EXPECT_EQ(current->cellText(1, 1), "36");
  // Just the first digit and the zone are checked, which leaves the exact moment of the return
  // open. The zone shown is UTC although the birth zone is Asia/Kolkata.
  EXPECT_TRUE(current->cellText(2, 1).startsWith("0")) << current->cellText(2, 1).toStdString();
  EXPECT_TRUE(current->cellText(2, 1).endsWith(" UTC"));
  auto* upcoming = view->findChild<kundali_details::DetailTable*>("varshaphalUpcomingTable");
  ASSERT_NE(upcoming, nullptr);
  EXPECT_EQ(upcoming->rowCount(), 5);  // header and four years
  // Age 36 has the table above, so rows 1 to 4 here are the ages 37, 38, 39 and 40, and the last
  // row must read 40.
  EXPECT_EQ(upcoming->cellText(4, 1), "40");

  view = show(KundaliDetailsType::sadeSathi, chart, 1160, false);
  auto* table = view->findChild<kundali_details::DetailTable*>("sadeSatiTable");
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->rowCount(), 5);
  // Row 0 is the header, and the passages are numbered from 1.
  EXPECT_EQ(table->cellText(1, 0), "1");
  EXPECT_EQ(texts(view, "sadeSatiHeadline").size(), 1);
  // The general sade sati remedies, without the chart.
  EXPECT_FALSE(view->findChild<QWidget*>("remediesInlineBlock")->isHidden());
}

// The Swiss Ephemeris, counting its position calls, failing on demand, and
// holding the thread of a position call until released when asked to.
class CountingEphemeris final : public ephemeris::Ephemeris {
 public:
  // The flags and the counter are atomic because the scan calls in from a worker thread while the
  // test thread reads and sets them.
  std::atomic<int> positions = 0;
  std::atomic<bool> fail = false;
  std::atomic<bool> hold = false;
  std::atomic<bool> held = false;  // a call waits now
  // Set when a held call let itself go because nothing released it.
  std::atomic<bool> gaveUp = false;
  void release() {
    // hold is cleared before the waiting thread is woken. In the other order its next position
    // call could still see hold set and wait again, with no further release coming.
    hold = false;
    released_.release();
  }
  // The session is given this object and not inner_, since calls made directly on inner_ would
  // pass by the counting and holding in calcUt.
  [[nodiscard]] Session session() override { return Session(*this, mutex_); }
  void setSiderealMode(int mode, double t0, double a) override { inner_.setSiderealMode(mode, t0, a); }
  // The order matters. A call is counted before it waits or fails, so held and failing calls both
  // show in positions. fail is read after the wait, so it can still be switched while a call is
  // held.
  ephemeris::Position calcUt(double t, ephemeris::BodyId b, std::int32_t f) override {
    ++positions;
    if (hold) {
      held = true;
      // A window's thread blocked on this call never releases it: the
      // call goes on after a while and says so, so that the test fails
      // instead of hanging.
      if (!released_.try_acquire_for(std::chrono::seconds(20))) gaveUp = true;
      held = false;
    }
    if (fail) throw ephemeris::EphemerisError("ephemeris file missing");
    return inner_.calcUt(t, b, f);
  }
  // This and the remaining overrides pass straight through without counting, holding or failing,
  // so positions measures calcUt calls alone.
  ephemeris::HouseCusps housesEx(double t, std::int32_t f, double la, double lo, char h) override {
    return inner_.housesEx(t, f, la, lo, h);
  }
  ephemeris::NodesApsides nodApsUt(double t, ephemeris::BodyId b, std::int32_t f, std::int32_t m) override {
    return inner_.nodApsUt(t, b, f, m);
  }
  std::optional<double> riseTrans(double t, ephemeris::BodyId b, std::int32_t ef, std::int32_t ev,
                                  const ephemeris::GeoPosition& w, double p, double temp) override {
    return inner_.riseTrans(t, b, ef, ev, w, p, temp);
  }
  double ayanamsaUt(double t, std::int32_t f) override { return inner_.ayanamsaUt(t, f); }
  double siderealTime(double t) override { return inner_.siderealTime(t); }

 private:
  ephemeris::SwissEphemeris inner_;
  std::recursive_mutex mutex_;
  // Starts at zero, so a held call waits until release() adds the one permit it needs.
  std::binary_semaphore released_{0};
};

// The hundred-year Saturn scan runs once per chart: a second visit of the
// section shows the same passages without asking the ephemeris; a failed
// scan is not kept, and another chart is scanned afresh.
TEST_F(AnalysisSectionsTest, SadeSatiScansOncePerChart) {
  auto eph = std::make_shared<CountingEphemeris>();
  useEphemeris(eph);
  const auto chart = compute(kNotManglik);
  // Opens the section anew on each call and returns column 3 of every row, header included.
  // Without a table the list is empty, which is how the failed scan shows up.
  const auto passages = [&] {
    QWidget* view = show(KundaliDetailsType::sadeSathi, chart, 1160, false);
    auto* table = view->findChild<kundali_details::DetailTable*>("sadeSatiTable");
    QStringList cells;
    for (int r = 0; table && r < table->rowCount(); ++r) cells << table->cellText(r, 3);
    return cells;
  };

  eph->fail = true;
  EXPECT_TRUE(passages().isEmpty());
  eph->fail = false;
  // The failed visit made counted calls too, so the next comparison starts from this value and not
  // from zero.
  const int afterFailure = eph->positions;
  const QStringList first = passages();
  EXPECT_GT(first.size(), 5);
  EXPECT_GT(eph->positions, afterFailure);
  const int afterFirst = eph->positions;
  // The cells must match and the counter must stand still. Equal cells alone would also come from
  // a second scan.
  EXPECT_EQ(passages(), first);
  EXPECT_EQ(eph->positions, afterFirst);

  const auto other = compute(kManglik);
  show(KundaliDetailsType::sadeSathi, other, 1160, false);
  EXPECT_GT(eph->positions, afterFirst);
}

// The section opened while the chart's scan is held on its worker (the
// page started it, or an earlier view) is built at once and says the scan
// is under way; it shows the passages when the worker ends, and the scan
// ran once for both views.
TEST_F(AnalysisSectionsTest, SadeSatiOpenedDuringItsScanDoesNotWaitForIt) {
  auto eph = std::make_shared<CountingEphemeris>();
  useEphemeris(eph);
  const auto chart = compute(kManglik);
  // Builds without show(), which would replace the window and wait for the queued steps. Here two
  // views must exist side by side while the scan is stopped.
  const auto build = [&](QWidget* parent) {
    kundali_details::SectionInputs inputs{*container, chart, nullptr, nullptr, false};
    return kundali_details::buildSectionView(KundaliType::personal, KundaliDetailsType::sadeSathi, inputs, parent);
  };
  // Set before the first build, so that the scan stops at its first position call.
  eph->hold = true;
  QWidget first;
  build(&first);
  // Sleeps without running the event loop, so held can become true here only through another
  // thread. The limit ends the loop if no call arrives.
  for (const QDeadlineTimer limit(20000); !eph->held && !limit.hasExpired();) QThread::msleep(1);
  ASSERT_TRUE(eph->held);

  QWidget second;
  QWidget* view = build(&second);
  // Read directly after the build. Had the build waited for the scan, the held call would have
  // given up after 20 seconds, leaving held false and gaveUp true.
  const bool builtWhileHeld = eph->held;
  EXPECT_TRUE(builtWhileHeld);
  EXPECT_FALSE(eph->gaveUp);
  EXPECT_NE(view->findChild<QLabel*>("sectionPending"), nullptr);
  EXPECT_EQ(view->findChild<kundali_details::DetailTable*>("sadeSatiTable"), nullptr);
  // The call being held is already in this number, so a higher count later means the scan went on
  // after the release.
  const int positionsWhileHeld = eph->positions;

  eph->release();
  ASSERT_TRUE(test::settleLaterSteps(view));
  auto* table = view->findChild<kundali_details::DetailTable*>("sadeSatiTable");
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->rowCount(), 5);
  EXPECT_EQ(view->findChild<QLabel*>("sectionPending"), nullptr);
  const int afterScan = eph->positions;
  EXPECT_GT(afterScan, positionsWhileHeld);
  // The first view took the same scan's report.
  ASSERT_TRUE(test::settleLaterSteps(&first));
  EXPECT_NE(first.findChild<kundali_details::DetailTable*>("sadeSatiTable"), nullptr);
  EXPECT_EQ(eph->positions, afterScan);
}

// Starts from an empty record and replaces its rows. With withData it also gets birth details
// whose dob is dashes, so the details exist but hold no readable date.
models::KundaliModelPtr withRows(models::PlanetsList rows, bool withData) {
  const FixedClock clock{kNow};
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(rows));
  if (withData) {
    models::KundaliDetailModelFields d;
    d.dob = "---";
    fields.data = models::KundaliDetailModel::create(d);
  }
  return models::KundaliModel::create(std::move(fields));
}

TEST_F(AnalysisSectionsTest, IncompleteChartsShowEachSectionsUnavailableText) {
  // Aspects and maitri are left out because they have no such message. They are checked separately
  // at the end of the loop.
  const std::vector<std::pair<KundaliDetailsType, const char*>> expected = {
      {KundaliDetailsType::jaimini, "jaimini_unavailable"},
      {KundaliDetailsType::lalKitab, "lal_kitab_unavailable"},
      {KundaliDetailsType::varshaphal, "varshaphal_unavailable"},
      {KundaliDetailsType::sadeSathi, "sade_sati_unavailable"},
      {KundaliDetailsType::kalsarpa, "kalsarpa_unavailable"},
      {KundaliDetailsType::mangalik, "manglik_unavailable"},
      {KundaliDetailsType::numerology, "numerology_no_dob"},
  };
  const models::KundaliModelPtr empty = withRows({}, false);
  // Rows without signs, houses or longitudes, and no birth date.
  models::PlanetsList bare;
  for (const char* name : {"Ascendant", "Sun", "Moon", "Mars", "Rahu", "Ketu"}) {
    bare.push_back(models::Planets::create({.name = name}));
  }
  const models::KundaliModelPtr nameless = withRows(bare, true);
  for (const auto& chart : {empty, nameless}) {
    for (const auto& [section, key] : expected) {
      for (const bool phone : {false, true}) {
        SCOPED_TRACE(std::string(key) + (phone ? " phone" : " desktop"));
        QWidget* view = show(section, chart, phone ? 390 : 1160, phone);
        EXPECT_NE(view->objectName(), "sectionPlainText") << allTexts(view).join(" | ").toStdString();
        const QStringList shown = allTexts(view);
        EXPECT_TRUE(shown.contains(tr(key))) << shown.join(" | ").toStdString();
      }
    }
    // The aspect grids have nothing to show; the friendship grid is the same.
    QWidget* view = show(KundaliDetailsType::aspects, chart, 1160, false);
    EXPECT_EQ(texts(view, "aspectsNone").size(), 2);
    EXPECT_EQ(texts(view, "aspectsEqualHouseNote").size(), 1);
    view = show(KundaliDetailsType::maitri, chart, 1160, false);
    // The grid is 10 by 10: nine grahas each way plus a header row and a header column.
    EXPECT_EQ(texts(view, "maitriCell").size(), 100);
  }
}

TEST_F(AnalysisSectionsTest, KalsarpaShowsTheDoshaAndItsTypeWhenTheGrahasAreHemmedIn) {
  models::PlanetsList rows;
  // The sign number equals the house, and the longitude lies 10 degrees into that sign: house 4
  // gives 3 * 30 + 10 = 100.
  const auto row = [](const char* name, int house) {
    models::PlanetsFields f;
    f.name = name;
    f.houseNumber = house;
    f.zodiacNumber = house;
    f.rawPosition = (house - 1) * 30.0 + 10.0;
    return models::Planets::create(f);
  };
  rows.push_back(row("Ascendant", 1));
  for (const auto& [name, house] : std::vector<std::pair<const char*, int>>{
           {"Sun", 4}, {"Moon", 5}, {"Mercury", 4}, {"Venus", 6}, {"Mars", 8}, {"Jupiter", 9}, {"Saturn", 7}}) {
    rows.push_back(row(name, house));
  }
  // Rahu lies at 70 and Ketu at 250 degrees. The seven others run from 100 to 250, so all are on
  // one side of the axis, with Jupiter on the same degree as Ketu. The expected type belongs to
  // Rahu in the 3rd house and Ketu in the 9th.
  rows.push_back(row("Rahu", 3));
  rows.push_back(row("Ketu", 9));
  QWidget* view = show(KundaliDetailsType::kalsarpa, withRows(rows, false), 1400, false);
  EXPECT_EQ(texts(view, "kalsarpaVerdict"),
            QStringList{"Kaal Sarpa Dosh is present in this chart: Vasuki Kaal Sarpa Yog"});
  EXPECT_EQ(texts(view, "kalsarpaDetailsTitle"),
            (QStringList{"Definition", "Impact", "Remedies", "Important notes"}));

  view = show(KundaliDetailsType::kalsarpa, compute(kNotManglik), 1160, false);
  EXPECT_EQ(texts(view, "kalsarpaVerdict"), QStringList{tr("noKalsarpaDosh")});
}

TEST_F(AnalysisSectionsTest, FriendshipGridIsTranslatedWithEnglishFallback) {
  // The friendships do not depend on a birth, so the section must build with a null chart.
  QWidget* view = show(KundaliDetailsType::maitri, nullptr, 1160, false);
  const QStringList cells = texts(view, "maitriCell");
  ASSERT_EQ(cells.size(), 100);
  // Nine by nine grahas make 81 pairs. The nine where a graha meets itself carry none of the three
  // words, which leaves 72.
  EXPECT_EQ(cells.count("Friend") + cells.count("Neutral") + cells.count("Enemy"), 81 - 9);
  view = show(KundaliDetailsType::maitri, nullptr, 390, true);
  EXPECT_EQ(view->objectName(), "maitriWidgetMobile");
  EXPECT_EQ(texts(view, "maitriHeading").size(), 10);
  // The ten headings and these 90 cells together make the 100 cells of the desktop grid.
  EXPECT_EQ(texts(view, "maitriCell").size(), 90);
}

}  // namespace
