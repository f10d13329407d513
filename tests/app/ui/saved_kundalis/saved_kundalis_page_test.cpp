// The saved charts pages over real box files in the sandboxed profile:
// charts saved as the details page saves them, searched, reopened through
// the real chart engine and deleted through the pages, and read back after
// a restart of the application (store closed, boxes opened again, a fresh
// container).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/create_kundli_repo.h"
#include "common_widgets/card_list_view.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/search_widget.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/chart_record_adapters.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "routing/route_pages.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/store.h"
#include "storage/store_boot.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/saved_kundalis/saved_kundali_cards.h"
#include "ui/saved_kundalis/saved_kundali_header.h"
#include "ui/saved_kundalis/saved_kundali_lists.h"
#include "shell/saved_kundali_routes.h"
#include "ui/saved_kundalis/saved_kundalis_page.h"
#include "../real_app/text_contrast.h"

namespace tarvano::saved_kundalis {
namespace {

using models::KundaliDetailModelPtr;

// Runs posted events and then the deferred deletes, which processEvents leaves alone, so widgets
// dropped with deleteLater are really gone before a test looks again. One pass is not enough when
// handling an event posts another, hence the four rounds.
void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Birth data as the form hands it to the chart engine: India, 05:30 ahead
// of UTC.
KundaliDetailModelPtr birth(const std::string& name, int day, int month, int year, int hour, int minute,
                            const std::string& city = "Pune", double lat = 18.5204, double lon = 73.8567,
                            const std::string& zone = "Asia/Kolkata") {
  // Fills both forms of the birth moment: dob, tob and timezone hold the local values as typed,
  // while time, day, hour and minute hold the UTC ones. For 10:00, 600 - 330 = 270 minutes, so
  // hour is 4, minute is 30 and time is 4.5.
  models::KundaliDetailModelFields f;
  f.name = name;
  // Sixteen bytes hold the ten characters of dd/mm/yyyy and the terminator. The zero padding
  // matters, since the cards are later compared with text such as 05/01/1990.
  char dob[16];
  std::snprintf(dob, sizeof dob, "%02d/%02d/%d", day, month, year);
  char tob[8];
  std::snprintf(tob, sizeof tob, "%02d:%02d", hour, minute);
  f.dob = dob;
  f.tob = tob;
  f.country = "India";
  f.city = city;
  f.latitude = lat;
  f.longitude = lon;
  f.timezone = zone;
  int utcMinutes = hour * 60 + minute - 330;
  int utcDay = day;
  // A birth before 05:30 falls on the previous UTC day: 00:30 gives 30 - 330 = -300, plus 1440 is
  // 1140, which is 19:00 the day before. Only the day is stepped back, so a fixture on the 1st
  // must be born at 05:30 or later.
  if (utcMinutes < 0) utcMinutes += 24 * 60, utcDay -= 1;  // the fixtures never cross a month
  f.time = utcMinutes / 60 + (utcMinutes % 60) / 60.0;
  f.day = utcDay;
  f.month = month;
  f.year = year;
  f.hour = utcMinutes / 60;
  f.minute = utcMinutes % 60;
  f.isNorthHemisphere = lat > 0;
  return models::KundaliDetailModel::create(f);
}

// Names the folder after the running test, so tests do not share box files and two runs inside one
// test meet the same ones. It must be called while a test is running, because current_test_info()
// is null otherwise.
std::string storeFolder() {
  const std::string path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/" +
                           testing::UnitTest::GetInstance()->current_test_info()->name();
  return path;
}

// One application run: the store brought up as start-up does, its two boxes
// handed to a fresh container whose clock stands still, and a window.
class AppRun {
 public:
  // The default time is 10:00 on 2 March 2026, which the tests later read back as 02/03/2026. The
  // callback handed to the boot ignores its Duration, so it spends no time.
  explicit AppRun(const std::string& folder, DateTime now = DateTime(2026, 3, 2, 10)) : boot_(store_, [](Duration) {}) {
    // The steps keep the order folder, record adapters, boxes. The boxes hold chart records, so
    // the adapters are registered before a box with earlier entries is opened.
    boot_.initStoreDirectory({folder, ""});
    models::registerChartRecordAdapters(store_);
    personalBox = boot_.openStoreBox(storage::BoxKind::any(), kPersonalKundaliBoxName);
    pairBox = boot_.openStoreBox(storage::BoxKind::any(), kMatchMakingKundaliBoxName);
    clock = std::make_shared<FixedClock>(now);
    container = std::make_unique<providers::ProviderContainer>();
    // The lambdas below capture copies of the shared pointers and not this, so the container
    // shares ownership of the boxes and does not depend on the members keeping their values.
    auto personal = personalBox;
    auto pairs = pairBox;
    container->overrideWith(personalKundaliBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                            [personal](providers::Ref&) { return personal; }));
    container->overrideWith(matchMakingKundaliBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                               [pairs](providers::Ref&) { return pairs; }));
    // Replaces the log with one that swallows its messages, so failures provoked on purpose do not
    // clutter the test output.
    container->overrideWith(savedKundaliDevLogProvider,
                            providers::Provider<DevLog>([](providers::Ref&) { return DevLog([](const std::string&) {}); }));
    // The providers get the same clock object that later() advances, so a step in time is seen by
    // them at once without rebuilding the container.
    auto c = clock;
    container->overrideWith(kundali::clockProvider,
                            providers::Provider<std::shared_ptr<const Clock>>([c](providers::Ref&) { return c; }));
    // The layout has no margins, so the page fills the whole window and a grab of the window is a
    // picture of the page alone.
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
  }
  ~AppRun() {
    // The order matters: the page is a child of the window and was built with a reference to the
    // container, so the widgets go first. Settling in between lets their deferred deletes run
    // while the container still exists.
    window.reset();
    settle();
    container.reset();
  }

