/*
 * Computes one real chart each for a man and a woman, gives them to the match-making widgets, and
 * compares the labels, tables and chart views with values worked out from the same chart data.
 * Labels and charts are found by object name, so renaming one in a widget breaks the lookup here.
 * Asset root, fonts and translations are loaded once for the suite, before a widget is built.
 * Widgets that need a layout or a picture go into an off-screen window, which then owns them; the
 * others live on the stack.
 */
#include "ui/kundali_details/match_making/match_making_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/kundali_detail_model.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "shown_as_text.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "utils/ac_helpers.h"
#include "utils/gun_melan_table.h"
#include "computed_chart.h"

namespace {

using namespace tarvano;

// The hour is a decimal number and is stored both as given and split: 13.25 gives hour 13 and
// minute 15. The date text has no leading zeros, so 5 January 1990 becomes "5/1/1990". Zone, city
// and country are the same for each chart; only the coordinates differ.
models::KundaliModelPtr compute(const char* name, int year, int month, int day, double utcHour, double lat, double lon) {
  models::KundaliDetailModelFields f;
  f.name = name;
  f.dob = std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
  f.year = year;
  f.month = month;
  f.day = day;
  f.time = utcHour;
  f.hour = static_cast<int>(utcHour);
  // The casts cut off and do not round: for 4.5 this is (4.5 - 4) * 60 = 30.
  f.minute = static_cast<int>((utcHour - static_cast<int>(utcHour)) * 60);
  f.latitude = lat;
  f.longitude = lon;
  f.timezone = "Asia/Kolkata";
  f.city = "Delhi";
  f.country = "India";
  return test::computeChart(f);
}

// The real pair: a man born in Delhi in 1990, a woman in Mumbai in 1992.
const models::KundaliModelPtr& man() {
  // A function-local static: the ephemeris runs on the first call and later calls share the
  // result. Tests that need a variant must therefore copy the fields and build a new model.
  static const auto chart = compute("Ravi", 1990, 1, 5, 4.5, 28.6139, 77.2090);
  return chart;
}
const models::KundaliModelPtr& woman() {
  static const auto chart = compute("Meera", 1992, 8, 17, 13.25, 19.0760, 72.8777);
  return chart;
}

// A chart whose record lacks every planet.
models::KundaliModelPtr withoutPlanets() {
  // The copy leaves the shared chart alone and keeps its other fields, such as the house data. The
  // planet list is empty and not null, so code that dereferences it still works.
  models::KundaliModelFields f = *man();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>();
  return models::KundaliModel::create(std::move(f));
}

// A label may carry its unformatted text in the "plainText" property, which is preferred. If the
// property was never set, the QVariant is invalid and the label's own text is used.
QString shown(const QLabel* label) {
  const QVariant plain = label->property("plainText");
  return plain.isValid() ? plain.toString() : label->text();
}

// Searches at any depth for labels with exactly this object name. No match gives an empty list, so
// comparing the result with a one-entry list also checks that there is just one such label.
QStringList texts(const QWidget& widget, const char* name) {
  QStringList out;
  for (const QLabel* label : widget.findChildren<QLabel*>(name)) out << shown(label);
  return out;
}

QStringList allTexts(const QWidget& widget) {
  QStringList out;
  for (const QLabel* label : widget.findChildren<QLabel*>()) out << shown(label);
  return out;
}

// The pointer belongs to the chart's list and is valid only as long as the chart lives. It is null
// when no row is named "Moon", so callers check it first.
const models::Planets* moonOf(const models::KundaliModel& chart) {
  for (const auto& row : *chart.ascendantPlanets)
    if (row->name == "Moon") return row.get();
  return nullptr;
}

// The window becomes the widget's parent, so the widget must come from new and is destroyed by
// deleting the returned window, which is the caller's task.
QWidget* host(QWidget* widget, int width, int height) {
  auto* window = new QWidget;
  // With this attribute show() runs the normal layout and show events without a window appearing
  // on the screen.
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  widget->setParent(window);
  layout->addWidget(widget);
  window->resize(width, height);
  window->show();
  // Handles the pending layout and resize events, so that geometry is settled before a test reads
  // the widget or takes its picture.
  QApplication::processEvents();
  return window;
}

void saveShot(QWidget* window, const QString& name) {
  const char* dir = std::getenv("TARVANO_SECTION_SCREENS_DIR");
  // Pictures are written only on request: with the variable unset or empty, the test runs without
  // touching the disk here.
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

class MatchMakingWidgetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
  }
};

