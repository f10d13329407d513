/*
 * Builds the chart sections of the personal details page from one computed birth chart and from
 * records with parts taken out, and checks what they show. host() puts a section into a scroll
 * area inside an unseen window and runs the event loop; the tests then read chart settings, table
 * cells and labels, found by object name or by C++ type. The computed chart and the translations
 * are set up once and shared by the tests, so the chart must not be changed: withPlanets() makes
 * altered copies. Sizes have to be checked before saveScreen(), which resizes the section.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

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
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "common_widgets/charts/natal_chart_widget.h"
#include "common_widgets/charts/sudarshan_chakra_chart.h"
#include "ui/kundali_details/personal/divisional_sections.h"
#include "features/kundali_details/personal/navamsa_section.h"
#include "features/kundali_details/personal/planet_details_widget.h"
#include "features/kundali_details/personal/section_support.h"
#include "ui/kundali_details/personal/sudarshan_section.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "computed_chart.h"

namespace tarvano::kundali_details {
namespace {

using kundali::KundaliDetailsType;
using kundali::KundaliType;

// Computed on the first call and kept for the whole run. Every caller gets the same pointer, so
// tests can compare a section's data with the very chart it was built from.
models::KundaliModelPtr computedChart() {
  static const models::KundaliModelPtr chart = [] {    return test::computeChart(test::delhiBirth());
  }();
  return chart;
}

// Replaces the birth chart's body list in a copy and leaves everything else. House numbers and the
// divisional lists, such as d3Planets and d9Planets, are still those of the full chart, and the
// tests of incomplete records rely on that.
models::KundaliModelPtr withPlanets(models::PlanetsList planets) {
  models::KundaliModelFields f = *computedChart();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(planets));
  return models::KundaliModel::create(std::move(f));
}

void loadTranslations() {
  // The initialiser of a function static runs once, so calling this before each test costs nothing
  // after the first.
  static const bool loaded = [] {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)loaded;
}

// A window of the given width whose scroll view holds the section in a
// frame `frame` wide, as the details page does.
struct Host {
  // Declared before the window, so the window and its sections are destroyed while the container
  // they refer to still exists. Being on the heap, the container also keeps its address when a
  // Host is moved.
  std::unique_ptr<providers::ProviderContainer> container = std::make_unique<providers::ProviderContainer>();
  std::unique_ptr<QWidget> window;
  // Owned by the window through its Qt parents, so it is valid only as long as this Host is.
  QWidget* section = nullptr;
};

// The window and the frame have separate widths because sections size some parts from one and some
// from the other. Desktop tests mostly use 1280 and 1160, phone tests 390 and 366.
Host host(KundaliDetailsType type, models::KundaliModelPtr chart, bool phone, int windowWidth, int frameWidth,
          int windowHeight = 800) {
  Host h;
  h.window = std::make_unique<QWidget>();
  h.window->setAttribute(Qt::WA_DontShowOnScreen);
  h.window->resize(windowWidth, windowHeight);
  auto* layout = new QVBoxLayout(h.window.get());
  // Centres the frame with the left margin alone: (1280 - 1160) / 2 = 60 on the desktop and (390 -
  // 366) / 2 = 12 on the phone.
  layout->setContentsMargins((windowWidth - frameWidth) / 2, 0, 0, 0);
  auto* scroll = new QScrollArea(h.window.get());
  scroll->setFixedWidth(frameWidth);
  // Makes the section follow the width of the viewport. saveScreen() switches this off again.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll, 0, Qt::AlignLeft);
  // The same chart goes into both chart places of the inputs, so these tests do not tell the two
  // apart.
  SectionInputs inputs{*h.container, chart, nullptr, chart, phone};
  h.section = buildSectionView(KundaliType::personal, type, inputs, scroll);
  scroll->setWidget(h.section);
  h.window->show();
  QApplication::processEvents();
  // The second pass handles resizes and layout requests that came out of the first, so the section
  // has its final size when the tests measure it.
  QApplication::processEvents();
  return h;
}

// Saves the section at its full height for a person to look at, into
// TARVANO_SECTION_SCREENS_DIR when it is set.
void saveScreen(QWidget* section, const QString& name) {
  const char* dir = std::getenv("TARVANO_SECTION_SCREENS_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  // A scroll area puts its widget inside a viewport, so the area is the grandparent. If that is
  // some other widget the cast gives null and the section is grabbed at its present size.
  auto* scroll = qobject_cast<QScrollArea*>(section->parentWidget()->parentWidget());
  if (scroll) {
    // While this is on, the scroll area decides the section's size and the full height set next
    // would not last.
    scroll->setWidgetResizable(false);
    // A height for the width that is zero or negative means the section does not provide one, and
    // the size hint is used instead.
    section->resize(scroll->viewport()->width(), section->heightForWidth(scroll->viewport()->width()) > 0
                                                     ? section->heightForWidth(scroll->viewport()->width())
                                                     : section->sizeHint().height());
    QApplication::processEvents();
  }
  section->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

class SectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded before a section is built, because the tests compare the texts that sections show.
    loadTranslations();
    chart = computedChart();
  }
  models::KundaliModelPtr chart;
};

TEST_F(SectionsTest, EverySectionIsRegisteredForBothForms) {
  for (const KundaliDetailsType type :
       {KundaliDetailsType::general, KundaliDetailsType::generalPrediction, KundaliDetailsType::navamansh,
        KundaliDetailsType::natalChart, KundaliDetailsType::sudarshanchakra, KundaliDetailsType::dChart,
        KundaliDetailsType::shodashavarga}) {
    EXPECT_TRUE(hasSectionView(KundaliType::personal, type)) << sectionValueName(type).toStdString();
    // A pair has its own general section; the others are personal only.
    if (type != KundaliDetailsType::general)
      EXPECT_FALSE(hasSectionView(KundaliType::matchMaking, type)) << sectionValueName(type).toStdString();
  }
}

TEST_F(SectionsTest, PlanetDetailsTables) {
  PlanetDetailsWidget desktop(chart);
  const auto texts = desktop.shownTexts();
  // The header, the ascendant and twelve bodies make 14 rows. Row 0 is the header, so the Sun,
  // second in the list, is row 2.
  ASSERT_EQ(texts.size(), 14u);
  EXPECT_EQ(texts[0][0], "Name");
  EXPECT_EQ(texts[0][8], "Disposition");
  EXPECT_EQ(texts[1][0], "Ascendant");
  EXPECT_EQ(texts[2][0], "Sun");
  EXPECT_EQ(texts[2][1], "Sagittarius");
  EXPECT_EQ(texts[2][2], "Jupiter");
  EXPECT_EQ(texts[2][4], "Purva Ashadha");
  // The painted table uses the same row and column numbers as shownTexts(), here the disposition
  // of the Sun.
  EXPECT_EQ(desktop.table()->cellText(2, 8), "Friendly");

  PlanetDetailsWidgetMobile full(chart, true);
  ASSERT_EQ(full.shownTexts().size(), 14u);
  EXPECT_EQ(full.shownTexts()[0].size(), 9);
  EXPECT_EQ(full.shownTexts()[2][2], "Jupiter");
  // The flag chooses between all nine columns and a short form of five. Disposition therefore
  // moves from column 8 to column 4.
  PlanetDetailsWidgetMobile brief(chart, false);
  EXPECT_EQ(brief.shownTexts()[0],
            (QStringList{"Name", "Zodiac Signs", "Zodiac Lords", "Positions", "Disposition"}));
  EXPECT_EQ(brief.shownTexts()[2][4], "Friendly");
  // Exactly the rows high, plus the sideways scroll bar.
  ASSERT_TRUE(brief.scrollingColumns());
  EXPECT_GE(brief.scrollingColumns()->height(), 14 * PlanetDetailsWidgetMobile::kCellHeight);
}

// These views carry no meta-object of their own, so children are told
// apart by their C++ type.
template <class T>
std::vector<T*> all(QWidget* root) {
  // Matches come in the order findChildren visits them, and the tests index into that order. Root
  // is not among them, so a section that is itself the wanted type must be cast directly, as the
  // natal chart test does.
  std::vector<T*> out;
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (auto* typed = dynamic_cast<T*>(child)) out.push_back(typed);
  }
  return out;
}

template <class T>
T* one(QWidget* root) {
  // Returns the first match when there are several and null when there is none, so callers check
  // the result before using it.
  const std::vector<T*> found = all<T>(root);
  return found.empty() ? nullptr : found.front();
}

std::vector<charts::KundaliChartWidget*> chartsOf(QWidget* section) { return all<charts::KundaliChartWidget>(section); }

TEST_F(SectionsTest, GeneralSectionShowsSixCharts) {
  Host h = host(KundaliDetailsType::general, chart, false, 1280, 1160);
  const auto charts = chartsOf(h.section);
  ASSERT_EQ(charts.size(), 6u);
  // The third title is the same in every language.
  const QStringList titles = {trText(QStringLiteral("ascendantChart"), nullptr),
                              trText(QStringLiteral("moonChart"), nullptr),
                              QStringLiteral("Sun Chart"),
                              trText(QStringLiteral("navamasahaChart"), nullptr),
                              trText(QStringLiteral("bhavChalitChart"), nullptr),
                              trText(QStringLiteral("gocharChart"), nullptr)};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(charts[static_cast<std::size_t>(i)]->config().title, titles[i]);
    // The ascendant can be overridden in the first chart and in none of the other five.
    EXPECT_EQ(charts[static_cast<std::size_t>(i)]->config().allowAscendantOverride, i == 0);
  }
  // The Moon chart has its own house numbers. Bhav Chalit below keeps those of the ascendant chart
  // and differs in where the bodies are placed.
  EXPECT_EQ(charts[1]->config().data, *chart->moonHouseNumbers);
  EXPECT_EQ(charts[4]->config().data, *chart->ascendantHouseNumbers);
  EXPECT_EQ(charts[4]->config().planets, *chart->bhavChalitHouses);
  // The planet table takes 0.85 of a window below 1300 wide.
  auto* table = one<PlanetDetailsWidget>(h.section);
  ASSERT_TRUE(table);
  // The share is taken from the window and not from the 1160 frame: 1280 * 0.85 = 1088.
  EXPECT_EQ(table->parentWidget()->width(), static_cast<int>(1280 * 0.85));
  saveScreen(h.section, "general_desktop");

  Host phone = host(KundaliDetailsType::general, chart, true, 390, 366, 844);
  EXPECT_TRUE(one<PlanetDetailsWidgetMobile>(phone.section));
  EXPECT_EQ(chartsOf(phone.section).size(), 6u);
  saveScreen(phone.section, "general_phone");
}

TEST_F(SectionsTest, GeneralPrediction) {
  Host h = host(KundaliDetailsType::generalPrediction, chart, false, 1280, 1160);
  // The first row of the list is the ascendant, so its sign is the one the line must name.
  const std::string sign = *chart->ascendantPlanets->front()->zodiacSign;
  auto* line = h.section->findChild<QLabel*>("ascendantSign");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text().toStdString(), "Ascendant Sign: " + sign);
  const auto people = h.section->findChildren<QLabel*>("famousPerson");
  EXPECT_EQ(people.size(), 3);
  // Pieces after the first keep their leading space.
  if (people.size() > 1) EXPECT_TRUE(people[1]->text().startsWith(QLatin1Char(' ')));
  const auto blocks = h.section->findChildren<QLabel*>("predictionTitle");
  ASSERT_EQ(blocks.size(), 4);
  EXPECT_EQ(blocks[0]->text(), "General");
  EXPECT_EQ(blocks[3]->text(), "Weakness");
  // A title could appear with nothing under it, so each text is checked as well.
  for (QLabel* text : h.section->findChildren<QLabel*>("predictionText")) EXPECT_FALSE(text->text().isEmpty());
  saveScreen(h.section, "general_prediction_desktop");

  Host phone = host(KundaliDetailsType::generalPrediction, chart, true, 390, 366, 844);
  EXPECT_EQ(phone.section->findChildren<QLabel*>("predictionTitle").size(), 4);
  saveScreen(phone.section, "general_prediction_phone");
}

TEST_F(SectionsTest, NavamsaAndNatalTable) {
  Host h = host(KundaliDetailsType::navamansh, chart, false, 1280, 1160);
  const auto charts = chartsOf(h.section);
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[0]->config().title, trText(QStringLiteral("ascendantChart"), nullptr));
  EXPECT_EQ(charts[1]->config().title, trText(QStringLiteral("navamasahaChart"), nullptr));
  EXPECT_EQ(charts[1]->config().data, *chart->navamsaHouseNumbers);
  // Unlike in the general section, the ascendant chart here does not allow the override.
  EXPECT_FALSE(charts[0]->config().allowAscendantOverride);
  // The table lists the birth chart's signs.
  EXPECT_EQ(one<PlanetDetailsWidget>(h.section)->shownTexts()[2][1], "Sagittarius");
  saveScreen(h.section, "navamsa_desktop");
  Host phone = host(KundaliDetailsType::navamansh, chart, true, 390, 366, 844);
  EXPECT_EQ(chartsOf(phone.section).size(), 2u);
  saveScreen(phone.section, "navamsa_phone");

  Host natal = host(KundaliDetailsType::natalChart, chart, false, 1280, 1160);
  // The section is the chart widget itself, so it is cast here. all() and one() look below the
  // section and would miss it.
  EXPECT_TRUE(dynamic_cast<charts::NatalChartWidget*>(natal.section));
  Host natalPhone = host(KundaliDetailsType::natalChart, chart, true, 390, 366, 844);
  ASSERT_TRUE(dynamic_cast<charts::NatalChartWidgetMobile*>(natalPhone.section));
  auto* table = one<NatalChartDataTableWidget>(natalPhone.section);
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->table());
  EXPECT_EQ(table->getTitles()[0], "Zodiac Sign");
  PaintedTable* cells = table->table();
  ASSERT_EQ(cells->rowCount(), 14);
  EXPECT_EQ(cells->cellText(1, 3), "Ascendant");
  EXPECT_EQ(cells->cellText(1, 6), "1");
  // Picture cells give the path of their image as text. This one is built from the sign's name, so
  // the name has to match a file in the assets.
  EXPECT_EQ(cells->cellText(1, 0), QString::fromStdString("assets/images/" +
                                                          *chart->ascendantPlanets->front()->zodiacSign + ".png"));
  EXPECT_EQ(cells->cellText(2, 2), "assets/svgs/sun.svg");
  EXPECT_EQ(cells->cellText(2, 5), "Sagittarius");
  // Starts at 1 to skip the header. The check ties the text to the emphasis, R when emphasised and
  // a dash when not, without fixing which bodies are retrograde.
  for (int r = 1; r < 14; ++r) {
    const PaintedCell* retro = cells->cell(r, 8);
    ASSERT_TRUE(retro);
    EXPECT_EQ(retro->text, retro->emphasised ? "R" : "-");
  }
  saveScreen(natalPhone.section, "natal_phone");
}

TEST_F(SectionsTest, SudarshanChakraTakesTheSectionWidthUpTo700) {
  // The wide frame shows the limit, 900 cut to 700. The narrow one stays below it and is used in
  // full, 500.
  for (const auto& [frame, side] : {std::pair{900, 700}, std::pair{500, 500}}) {
    Host h = host(KundaliDetailsType::sudarshanchakra, chart, false, 1280, frame);
    auto* section = dynamic_cast<SudarshanchakraWidget*>(h.section);
    ASSERT_TRUE(section);
    ASSERT_TRUE(section->chakra());
    EXPECT_EQ(static_cast<int>(section->chakra()->size()), side) << frame;
    EXPECT_FALSE(section->chakra()->zoom());
    if (frame == 900) saveScreen(h.section, "sudarshan_desktop");
  }
  Host phone = host(KundaliDetailsType::sudarshanchakra, chart, true, 390, 366, 844);
  auto* section = dynamic_cast<SudarshanchakraWidget*>(phone.section);
  ASSERT_TRUE(section && section->chakra());
  // The phone size comes from the window's width: 390 * 0.94 = 366.6, cut to 366.
  EXPECT_EQ(static_cast<int>(section->chakra()->size()), static_cast<int>(390 * 0.94));
  // Zoom is on for the phone form and off for the desktop form checked above.
  EXPECT_TRUE(section->chakra()->zoom());
  saveScreen(phone.section, "sudarshan_phone");
}

TEST_F(SectionsTest, DivisionalChartsAndShodashvarga) {
  Host h = host(KundaliDetailsType::dChart, chart, false, 1280, 1160);
  const auto charts = chartsOf(h.section);
  ASSERT_EQ(charts.size(), 18u);
  EXPECT_EQ(charts.front()->config().title, "Zodiac (D1)");
  // Index 8 counts from 0, so this is the ninth chart drawn.
  EXPECT_EQ(charts[8]->config().title, "Navamsa (D9)");
  EXPECT_EQ(charts[8]->config().data, *chart->navamsaHouseNumbers);
  EXPECT_EQ(charts.back()->config().title, "Shashtiamsha (D60)");
  saveScreen(h.section, "dcharts_desktop");
  Host phone = host(KundaliDetailsType::dChart, chart, true, 390, 366, 844);
  EXPECT_EQ(chartsOf(phone.section).size(), 18u);

  Host s = host(KundaliDetailsType::shodashavarga, chart, false, 1280, 1160);
  PaintedTable* table = dynamic_cast<ShodashvargaWidget*>(s.section)->table();
  ASSERT_TRUE(table);
  // A header and 17 divisions, one fewer than the 18 charts of the section above. The positions
  // differ too: D9 is row 8 here, so only seven divisions come before it.
  EXPECT_EQ(table->rowCount(), 18);
  // The division's name, the ascendant and twelve bodies, with Ketu last in column 13.
  EXPECT_EQ(table->columnCount(), 14);
  EXPECT_EQ(table->cellText(0, 0), "Chart");
  EXPECT_EQ(table->cellText(0, 13), "Ketu");
  EXPECT_EQ(table->cellText(1, 0), "D1");
  EXPECT_EQ(table->cellText(1, 2), "Sagittarius");
  EXPECT_EQ(table->cellText(8, 0), "D9");
  // Column 0 holds the name, so a body's column is its list index plus one: the Sun is index 1 and
  // column 2.
  EXPECT_EQ(table->cellText(8, 2), QString::fromStdString(*(*chart->d9Planets)[1]->zodiacSign));
  EXPECT_EQ(table->cellText(17, 0), "D60");
  // Checked before the screenshot, since saveScreen() resizes the section.
  EXPECT_LE(table->width(), 1160);
  saveScreen(s.section, "shodashvarga_desktop");
  Host sp = host(KundaliDetailsType::shodashavarga, chart, true, 390, 366, 844);
  PaintedTable* phoneTable = dynamic_cast<ShodashvargaWidget*>(sp.section)->table();
  ASSERT_TRUE(phoneTable);
  EXPECT_EQ(phoneTable->rowCount(), 18);
  EXPECT_EQ(phoneTable->cellText(0, 2), "Sun");
  saveScreen(sp.section, "shodashvarga_phone");
}

// A chart record without bodies (or with a body that has no fields) shows
// each section's message, or dashes, and never crashes.
TEST_F(SectionsTest, IncompleteChartsShowTheUnavailableText) {
  static const FixedClock clock{DateTime::utc(2026, 3, 2, 9, 0, 0)};
  // The first record is empty throughout. The second has lost only its body list and still has the
  // house numbers of the computed chart.
  const std::vector<models::KundaliModelPtr> incomplete = {models::KundaliModel::empty(clock), withPlanets({})};
  for (const models::KundaliModelPtr& record : incomplete) {
    for (const bool phone : {false, true}) {
      for (const KundaliDetailsType type :
           {KundaliDetailsType::general, KundaliDetailsType::generalPrediction, KundaliDetailsType::navamansh,
            KundaliDetailsType::natalChart, KundaliDetailsType::sudarshanchakra, KundaliDetailsType::dChart,
            KundaliDetailsType::shodashavarga}) {
        Host h = host(type, record, phone, phone ? 390 : 1280, phone ? 366 : 1160);
        // Told apart by pointer: any record other than the first still has its houses, and the
        // divisional charts can be drawn from those.
        const bool dChartOfComputedHouses = type == KundaliDetailsType::dChart && record != incomplete[0];
        if (dChartOfComputedHouses) {
          // The houses are there; only the body list is gone.
          EXPECT_EQ(chartsOf(h.section).size(), 18u);
          continue;
        }
        // The message may be the section itself or a label inside it. findChild does not look at
        // the widget it is called on, so both cases are tried.
        auto* message = h.section->objectName() == "sectionUnavailable"
                            ? qobject_cast<QLabel*>(h.section)
                            : h.section->findChild<QLabel*>("sectionUnavailable");
        ASSERT_TRUE(message) << sectionValueName(type).toStdString() << (phone ? " phone" : "");
        EXPECT_FALSE(message->text().isEmpty());
        // Each section has to give a message of its own and not this general wording.
        EXPECT_NE(message->text(), "No Data");
      }
    }
  }
  // The widgets are also built directly, one from a null chart and one from the empty record, and
  // both must show the message.
  EXPECT_TRUE(PlanetDetailsWidget(models::KundaliModelPtr{}).findChild<QLabel*>("sectionUnavailable"));
  EXPECT_TRUE(PlanetDetailsWidgetMobile(incomplete[0], false).findChild<QLabel*>("sectionUnavailable"));

  // One body without a single field: dashes, no crash.
  const auto bare = withPlanets({models::Planets::create()});
  PlanetDetailsWidget table(bare);
  // The header and the one body. A row without a name is still listed.
  ASSERT_EQ(table.shownTexts().size(), 2u);
  EXPECT_EQ(table.shownTexts()[1][0], "---");
  // Not every empty field becomes dashes: a body with no data has the disposition Neutral.
  EXPECT_EQ(table.shownTexts()[1][8], "Neutral");
  for (const KundaliDetailsType type :
       {KundaliDetailsType::general, KundaliDetailsType::generalPrediction, KundaliDetailsType::navamansh,
        KundaliDetailsType::natalChart, KundaliDetailsType::sudarshanchakra, KundaliDetailsType::shodashavarga}) {
    for (const bool phone : {false, true}) {
      Host h = host(type, bare, phone, phone ? 390 : 1280, phone ? 366 : 1160);
      // Building and laying out the section without a crash is what is tested here, so its content
      // is left unchecked.
      EXPECT_TRUE(h.section) << sectionValueName(type).toStdString();
    }
  }
  Host s = host(KundaliDetailsType::shodashavarga, bare, false, 1280, 1160);
  // The D1 row reads the replaced body list and shows dashes. The next row is compared with
  // d3Planets, which the copy kept, so a gap in one list must not blank the other rows.
  EXPECT_EQ(dynamic_cast<ShodashvargaWidget*>(s.section)->table()->cellText(1, 1), "---");
  EXPECT_EQ(dynamic_cast<ShodashvargaWidget*>(s.section)->table()->cellText(2, 2),
            QString::fromStdString(*(*computedChart()->d3Planets)[1]->zodiacSign));
}

}  // namespace
}  // namespace tarvano::kundali_details