  // What the details page does with the chart on screen: a candidate with
  // the complete birth data and the chart's id, stored only when the
  // presence test says it is not saved yet.
  bool saveLikeTheDetailsPage(const KundaliDetailModelPtr& details) {
    // getPersonalKundali() takes no argument and works from the birth data held in the create
    // provider, so the details must be put there before the chart is asked for.
    container->read(kundali::createKundaliProvider)->updateKundaliDetailModel(details);
    const models::KundaliModelPtr chart = container->read(kundali::createKundliRepoProvider)->getPersonalKundali();
    const auto candidate = models::PersonalKundaliHiveModel::create(
        {.createdAt = clock->now(), .kundaliDetailModel = details, .id = chart->id.value_or("")});
    auto& holder = container->notifier(savedPersonalKundaliProvider);
    // The presence test cannot rest on the id alone: the same birth computed again gets a fresh id
    // and must still be found here.
    if (holder.isKundaliPresent(*candidate)) return false;
    // The result of addKundali is not passed on. True from this helper means that the presence
    // test let the chart through, so a test about a failing write has to call the holder itself.
    holder.addKundali(candidate);
    return true;
  }
  bool savePairLikeTheDetailsPage(const KundaliDetailModelPtr& male, const KundaliDetailModelPtr& female) {
    // A chart is computed for the male alone, and its id becomes the id of the pair. The female's
    // details go into the record as they are, and her chart is not computed until the pair is
    // opened.
    container->read(kundali::createKundaliProvider)->updateKundaliDetailModel(male);
    const models::KundaliModelPtr chart = container->read(kundali::createKundliRepoProvider)->getPersonalKundali();
    const auto candidate = models::MatchMakingKundaliHiveModel::create({.createdAt = clock->now(),
                                                                       .maleKundaliDetails = male,
                                                                       .femaleKundaliDetails = female,
                                                                       .id = chart->id.value_or("")});
    auto& holder = container->notifier(savedMatchMakingKundaliProvider);
    if (holder.isKundaliPresent(*candidate)) return false;
    holder.addKundali(candidate);
    return true;
  }
  // Moves createdAt on between saves. The lists show the newest entry first, so tests that expect
  // a fixed order put a minute between charts of the same box.
  void later(int minutes) { clock->advance(Duration::minutes(minutes)); }

  SavedKundalisPage* showPage(SavedKundalisPage::Layout layout = SavedKundalisPage::Layout::desktop) {
    SavedKundalisPageHooks hooks;
    // Navigation is recorded and not carried out, so the page stays on screen after a card is
    // opened and went grows by one route for each call. The hook captures this, so the page must
    // not outlive the run.
    hooks.go = [this](const QString& path) { went.push_back(path); };
    // The window owns the page, and the member is a plain pointer to it. Call closePage() before
    // showing another, or the layout will hold two pages while the pointer knows only the newer.
    page = new SavedKundalisPage(*container, hooks, layout, window.get());
    window->layout()->addWidget(page);
    window->show();
    settle();
    return page;
  }
  void closePage() {
    // Deletes at once and not through deleteLater, so the page's state is gone before the next
    // showPage(). Until then page is null, and list() and the helpers built on it must not be
    // called.
    delete page;
    page = nullptr;
    settle();
  }

