/*
 * Puts a report page into a bare window and checks what it shows, mostly through the object names
 * of its labels. A test usually saves a small made-up report first and then builds the page, which
 * takes a stored report at once; without one the page tries to make it and the test has to wait.
 * Page and test share one in-memory box, a fixed clock and a counter of rating moments, all handed
 * over through the provider container. The page refers to that container, so the window has to be
 * destroyed before it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/progress_ring.h"
#include "computed_chart.h"
#include "report_test_container.h"
#include "extensions/app_assets.h"
#include "features/reports/generated_report_store.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/engagement/engagement_hooks.h"
#include "core/state/provider_container.h"
#include "providers/report_providers/report_providers.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "report_ui_support.h"
#include "styles/app_text.h"
#include "features/kundali_details/personal/planet_details_widget.h"
#include "ui/reports/report_page.h"
#include "features/reports/report_widgets.h"

namespace tarvano::reports {
namespace {

using test::settle;

// Expected texts are looked up by key in the app's own translations. Where a text has values
// filled in, the tests spell the whole sentence out instead, so that the filling is checked too.
QString en(const std::string& key) {
  return QString::fromStdString(localization::TranslationsManager::shared().getTranslation(key, "en"));
}

// Stands in for the rating prompt: it counts the moments noted and checks at each one that a read
// report is the trigger and 8000 ms the dwell time. The time is only passed along, so no test has
// to wait for it.
struct CountingMoments : engagement::RatingMoments {
  int count = 0;
  void note(QWidget*, engagement::RatingTrigger trigger, int dwellMs) override {
    EXPECT_EQ(trigger, engagement::RatingTrigger::reportRead);
    EXPECT_EQ(dwellMs, 8000);
    ++count;
  }
};

// Shorthand for a paragraph, which is a translation key with the values to fill into it.
ReportParagraph p(std::string key, ReportArgs args = {}) { return ReportParagraph{std::move(key), std::move(args)}; }

// Gives each test a fresh container, box, clock, counter and window. Only the computed chart is
// shared between tests.
class ReportPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareReportScreens();
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    container = std::make_unique<providers::ProviderContainer>();
    // The container's report sources now use the fixture's clock and box, so a page finds what
    // stored() saves.
    tarvano::test::useReportSources(*container, clock, box);
    // The function reads the fixture's counter when the provider runs, so the container must not
    // outlive the fixture.
    container->overrideWith(engagement::ratingMomentsProvider,
                            providers::Provider<std::shared_ptr<engagement::RatingMoments>>(
                                "ratingMomentsProvider", [this](providers::Ref&) { return moments; }));
    window = std::make_unique<QWidget>();
    window->resize(420, 800);
    auto* l = new QVBoxLayout(window.get());
    // Without margins the page is exactly as wide as the window, which the tests of widths count
    // on.
    l->setContentsMargins(0, 0, 0, 0);
  }
  // The order matters: the toast goes first, then the window with its pages, then events still
  // pending are run, and only after that the container the pages refer to.
  void TearDown() override {
    widgets::CommonSnackBar::dismiss();
    window.reset();
    settle();
    container.reset();
  }

  static const models::KundaliModelPtr& chart() {
    // Computed at the first call and kept for the whole run, since each test can use the same
    // chart. The id is set because a stored report is tied to its chart by it.
    static const models::KundaliModelPtr c = tarvano::test::chartWithId(tarvano::test::computeChart(tarvano::test::delhiBirth()), "c1");
    return c;
  }

  // A small report of the kind, stored for the chart and made "now".
  GeneratedReport stored(ReportType type, const models::KundaliModelPtr& of = chart()) {
    GeneratedReport r;
    r.id = "r1";
    r.type = type;
    // The id is read without a check, so a chart passed in must have one; chartWithId sees to
    // that.
    r.kundaliId = *of->id;
    r.generatedAt = clock->now().toLocal();
    // No time of birth is set, so the birth line has two parts to join, not three.
    r.birth.name = "Asha";
    r.birth.dob = "05/01/1990";
    r.birth.place = "New Delhi, India";
    // The two sections land on different tabs: "overview" on the first, "year_summary" with its
    // ranking on the analysis tab.
    r.sections = {ReportSection{"overview", {p("report_unavailable")}},
                  ReportSection{"year_summary", {p("report_year_summary_strongest", {{"area", "year_area_career"}})},
                                {}, {ReportRanking{"report_axis_leadership", PredictionStrength::strong}}}};
    // The first window gets neither reasons nor a confidence, so its card shows what the page does
    // with the defaults.
    ReportTimelineEntry bare;
    bare.start = DateTime(2026, 3, 1);
    bare.end = DateTime(2026, 9, 1);
    bare.category = "wealth";
    bare.interpretation = p("report_timing_wealth_strong", {{"planet", "Jupiter"}});
    // The copy keeps the dates and the interpretation; only the category and the reasons differ.
    ReportTimelineEntry reasons = bare;
    reasons.category = "trading";
    // One reason names a planet and the other does not, which gives the timing tab two groups to
    // form.
    reasons.supporting = {p("report_activation_dasha_lord", {{"planet", "Venus"}, {"level", "maha"}, {"house", "2nd"}}),
                          p("report_timing_factors_note")};
    r.timeline = {bare, reasons};
    r.omittedWindows = 3;
    // A store made on the spot over the same box is enough, as the reports live in the box. The
    // returned copy can be changed and saved again under the same id.
    GeneratedReportStore(box).save(r);
    return r;
  }

  ReportPage* show(const models::KundaliModelPtr& of, ReportType type, ReportPageHooks hooks = {}) {
    // The window owns the page, so the pointer is good until the test deletes the page or TearDown
    // destroys the window. With no hooks given, the page has no way to open a PDF.
    auto* page = new ReportPage(*container, of, type, std::move(hooks), window.get());
    window->layout()->addWidget(page);
    window->show();
    // The visibility and layout checks need a window that is really on screen, not merely asked to
    // show.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return page;
  }

  static QStringList texts(const QWidget* root, const char* name) {
    QStringList out;
    // Finds hidden labels too, so comparing the whole list also shows that no other label of that
    // name exists under the root, not even on a tab that is not selected.
    for (QLabel* l : root->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }

  // Nine in the morning UTC falls on 2 March in local time from nine hours behind to fourteen
  // ahead, and the "Generated on" line rests on that date.
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 0));
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kGeneratedReportsBoxName);
  std::shared_ptr<CountingMoments> moments = std::make_shared<CountingMoments>();
  // Declared before the window, so that even without TearDown the window would be destroyed first.
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
};

TEST_F(ReportPageTest, AStoredReportShowsAtOnceInSixTabsWithItsOverview) {
  stored(ReportType::trading);
  ReportPageHooks hooks;
  // A hook that does nothing is enough to bring up the PDF button.
  hooks.openPdf = [](QWidget*, const models::KundaliModelPtr&, const GeneratedReport&) {};
  ReportPage* page = show(chart(), ReportType::trading, std::move(hooks));
  // Checked without any wait: a stored report is there as soon as the page is shown.
  ASSERT_TRUE(page->shownReport());
  EXPECT_EQ(page->shownReport()->id, "r1");
  // The order gives the numbers used with selectTab: 4 is the analysis and 5 the timing. A career
  // report has one more tab at 4, which moves these two to 5 and 6.
  EXPECT_EQ(page->tabLabels(), (QStringList{en("report_tab_overview"), en("basicDetails"),
                                           en("report_common_planetary_details"), en("navamasahaChart"),
                                           en("report_tab_analysis"), en("report_tab_timing")}));
  EXPECT_FALSE(page->refreshButton()->isHidden());
  EXPECT_FALSE(page->pdfButton()->isHidden());
  // No birth time: date and place joined by one separator; no summary panel.
  EXPECT_EQ(texts(page, "reportBirthLine"), QStringList{"05/01/1990  •  New Delhi, India"});
  EXPECT_EQ(texts(page, "reportGeneratedOn"), QStringList{"Generated on Mar 2, 2026"});
  EXPECT_TRUE(page->findChildren<QWidget*>("reportMetricPanel").isEmpty());
  EXPECT_TRUE(page->findChildren<QWidget*>("reportDisclaimer").isEmpty());
  EXPECT_EQ(texts(page, "reportParagraph"), QStringList{en("report_unavailable")});
  // Showing the report has noted one rating moment.
  EXPECT_EQ(moments->count, 1);

  // The analysis tab: the other sections, paragraphs resolved, rankings tagged.
  page->selectTab(4);
  settle();
  EXPECT_EQ(texts(page, "reportSectionTitle"), QStringList{en("report_section_year_summary_title")});
  // The value "year_area_career" is itself a translation key and must appear as "career" in the
  // sentence.
  EXPECT_EQ(texts(page, "reportParagraph"), QStringList{"Overall, career is the most promising area of the year."});
  EXPECT_EQ(texts(page, "reportRankingLabel"), QStringList{en("report_axis_leadership")});
  EXPECT_EQ(texts(page, "reportStrengthTagText"), QStringList{en("report_strength_strong")});
}

// The page area of a window: from 1300 wide the navigation rail stands
// inline and takes a fifth of the width.
int pageWidthIn(int window) { return window >= 1300 ? window - window / 5 : window; }

void saveShotIfAsked(QWidget* window, const QString& name) {
  // With the variable unset nothing is saved. When it is set, the folder must exist already, since
  // saving an image creates none and a failed save fails the test.
  const QString folder = qEnvironmentVariable("TARVANO_GALLERY_DIR");
  if (!folder.isEmpty()) EXPECT_TRUE(window->grab().save(folder + "/" + name + ".png"));
}

TEST_F(ReportPageTest, ThePlanetTablesFitTheDesktopWindowAndNoTextIsCut) {
  stored(ReportType::trading);
  ReportPage* page = show(chart(), ReportType::trading);
  for (const int windowWidth : {1440, 1280, 1100, 500}) {
    // A window of 1440 leaves the page 1440 - 288 = 1152 wide, less than the 1280 that a window of
    // 1280 gives it without the rail.
    window->resize(pageWidthIn(windowWidth), 900);
    settle();
    // The planetary details and the navamsa chart, which use the same kind of table.
    for (const int tab : {2, 3}) {
      page->selectTab(tab);
      settle();
      // The table has no meta-object of its own: found by name, told by type.
      auto* table = dynamic_cast<kundali_details::PlanetDetailsWidgetMobile*>(
          page->findChild<QWidget*>(QStringLiteral("planetDetailsWidgetMobile")));
      ASSERT_TRUE(table) << tab;
      const std::string at = std::to_string(windowWidth) + " px, tab " + std::to_string(tab);
      const bool desktop = windowWidth >= 1100;
      // At 1100 the page has the whole width and the columns must still fit; at 500 they must not,
      // and the table scrolls.
      EXPECT_EQ(table->columnsFit(), desktop) << at;
      if (desktop) {
        EXPECT_FALSE(table->scrollingColumns()->horizontalScrollBar()->isVisible()) << at;
        // A hidden bar alone would not prove the fit, as columns could still reach past the edge;
        // a range of zero does.
        EXPECT_EQ(table->scrollingColumns()->horizontalScrollBar()->maximum(), 0) << at;
        const QRect shown(table->mapTo(window.get(), QPoint()), table->size());
        EXPECT_LE(shown.right(), window->width()) << at;
      }
      // Every column is as wide as its longest text and its longest title
      // word: nothing is elided, titles break only between words.
      const QFontMetrics header(styles::AppText::label(table, styles::accentColor()).withWeight(600).font());
      // Measured with the fonts the styles give for titles and cells. With other fonts the widths
      // compared below would mean nothing.
      const QFontMetrics body(styles::AppText::body(table).font());
      const auto& texts = table->shownTexts();
      const auto& widths = table->columnWidths();
      // The first row of texts holds the titles and the rows after it the cells, so its length is
      // the number of columns.
      ASSERT_EQ(widths.size(), std::size_t(texts.front().size()));
      for (std::size_t c = 0; c < widths.size(); ++c) {
        for (const QString& word : texts.front()[int(c)].split(' ')) {
          // Each word is measured alone, because a title may wrap between words. Eight pixels must
          // be left beside the text.
          EXPECT_LE(header.horizontalAdvance(word) + 8, widths[c]) << at << " " << word.toStdString();
        }
        // Cells are measured whole, since they must not be cut. The count starts at 1 to pass over
        // the titles.
        for (std::size_t r = 1; r < texts.size(); ++r) {
          EXPECT_LE(body.horizontalAdvance(texts[r][int(c)]) + 8, widths[c]) << at << " " << texts[r][int(c)].toStdString();
        }
      }
      saveShotIfAsked(window.get(), QStringLiteral("report_tab%1_%2").arg(tab).arg(windowWidth));
    }
  }
}

TEST_F(ReportPageTest, ASavedToastLeavesTheReportHeaderClear) {
  stored(ReportType::trading);
  ReportPage* page = show(chart(), ReportType::trading);
  for (const int windowWidth : {1440, 1280, 1100}) {
    window->resize(pageWidthIn(windowWidth), 900);
    settle();
    widgets::CommonSnackBar::show(page, en("report_saved_successfully"));
    // A guarded pointer, which turns null if the toast is deleted while the test waits.
    QPointer<widgets::SnackBarView> toast = widgets::CommonSnackBar::current();
    ASSERT_TRUE(toast);
    // Waits until the toast has faded in fully, so that the card is measured as a person sees it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->opacity() == 1.0; }, 1900));
    // The card's rectangle is fractional and in the toast's own coordinates. It is rounded
    // outwards and moved into the window's, where the page's parts are measured too.
    const QRect card = toast->cardRect().toAlignedRect().translated(toast->mapTo(window.get(), QPoint()));
    for (const char* name : {"reportTabStrip", "reportHeaderDetails", "reportSubtitle"}) {
      auto* part = page->findChild<QWidget*>(name);
      ASSERT_TRUE(part) << name;
      const QRect shown(part->mapTo(window.get(), QPoint()), part->size());
      EXPECT_FALSE(card.intersects(shown)) << windowWidth << " " << name;
    }
    const QRect bar(page->appBar()->mapTo(window.get(), QPoint()), page->appBar()->size());
    EXPECT_FALSE(card.intersects(bar)) << windowWidth;
    saveShotIfAsked(window.get(), QStringLiteral("report_toast_%1").arg(windowWidth));
    // Cleared away so that the next width gets a toast of its own.
    widgets::CommonSnackBar::dismiss();
  }
}

TEST_F(ReportPageTest, TheTimingTabIsTitledByItsFirstWindowAndGroupsReasonsByPlanet) {
  stored(ReportType::trading);
  ReportPage* page = show(chart(), ReportType::trading);
  page->selectTab(5);
  settle();
  // The title follows the category of the first window, "wealth", and not the report's kind, which
  // is trading.
  EXPECT_EQ(texts(page, "reportTimingTitle"), QStringList{en("report_timing_wealth_title")});
  const auto cards = page->findChildren<QWidget*>("reportTimelineCard");
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(texts(cards[0], "reportTimelineSpan"), QStringList{"Mar 2026 – Sep 2026"});
  // The bare window: no factor note, no lists, still its confidence.
  EXPECT_TRUE(texts(cards[0], "reportFactorsNote").isEmpty());
  EXPECT_TRUE(cards[0]->findChildren<QWidget*>("reportSupporting").isEmpty());
  // A window whose confidence was never set is shown as low.
  EXPECT_EQ(texts(cards[0], "reportTimelineConfidence"), QStringList{en("report_confidence_low")});
  // Venus's reason under its planet line with its period; the reason naming
  // no planet in its own group, unindented and without a planet line.
  const auto groups = cards[1]->findChildren<QWidget*>("reportFactorGroup");
  ASSERT_EQ(groups.size(), 2);
  // The period comes from the reason's "level" value, "maha".
  EXPECT_EQ(texts(groups[0], "reportFactorRoles"), QStringList{"  —  " + en("report_period_maha")});
  EXPECT_EQ(texts(groups[0], "reportFactorParagraph"), QStringList{"•  Venus rules your 2nd house."});
  EXPECT_TRUE(groups[1]->findChildren<QWidget*>("reportFactorPlanet").isEmpty());
  EXPECT_EQ(groups[1]->findChild<QLabel*>("reportFactorParagraph")->contentsMargins().left(), 0);
  // The number is the report's omittedWindows, not a count of the cards.
  EXPECT_EQ(texts(page, "reportMoreWindows"), QStringList{"3 more windows are not shown."});
}

TEST_F(ReportPageTest, FailuresAndEmptyPartsSayWhy) {
  // Nothing is stored for this chart, so the page has to find out by itself that this kind cannot
  // be made.
  ReportPage* general = show(chart(), ReportType::general);
  // The work takes its time, so events are run at each poll, for up to 30 seconds, until the
  // message is there.
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return !texts(general, "reportUnavailableText").isEmpty(); }, 30000));
  EXPECT_EQ(texts(general, "reportUnavailableText"), QStringList{en("report_not_available_yet")});
  EXPECT_TRUE(general->refreshButton()->isHidden());
  // Takes the page out of the window and its layout before the next one is added.
  delete general;

  // An empty chart gives nothing to make a report from, which leads to a different message from
  // that of a kind not offered yet.
  ReportPage* unreadable = show(tarvano::test::chartWithId(models::KundaliModel::empty(*clock), "e1"), ReportType::career);
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return !texts(unreadable, "reportUnavailableText").isEmpty(); }, 30000));
  EXPECT_EQ(texts(unreadable, "reportUnavailableText"), QStringList{en("report_unavailable")});
  delete unreadable;

  // A career report without sections or windows, for a chart without D10 lists.
  models::KundaliModelFields noD10 = *chart();
  // Puts a new empty object in place of the lists and leaves the shared chart's own untouched.
  noD10.d10Houses = std::make_shared<const models::HouseLists>();
  // The new id keeps this chart apart from the shared one, so the report saved next belongs to it
  // alone.
  noD10.id = "c2";
  const auto bare = models::KundaliModel::create(std::move(noD10));
  GeneratedReport r = stored(ReportType::career, bare);
  r.sections.clear();
  r.timeline.clear();
  // Saved a second time under the same id, so the page finds the emptied report and not the one
  // that stored() wrote.
  GeneratedReportStore(box).save(r);
  ReportPage* page = show(bare, ReportType::career);
  ASSERT_EQ(page->tabLabels().size(), 7);
  // Each pair is a tab and the reason it must give: no D10 lists at 4, no sections at 5 and no
  // windows at 6.
  const std::pair<int, const char*> empties[] = {
      {4, "report_varga_unavailable"}, {5, "report_section_empty"}, {6, "report_timing_no_windows"}};
  for (const auto& [tab, key] : empties) {
    page->selectTab(tab);
    settle();
    EXPECT_EQ(texts(page, "reportEmptyText"), QStringList{en(key)}) << key;
  }
}

TEST_F(ReportPageTest, AFailedRegenerationKeepsTheReportAndSaysSo) {
  const auto unreadable = tarvano::test::chartWithId(models::KundaliModel::empty(*clock), "e2");
  // The report is put in the box by hand, as this empty chart cannot produce one. The page thus
  // has something to keep when the new attempt fails.
  stored(ReportType::career, unreadable);
  ReportPage* page = show(unreadable, ReportType::career);
  ASSERT_TRUE(page->shownReport());
  // Leaves the first tab, so that the check at the end can tell a kept tab from one set back to
  // the start.
  page->selectTab(2);
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  // While it runs the button turns a ring and a second click starts nothing.
  EXPECT_TRUE(page->isRegenerating());
  EXPECT_FALSE(page->refreshButton()->isEnabled());
  auto* ring = page->refreshButton()->findChild<widgets::ProgressRing*>(QStringLiteral("reportRegenerating"));
  ASSERT_TRUE(ring);
  EXPECT_TRUE(ring->isVisible());
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  // The failure is told in a toast, because the old report still fills the page.
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return widgets::CommonSnackBar::current() != nullptr; }, 30000));
  EXPECT_EQ(widgets::CommonSnackBar::current()->message(), en("report_unavailable"));
  settle();
  EXPECT_FALSE(page->isRegenerating());
  EXPECT_TRUE(page->refreshButton()->isEnabled());
  EXPECT_FALSE(page->refreshButton()->findChild<QWidget*>(QStringLiteral("reportRegenerating")));
  ASSERT_TRUE(page->shownReport());
  EXPECT_EQ(page->shownReport()->id, "r1");
  EXPECT_EQ(page->selectedTab(), 2);
  // The failed attempt has noted no second rating moment.
  EXPECT_EQ(moments->count, 1);
}

TEST_F(ReportPageTest, ThePdfButtonHandsTheReportOnAndIsHiddenWithoutTheSheet) {
  stored(ReportType::trading);
  std::string handed;
  ReportPageHooks hooks;
  // The hook writes into a local of this test, so the page that holds it is deleted before the
  // test ends.
  hooks.openPdf = [&](QWidget*, const models::KundaliModelPtr&, const GeneratedReport& r) { handed = r.id; };
  ReportPage* withSheet = show(chart(), ReportType::trading, std::move(hooks));
  QTest::mouseClick(withSheet->pdfButton(), Qt::LeftButton);
  EXPECT_EQ(handed, "r1");
  delete withSheet;

  ReportPage* page = show(chart(), ReportType::trading);
  settle();
  // The report is on show, so the missing PDF button is due to the missing hook alone; the refresh
  // button next to it stays.
  ASSERT_TRUE(page->shownReport());
  EXPECT_FALSE(page->pdfButton()->isVisible());
  EXPECT_TRUE(page->refreshButton()->isVisible());
}

TEST(ReportWidgets, AMetricPanelWithoutMetricsTakesNoSpace) {
  ReportMetricPanel empty({});
  EXPECT_TRUE(empty.isHidden());
  // The height is held at zero as well, so a layout gives the panel no room.
  EXPECT_EQ(empty.maximumHeight(), 0);
  EXPECT_TRUE(empty.findChildren<QLabel*>().isEmpty());
  ReportMetricPanel one({ReportMetric{"report_axis_leadership", PredictionStrength::veryWeak}});
  EXPECT_EQ(one.findChildren<QWidget*>("reportMetricRow").size(), 1);
  // Even the weakest level fills a little of its bar, and it shares its colour with the level
  // above.
  EXPECT_DOUBLE_EQ(strengthFill(PredictionStrength::veryWeak), 0.15);
  EXPECT_EQ(strengthColour(PredictionStrength::weak), strengthColour(PredictionStrength::veryWeak));
}

}  // namespace
}  // namespace tarvano::reports
