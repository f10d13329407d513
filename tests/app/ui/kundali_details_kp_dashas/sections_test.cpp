/*
 * Checks the dasha, KP and avakahada views by computing the expected periods, lords and texts from
 * the same chart with the engines and comparing them with what the views show. The clock stands
 * still, so which periods are running does not depend on the day of the run. Most tests build a
 * view through the fixture's show, read its rows, tables or labels, and leave the window to
 * TearDown. Further tests cover a chart without planets, a moment after the last period, the phone
 * forms, the section builder and the optional pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <memory>

#include "features/drishti/cusp_drishti.h"
#include "features/dashas/char_dasha.h"
#include "features/dashas/dasha_timeline.h"
#include "features/dashas/yogini_dasha.h"
#include "features/kp/kp_sub_lords.h"
#include "features/kundali_details/dashas/vimshottari_rows.h"
#include "features/kundali_details/dashas/yogini_char_rows.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sections_fixture.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "ui/kundali_details/personal/avakada_chakra_widget.h"
#include "ui/kundali_details/personal/dasha_cards_widget.h"
#include "ui/kundali_details/personal/kp_kundali_widget.h"
#include "ui/kundali_details/personal/section_parts.h"
#include "ui/kundali_details/personal/vimshottarri_details_screen.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"

namespace {

using namespace tarvano;
using namespace tarvano::kundali_details;
using dashas::DashaLevel;
using dashas::DashaPeriod;

// The present moment for the widgets and for the expected values alike; both sides must use it, or
// the running periods would differ. It lies more than 36 years after both births: 36 years and two
// months for Delhi, over 70 years for Mumbai.
const DateTime kNow(2026, 3, 2, 9, 41);

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string english(const std::string& key) {
  return localization::TranslationsManager::shared().getTranslation(key, "en");
}

// Every row of a screen, the open ones' children included. (The views have
// no meta-object of their own, so findChildren cannot tell them apart.)
void collectRows(const DashaPeriodRow* row, std::vector<const DashaPeriodRow*>& out) {
  out.push_back(row);
  for (const DashaPeriodRow* child : row->childRows()) collectRows(child, out);
}
// Goes through the tables in order and lists each row before its children. Closed rows contribute
// only themselves, so the result depends on what is open at the time of the call.
std::vector<const DashaPeriodRow*> allRows(const VimshottarriDetailsScreen* screen) {
  std::vector<const DashaPeriodRow*> out;
  for (const VimshottarriTableWidget* table : screen->tables()) {
    for (const DashaPeriodRow* row : table->rows()) collectRows(row, out);
  }
  return out;
}
// Finds a descendant by object name alone and casts it without a check, so W must be the real
// class of the widget that bears the name. A missing name gives null, which the phone KP test
// relies on.
template <class W>
W* named(const QWidget* owner, const char* name) {
  return static_cast<W*>(owner->findChild<QWidget*>(QString::fromLatin1(name)));
}

// Loads the assets once for the suite, while each test gets its own clock and its own window list.
class SectionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::loadSectionAssets(); }
  // Deleting a window also deletes the scroll area and the view inside it, so tests must not
  // delete a view they got from show.
  void TearDown() override {
    for (QWidget* w : windows_) delete w;
  }
  // The static_cast back to W is sound because showIn hands out exactly the widget that make
  // returned. The window is 900 high whatever the width, and longer content scrolls.
  template <class W>
  W* show(int width, const std::function<W*(QWidget*)>& make) {
    QWidget* made = nullptr;
    windows_.push_back(test::showIn(width, 900, [&](QWidget* p) { return make(p); }, &made));
    return static_cast<W*>(made);
  }
  FixedClock clock_{kNow};
  std::vector<QWidget*> windows_;
};

// Every row of the running branch, depth first, with its level.
void expectRowsMatch(const DashaPeriodRow* row, const dashas::DashaTimeline& timeline, const dashas::DashaChain& chain,
                     bool compact) {
  const DashaPeriod& p = row->period();
  QStringList expected{q(p.lord), q(formatDashaBoundary(p.start, p.level, true)),
                       q(formatDashaBoundary(p.end, p.level, true))};
  if (!compact) expected << q(formatDashaLength(p.length(), english));
  EXPECT_EQ(row->lineTexts(), expected);
  // The mahadasha is not compared because it is a table, not a row; rows begin at the antardasha
  // level.
  const bool running = p == chain.antar || p == chain.pratyantar || p == chain.sookshma;
  EXPECT_EQ(row->isRunning(), running) << p.toString();
  // Only the running antardasha and pratyantardasha start open. A running sookshma stays closed,
  // as it is the lowest level and has no children.
  EXPECT_EQ(row->isExpanded(), running && p.level != DashaLevel::sookshma) << p.toString();
  if (!row->isExpanded()) return;
  const std::vector<DashaPeriod> children = dashaRowChildren(timeline, p);
  // Guards the indexing below. A fatal assertion in a helper leaves only this call, so the calling
  // test carries on with its next row.
  ASSERT_EQ(row->childRows().size(), children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(row->childRows()[i]->period(), children[i]);
    expectRowsMatch(row->childRows()[i], timeline, chain, compact);
  }
}

TEST_F(SectionsTest, VimshottariTablesAreTheTimelineAndOpenAlongTheRunningChain) {
  for (const auto& chart : {test::delhiChart(), test::mumbaiChart()}) {
    auto* screen = show<VimshottarriDetailsScreen>(
        1160, [&](QWidget* p) { return new VimshottarriDetailsScreen(chart, clock_, p); });
    // A second timeline built from the same chart serves as the expected side, so no dates are
    // written into the test.
    const auto timeline = dashas::DashaTimeline::from(*chart);
    const auto chain = timeline->chainAt(kNow);
    ASSERT_TRUE(chain);
    QStringList lines;
    for (const std::string& l : runningChainLines(*chain, english)) lines << q(l);
    EXPECT_EQ(screen->chainTexts(), lines);
    EXPECT_TRUE(lines.last().contains(QLatin1Char(':')));  // the sookshma line has its times

    const std::vector<DashaPeriod> mahas = timeline->mahadashas();
    ASSERT_EQ(screen->tables().size(), mahas.size());
    // Counts running rows of the top level over all tables. Periods that follow each other without
    // overlap leave just one antardasha at kNow; two would mean an overlap and none a gap.
    int runningRows = 0;
    for (std::size_t m = 0; m < mahas.size(); ++m) {
      const VimshottarriTableWidget* table = screen->tables()[m];
      EXPECT_EQ(table->width(), 460);
      EXPECT_FALSE(table->isCompact());
      EXPECT_EQ(table->mahadasha(), mahas[m]);
      EXPECT_EQ(table->findChild<QLabel*>("vimshottarriTableTitle")->text(),
                q(mahadashaHeader(mahas[m], english).title));
      const auto antars = *timeline->antardashasOf(mahas[m]);
      ASSERT_EQ(table->rows().size(), antars.size());
      for (std::size_t a = 0; a < antars.size(); ++a) {
        EXPECT_EQ(table->rows()[a]->period(), antars[a]);
        expectRowsMatch(table->rows()[a], *timeline, *chain, false);
        runningRows += table->rows()[a]->isRunning();
      }
    }
    EXPECT_EQ(runningRows, 1);
    // The running row is bold in the accent colour.
    for (const DashaPeriodRow* row : allRows(screen)) {
      const QLabel* lord = row->line()->findChild<QLabel*>("dashaRowLord");
      if (row->isRunning()) {
        EXPECT_EQ(lord->palette().color(QPalette::WindowText), styles::accentColor());
        EXPECT_EQ(lord->font().weight(), QFont::Bold);
      } else {
        EXPECT_NE(lord->font().weight(), QFont::Bold);
      }
    }
  }
}

TEST_F(SectionsTest, VimshottariRowsOpenAndCloseOnTap) {
  auto* screen = show<VimshottarriDetailsScreen>(
      1160, [&](QWidget* p) { return new VimshottarriDetailsScreen(test::delhiChart(), clock_, p); });
  const auto timeline = dashas::DashaTimeline::from(*test::delhiChart());
  DashaPeriodRow* closed = nullptr;
  // No break here: the loop ends with the last closed row of the first table. Any closed row would
  // do, since toggle has to start from the closed state.
  for (DashaPeriodRow* row : screen->tables().front()->rows()) {
    if (!row->isExpanded()) closed = row;
  }
  ASSERT_TRUE(closed);
  closed->toggle();
  EXPECT_TRUE(closed->isExpanded());
  ASSERT_EQ(closed->childRows().size(), 9u);
  // Opening a row fills in the next level down, so the first child of an antardasha must be its
  // first pratyantardasha.
  EXPECT_EQ(closed->childRows().front()->period(), timeline->pratyantardashasOf(closed->period())->front());
  DashaPeriodRow* pratyantar = closed->childRows()[3];
  pratyantar->toggle();
  ASSERT_EQ(pratyantar->childRows().size(), 9u);
  // Two toggles lead from antardasha through pratyantardasha to sookshma, where the tree ends: the
  // toggle below must change nothing.
  DashaPeriodRow* sookshma = pratyantar->childRows()[0];
  EXPECT_FALSE(sookshma->hasChildren());
  EXPECT_TRUE(sookshma->lineTexts()[1].contains(QLatin1Char('\n')));  // the time on a second line
  sookshma->toggle();
  EXPECT_FALSE(sookshma->isExpanded());
  // Closing empties the child list, so the pratyantar and sookshma pointers taken above should not
  // be used after this.
  closed->toggle();
  EXPECT_FALSE(closed->isExpanded());
  EXPECT_TRUE(closed->childRows().empty());
}

TEST_F(SectionsTest, VimshottariPhoneTablesAreCompactAndAtMost400Wide) {
  auto* screen = show<VimshottarriDetailsScreenMobile>(
      390, [&](QWidget* p) { return new VimshottarriDetailsScreenMobile(test::mumbaiChart(), clock_, p); });
  QApplication::processEvents();
  ASSERT_FALSE(screen->tables().empty());
  for (const VimshottarriTableWidget* table : screen->tables()) {
    EXPECT_TRUE(table->isCompact());
    EXPECT_LE(table->width(), 400);
    // A compact table drops the length column and keeps lord, start and end, which is why both the
    // titles and the row texts number three.
    EXPECT_EQ(table->findChildren<QLabel*>("vimshottarriColumnTitle").size(), 3);
    for (const DashaPeriodRow* row : table->rows()) EXPECT_EQ(row->lineTexts().size(), 3);
  }
}

TEST_F(SectionsTest, VimshottariWithoutPlanetsOrOutsideTheTimeline) {
  // Without planets there is no timeline at all, so the tables and the hint vanish along with the
  // chain and only the unavailable text remains.
  auto* empty = show<VimshottarriDetailsScreen>(
      1160, [&](QWidget* p) { return new VimshottarriDetailsScreen(test::chartWithoutPlanets(), clock_, p); });
  EXPECT_EQ(empty->chainTexts(), QStringList{q(english("dashaLordsUnavailable"))});
  EXPECT_TRUE(empty->tables().empty());
  EXPECT_FALSE(empty->findChild<QLabel*>("vimshottarriHint"));

  const auto timeline = dashas::DashaTimeline::from(*test::delhiChart());
  // One day past the end of the last mahadasha no chain exists, but the timeline does. The same
  // unavailable text therefore stands above nine tables in which nothing runs and nothing is open.
  FixedClock late(timeline->mahadashas().back().end.add(Duration::days(1)));
  auto* past = show<VimshottarriDetailsScreen>(
      1160, [&](QWidget* p) { return new VimshottarriDetailsScreen(test::delhiChart(), late, p); });
  EXPECT_EQ(past->chainTexts(), QStringList{q(english("dashaLordsUnavailable"))});
  EXPECT_EQ(past->tables().size(), 9u);
  for (const DashaPeriodRow* row : allRows(past)) {
    EXPECT_FALSE(row->isRunning());
    EXPECT_FALSE(row->isExpanded());
  }
}

TEST_F(SectionsTest, YoginiCardsShowTheEnginePeriodsOfThePresentTurn) {
  for (const auto& chart : {test::delhiChart(), test::mumbaiChart()}) {
    auto* widget = show<YoginiDashaWidget>(1160, [&](QWidget* p) { return new YoginiDashaWidget(chart, clock_, p); });
    // Both births lie further back than one 36-year turn, so a widget that always showed the first
    // turn after birth would have no running card and would fail here.
    const auto turn = dashas::YoginiDasha::forKundali(*chart)->turnContaining(kNow);
    ASSERT_EQ(widget->view().tables.size(), 8u);
    int running = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const auto& maha = turn.mahadashas()[i];
      const DetailTable* table = widget->view().tables[i];
      const auto subs = turn.antardashas(maha);
      // Row 0 is the header, so sub-period k stands in row k + 1: the first one, k = 0, is read
      // from row 1.
      ASSERT_EQ(table->rowCount(), 1 + static_cast<int>(subs.size()));
      for (std::size_t k = 0; k < subs.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        EXPECT_EQ(table->cellText(r, 0), q(std::string(dashas::yoginiInfo(subs[k].yogini).label)));
        EXPECT_EQ(table->cellText(r, 1), q(formatDashaDay(subs[k].start)));
        EXPECT_EQ(table->cellText(r, 2), q(formatDashaDay(subs[k].end)));
      }
      // The running card is recognised by its object name. Exactly one of the eight must carry it,
      // since the turn was chosen to contain kNow.
      const bool isRunning = widget->view().cards[i]->objectName() == "dashaCardRunning";
      EXPECT_EQ(isRunning, maha.contains(kNow));
      running += isRunning;
    }
    EXPECT_EQ(running, 1);
    ASSERT_TRUE(widget->findChild<QLabel*>("dashaRunningLine"));
  }
}

TEST_F(SectionsTest, CharCardsShowTheEnginePeriodsAndTheCycleLength) {
  for (const auto& chart : {test::delhiChart(), test::mumbaiChart()}) {
    auto* widget = show<CharDashaWidget>(1160, [&](QWidget* p) { return new CharDashaWidget(chart, clock_, p); });
    const auto dasha = dashas::CharDasha::forKundali(*chart);
    // Must come before the uses of dasha below, which dereference it.
    ASSERT_TRUE(dasha);
    ASSERT_EQ(widget->view().tables.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
      const auto subs = dasha->antardashas(dasha->periods()[i]);
      const DetailTable* table = widget->view().tables[i];
      for (std::size_t k = 0; k < subs.size(); ++k) {
        // Shifted by one for the header row, as in the yogini tables.
        const int r = static_cast<int>(k) + 1;
        EXPECT_EQ(table->cellText(r, 0), q(subs[k].sign.name()));
        EXPECT_EQ(table->cellText(r, 1), q(formatDashaDay(subs[k].start)));
        EXPECT_EQ(table->cellText(r, 2), q(formatDashaDay(subs[k].end)));
      }
    }
    const QLabel* extra = widget->findChild<QLabel*>("dashaExtraLine");
    ASSERT_TRUE(extra);
    // Checks only that the number of years occurs in the line, so the wording around it may
    // change.
    EXPECT_TRUE(extra->text().contains(QString::number(dasha->cycleYears())));
  }
}

TEST_F(SectionsTest, DashaCardsOfAChartWithoutPlanetsSayUnavailable) {
  const QString text = q(english("dashas_unavailable"));
  auto* yogini = show<YoginiDashaWidget>(
      1160, [&](QWidget* p) { return new YoginiDashaWidget(test::chartWithoutPlanets(), clock_, p); });
  auto* chara =
      show<CharDashaWidget>(1160, [&](QWidget* p) { return new CharDashaWidget(test::chartWithoutPlanets(), clock_, p); });
  // Both widgets expose the same kind of view, so one loop checks that the unavailable text is the
  // only line and that no empty cards are left behind.
  for (const DashaCardsView* view : {&yogini->view(), &chara->view()}) {
    EXPECT_TRUE(view->unavailable);
    EXPECT_EQ(view->lines, QStringList{text});
    EXPECT_TRUE(view->cards.empty());
  }
}

TEST_F(SectionsTest, KpCuspsRulingPlanetsAndDashaLordsAgreeWithTheEngines) {
  for (const auto& chart : {test::delhiChart(), test::mumbaiChart()}) {
    auto* widget = show<KPKundaliWidget>(1300, [&](QWidget* p) { return new KPKundaliWidget(chart, clock_, nullptr, p); });
    // 910 is 70 percent of the 1300 wide window: 1300 × 0.7 = 910.
    EXPECT_EQ(widget->blockWidth(), 910);
    const auto* cuspal = named<KpCuspalTable>(widget, "kpCuspalTable");
    ASSERT_TRUE(cuspal && cuspal->cuspTable());
    const auto cusps = kp::KpSubLords::cuspalPositions(chart->kpCuspDegrees());
    ASSERT_EQ(cusps.size(), 12u);
    // These charts carry their own cusps, so the note about equal houses must not appear under the
    // table.
    EXPECT_TRUE(chart->hasStoredCusps());
    EXPECT_FALSE(cuspal->notes().contains(q(english("kp_equal_house_note"))));
    for (int i = 0; i < 12; ++i) {
      const auto& lords = cusps[static_cast<std::size_t>(i)].lords;
      // Cusp i fills row i + 1 below the header and is numbered from one: i = 0 gives row 1 with
      // the text "1", i = 11 gives row 12 with "12".
      EXPECT_EQ(cuspal->cuspTable()->cellText(i + 1, 0), QString::number(i + 1));
      EXPECT_EQ(cuspal->cuspTable()->cellText(i + 1, 1), q(aspects::CuspAspectTable::formatDms(lords.longitude)));
      EXPECT_EQ(cuspal->cuspTable()->cellText(i + 1, 2), q(lords.signLord));
      EXPECT_EQ(cuspal->cuspTable()->cellText(i + 1, 4), q(lords.subLord));
      EXPECT_EQ(cuspal->cuspTable()->cellText(i + 1, 5), q(lords.subSubLord));
    }
    ASSERT_TRUE(cuspal->rulingTable());
    const auto& planets = *chart->ascendantPlanets;
    // Index 2 of the planet list is the Moon, which the avakahada test asserts by name. Its lords
    // are worked out from the raw position and expected in row 2 of the ruling table.
    const auto moonLords = kp::KpSubLords::resolve(*planets[2]->rawPosition);
    EXPECT_EQ(cuspal->rulingTable()->cellText(2, 1), q(moonLords.signLord));
    EXPECT_EQ(cuspal->rulingTable()->cellText(2, 2), q(moonLords.starLord));
    EXPECT_TRUE(cuspal->dayLine().startsWith(q(english("western_day"))));

    const auto chain = dashas::DashaTimeline::from(*chart)->chainAt(kNow);
    ASSERT_TRUE(chain);
    const QStringList lordTexts = named<KpDashaLordsWidget>(widget, "kpDashaLordsWidget")->shownTexts();
    // One leading text and four texts for each of the four levels. The lord is the third of its
    // group, at 1 + 4 × level + 2: index 3 for the mahadasha (level 0) and 15 for the sookshma
    // (level 3).
    ASSERT_EQ(lordTexts.size(), 1 + 16);
    EXPECT_EQ(lordTexts[1], "MDL");
    EXPECT_EQ(lordTexts[3], q(chain->maha.lord));
    EXPECT_EQ(lordTexts[15], q(chain->sookshma.lord));
    ASSERT_EQ(widget->charts().size(), 4u);
    EXPECT_EQ(widget->charts()[3]->config().data, *chart->navamsaHouseNumbers);
  }
}

// The KP blocks stand at a fixed share of the window, narrower than the
// section's column: each table keeps every row inside it and inside its
// block, although the header wraps at the block's width and not at the
// column's (the planet table once lost Ketu so).
TEST_F(SectionsTest, KpTablesHoldEveryRowWhereTheirBlocksAreNarrowerThanTheColumn) {
  for (const int width : {1160, 1366, 1440}) {
    SCOPED_TRACE(width);
    auto* widget = show<KPKundaliWidget>(width, [&](QWidget* p) { return new KPKundaliWidget(test::delhiChart(), clock_, nullptr, p); });
    ASSERT_LT(widget->blockWidth(), widget->width());
    int tables = 0;
    for (QWidget* w : widget->findChildren<QWidget*>()) {
      // Tables are picked out by dynamic_cast, as the class has no meta-object that findChildren
      // could filter on. Hidden tables are skipped.
      auto* table = dynamic_cast<DetailTable*>(w);
      if (!table || !table->isVisible()) continue;
      ++tables;
      const int last = table->rowCount() - 1;
      const QRect row = table->cellRect(last, 0);
      // QRect::bottom is the last pixel inside the rectangle, hence the minus one: in a table 200
      // high the last row may end at 199 at most.
      EXPECT_LE(row.bottom(), table->height() - 1) << table->objectName().toStdString() << ": the last row ends at "
                                                   << row.bottom() << " in a table " << table->height() << " high";
      QRect r(table->mapTo(widget, QPoint()), table->size());
      EXPECT_LE(r.bottom(), widget->height() - 1) << table->objectName().toStdString();
      // Any ancestor that is too short would clip the table, so each one up to the section is
      // measured. A table 200 high at y = 30 needs a parent at least 230 high.
      for (QWidget* up = table->parentWidget(); up && up != widget; up = up->parentWidget()) {
        EXPECT_GE(up->height(), table->mapTo(up, QPoint(0, table->height())).y())
            << table->objectName().toStdString() << " is cut by " << up->objectName().toStdString();
      }
    }
    // Keeps the test from passing with nothing checked, should the search find no visible tables.
    EXPECT_GE(tables, 3);
  }
}

TEST_F(SectionsTest, KpPhoneHasNoCuspalTableAndAChartWithoutPlanetsDoesNotCrash) {
  auto* phone = show<KPKundaliWidgetMobile>(
      390, [&](QWidget* p) { return new KPKundaliWidgetMobile(test::delhiChart(), clock_, nullptr, p); });
  // The phone form does not create the table at all, whereas the desktop form without planets,
  // below, creates it, leaves it without a cusp table and hides it.
  EXPECT_FALSE(named<KpCuspalTable>(phone, "kpCuspalTable"));
  EXPECT_EQ(phone->charts().size(), 4u);

  auto* empty = show<KPKundaliWidget>(
      1300, [&](QWidget* p) { return new KPKundaliWidget(test::chartWithoutPlanets(), clock_, nullptr, p); });
  const QStringList lordTexts = named<KpDashaLordsWidget>(empty, "kpDashaLordsWidget")->shownTexts();
  EXPECT_EQ(lordTexts.last(), q(english("dashaLordsUnavailable")));
  const auto* cuspal = named<KpCuspalTable>(empty, "kpCuspalTable");
  ASSERT_TRUE(cuspal);
  EXPECT_FALSE(cuspal->cuspTable());
  EXPECT_TRUE(cuspal->isHidden());
}

TEST_F(SectionsTest, AvakahadaShowsTheMoonAndPanchangOfTheChart) {
  for (const auto& chart : {test::delhiChart(), test::mumbaiChart()}) {
    auto* widget = show<AvakadaChakraWidget>(1300, [&](QWidget* p) { return new AvakadaChakraWidget(chart, p); });
    const auto& moon = *(*chart->ascendantPlanets)[2];
    const auto& sun = *(*chart->ascendantPlanets)[1];
    // Confirms the index used for the Moon before its fields are compared; a reordered planet list
    // fails here with a clear message.
    ASSERT_EQ(moon.name, "Moon");
    const auto& rows = widget->rows();
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0].first, q(english("moonSign")));
    EXPECT_EQ(rows[0].second, q(*moon.zodiacSign));
    EXPECT_EQ(rows[1].second, q(*moon.nakshatra + " - " + *moon.pada));
    EXPECT_EQ(rows[2].second, q(*moon.nakshtraLord));
    EXPECT_EQ(rows[4].second, q(*chart->panchang->tithiName));
    EXPECT_EQ(rows[11].second, q(*sun.risingTime));
    EXPECT_EQ(rows[14].second, q(*moon.setingTime));
    EXPECT_EQ(rows[17].second, QString::number(*chart->panchang->moonPhaseAngle));
  }
  auto* empty = show<AvakadaChakraWidgetMobile>(
      390, [&](QWidget* p) { return new AvakadaChakraWidgetMobile(test::chartWithoutPlanets(), p); });
  // Rows 0, 2, 11 and 14 are read from the Moon and the Sun, so they fall back to dashes. That
  // chart still carries the Delhi panchang, which feeds rows such as 4 and 17, so those are not in
  // this list.
  for (int i : {0, 2, 3, 7, 11, 14}) EXPECT_EQ(empty->rows()[static_cast<std::size_t>(i)].second, "---") << i;
}

TEST_F(SectionsTest, SectionsAreRegisteredForPersonalChartsInBothForms) {
  providers::ProviderContainer container;
  auto clock = std::make_shared<const FixedClock>(kNow);
  // The builder receives a container and not a clock, so the fixed clock is put in through the
  // provider. The lambda captures the shared pointer by value and so keeps the clock alive.
  container.overrideWith(kundali::clockProvider, providers::Provider<std::shared_ptr<const Clock>>(
                                                     "clockProvider", [clock](providers::Ref&) { return clock; }));
  using T = kundali::KundaliDetailsType;
  struct Case {
    T section;
    const char* desktop;
    const char* phone;
  };
  // The two dasha card sections have one object name for both forms, while the other sections have
  // a separate phone widget.
  for (const Case& c : {Case{T::vimshottarri, "vimshottarriDetailsScreen", "vimshottarriDetailsScreenMobile"},
                        Case{T::yoginiDasha, "yoginiDashaWidget", "yoginiDashaWidget"},
                        Case{T::charDasha, "charDashaWidget", "charDashaWidget"},
                        Case{T::kp, "kpKundaliWidget", "kpKundaliWidgetMobile"},
                        Case{T::avakadaChakra, "avakadaChakraWidget", "avakadaChakraWidgetMobile"}}) {
    for (bool phone : {false, true}) {
      SectionInputs in{container, test::delhiChart(), nullptr, nullptr, phone};
      // Built without a parent, so the unique_ptr is the sole owner and these views do not go into
      // windows_.
      std::unique_ptr<QWidget> view(buildSectionView(kundali::KundaliType::personal, c.section, in, nullptr));
      EXPECT_EQ(view->objectName(), phone ? c.phone : c.desktop);
    }
    SectionInputs pair{container, test::delhiChart(), nullptr, nullptr, false};
    // The same sections are not offered for match making, where the builder must still return a
    // widget: a label saying "No Data". The cast below relies on it being a QLabel.
    std::unique_ptr<QWidget> noData(buildSectionView(kundali::KundaliType::matchMaking, c.section, pair, nullptr));
    EXPECT_EQ(static_cast<QLabel*>(noData.get())->text(), "No Data");
  }
}

// Pictures for a person to look at (written only when the folder is set).
TEST_F(SectionsTest, Screens) {
  const auto chart = test::mumbaiChart();
  struct Shot {
    const char* name;
    int width;
    std::function<QWidget*(QWidget*)> make;
  };
  const std::vector<Shot> shots = {
      {"vimshottari_desktop", 1160, [&](QWidget* p) { return new VimshottarriDetailsScreen(chart, clock_, p); }},
      {"vimshottari_phone", 390, [&](QWidget* p) { return new VimshottarriDetailsScreenMobile(chart, clock_, p); }},
      {"yogini_desktop", 1160, [&](QWidget* p) { return new YoginiDashaWidget(chart, clock_, p); }},
      {"char_phone", 390, [&](QWidget* p) { return new CharDashaWidget(chart, clock_, p); }},
      {"kp_desktop", 1160, [&](QWidget* p) { return new KPKundaliWidget(chart, clock_, nullptr, p); }},
      {"kp_phone", 390, [&](QWidget* p) { return new KPKundaliWidgetMobile(chart, clock_, nullptr, p); }},
      {"avakahada_desktop", 1160, [&](QWidget* p) { return new AvakadaChakraWidget(chart, p); }},
      {"avakahada_phone", 390, [&](QWidget* p) { return new AvakadaChakraWidgetMobile(chart, p); }},
      {"kp_empty", 1160, [&](QWidget* p) { return new KPKundaliWidget(test::chartWithoutPlanets(), clock_, nullptr, p); }},
  };
  // Each view is built and laid out even when no folder is set, so a crash in any of them still
  // shows up; only the writing is skipped.
  for (const Shot& shot : shots) {
    QWidget* made = nullptr;
    windows_.push_back(test::showIn(shot.width, 900, shot.make, &made));
    test::saveScreen(made, QString::fromLatin1(shot.name));
  }
}

}  // namespace