  SavedKundaliList* list() const { return page->currentList(); }
  // What a screen reader reads of the cards: their titles, and the lines of
  // one.
  std::vector<QString> titles() const {
    // Takes the accessible name of each card up to the first comma and space, so a fixture name
    // must not contain that pair of characters. A hidden view gives an empty result just as a view
    // without cards does, so a test that needs to tell them apart must check visibility too.
    std::vector<QString> out;
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(list()->view());
    if (!cards || !list()->view()->isVisible()) return out;
    for (int i = 0; i < cards->childCount(); ++i) out.push_back(cards->child(i)->text(QAccessible::Name).section(", ", 0, 0));
    return out;
  }
  std::vector<QString> lines(std::size_t card) const {
    // Reads the lines from the model's role and not from the painted card, so this checks the text
    // given to the card and not how it is drawn.
    const QStringList l = list()->model()->index(int(card)).data(SavedKundaliListModel::LinesRole).toStringList();
    return {l.begin(), l.end()};
  }
  void type(const QString& text) {
    // The keys go in at the cursor and nothing is cleared first, so successive calls add up:
    // typing r, a and s in three calls leaves ras in the field.
    QLineEdit* edit = list()->searchField()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, text);
    settle();
  }
  void clickCard(std::size_t index) {
    // An ASSERT in a helper leaves the helper and not the test, so after a missing card the test
    // goes on and its later expectations report as well.
    const QRect card = list()->cardRect(int(index));
    ASSERT_FALSE(card.isEmpty());
    // Clicks 20 pixels in from the left edge at half height, to hit the body of the card and not
    // its delete button. The view paints its cards itself, so the click goes to the viewport at a
    // position.
    QTest::mouseClick(list()->view()->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(20, card.height() / 2));
    settle();
  }
  void clickDelete(std::size_t index) {
    const QRect button = list()->deleteButtonRect(int(index));
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(list()->view()->viewport(), Qt::LeftButton, {}, button.center());
    settle();
  }
  widgets::DialogOverlay* dialog() const {
    // Walks all the widgets and casts each one, skipping overlays that are already closed. A
    // dismissed dialog can remain a child of the window until its deferred delete runs, and it
    // must not be taken for an open one.
    for (QWidget* w : window->findChildren<QWidget*>()) {
      auto* overlay = dynamic_cast<widgets::DialogOverlay*>(w);
      if (overlay && !overlay->isClosed()) return overlay;
    }
    return nullptr;
  }
  QString dialogText(const char* part) const {
    // Gives an empty string when there is no open dialog or no label of that object name, so a
    // comparison fails with a readable message where a null pointer would crash the test.
    widgets::DialogOverlay* d = dialog();
    QLabel* label = d ? d->findChild<QLabel*>(QString::fromLatin1(part)) : nullptr;
    return label ? label->text() : QString();
  }
  void pressDialog(const char* button) {
    widgets::DialogOverlay* d = dialog();
    ASSERT_TRUE(d);
    // Buttons are found by object name and not by their caption, so a changed translation does not
    // break the tests.
    auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }

  std::shared_ptr<storage::Box> personalBox;
  std::shared_ptr<storage::Box> pairBox;
  std::shared_ptr<FixedClock> clock;
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  SavedKundalisPage* page = nullptr;
  std::vector<QString> went;

 private:
  // Members are built in the order of declaration and destroyed in reverse, so the store must
  // stand before the boot that is constructed with it. Both go before the public box pointers
  // above are released.
  storage::Store store_;
  storage::StoreBoot boot_;
};