// Works out the total and the verdict from the table and the helper functions, then expects the
// widget to show the same in both layouts.
TEST_F(MatchMakingWidgetsTest, GunMelanShowsThePointsOfTheTableCell) {
  const models::Planets* m = moonOf(*man());
  const models::Planets* w = moonOf(*woman());
  // Stops the test before the optional nakshatra and pada values are dereferenced below.
  ASSERT_TRUE(m && w && m->nakshatra && w->nakshatra && m->pada && w->pada);
  // The number starts at index 5, after the word and a space: "Pada 3" gives 3.
  const int mPada = std::stoi(m->pada->substr(5)), wPada = std::stoi(w->pada->substr(5));
  // The woman's index is the row, the man's the column.
  const int row = utils::ACHelpers::getGunMelanTableIndex(*w->nakshatra, wPada);
  const int column = utils::ACHelpers::getGunMelanTableIndex(*m->nakshatra, mPada);
  // A negative index would read outside the table, so both are checked before the lookup.
  ASSERT_GE(row, 0);
  ASSERT_GE(column, 0);
  const utils::GunMelanCell& cell = utils::gunMelanTable()[row][column];
  // This reads the Moon by position, index 2 of the list, while moonOf() finds it by name. A
  // change in the order of the bodies would break these two lines.
  const std::string mNadi = utils::ACHelpers::getNadi(*(*man()->ascendantPlanets)[2]->nakshatra);
  const std::string wNadi = utils::ACHelpers::getNadi(*(*woman()->ascendantPlanets)[2]->nakshatra);
  // Either sign is enough: equal nadi names, or the flag stored in the table cell.
  const bool same = mNadi == wNadi || cell.nadi;
  double points = cell.points;
  QString verdict = "The partners have different nadis, so there is no Nadi dosh.";
  if (same) {
    const bool cancelled = utils::ACHelpers::nadiCancelation(*w->nakshatra, wPada, *m->nakshatra, mPada);
    // A cancelled dosh gives back 8 points, but the total is capped at 36: 20 becomes 28, while 30
    // would reach 38 and becomes 36.
    if (cancelled) points = std::min(points + 8, 36.0);
    verdict = QString("Both partners have the same nadi; the Ek Nadi dosh is %1.")
                  .arg(cancelled ? "cancelled" : "not cancelled");
  }
  // Whole totals are shown without a decimal and the others with one: 28.0 reads "28", 17.5 reads
  // "17.5".
  const QString expected = QString("Total Gun: %1").arg(points == std::floor(points) ? QString::number(int(points))
                                                                                    : QString::number(points, 'f', 1));
  for (bool phone : {false, true}) {
    auto* widget = new kundali_details::MatchMakingGunMelanWidget(man(), woman(), phone);
    QWidget* window = host(widget, phone ? 390 : 1160, 900);
    EXPECT_EQ(texts(*widget, "gunMelanTotal"), QStringList{expected}) << phone;
    EXPECT_EQ(texts(*widget, "gunMelanVerdict"), QStringList{verdict}) << phone;
    const QStringList all = allTexts(*widget);
    EXPECT_TRUE(all.contains("Ravi"));
    EXPECT_TRUE(all.contains("Meera"));
    // count() compares whole label texts, so a "No" inside a longer sentence does not add to the
    // two.
    EXPECT_EQ(all.count(same ? "Yes" : "No"), 2) << "both cards give the pair's answer";
    saveShot(window, phone ? "gun_melan_phone" : "gun_melan_desktop");
    delete window;
  }
  // Exchanging the persons reads the transposed cell.
  kundali_details::MatchMakingGunMelanWidget swapped(woman(), man());
  const QStringList totals = texts(swapped, "gunMelanTotal");
  ASSERT_EQ(totals.size(), 1);
  // The totals must differ only if the two cells differ and no dosh is involved. With a cancelled
  // dosh the cap can make unequal cells equal: 29 and 30 both end at 36.
  if (utils::gunMelanTable()[column][row].points != cell.points && !same) EXPECT_NE(totals[0], expected);
}

