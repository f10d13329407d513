/*
 * Checks the remedy and lucky-attribute widgets against the utility functions for the same chart,
 * so most expected texts are computed and not written out. One chart is computed and shared; a
 * copy without planets covers the empty cases. Translations are loaded once for the suite, because
 * both the widgets and the expected texts are resolved through the shared translations manager.
 * Widgets built with new belong to their host window or parent.
 */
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
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "ui/kundali_details/personal/lucky_remedies_widget.h"
#include "ui/kundali_details/personal/remedies_inline_block.h"
#include "ui/kundali_details/personal/remedies_widget.h"
#include "utils/lucky_attributes.h"
#include "utils/mantra.h"
#include "utils/remedies.h"
#include "computed_chart.h"

namespace {

using namespace tarvano;

// Delhi, 5 January 1990, 10:00 local time, through the real ephemeris.
const models::KundaliModelPtr& chart() {
  // The lambda runs once, on the first call, and the finished chart is shared by the tests.
  static const models::KundaliModelPtr computed = [] {    return test::computeChart(test::delhiBirth());
  }();
  return computed;
}

models::KundaliModelPtr withoutPlanets() {
  // Changes a copy of the fields, so the shared chart keeps its planets.
  models::KundaliModelFields f = *chart();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>();
  return models::KundaliModel::create(std::move(f));
}

// The "plainText" property wins when it is set; otherwise the label's text is used.
QString shown(const QLabel* label) {
  const QVariant plain = label->property("plainText");
  return plain.isValid() ? plain.toString() : label->text();
}

QStringList texts(const QWidget& widget, const char* name) {
  QStringList out;
  for (const QLabel* label : widget.findChildren<QLabel*>(name)) out << shown(label);
  return out;
}

// Two lookups fixed to English: this one goes by translation key, the next by the text itself.
// Both are passed to resolveRemedyText(), for the key and for the values put into it.
std::string en(const std::string& key) { return localization::TranslationsManager::shared().translateKey(key, "en"); }
std::string enValue(const std::string& text) {
  return localization::TranslationsManager::shared().getTranslation(text, "en");
}

QWidget* host(QWidget* widget, int width, int height) {
  auto* window = new QWidget;
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  widget->setParent(window);
  // The top alignment and the stretch below it keep the widget at its natural height, where it
  // would otherwise be pulled over the whole window.
  layout->addWidget(widget, 0, Qt::AlignTop);
  layout->addStretch(1);
  window->resize(width, height);
  window->show();
  QApplication::processEvents();
  return window;
}

void saveShot(QWidget* window, const QString& name) {
  const char* dir = std::getenv("TARVANO_SECTION_SCREENS_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  // Makes the window at least as tall as its content asks for, so the picture is not cut off at
  // the bottom. The width stays, and a window that is already taller is not shrunk.
  window->resize(window->width(), std::max(window->height(), window->sizeHint().height()));
  QApplication::processEvents();
  window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

class RemediesWidgetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
  }
};

TEST_F(RemediesWidgetsTest, RemediesSectionShowsTheEngineRemediesInOrder) {
  const std::vector<utils::Remedy> remedies = utils::remediesFor(chart());
  ASSERT_FALSE(remedies.empty());
  // Both lists follow the engine's order, with the steps of all remedies in one flat list.
  // Comparing them with the labels checks wording, number and order together.
  QStringList titles, steps;
  for (const utils::Remedy& r : remedies) {
    titles << QString::fromStdString(utils::resolveRemedyText(r.titleKey, r.params, en, enValue));
    for (const utils::RemedyAction& a : r.actions)
      steps << QString::fromStdString(utils::resolveRemedyText(a.titleKey, a.params, en, enValue));
  }
  for (int width : {1400, 390}) {
    auto* widget = new kundali_details::RemediesWidget(chart());
    QWidget* window = host(widget, width, 900);
    EXPECT_EQ(texts(*widget, "remediesIntro"), QStringList{QString::fromStdString(en("remedies_intro"))});
    EXPECT_EQ(texts(*widget, "remedyTitle"), titles);
    EXPECT_EQ(texts(*widget, "remedyStepTitle"), steps);
    // A step with a graha shows its beej mantra in Latin letters in English.
    for (const utils::Remedy& r : remedies) {
      for (const utils::RemedyAction& a : r.actions) {
        // A step without a graha has no mantra to look for.
        if (!a.graha) continue;
        const QString beej =
            QString::fromStdString(std::string(utils::mantraForGraha(*a.graha).beejIn(utils::MantraScript::latin)));
        EXPECT_TRUE(texts(*widget, "remedyMantraText").contains(beej)) << beej.toStdString();
      }
    }
    saveShot(window, width > 1000 ? "remedies_desktop" : "remedies_phone");
    delete window;
  }
  // The expected number comes from the engine and is not assumed to be zero for a chart without
  // planets.
  kundali_details::RemediesWidget none(withoutPlanets());
  EXPECT_EQ(texts(none, "remedyTitle").size(),
            static_cast<int>(utils::remediesFor(withoutPlanets()).size()));
}

TEST_F(RemediesWidgetsTest, InlineBlockShowsOneTriggerOrNothing) {
  // Without a chart: the catalogue of the trigger.
  kundali_details::RemediesInlineBlock catalogue(nullptr, utils::RemedyTrigger::sadeSathi);
  // With a null chart the block lists each remedy known for the trigger, not those that apply to a
  // person.
  EXPECT_EQ(catalogue.remedyCount(), static_cast<int>(utils::remediesForTrigger(utils::RemedyTrigger::sadeSathi).size()));
  EXPECT_GT(catalogue.maximumHeight(), 0);
  EXPECT_EQ(texts(catalogue, "remediesInlineHeading"), QStringList{"Remedies"});
  // A chart without planets has no manglik remedy: the block takes no space.
  kundali_details::RemediesInlineBlock empty(withoutPlanets(), utils::RemedyTrigger::manglik);
  // An empty block must be hidden and also have a maximum height of 0, so that it leaves no gap in
  // the page around it.
  EXPECT_EQ(empty.remedyCount(), 0);
  EXPECT_TRUE(empty.isHidden());
  EXPECT_EQ(empty.maximumHeight(), 0);
  // The real chart: its remedies of the trigger.
  int dusthana = 0;
  // Each comparison adds 1 when true, which counts the chart's remedies with this trigger.
  for (const utils::Remedy& r : utils::remediesFor(chart())) dusthana += r.trigger == utils::RemedyTrigger::dusthana;
  kundali_details::RemediesInlineBlock block(chart(), utils::RemedyTrigger::dusthana);
  EXPECT_EQ(block.remedyCount(), dusthana);
  EXPECT_EQ(texts(block, "remedyTitle").size(), dusthana);
}

TEST_F(RemediesWidgetsTest, LuckyRemediesFactsAndMantras) {
  const auto lucky = utils::LuckyAttributes::forKundali(*chart());
  ASSERT_TRUE(lucky);
  for (int width : {1400, 1200}) {
    auto* widget = new kundali_details::LuckyRemediesWidget(chart());
    QWidget* window = host(widget, width, 900);
    const QWidget* two = widget->findChild<QWidget*>("luckyFactsTwoColumns");
    ASSERT_TRUE(two);
    // The layout changes at a width of 1300: 1400 shows the two columns, 1200 hides them. The
    // hidden one still exists, as the assertion above needs it at both widths.
    EXPECT_EQ(!two->isHidden(), width >= 1300);
    // Reads the labels inside the layout in use only; a search through the whole widget could also
    // return those of the hidden one.
    const QStringList values = texts(*widget->findChild<QWidget*>(width >= 1300 ? "luckyFactsTwoColumns"
                                                                                : "luckyFactsStacked"),
                                     "luckyFactValue");
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[0], QString::fromStdString(enValue(lucky->lagnaSign)));
    EXPECT_EQ(values[1], QString::fromStdString(enValue(lucky->moonSign)));
    // Found by name as a plain QWidget and then cast. A failed search and a wrong type both end as
    // null, which the assertion catches.
    auto* mantras = dynamic_cast<kundali_details::YourMantrasInlineBlock*>(
        widget->findChild<QWidget*>("yourMantrasInlineBlock"));
    ASSERT_TRUE(mantras);
    const auto lagnaLord = utils::lordOfSign(lucky->lagnaSign), moonLord = utils::lordOfSign(lucky->moonSign);
    // When one graha rules both the lagna sign and the Moon sign, its mantra is shown once, so one
    // card is expected and not two.
    EXPECT_EQ(mantras->cardCount(), lagnaLord == moonLord ? 1 : 2);
    EXPECT_TRUE(texts(*widget, "mantraBeej")
                    .contains(QString::fromStdString(
                        std::string(utils::mantraForGraha(*lagnaLord).beejIn(utils::MantraScript::latin)))));
    saveShot(window, width >= 1300 ? "lucky_desktop" : "lucky_narrow");
    delete window;
  }
  // No planets: no facts and no mantras, the disclaimer still shows.
  kundali_details::LuckyRemediesWidget bare(withoutPlanets());
  EXPECT_FALSE(bare.findChild<QWidget*>("luckyFacts"));
  EXPECT_EQ(texts(bare, "luckyDisclaimer").size(), 1);
}

TEST_F(RemediesWidgetsTest, MantrasFollowTheInterfaceLanguage) {
  const auto lucky = utils::LuckyAttributes::forKundali(*chart());
  ASSERT_TRUE(lucky);
  const utils::Graha lord = *utils::lordOfSign(lucky->lagnaSign);
  QWidget parent;
  // A child widget takes over its parent's locale. It is set before the block is built, so the
  // block sees Hindi from the start and must show the Devanagari form.
  parent.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  // The parent on the stack owns the block and deletes it at the end of the test.
  auto* block = new kundali_details::YourMantrasInlineBlock(chart(), &parent);
  EXPECT_TRUE(texts(*block, "mantraBeej")
                  .contains(QString::fromStdString(
                      std::string(utils::mantraForGraha(lord).beejIn(utils::MantraScript::devanagari)))));
}

}  // namespace
