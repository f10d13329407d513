// The weekly forecast card on its own, outside the home page: its
// states from the forecast provider, the week's range, the rows, the band
// colours, the skeleton and the sheet. Screenshots in the light and dark
// themes at desktop and phone widths are written when WEEKLY_SHOTS names a
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common_widgets/bottom_sheet.h"
#include "extensions/app_assets.h"
#include "features/reports/scoring.h"
#include "features/weekly/weekly_forecast_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/one_shot_timer.h"
#include "core/state/provider_container.h"
#include "providers/weekly_providers/weekly_providers.h"
#include "weekly_test_container.h"
#include "sandbox.h"
#include "storage/memory_box.h"
#include "styles/app_colors.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "common_widgets/muhurta_widgets.h"
#include "features/reports/report_widgets.h"
#include "ui/weekly/weekly_forecast_card.h"
#include "../reports/report_ui_support.h"

namespace tarvano::weekly {
namespace {

using reports::PredictionStrength;
using reports::ReportDomain;
using reports::ReportParagraph;
using styles::AppColors;

// Any moment of the week would do; noon keeps the date well away from midnight.
WeekWindow weekOf(int year, int month, int day) { return WeekWindow::containing(DateTime(year, month, day, 12)); }

// Scores in four different bands, two paragraphs each unless told.
WeeklyForecast sampleForecast(const std::string& chartId, const WeekWindow& week, bool paragraphs = true) {
  WeeklyForecast f;
  f.chartId = chartId;
  f.week = week;
  // Taken from the week instead of the current time, so that two samples for the same week are
  // equal in this field.
  f.generatedAt = week.start;
  // The scores fall into the bands very strong, strong, moderate and weak in this order, and the
  // rows on the card are expected in the same order.
  const std::vector<std::pair<ReportDomain, int>> scores = {
      {ReportDomain::love, 84}, {ReportDomain::career, 68}, {ReportDomain::health, 47}, {ReportDomain::foreign, 31}};
  for (const auto& [domain, score] : scores) {
    WeeklyCategory c{domain, score};
    if (paragraphs) {
      const std::string name(reports::valueName(domain));
      const std::string band(reports::valueName(reports::strengthOf(score)));
      // The key is put together from the names of the area and the band, so a translation has to
      // exist for each combination used here. A test below checks that no raw key reaches the
      // screen.
      c.paragraphs.push_back(ReportParagraph{"weekly_read_" + name + "_" + band + "_1"});
      c.paragraphs.push_back(ReportParagraph{"weekly_driver_" + name + "_quiet"});
    }
    f.categories.push_back(std::move(c));
  }
  // Fixed, not worked out from the scores; the tests expect the English sentence that belongs to
  // this key.
  f.overallKey = "weekly_overall_strong";
  return f;
}

// Runs the real card and forecast provider on replaced sources: a fixed clock, a box in memory and
// a compute function that counts its calls and can be told to fail. A test picks a chart with
// useChart(), adds a card with showCard() and waits until the card shows the forecast. The order
// of the first two decides whether the card starts with a chart or without one.
class WeeklyCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    reports::test::prepareReportScreens();
    container = std::make_unique<providers::ProviderContainer>();
    tarvano::test::WeeklySources sources{clock, box};
    sources.compute = [this](const models::KundaliModelPtr& kundali, const WeekWindow& week,
                             int) -> std::optional<WeeklyForecast> {
      // Counted before the possible failure, so a failed attempt shows up in the count too.
      ++computed;
      // Each call uses up one planned failure, so failures = 1 makes the first attempt throw and
      // the second succeed.
      if (failures > 0) {
        --failures;
        throw std::runtime_error("the sky could not be scanned");
      }
      // Dereferences the optional id, so the chart must have one; useChart() sees to that.
      return sampleForecast(*kundali->id, week);
    };
    tarvano::test::useWeeklySources(*container, std::move(sources));
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(24, 24, 24, 24);
    // The stretch takes up the spare height, so a card inserted at index 0 sits at the top in its
    // own height.
    l->addStretch(1);
  }