TEST_F(MatchMakingWidgetsTest, GunMelanWithoutAReadableMoonShowsItsUnavailableText) {
  // Only the copied list gets a new Moon row. The rows are shared pointers, so replacing the
  // pointer leaves the man's own chart as it was.
  models::PlanetsList rows = *man()->ascendantPlanets;
  models::PlanetsFields moon = *rows[2];
  moon.pada = "Pada";  // no number
  rows[2] = models::Planets::create(moon);
  models::KundaliModelFields f = *man();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  const auto noPadaNumber = models::KundaliModel::create(std::move(f));
  // Two ways to have no usable Moon: no row at all, and a row whose pada text holds no number.
  // Both must give the message in place of a total.
  for (const auto& chart : {withoutPlanets(), noPadaNumber}) {
    kundali_details::MatchMakingGunMelanWidget widget(chart, woman());
    EXPECT_EQ(texts(widget, "gunMelanUnavailable").size(), 1);
    EXPECT_TRUE(texts(widget, "gunMelanTotal").isEmpty());
  }
}

TEST_F(MatchMakingWidgetsTest, BasicDetailsOfBothPersons) {
  auto* widget = new kundali_details::MatchMakingBasicDetailsWidget(man(), woman());
  QWidget* window = host(widget, 1160, 1100);
  const QStringList all = allTexts(*widget);
  EXPECT_TRUE(all.contains("Ravi"));
  EXPECT_TRUE(all.contains("Meera"));
  EXPECT_TRUE(all.contains("Male Details"));
  EXPECT_TRUE(all.contains("Female Details"));
  EXPECT_TRUE(all.contains(QString::fromStdString(*(*woman()->ascendantPlanets)[2]->zodiacSign)));
  saveShot(window, "match_basic_desktop");
  delete window;
  // One complete chart beside one without planets: the missing values must appear as dashes while
  // the widget is still built.
  auto* phone = new kundali_details::MatchMakingBasicDetailsWidget(man(), withoutPlanets(), true);
  window = host(phone, 390, 800);
  EXPECT_TRUE(allTexts(*phone).contains("---"));
  saveShot(window, "match_basic_phone");
  delete window;
}

// The partners' names as typed show as typed: in their details and in the
// sentence over each one's chart.
TEST_F(MatchMakingWidgetsTest, TheTypedNamesShowAsText) {
  const QString boy = test::markup("Ravi");
  const QString girl = test::markup("Meera");
  // The temporary byte array lives until the end of the statement, so the pointer stays valid for
  // the whole of compute().
  const auto first = compute(boy.toUtf8().constData(), 1990, 1, 5, 4.5, 28.6139, 77.2090);
  const auto second = compute(girl.toUtf8().constData(), 1992, 8, 17, 13.25, 19.0760, 72.8777);
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone);
    kundali_details::MatchMakingBasicDetailsWidget details(first, second, phone);
    kundali_details::MatchMakingManglikWidget manglik(first, second, phone);
    for (const QString& name : {boy, girl}) {
      EXPECT_TRUE(test::showsAsText(&details, name)) << name.toStdString();
      EXPECT_TRUE(test::showsAsText(&manglik, name)) << name.toStdString();
    }
  }
}