class SavedKundalisPageTest : public ::testing::Test {
 protected:
  // Assets, fonts, translations, theme and ephemeris path are set through static or shared
  // objects, so once for the suite is enough. It also means that a test which changes the theme
  // has to put the white one back.
  static void SetUpTestSuite() {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::TranslationsManager::shared().loadAllTranslations(localization::FolderAssetReader(test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
  }
  void SetUp() override {
    folder = storeFolder();
    // Clears what an earlier run of the same test left on disk. This belongs here and not in
    // AppRun, because the restart tests build a second AppRun on the same folder and need its
    // files.
    std::filesystem::remove_all(folder);
  }
  std::string folder;
};

// The first run lives in its own block, so its window, container and store are destroyed before
// the second run opens the same folder. What the second run shows can then have come only from the
// files.
TEST_F(SavedKundalisPageTest, SavedChartsOfPeopleBornAtTheSameTimeAreAllKeptAcrossARestart) {
  {
    AppRun run(folder);
    run.showPage();
    EXPECT_TRUE(run.titles().empty());
    // An empty list still offers its search field, so an empty result from titles() is not enough
    // to tell what the page shows.
    EXPECT_TRUE(run.list()->searchField()->isVisible());
    // Two people born at 10:00, on other days and in other places.
    EXPECT_TRUE(run.saveLikeTheDetailsPage(birth("Asha", 5, 1, 1990, 10, 0)));
    run.later(1);
    EXPECT_TRUE(run.saveLikeTheDetailsPage(birth("Ravi", 17, 8, 1984, 10, 0, "Delhi", 28.6139, 77.2090)));
    run.later(1);
    // The same chart opened again (a fresh id) is not saved twice.
    EXPECT_FALSE(run.saveLikeTheDetailsPage(birth("Asha", 5, 1, 1990, 10, 0)));
    EXPECT_TRUE(run.savePairLikeTheDetailsPage(birth("Arjun", 2, 2, 1992, 6, 15), birth("Sita", 9, 9, 1994, 18, 45)));
    settle();
    // The page was open during the saves, so this also checks that the list follows the store
    // without being reopened. The pair is in the other box and does not appear on this tab.
    EXPECT_EQ(run.titles(), (std::vector<QString>{"Ravi", "Asha"}));
  }
  AppRun restarted(folder);
  restarted.showPage();
  EXPECT_EQ(restarted.titles(), (std::vector<QString>{"Ravi", "Asha"}));
  // Index 1 is Asha, the older of the two. The birth time is stored in 24 hours and shown in 12:
  // 10:00 becomes 10:00 AM, and 18:45 below becomes 06:45 PM.
  EXPECT_EQ(restarted.lines(1), (std::vector<QString>{"DOB: 05/01/1990", "Time: 10:00 AM"}));
  QTest::mouseClick(restarted.page->header()->segment(SavedKundaliType::matchMaking), Qt::LeftButton);
  settle();
  EXPECT_EQ(restarted.titles(), (std::vector<QString>{"Arjun & Sita"}));
  EXPECT_EQ(restarted.lines(0),
            (std::vector<QString>{"Male: 02/02/1992 - 06:15 AM", "Female: 09/09/1994 - 06:45 PM", "Created at: 02/03/2026"}));
}

// With nothing saved the page says so and how to save one, readable in
// either theme and at either layout; the sentence goes once a chart of
// that tab is saved, and a search that matches nothing does not bring it.
TEST_F(SavedKundalisPageTest, WithNothingSavedASentenceSaysHowToSaveOne) {
  const QString sentence = QString::fromStdString(
      localization::TranslationsManager::shared().translateKey("saved_kundalis_empty", "en"));
  // Makes sure that the key really resolves to the English sentence. Otherwise the comparisons
  // below could hold between two equal but untranslated texts.
  ASSERT_TRUE(sentence.startsWith("No saved kundalis yet.")) << sentence.toStdString();
  const char* dir = std::getenv("TARVANO_SAVED_SHOTS_DIR");
  struct Case {
    bool dark;
    QSize size;
    SavedKundalisPage::Layout layout;
  };
  for (const Case& c : {Case{false, QSize(1280, 800), SavedKundalisPage::Layout::desktop},
                        Case{true, QSize(1280, 800), SavedKundalisPage::Layout::desktop},
                        Case{false, QSize(390, 800), SavedKundalisPage::Layout::phone},
                        Case{true, QSize(390, 800), SavedKundalisPage::Layout::phone}}) {
    SCOPED_TRACE(std::string(c.dark ? "dark " : "light ") + std::to_string(c.size.width()));
    // The theme is applied before the run creates its widgets, so the page is built in it from the
    // start.
    styles::Styles::apply(c.dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    // SetUp clears the folder once per test, but the loop needs an empty store for each case, and
    // the case before has saved a chart. That run is already destroyed here, as it is local to the
    // loop body.
    std::filesystem::remove_all(folder);
    AppRun run(folder);
    run.window->resize(c.size);
    run.showPage(c.layout);
    for (const SavedKundaliType tab : {SavedKundaliType::personal, SavedKundaliType::matchMaking}) {
      run.container->notifier(savedKundaliTypeProvider).select(tab);
      settle();
      QLabel* empty = run.list()->emptyLabel();
      ASSERT_NE(empty, nullptr);
      EXPECT_TRUE(empty->isVisible());
      EXPECT_EQ(empty->text(), sentence);
      // The contrast is measured on the grabbed picture, so it covers what is really painted
      // behind and in the text and not merely the colours the theme names.
      const QImage shot = run.window->grab().toImage();
      const std::optional<real_app::TextContrast> ink = real_app::inkContrast(empty, shot);
      ASSERT_TRUE(ink.has_value());
      EXPECT_GE(ink->ratio, 4.5) << ink->ink.name().toStdString() << " on " << ink->ground.name().toStdString();
      // The file name carries theme and width but no tab, as in saved_empty_dark_390.png. Saving
      // one tab only keeps the second from overwriting the first.
      if (dir && *dir && tab == SavedKundaliType::personal) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        shot.save(QDir(QString::fromLocal8Bit(dir))
                      .filePath(QStringLiteral("saved_empty_%1_%2.png").arg(c.dark ? "dark" : "light").arg(c.size.width())));
      }
    }
    // The loop ends on the pairs' tab, and the personal list must be the current one for titles()
    // and type() below.
    run.container->notifier(savedKundaliTypeProvider).select(SavedKundaliType::personal);
    settle();
    // A search that finds nothing is no empty list.
    ASSERT_TRUE(run.saveLikeTheDetailsPage(birth("Asha", 5, 1, 1990, 10, 0)));
    settle();
    EXPECT_EQ(run.titles(), (std::vector<QString>{"Asha"}));
    EXPECT_FALSE(run.list()->emptyLabel()->isVisible());
    run.type("zz");
    EXPECT_TRUE(run.titles().empty());
    EXPECT_FALSE(run.list()->emptyLabel()->isVisible());
    // The pairs' tab keeps its sentence until a pair is saved.
    run.container->notifier(savedKundaliTypeProvider).select(SavedKundaliType::matchMaking);
    settle();
    EXPECT_TRUE(run.list()->emptyLabel()->isVisible());
    ASSERT_TRUE(run.savePairLikeTheDetailsPage(birth("Arjun", 2, 2, 1992, 6, 15), birth("Sita", 9, 9, 1994, 18, 45)));
    settle();
    // The label goes while the page stays open, so it has to follow the saved entries and not just
    // the state the page was opened with.
    EXPECT_FALSE(run.list()->emptyLabel()->isVisible());
    // Deleting the last pair brings it back.
    run.clickDelete(0);
    settle();
    run.pressDialog("confirmButton");
    settle();
    EXPECT_TRUE(run.list()->emptyLabel()->isVisible());
    run.container->notifier(savedKundaliTypeProvider).select(SavedKundaliType::personal);
    run.closePage();
  }
  // The theme outlives the test, and the others in this suite expect the white one.
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

TEST_F(SavedKundalisPageTest, SearchNarrowsAtEachKeystrokeAndStartsAfreshWhenThePageOpensAgain) {
  AppRun run(folder);
  run.saveLikeTheDetailsPage(birth("Asha Rao", 5, 1, 1990, 10, 0));
  run.later(1);
  run.saveLikeTheDetailsPage(birth("Ravi", 17, 8, 1984, 9, 30));
  run.later(1);
  run.saveLikeTheDetailsPage(birth("Rashmi", 3, 3, 1988, 22, 5));
  run.savePairLikeTheDetailsPage(birth("Arjun", 2, 2, 1992, 6, 15), birth("Sita", 9, 9, 1994, 18, 45));
  run.showPage();
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Rashmi", "Ravi", "Asha Rao"}));
  // The search ignores case and looks inside the name: r and ra match Asha Rao through the
  // surname, and ras leaves Rashmi alone. The order stays newest first throughout.
  run.type("r");
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Rashmi", "Ravi", "Asha Rao"}));
  run.type("a");
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Rashmi", "Ravi", "Asha Rao"}));
  run.type("s");
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Rashmi"}));
  // The field keeps its focus through the search's loading step.
  EXPECT_TRUE(run.list()->searchField()->lineEdit()->hasFocus());
  // Leaving the page with a search in force and coming back: an empty field
  // and every entry.
  run.closePage();
  // The container is the same as before, so this shows that the search text is dropped with the
  // page and not kept in a provider, unlike the chosen tab.
  run.showPage();
  EXPECT_EQ(run.list()->searchField()->text(), "");
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Rashmi", "Ravi", "Asha Rao"}));

  // A pair is found by the female name alone; clearing shows all again.
  QTest::mouseClick(run.page->header()->segment(SavedKundaliType::matchMaking), Qt::LeftButton);
  settle();
  // Typed in capitals to check the case rule on pairs too. The next key makes the text SITx, which
  // matches nothing, yet the field must remain so that the user can clear it.
  run.type("SIT");
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Arjun & Sita"}));
  run.type("x");
  EXPECT_TRUE(run.titles().empty());
  EXPECT_TRUE(run.list()->searchField()->isVisible());
  run.list()->searchField()->lineEdit()->clear();
  settle();
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Arjun & Sita"}));
}

TEST_F(SavedKundalisPageTest, OpeningComputesTheChartsAgainAndGoesToTheDetails) {
  AppRun run(folder);
  run.saveLikeTheDetailsPage(birth("Asha", 5, 1, 1990, 10, 0));
  run.savePairLikeTheDetailsPage(birth("Arjun", 2, 2, 1992, 6, 15), birth("Sita", 9, 9, 1994, 18, 45));
  auto& section = run.container->notifier(kundali::kundaliDetailsTypeProvider);
  // Set to another section first. If it were left alone, the later check for basic could pass
  // without the opening having reset anything.
  section.setState(kundali::KundaliDetailsType::yoga);
  run.showPage();

  run.clickCard(0);
  EXPECT_EQ(run.went, (std::vector<QString>{"/kundali/kundali-details"}));
  EXPECT_EQ(run.container->read(kundali::kundaliTypeProvider), kundali::KundaliType::personal);
  EXPECT_EQ(run.container->read(kundali::kundaliDetailsTypeProvider), kundali::KundaliDetailsType::basic);
  // Only birth data and an id were saved, so the planets checked below come from a chart computed
  // when the card was clicked.
  const models::KundaliModelPtr chart = run.container->read(kundali::personalKundaliProvider);
  ASSERT_TRUE(chart && chart->data);
  EXPECT_EQ(chart->data->name, "Asha");
  EXPECT_FALSE(chart->ascendantPlanets->empty());
  // The present-moment chart at the birth place.
  const models::KundaliModelPtr now = run.container->read(kundali::currentKundaliProvider);
  ASSERT_TRUE(now && now->data);
  EXPECT_EQ(now->data->latitude, chart->data->latitude);
  // Equal latitude with different ids shows that this is a second chart for the same place and not
  // the birth chart stored under another provider.
  EXPECT_NE(now->id, chart->id);

  section.setState(kundali::KundaliDetailsType::kp);
  QTest::mouseClick(run.page->header()->segment(SavedKundaliType::matchMaking), Qt::LeftButton);
  settle();
  run.clickCard(0);
  // The routes add up over the test: one from the personal chart above and one from this pair.
  EXPECT_EQ(run.went.size(), 2u);
  EXPECT_EQ(run.container->read(kundali::kundaliTypeProvider), kundali::KundaliType::matchMaking);
  EXPECT_EQ(run.container->read(kundali::kundaliDetailsTypeProvider), kundali::KundaliDetailsType::basic);
  // For a pair, the male chart takes the place of the personal one, so this provider no longer
  // holds Asha.
  EXPECT_EQ(run.container->read(kundali::personalKundaliProvider)->data->name, "Arjun");
  EXPECT_EQ(run.container->read(kundali::feMaleKundaliProvider)->data->name, "Sita");
  // Compares with the pointer read before the pair was opened: opening a pair leaves the
  // present-moment chart of the earlier personal one in place.
  EXPECT_EQ(run.container->read(kundali::currentKundaliProvider), now);
}

// A chart saved for a place inside the polar circle opens with Porphyry
// houses, and the user is told so.
TEST_F(SavedKundalisPageTest, APolarChartOpensWithANoteOnItsHouses) {
  AppRun run(folder);
  run.saveLikeTheDetailsPage(birth("Asha", 5, 1, 1990, 10, 0));
  run.saveLikeTheDetailsPage(birth("Ola", 6, 1, 1990, 10, 0, "Tromso", 69.6496, 18.957, "Europe/Oslo"));
  run.showPage();
  const std::vector<QString> titles = run.titles();
  // Both charts were saved at the same standing time, so their order in the list is not fixed by
  // createdAt and the card is looked up by name. A missing name gives titles.size(), one past the
  // last card.
  const auto position = [&](const char* name) {
    return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), QString(name)) - titles.begin());
  };
  // The ordinary chart is opened first, so the absence of a message can be checked before the
  // polar one brings it up.
  run.clickCard(position("Asha"));
  EXPECT_EQ(widgets::CommonSnackBar::current(), nullptr);
  run.clickCard(position("Ola"));
  EXPECT_EQ(run.went.size(), 2u);
  EXPECT_EQ(run.container->read(kundali::personalKundaliProvider)->data->name, "Ola");
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(widgets::CommonSnackBar::current()->message().contains("Porphyry"));
  // The current message is reached through a static call and is not tied to this run, so it is
  // dismissed here to keep it from the tests that follow.
  widgets::CommonSnackBar::dismiss();
}