  void TearDown() override {
    // The card refers to the container, so the window goes first and pending deletions run before
    // the container is reset; the second settle() handles what the container's end has posted.
    window.reset();
    reports::test::settle();
    container.reset();
    reports::test::settle();
    // The style is shared by the whole process, and the screenshot test finishes in the dark
    // theme.
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }

  void useChart(const std::string& id) {
    // Copies the fields of an empty chart, so only the id has to be filled in before a new model
    // is created.
    models::KundaliModelFields fields = *models::KundaliModel::empty(*clock);
    fields.id = id;
    container->notifier(tarvano::test::ownWeeklyChart).setState(models::KundaliModel::create(std::move(fields)));
  }

  WeeklyForecastCard* showCard() {
    auto* card = new WeeklyForecastCard(*container, window.get());
    // The cast is unchecked: whoever replaces the window has to give it a QVBoxLayout before
    // calling this.
    static_cast<QVBoxLayout*>(window->layout())->insertWidget(0, card);
    window->show();
    // Returns before events are run, so a test can look at the card's very first state.
    return card;
  }

  bool waitForForecast(WeeklyForecastCard* card) {
    // Settling inside the condition runs posted work and deferred deletes on each poll. The limit
    // of 20 seconds is only reached on failure; a ready forecast ends the wait at once.
    return QTest::qWaitFor([&] { reports::test::settle(); return card->shown() == WeeklyForecastCard::Shown::forecast; },
                           20000);
  }

  // The strength bars under a widget (they are found by name: the class has
  // no meta-object of its own).
  static std::vector<reports::StrengthBar*> barsIn(QWidget* root) {
    std::vector<reports::StrengthBar*> out;
    // An object with this name but another type would give a null entry instead of being left out,
    // so a caller checks the pointer where it matters.
    for (QWidget* w : root->findChildren<QWidget*>("strengthBar")) out.push_back(dynamic_cast<reports::StrengthBar*>(w));
    return out;
  }

  static QStringList texts(QWidget* root, const QString& name) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(name)) {
      // An elided label may display a shortened text, so the full one is read to keep the result
      // independent of the card's width.
      auto* elided = dynamic_cast<muhurta::ElidedLabel*>(l);
      out << (elided ? elided->fullText() : l->text());
    }
    return out;
  }

  // A Wednesday, so the current week runs from Monday 2 March to Sunday 8 March 2026, the range
  // the card tests expect.
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime(2026, 3, 4, 10, 0));
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kWeeklyForecastBoxName);
  // Atomic, so that compute may count on another thread while the test reads the value.
  std::atomic<int> computed{0};
  std::atomic<int> failures{0};
  std::unique_ptr<providers::ProviderContainer> container;
  // Declared after the container and therefore destroyed before it, as the widgets need.
  std::unique_ptr<QWidget> window;
};

TEST_F(WeeklyCardTest, TheWeekReadsFromItsMondayToItsSunday) {
  QWidget english;
  QWidget german;
  // The language comes from the widget's locale, which also changes the order of day and month:
  // "Mar 2" against "2. März".
  german.setLocale(QLocale(QStringLiteral("de")));
  EXPECT_EQ(weekRangeText(weekOf(2026, 3, 2), &english), QStringLiteral("Mar 2 \u2013 Mar 8"));
  // 31 December 2025 is a Wednesday, so its week crosses the year: Monday 29 December to Sunday 4
  // January.
  EXPECT_EQ(weekRangeText(weekOf(2025, 12, 31), &english), QStringLiteral("Dec 29 \u2013 Jan 4"));
  EXPECT_EQ(weekRangeText(weekOf(2026, 3, 2), &german), QStringLiteral("2. M\u00e4rz \u2013 8. M\u00e4rz"));
  // A week whose clocks go forward still ends on its Sunday.
  const std::string zone = DateTime::deviceZoneName();
  // In Berlin the clocks go forward on Sunday 29 March 2026, so this week has 7 × 24 - 1 = 167
  // hours. Counting in blocks of 24 hours could land on the wrong day.
  DateTime::setDeviceZone("Europe/Berlin");
  EXPECT_EQ(weekRangeText(weekOf(2026, 3, 25), &english), QStringLiteral("Mar 23 \u2013 Mar 29"));
  // The zone applies to the whole process, so the earlier one is put back for the tests that
  // follow.
  DateTime::setDeviceZone(zone);
}

