// The app language through the running application: the real start-up,
// shell, rail and pages. A language picked on the kundali header switches
// the screen in view at once and every other open screen when it is next
// shown, and is still the language after a restart over the same profile.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QAbstractButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <memory>
#include <string>

#include "providers/onboarding/onboarding_providers.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/translate.h"
#include "common_widgets/common_text_form_field.h"
#include "core/localization/localization_layer.h"
#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "shell/app_startup.h"
#include "core/startup/guarded_zone.h"
#include "core/updates/desktop_updater.h"
#include "desktop_home.h"
#include "localization/translations_manager.h"
#include "observability/app_logger.h"
#include "prefs/prefs_store.h"
#include "responsive_home_screen.h"
#include "routing/app_router.h"
#include "routing/navigation_rail.h"
#include "routing/page_transition.h"
#include "routing/router_view.h"
#include "sandbox.h"
#include "time/clock.h"
#include "time/date_time.h"
#include "ui/kundali/kundali_page.h"
#include "features/kundali_form/kundali_form.h"
#include "ui/kundali/widgets/kundali_header.h"
#include "ui/kundali/widgets/language_selector.h"
#include "ui/muhurta/muhurta_home_page.h"
#include "ui/panchang/panchang_page.h"
#include "ui/calendar_crm/diary_screens.h"
#include "app_run.h"

namespace tarvano {
namespace {

using routing::HomeScreen;
using test::AppRun;
using test::settle;

QString hindi(const char* key) {
  return QString::fromStdString(localization::TranslationsManager::shared().getTranslation(key, "hi"));
}

class AppLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::AppLogger::reset();
    routing::PageTransition::setEnabled(false);
    support = QString::fromStdString(test::sandboxDir()) + "/profile";
    QDir(support).removeRecursively();
  }
  void TearDown() override {
    routing::PageTransition::setEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    observability::AppLogger::reset();
  }

  // Opens the language drop-down on the kundali header and clicks the entry.
  static void pickLanguage(kundali::LanguageSelector* selector, const QString& label) {
    const int row = selector->findText(label);
    ASSERT_GE(row, 0) << label.toStdString();
    pickRow(selector, row);
  }
  // The same by the language's code, whatever the entries read.
  static void pickLanguageCode(kundali::LanguageSelector* selector, const char* code) {
    const int row = selector->findData(QString::fromLatin1(code));
    ASSERT_GE(row, 0) << code;
    pickRow(selector, row);
  }
  static void pickRow(kundali::LanguageSelector* selector, int row) {
    QTest::mouseClick(selector, Qt::LeftButton);
    QAbstractItemView* list = selector->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    const QRect item = list->visualRect(list->model()->index(row, 0));
    // A person's click comes later than a double click would: the popup
    // ignores a release that quick.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), item.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    settle();
  }