TEST_F(SavedKundalisPageTest, AFailedOpenShowsAnErrorAndLeavesTheCurrentChartAlone) {
  AppRun run(folder);
  // A stored entry whose birth data lacks the latitude.
  models::KundaliDetailModelFields f = *birth("Lost", 5, 1, 1990, 10, 0);
  f.latitude.reset();
  // Goes to the holder directly, because the saving helper would compute the chart first and that
  // needs the latitude. The id is therefore given by hand.
  run.container->notifier(savedPersonalKundaliProvider)
      .addKundali(models::PersonalKundaliHiveModel::create(
          {.createdAt = run.clock->now(), .kundaliDetailModel = models::KundaliDetailModel::create(f), .id = "x"}));
  // Read before the click and compared as it is afterwards, so a replaced chart would be noticed
  // even if it had the same contents.
  const models::KundaliModelPtr before = run.container->read(kundali::personalKundaliProvider);
  run.showPage();
  run.clickCard(0);
  EXPECT_TRUE(run.went.empty());
  ASSERT_TRUE(run.dialog());
  EXPECT_EQ(run.dialogText("dialogTitle"), "Could not open this kundali");
  EXPECT_TRUE(run.dialogText("dialogMessage").contains("Unable to generate kundali"))
      << run.dialogText("dialogMessage").toStdString();
  EXPECT_EQ(run.container->read(kundali::personalKundaliProvider), before);
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Lost"}));
}