TEST_F(WeeklyCardTest, BandColoursFollowTheTheme) {
  struct Case {
    PredictionStrength band;
    QRgb light, dark;
  };
  const Case cases[] = {
      {PredictionStrength::veryStrong, 0xFF2E7D32, 0xFF66BB6A}, {PredictionStrength::strong, 0xFF631A25, 0xFFD87581},
      {PredictionStrength::moderate, 0xFFBEABA1, 0xFF8C8077},   {PredictionStrength::weak, 0xFFE4935D, 0xFFE9A777},
      {PredictionStrength::veryWeak, 0xFFAA002B, 0xFFE46C81},
  };
  for (const Case& c : cases) {
    // The brightness is global and is read when _bandColor() is called, so each lookup has to come
    // after its own switch.
    AppColors::setBrightness(styles::Brightness::light);
    EXPECT_EQ(_bandColor(c.band).rgba(), c.light) << int(c.band);
    AppColors::setBrightness(styles::Brightness::dark);
    EXPECT_EQ(_bandColor(c.band).rgba(), c.dark) << int(c.band);
  }
  // The loop ends in dark; later tests count on light.
  AppColors::setBrightness(styles::Brightness::light);
}

// The acceptance case: the week of Monday 2 March 2026, computed, then shown.
TEST_F(WeeklyCardTest, TheSkeletonGivesWayToTheCardWithTheWeekAndARowPerArea) {
  useChart("abc");
  WeeklyForecastCard* card = showCard();
  // Checked before any events are run, so the result can't have reached the card yet.
  EXPECT_EQ(card->shown(), WeeklyForecastCard::Shown::skeleton);
  ASSERT_TRUE(waitForForecast(card));
  QWidget* panel = card->panel();
  EXPECT_EQ(texts(panel, "weeklyTitle"), QStringList{"Your Week Ahead"});
  EXPECT_EQ(texts(panel, "weeklyRange"), QStringList{QStringLiteral("Mar 2 \u2013 Mar 8")});
  EXPECT_EQ(texts(panel, "weeklyOverall"),
            QStringList{"A favourable week overall. Make good use of the support around you."});
  EXPECT_EQ(texts(panel, "weeklyAreaTitle"),
            (QStringList{"Love", "Career", "Health", "Travel & abroad"}));
  EXPECT_EQ(texts(panel, "weeklyBandLabel"), (QStringList{"Very strong", "Strong", "Moderate", "Weak"}));
  const auto rows = panel->findChildren<QWidget*>("weeklyCategoryRow");
  ASSERT_EQ(rows.size(), 4);
  // The fill is the score divided by 100, so 84 gives 0.84, and each band is the one its score
  // falls into.
  const std::vector<std::pair<double, PredictionStrength>> bars = {{0.84, PredictionStrength::veryStrong},
                                                                   {0.68, PredictionStrength::strong},
                                                                   {0.47, PredictionStrength::moderate},
                                                                   {0.31, PredictionStrength::weak}};
  for (int i = 0; i < 4; ++i) {
    // Searches inside one row, so a bar that ended up in a neighbouring row would be noticed.
    ASSERT_EQ(barsIn(rows[i]).size(), 1u);
    reports::StrengthBar* bar = barsIn(rows[i]).front();
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->fill(), bars[std::size_t(i)].first);
    EXPECT_EQ(bar->colour(), _bandColor(bars[std::size_t(i)].second));
    EXPECT_EQ(rows[i]->findChildren<QLabel*>("weeklyParagraph").size(), 2);
    QLabel* band = rows[i]->findChild<QLabel*>("weeklyBandLabel");
    // The band's word in its colour, deepened where that would not read on the card.
    const QColor ink = band->palette().color(QPalette::WindowText);
    // 4.5 to 1 is the usual minimum contrast for normal text in the WCAG guidelines.
    EXPECT_GE(AppColors::contrast(ink, AppColors::card()), 4.5) << ink.name().toStdString();
    // If the band's colour already has enough contrast it must be used unchanged; only a colour
    // below 4.5 may be replaced by a deeper ink.
    if (AppColors::contrast(_bandColor(bars[std::size_t(i)].second), AppColors::card()) >= 4.5) {
      EXPECT_EQ(ink, _bandColor(bars[std::size_t(i)].second));
    }
  }
  // Translated paragraphs, not keys.
  for (const QString& text : texts(panel, "weeklyParagraph")) EXPECT_FALSE(text.startsWith("weekly_")) << text.toStdString();
}