  static void expectHindiScreens(AppRun& run) {
    EXPECT_EQ(run.tile(HomeScreen::kundali)->text(), hindi("kundali"));
    EXPECT_EQ(run.tile(HomeScreen::panchang)->text(), hindi("panchang"));
    EXPECT_EQ(run.rail()->signInButton()->label(), hindi("login"));
    auto* page = run.branchPage<kundali::KundaliPage>("/kundali");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->header()->languageSelector()->currentText(), QString::fromUtf8("हिन्दी"));
    EXPECT_EQ(page->createButton()->label(), hindi("create_kundali"));
    EXPECT_EQ(page->firstForm()->nameField()->lineEdit()->placeholderText(), hindi("name"));
    EXPECT_EQ(page->firstForm()->dayField()->lineEdit()->placeholderText(), hindi("hint_day"));
  }

  static void expectHindiPanchang(AppRun& run) {
    auto* panchang = run.branchPage<panchang::PanchangPage>("/panchang");
    ASSERT_TRUE(panchang);
    QLabel* title = panchang->findChild<QLabel*>(QStringLiteral("panchangTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), hindi("panchang_page"));
    auto* button = panchang->findChild<widgets::CommonButton*>(QStringLiteral("getPanchangButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->label(), hindi("get_panchang"));
  }

  QString support;
  std::shared_ptr<prefs::MemoryPrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();
};

TEST_F(AppLanguageTest, HindiChosenOnTheKundaliHeaderSwitchesEveryOpenScreenAndOutlivesARestart) {
  ASSERT_NE(hindi("kundali"), QStringLiteral("Kundali"));
  {
    AppRun run(support, prefs);
    ASSERT_EQ(run.startup->state(), startup::AppStartup::State::runningApp);
    ASSERT_TRUE(run.rail());
    EXPECT_EQ(run.tile(HomeScreen::kundali)->text(), QStringLiteral("Kundali"));
    // The panchang page is open behind the kundali page when the language
    // changes.
    run.tap(HomeScreen::panchang);
    ASSERT_TRUE(run.branchPage<panchang::PanchangPage>("/panchang"));
    run.tap(HomeScreen::kundali);
    auto* page = run.branchPage<kundali::KundaliPage>("/kundali");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->firstForm()->nameField()->lineEdit()->placeholderText(), QStringLiteral("Name"));

    pickLanguage(page->header()->languageSelector(), QString::fromUtf8("हिन्दी"));

    EXPECT_EQ(run.startup->localization()->currentLanguage(), "hi");
    EXPECT_EQ(prefs->getString("locale").value_or(""), "hi");
    expectHindiScreens(run);
    // The panchang page behind stands in its branch until it is next
    // shown, and comes in Hindi then.
    ASSERT_TRUE(run.branchPage<panchang::PanchangPage>("/panchang"));
    if (const QString folder = qEnvironmentVariable("TARVANO_SCREENS_DIR"); !folder.isEmpty()) {
      QDir().mkpath(folder);
      run.window.grab().save(folder + "/kundali_hindi_1440.png");
    }
    // The switch kept the user where they were.
    EXPECT_EQ(run.routerView()->router().location(), "/kundali");
    run.tap(HomeScreen::panchang);
    expectHindiPanchang(run);
  }

  // A new start over the same profile.
  AppRun again(support, prefs);
  ASSERT_EQ(again.startup->state(), startup::AppStartup::State::runningApp);
  EXPECT_EQ(again.startup->localization()->currentLanguage(), "hi");
  again.tap(HomeScreen::panchang);
  again.tap(HomeScreen::kundali);
  expectHindiScreens(again);
  expectHindiPanchang(again);
}

// Every text a person reads in the window: labels, buttons, field hints and
// bar titles of what is shown.
QStringList readableTexts(const QWidget* root) {
  QStringList texts;
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (l->isVisibleTo(root) && !l->text().isEmpty()) texts << l->text();
  }
  for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
    if (b->isVisibleTo(root) && !b->text().isEmpty()) texts << b->text();
  }
  for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
    if (e->isVisibleTo(root) && !e->placeholderText().isEmpty()) texts << e->placeholderText();
  }
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* bar = dynamic_cast<widgets::CommonAppBar*>(w); bar && bar->isVisibleTo(root)) {
      texts << widgets::translated(bar->title(), bar);
    }
    // The diary paints its cells: the days around today, with their tithi
    // and nakshatra.
    if (auto* calendar = dynamic_cast<calendar_crm::DiaryCalendar*>(w); calendar && calendar->isVisibleTo(root)) {
      const DateTime today = SystemClock().now();
      for (int d = -3; d <= 3; ++d) texts << calendar->cellTexts(today.add(Duration::days(d)));
    }
  }
  return texts;
}

// The texts holding a Latin word of two letters or more. Brand and unit
// abbreviations that every language writes in Latin letters stay.
QStringList latinTexts(const QStringList& texts) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  static const QStringList kept{QStringLiteral("AI"), QStringLiteral("PDF"), QStringLiteral("IST"),
                                QStringLiteral("UTC"), QStringLiteral("GMT"), QStringLiteral("KP"),
                                QStringLiteral("AM"),  QStringLiteral("PM")};
  QStringList found;
  for (const QString& t : texts) {
    for (auto it = word.globalMatch(t); it.hasNext();) {
      if (!kept.contains(it.next().captured())) {
        found << t;
        break;
      }
    }
  }
  found.removeDuplicates();
  return found;
}