TEST_F(SavedKundalisPageTest, DeleteAsksFirstAndTheDeletionLastsAcrossARestart) {
  {
    AppRun run(folder);
    run.saveLikeTheDetailsPage(birth("Asha", 5, 1, 1990, 10, 0));
    run.later(1);
    run.saveLikeTheDetailsPage(birth("Ravi", 17, 8, 1984, 10, 0));
    run.showPage();
    // The deletion is made from a filtered list, so the row clicked has to be traced back to its
    // saved entry and not merely to a position in the list.
    run.type("rav");
    ASSERT_EQ(run.titles(), (std::vector<QString>{"Ravi"}));

    run.clickDelete(0);
    settle();
    EXPECT_EQ(run.dialogText("dialogTitle"), "Delete Kundali");
    EXPECT_TRUE(run.dialogText("dialogMessage").contains("Are you sure you want to delete Ravi? This cannot be undone."))
        << run.dialogText("dialogMessage").toStdString();
    // Cancelling must leave both the entry and the search in force, which is why Ravi alone is
    // still expected.
    run.pressDialog("cancelButton");
    EXPECT_FALSE(run.dialog());
    EXPECT_EQ(run.titles(), (std::vector<QString>{"Ravi"}));
    // The delete button does not open the chart.
    EXPECT_TRUE(run.went.empty());

    run.clickDelete(0);
    settle();
    run.pressDialog("confirmButton");
    // The only match is gone: the full list shows, the field keeps its text.
    EXPECT_EQ(run.titles(), (std::vector<QString>{"Asha"}));
    EXPECT_EQ(run.list()->searchField()->text(), "rav");
  }
  // The first run has ended with its block, so the deletion must have reached the file for Ravi to
  // be missing here.
  AppRun restarted(folder);
  restarted.showPage();
  EXPECT_EQ(restarted.titles(), (std::vector<QString>{"Asha"}));
}