TEST_F(WeeklyCardTest, AStoredForecastWithoutParagraphsShowsBarsAndLabelsOnly) {
  // Saved before the card exists, under the chart id and week that the card will ask for: "abc"
  // from useChart() and the week of the fixed clock.
  WeeklyForecastStore(box).save(sampleForecast("abc", weekOf(2026, 3, 2), false));
  useChart("abc");
  WeeklyForecastCard* card = showCard();
  // Nothing has been settled since showCard(), so the forecast has to be there without passing
  // through the skeleton.
  ASSERT_EQ(card->shown(), WeeklyForecastCard::Shown::forecast);  // at once, from the store
  EXPECT_EQ(barsIn(card->panel()).size(), 4u);
  EXPECT_EQ(card->panel()->findChildren<QLabel*>("weeklyBandLabel").size(), 4);
  EXPECT_TRUE(card->panel()->findChildren<QLabel*>("weeklyParagraph").isEmpty());
  // Shows that the stored forecast was used and compute was not called.
  EXPECT_EQ(computed, 0);
}

// Without an own chart, and after a failure, the card takes no space; the
// failure is not kept, so the next card computes again.
TEST_F(WeeklyCardTest, NoChartOrAFailureShowsNothingAndTheNextCardTriesAgain) {
  // No chart has been set, so there is nothing to compute for.
  WeeklyForecastCard* none = showCard();
  reports::test::settle();
  EXPECT_EQ(none->shown(), WeeklyForecastCard::Shown::nothing);
  EXPECT_FALSE(none->isVisible());
  EXPECT_EQ(computed, 0);
  // Deleting the card also takes it out of the window and its layout, so the next one starts in an
  // empty place.
  delete none;

  failures = 1;
  useChart("abc");
  WeeklyForecastCard* failed = showCard();
  // Both conditions are needed: the count goes up when compute begins, before its failure has
  // reached the card, and the state alone would not prove that an attempt was made.
  ASSERT_TRUE(QTest::qWaitFor([&] { reports::test::settle(); return computed == 1 && failed->shown() == WeeklyForecastCard::Shown::nothing; }, 20000));
  EXPECT_FALSE(failed->isVisible());
  EXPECT_EQ(failed->height() * failed->isVisible(), 0);
  delete failed;

  WeeklyForecastCard* again = showCard();
  // Back at the skeleton, so the failure was not remembered as the answer for this week.
  EXPECT_EQ(again->shown(), WeeklyForecastCard::Shown::skeleton);
  ASSERT_TRUE(waitForForecast(again));
  // One failed attempt and one that succeeded.
  EXPECT_EQ(computed, 2);
}

TEST_F(WeeklyCardTest, TheSkeletonHasItsBarsInTheirProportions) {
  WeeklyForecastSkeleton skeleton;
  // Given its own preferred height, so the last check can tell whether all bars fit into it.
  skeleton.resize(400, skeleton.sizeHint().height());
  const QList<QRectF> bars = skeleton.bars();
  // Two heading bars and five pairs: 2 + 5 × 2 = 12.
  ASSERT_EQ(bars.size(), 12);
  // Index 3 is the wide bar of the first pair and spans the full width, so the other widths are
  // measured against it.
  const double full = bars[3].width();
  EXPECT_NEAR(bars[0].width(), 0.42 * full, 0.01);
  EXPECT_NEAR(bars[1].width(), 0.90 * full, 0.01);
  for (int pair = 0; pair < 5; ++pair) {
    // In each pair the even index is the narrow bar and the odd index the full one below it; the
    // last pair is 10 and 11.
    EXPECT_NEAR(bars[2 + 2 * pair].width(), 0.30 * full, 0.01);
    EXPECT_DOUBLE_EQ(bars[3 + 2 * pair].width(), full);
    EXPECT_LT(bars[2 + 2 * pair].bottom(), bars[3 + 2 * pair].top());
  }
  EXPECT_LE(bars.back().bottom(), skeleton.height());
}