TEST_F(MatchMakingWidgetsTest, ManglikChartsHighlightTheHouseOfMars) {
  auto* widget = new kundali_details::MatchMakingManglikWidget(man(), woman());
  QWidget* window = host(widget, 1160, 900);
  for (const auto& [name, chart] : {std::pair{"manglikChartFirst", man()}, std::pair{"manglikChartSecond", woman()}}) {
    auto* view = widget->findChild<charts::KundaliChartWidget*>(name);
    ASSERT_TRUE(view);
    // Stays empty if no row is named "Mars", which the assertion after the loop reports before the
    // value is used.
    std::optional<int> mars;
    for (const auto& row : *chart->ascendantPlanets)
      if (row->name == "Mars") {
        mars = static_cast<int>(*row->houseNumber);
        break;
      }
    ASSERT_TRUE(mars);
    // Houses 1, 4, 7, 8 and 12 count as manglik. Mars in house 4 must highlight house 4; Mars in
    // house 5 must highlight nothing and leave "is Manglik" out of the title.
    const bool manglik = *mars == 1 || *mars == 4 || *mars == 7 || *mars == 8 || *mars == 12;
    EXPECT_EQ(view->config().highlightHouse, manglik ? mars : std::nullopt) << name;
    EXPECT_EQ(view->config().title.contains("is Manglik"), manglik) << name;
  }
  // Fails only if the string both ends with a full stop and says "is not Manglik"; one of the two
  // alone passes.
  EXPECT_FALSE(widget->getManglikString(false).ends_with('.') &&
               widget->getManglikString(false).find("is not Manglik") != std::string::npos);
  saveShot(window, "manglik_desktop");
  delete window;
  kundali_details::MatchMakingManglikWidget bare(withoutPlanets(), withoutPlanets(), true);
  // Without planets there is no Mars to find, and the expected answer is the negative one, full
  // stop included.
  EXPECT_NE(bare.getManglikString(true).find("is not Manglik."), std::string::npos);
}

TEST_F(MatchMakingWidgetsTest, GeneralSectionTablesAndCharts) {
  for (bool phone : {false, true}) {
    auto* widget = new kundali_details::MatchMakingGeneralDetailsWidget(man(), woman(), phone);
    QWidget* window = host(widget, phone ? 390 : 1160, phone ? 900 : 2600);
    const auto tables = widget->findChildren<kundali_details::DetailTable*>("matchTableCells");
    ASSERT_EQ(tables.size(), 2) << phone;
    for (int person = 0; person < 2; ++person) {
      const models::PlanetsList& rows = *(person == 0 ? man() : woman())->ascendantPlanets;
      // Every body gives a row, in list order, after the header.
      ASSERT_EQ(tables[person]->rowCount(), static_cast<int>(rows.size()) + 1);
      EXPECT_EQ(tables[person]->cellText(0, 0), "Name");
      EXPECT_EQ(tables[person]->cellText(1, 0), "Ascendant");
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // Cell 2 of the body's data is compared with column 2 of its table row, shifted by one for
        // the header. Both sides are lower-cased, so a difference in capitals does not count.
        const auto cells = kundali_details::MatchMakingTableWidget::getData(*rows[i], widget);
        EXPECT_EQ(tables[person]->cellText(static_cast<int>(i) + 1, 2).toLower(),
                  QString::fromStdString(cells[2]).toLower());
      }
    }
    const auto charts = widget->findChildren<charts::KundaliChartWidget*>("matchChart");
    // The charts of both persons share one object name and are told apart by position alone; index
    // 3 is checked against the man's data.
    ASSERT_EQ(charts.size(), 8);
    // The bhav chalit chart: the ascendant chart's signs over the bhav chalit houses.
    EXPECT_EQ(charts[3]->config().data, *man()->ascendantHouseNumbers);
    EXPECT_EQ(charts[3]->config().planets.size(), man()->bhavChalitHouses->size());
    saveShot(window, phone ? "match_general_phone" : "match_general_desktop");
    delete window;
  }
  kundali_details::MatchMakingTableWidget empty(std::make_shared<const models::PlanetsList>(), true);
  EXPECT_EQ(texts(empty, "matchTableEmpty"), QStringList{"No planet data available."});
}

TEST_F(MatchMakingWidgetsTest, PairSectionsAreRegistered) {
  providers::ProviderContainer container;
  for (auto section : {kundali::KundaliDetailsType::basic, kundali::KundaliDetailsType::gunMelan,
                       kundali::KundaliDetailsType::mangalik, kundali::KundaliDetailsType::general}) {
    EXPECT_TRUE(kundali_details::hasSectionView(kundali::KundaliType::matchMaking, section));
    kundali_details::SectionInputs in{container, man(), woman(), nullptr, false};
    // The view is built without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QWidget> view(
        kundali_details::buildSectionView(kundali::KundaliType::matchMaking, section, in, nullptr));
    // Being registered is not enough: a section that comes back under this object name fails the
    // test.
    EXPECT_NE(view->objectName(), "sectionPlainText");
  }
}

}  // namespace