// The screens of the rail, each opened as a person would, in Hindi and in
// Tamil: no English word on any of them. The store, the notification page
// and the chat screen write their texts in English in every language, as do
// the three texts of the home page's details card.
TEST_F(AppLanguageTest, EveryScreenOfTheRailInHindiAndTamilShowsNoEnglish) {
  const HomeScreen screens[] = {HomeScreen::home,     HomeScreen::services,   HomeScreen::horoscope,
                                HomeScreen::calendar, HomeScreen::numerology, HomeScreen::jaapMantra,
                                HomeScreen::settings};
  const QStringList englishByDesign{
      QStringLiteral("Set your birth details"),
      QStringLiteral("Your home, daily insights and kundali are generic until we know when and where you were born. "
                     "Tap to add them now \u2014 it only takes a minute."),
      QStringLiteral("ADD MY DETAILS")};
  for (const char* language : {"hi", "ta"}) {
    prefs->setString("locale", language);
    AppRun run(support, prefs);
    ASSERT_EQ(run.startup->state(), startup::AppStartup::State::runningApp);
    ASSERT_EQ(run.startup->localization()->currentLanguage(), language);
    for (const HomeScreen screen : screens) {
      const std::string name = std::string(language) + " " + std::string(routing::HomeScreenExtensions::labelKey(screen));
      if (!run.tile(screen)) {
        ADD_FAILURE() << name << ": no rail entry";
        continue;
      }
      run.tap(screen);
      QTest::qWait(300);  // what the page loads behind its first frame
      settle();
      QStringList english = latinTexts(readableTexts(&run.window));
      for (const QString& kept : englishByDesign) english.removeAll(kept);
      EXPECT_TRUE(english.isEmpty()) << name << ": " << english.join(QStringLiteral(" | ")).toStdString();
      if (const QString folder = qEnvironmentVariable("TARVANO_SCREENS_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        run.window.grab().save(folder + "/" + QString::fromStdString(name).replace(' ', '_') + ".png");
      }
    }
  }
}

// The faces a label's text is drawn in, as Qt lays it out in its font.
QSet<QString> facesOf(const QLabel* label) {
  QTextLayout layout(label->text(), label->font());
  layout.beginLayout();
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  QSet<QString> faces;
  for (const QGlyphRun& run : layout.glyphRuns()) faces.insert(run.rawFont().familyName());
  return faces;
}

// A language of another script picked once the start-up's fonts are loaded:
// the page in view and a page shown again afterwards read in that script's
// own face, not a face tried before it.
TEST_F(AppLanguageTest, AScriptPickedAfterTheFontsLoadedIsDrawnInItsOwnFace) {
  AppRun run(support, prefs);
  ASSERT_EQ(run.startup->state(), startup::AppStartup::State::runningApp);
  run.tap(HomeScreen::panchang);
  run.tap(HomeScreen::kundali);
  QTest::qWait(1500);  // the fonts load in idle turns after the first frame
  const struct {
    const char* code;
    QChar::Script script;
    const char* face;
  } cases[] = {{"ta", QChar::Script_Tamil, "Noto Sans Tamil"},
               {"bn", QChar::Script_Bengali, "Noto Sans Bengali"},
               {"hi", QChar::Script_Devanagari, "Poppins"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto* page = run.branchPage<kundali::KundaliPage>("/kundali");
    ASSERT_TRUE(page);
    pickLanguageCode(page->header()->languageSelector(), c.code);
    ASSERT_EQ(run.startup->localization()->currentLanguage(), c.code);
    // The page in view is built anew in the language.
    page = run.branchPage<kundali::KundaliPage>("/kundali");
    ASSERT_TRUE(page);
    // A label of the page in view in the language's script.
    const QLabel* shown = nullptr;
    for (const QLabel* l : page->findChildren<QLabel*>()) {
      if (!shown && l->isVisible() && !l->text().isEmpty() && l->text().front().script() == c.script) shown = l;
    }
    ASSERT_TRUE(shown);
    EXPECT_TRUE(facesOf(shown).contains(QString::fromLatin1(c.face))) << shown->text().toStdString();
    run.tap(HomeScreen::panchang);
    settle();
    auto* panchang = run.branchPage<panchang::PanchangPage>("/panchang");
    ASSERT_TRUE(panchang);
    QLabel* title = panchang->findChild<QLabel*>(QStringLiteral("panchangTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QString::fromStdString(localization::TranslationsManager::shared().getTranslation(
                                 "panchang_page", c.code)));
    EXPECT_TRUE(facesOf(title).contains(QString::fromLatin1(c.face))) << title->text().toStdString();
    run.tap(HomeScreen::kundali);
  }
}

// The colours of the page drawn below its app bar: a page blank there draws
// one or two.
int coloursBelowTheBar(QWidget* page) {
  const QImage picture = page->grab().toImage();
  auto* bar = page->findChild<widgets::CommonAppBar*>();
  const int top = bar ? bar->geometry().bottom() + 1 : 0;
  QSet<QRgb> colours;
  for (int y = top; y < picture.height(); y += 3) {
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  }
  return int(colours.size());
}

// German chosen after Tamil: the muhurta page, opened for the first time and
// again, shows its heading, search, event chips and year-ahead list in
// German, drawn.
TEST_F(AppLanguageTest, MuhurtaInGermanAfterTamilShowsTheWholePageOnEveryVisit) {
  AppRun run(support, prefs);
  ASSERT_EQ(run.startup->state(), startup::AppStartup::State::runningApp);
  run.tap(HomeScreen::kundali);
  for (const char* code : {"ta", "de"}) {
    auto* page = run.branchPage<kundali::KundaliPage>("/kundali");
    ASSERT_TRUE(page);
    pickLanguageCode(page->header()->languageSelector(), code);
    ASSERT_EQ(run.startup->localization()->currentLanguage(), code);
    if (std::string(code) == "ta") {
      // In Tamil the panchang and muhurta pages were open before.
      run.tap(HomeScreen::panchang);
      run.tap(HomeScreen::muhurta);
      QTest::qWait(300);
      run.tap(HomeScreen::kundali);
    }
  }
  const QString heading =
      QString::fromStdString(localization::TranslationsManager::shared().getTranslation("muhurta_home_heading", "de"));
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    run.tap(HomeScreen::muhurta);
    QTest::qWait(300);  // what the page loads behind its first frame
    settle();
    auto* muhurta = run.branchPage<muhurta::MuhurtaHomePage>("/muhurta");
    ASSERT_TRUE(muhurta);
    EXPECT_TRUE(muhurta->isVisible());
    QStringList shown;
    for (QLabel* l : muhurta->findChildren<QLabel*>()) {
      if (l->isVisible()) shown << l->text();
    }
    EXPECT_TRUE(shown.contains(heading)) << shown.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(muhurta->searchEdit());
    EXPECT_TRUE(muhurta->searchEdit()->isVisible());
    EXPECT_FALSE(muhurta->eventChips().empty());
    ASSERT_TRUE(muhurta->listView());
    EXPECT_TRUE(muhurta->listView()->isVisible());
    EXPECT_GT(muhurta->listView()->height(), 100);
    EXPECT_GT(coloursBelowTheBar(muhurta), 8);
    if (const QString folder = qEnvironmentVariable("TARVANO_SCREENS_DIR"); !folder.isEmpty()) {
      QDir().mkpath(folder);
      run.window.grab().save(folder + QStringLiteral("/muhurta_de_after_ta_%1.png").arg(visit));
    }
    run.tap(HomeScreen::home);
  }
}

}  // namespace
}  // namespace tarvano