// A tap opens the tall sheet: the week, the overall sentence, each area
// with a bar in the primary maroon, the disclaimer; dragged down, it closes.
TEST_F(WeeklyCardTest, ATapOpensTheSheetWhichADragDownCloses) {
  useChart("abc");
  WeeklyForecastCard* card = showCard();
  ASSERT_TRUE(waitForForecast(card));
  QTest::mouseClick(card->panel(), Qt::LeftButton, Qt::NoModifier, card->panel()->rect().center());
  auto* sheet = widgets::BottomSheetOverlay::openOver(card);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->objectName(), "weeklyForecastSheet");
  // 85 % of the window's height of 800 is 680.
  EXPECT_EQ(sheet->panel()->height(), int(std::lround(800 * 0.85)));
  EXPECT_EQ(texts(sheet, "weeklyRange"), QStringList{QStringLiteral("Mar 2 \u2013 Mar 8")});
  const auto areas = sheet->findChildren<QWidget*>("weeklyArea");
  ASSERT_EQ(areas.size(), 4);
  // The sheet draws its bars in the brand colour, unlike the card, where each bar has the colour
  // of its band.
  for (QWidget* area : areas) EXPECT_EQ(barsIn(area).front()->colour(), AppColors::brand());
  EXPECT_EQ(texts(sheet, "weeklyDisclaimer").size(), 1);
  EXPECT_FALSE(texts(sheet, "weeklyDisclaimer").front().startsWith("weekly_"));

  // 800 × 0.4 = 320 pixels, which takes the sheet from 680 down to 360, or 45 % of the window.
  sheet->dragBy(800 * 0.4);  // below 55 % by more than a little
  sheet->releaseDrag();
  EXPECT_TRUE(sheet->isClosed());
  // isClosed() is already true on release, but the overlay is looked up again only after pending
  // events and deletions have run.
  reports::test::settle();
  EXPECT_EQ(widgets::BottomSheetOverlay::openOver(card), nullptr);
}

TEST_F(WeeklyCardTest, Screenshots) {
  // Writes files only on request, so an ordinary run skips it.
  if (qEnvironmentVariableIsEmpty("WEEKLY_SHOTS")) GTEST_SKIP() << "set WEEKLY_SHOTS to a folder";
  // The folder has to exist already, as nothing here creates it.
  const QString folder = qEnvironmentVariable("WEEKLY_SHOTS");
  useChart("abc");
  for (const bool dark : {false, true}) {
    // Applied before the widgets are built, because the window's background is read from AppColors
    // only once, below.
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
      const QString name = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(size.width() < 600 ? "phone" : "desktop");
      // Replaces the window from SetUp or the previous round, and with it the old card and its
      // open sheet.
      window = std::make_unique<QWidget>();
      window->resize(size);
      window->setAutoFillBackground(true);
      QPalette p = window->palette();
      p.setColor(QPalette::Window, AppColors::background());
      window->setPalette(p);
      // The new window has no layout yet, and showCard() needs a QVBoxLayout to insert into.
      auto* l = new QVBoxLayout(window.get());
      l->setContentsMargins(16, 16, 16, 16);
      auto* skeleton = new WeeklyForecastSkeleton(window.get());
      l->addWidget(skeleton);
      l->addStretch(1);
      window->show();
      reports::test::settle();
      window->grab().save(folder + "/weekly_skeleton_" + name + ".png");
      // Removed so that the card takes its place at the top and the next picture shows the card
      // alone.
      delete skeleton;
      WeeklyForecastCard* card = showCard();
      ASSERT_TRUE(waitForForecast(card));
      reports::test::settle();
      window->grab().save(folder + "/weekly_card_" + name + ".png");
      card->openSheet();
      reports::test::settle();
      window->grab().save(folder + "/weekly_sheet_" + name + ".png");
    }
  }
}

}  // namespace
}  // namespace tarvano::weekly