TEST_F(SavedKundalisPageTest, TheTabLastsWhileTheAppRunsAndThePhoneBarFollowsIt) {
  AppRun run(folder);
  run.window->resize(400, 800);
  run.showPage(SavedKundalisPage::Layout::phone);
  EXPECT_EQ(run.page->appBar()->title(), "Personal Kundalis");
  QTest::mouseClick(run.page->header()->segment(SavedKundaliType::matchMaking), Qt::LeftButton);
  settle();
  EXPECT_EQ(run.page->appBar()->title(), "Match Making Kundalis");
  EXPECT_TRUE(run.page->matchMakingList()->isVisible());
  EXPECT_FALSE(run.page->personalList()->isVisible());
  run.closePage();
  // The page is new but the container is the same, and the chosen tab lives in a provider there. A
  // new AppRun would not carry it over.
  run.showPage(SavedKundalisPage::Layout::phone);
  EXPECT_TRUE(run.page->header()->segment(SavedKundaliType::matchMaking)->isChecked());
  EXPECT_TRUE(run.page->matchMakingList()->isVisible());
  QTest::mouseClick(run.page->appBar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(run.went, (std::vector<QString>{"/services"}));
}

// A failed delete is said in a message; the header, the search and the
// chart stay. A failed save is shown by the page that saves.
TEST_F(SavedKundalisPageTest, AFailedDeleteSaysSoAndKeepsTheListAndItsHeader) {
  AppRun run(folder);
  const auto entry = models::PersonalKundaliHiveModel::create(
      {.createdAt = run.clock->now(), .kundaliDetailModel = birth("Asha", 5, 1, 1990, 10, 0), .id = "a"});
  // A false result means that the entry was saved: the same chart is expected in the list below.
  EXPECT_FALSE(run.container->notifier(savedPersonalKundaliProvider).addKundali(entry));
  run.showPage();
  // Closing the box under the open page is what makes the delete fail. It comes after showPage(),
  // so the list has already been loaded and has something to keep.
  run.personalBox->close();
  run.clickDelete(0);
  settle();
  run.pressDialog("confirmButton");
  settle();
  // The list's own error label stays hidden, because the entries are still good. The failure is
  // told in the snack bar alone.
  EXPECT_FALSE(run.list()->errorLabel()->isVisible());
  EXPECT_TRUE(run.list()->searchField()->isVisible());
  EXPECT_TRUE(run.page->header()->isVisible());
  EXPECT_EQ(run.titles(), (std::vector<QString>{"Asha"}));
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(widgets::CommonSnackBar::current()->message().startsWith("The kundali could not be deleted: "))
      << widgets::CommonSnackBar::current()->message().toStdString();
  widgets::CommonSnackBar::dismiss();
}

TEST_F(SavedKundalisPageTest, RouteBuildersMakeBothLayouts) {
  routing::RoutePages pages;
  // Checks that both names are registered and does not build a page through them.
  registerSavedKundaliPages(pages);
  EXPECT_TRUE(pages.hasBuilder("SavedKundalisPage"));
  EXPECT_TRUE(pages.hasBuilder("SavedKundalisPageMobile"));
}

// Renders both layouts and both tabs to PNG files when
// TARVANO_SAVED_SHOTS_DIR names a folder, so a person can look at them.
TEST_F(SavedKundalisPageTest, Screenshots) {
  AppRun run(folder);
  run.saveLikeTheDetailsPage(birth("Asha Rao", 5, 1, 1990, 10, 0));
  run.later(1);
  // A long name to strain the card's width, and a birth at half past midnight, whose UTC day is
  // the 16th.
  run.saveLikeTheDetailsPage(birth("Ravi Kumar Shankaranarayanan", 17, 8, 1984, 0, 30, "Delhi", 28.6139, 77.2090));
  run.later(1);
  run.saveLikeTheDetailsPage(birth("Rashmi", 3, 3, 1988, 12, 5, "Mumbai", 19.0760, 72.8777));
  run.savePairLikeTheDetailsPage(birth("Arjun", 2, 2, 1992, 6, 15), birth("Sita", 9, 9, 1994, 18, 45));
  // Without the variable the test still renders all four combinations and checks the counts; only
  // the writing of files is skipped.
  const char* dir = std::getenv("TARVANO_SAVED_SHOTS_DIR");
  for (const QSize size : {QSize(1280, 800), QSize(400, 800)}) {
    const bool phone = size.width() < 600;
    run.window->resize(size);
    for (const SavedKundaliType tab : {SavedKundaliType::personal, SavedKundaliType::matchMaking}) {
      // The tab is chosen while no page exists, so each picture shows a page that opened on that
      // tab.
      run.container->notifier(savedKundaliTypeProvider).select(tab);
      run.showPage(phone ? SavedKundalisPage::Layout::phone : SavedKundalisPage::Layout::desktop);
      const QImage image = run.window->grab().toImage();
      EXPECT_FALSE(image.isNull());
      EXPECT_EQ(run.list()->count(), tab == SavedKundaliType::personal ? 3 : 1);
      if (dir && *dir) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        image.save(QDir(QString::fromLocal8Bit(dir))
                       .filePath(QStringLiteral("saved_%1_%2x%3.png")
                                     .arg(tab == SavedKundaliType::personal ? "personal" : "pairs")
                                     .arg(size.width())
                                     .arg(size.height())));
      }
      // Each combination gets a page of its own, since the layout is fixed when the page is
      // created and two pages would share the window.
      run.closePage();
    }
  }
}

}  // namespace
}  // namespace tarvano::saved_kundalis
