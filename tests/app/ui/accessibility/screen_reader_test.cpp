// What a screen reader hears, screen by screen, through the app's own
// start-up and desktop shell: every control a person can press has a name
// in the screen's language, and what the app paints (the planet table, the
// chart, the diary's days) is readable as text. Its own executable: the
// start-up points the ephemeris at its own folder, once per process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "../../startup/startup_test_support.h"
#include "common_widgets/accessibility.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/translate.h"
#include "computed_chart.h"
#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "core/observability/startup_trace.h"
#include "core/startup/guarded_zone.h"
#include "core/state/provider_container.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/home/horoscope_repository.h"
#include "core/updates/desktop_updater.h"
#include "desktop_home.h"
#include "prefs/prefs_store.h"
#include "models/kundali_detail_model.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/page_transition.h"
#include "routing/router_view.h"
#include "sandbox.h"
#include "shell/app_startup.h"
#include "styles/app_colors.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"
#include "time/clock.h"
#include "utils/position_text.h"

namespace tarvano::accessibility_test {
namespace {

using startup::test::waitUntil;

// Lets the screen finish what it starts on its first turns (workers,
// zero timers, deferred deletes).
void settleFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool isTextInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || w->inherits("QTextEdit") || w->inherits("QPlainTextEdit") ||
         w->inherits("QAbstractSpinBox");
}

// A control a person presses: a button, or a widget that shows the
// pointing hand of a link or card.
bool isPressable(const QWidget* w) {
  // An icon that lets every click through to its card is no control.
  if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
  if (qobject_cast<const QAbstractButton*>(w)) return true;
  if (qobject_cast<const QComboBox*>(w)) return true;
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor && !isTextInput(w);
}

QString readerName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

bool hasWords(const QString& name) {
  for (const QChar c : name) {
    if (c.isLetter()) return true;
  }
  return false;
}

// Where a control is, for a failure message.
QString pathOf(const QWidget* w, const QWidget* root) {
  QStringList parts;
  for (const QWidget* at = w; at && at != root; at = at->parentWidget()) {
    parts.prepend(at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName());
  }
  return parts.join(QLatin1Char('/'));
}

struct Control {
  QWidget* widget;
  QString path;
  QString name;
};

std::vector<Control> visiblePressables(QWidget* root) {
  std::vector<Control> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->width() <= 1 || w->height() <= 1 || !isPressable(w)) continue;
    found.push_back({w, pathOf(w, root), readerName(w)});
  }
  return found;
}

QString devanagariFree(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.unicode() < 0x0900 || c.unicode() > 0x097F) out += c;
  }
  return out;
}

std::vector<Control> visibleTextFields(QWidget* root) {
  std::vector<Control> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->width() <= 1 || !isTextInput(w) || w->inherits("QAbstractSpinBox")) continue;
    // The text part of a spin box or time box is read as the box.
    if (w->parentWidget() && w->parentWidget()->inherits("QAbstractSpinBox")) continue;
    if (w->property("readOnly").toBool()) continue;
    found.push_back({w, pathOf(w, root), readerName(w)});
  }
  return found;
}

class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::StartupTrace::resetForTesting(std::make_shared<SystemClock>());
    network::BackendClient::resetForTesting();
    updates::DesktopUpdater::resetForTesting();
    routing::PageTransition::setEnabled(false);
    profile = QString::fromStdString(tarvano::test::sandboxDir()) + "/reader_profile";
    QDir(profile).removeRecursively();
  }
  void TearDown() override {
    delete shell;
    startup_.reset();
    startup::GuardedZone::uninstallErrorHooks();
    observability::CrashReporting::stop();
    network::BackendClient::resetForTesting();
    updates::DesktopUpdater::resetForTesting();
    routing::PageTransition::setEnabled(true);
    DateTime::setDeviceZone("UTC");
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }

  // The app started as the desktop starts it, in the language, its shell
  // at the size.
  void start(const std::string& language, QSize size = QSize(1440, 900), bool withChart = true) {
    startup::StartupEnvironment env;
    env.window = &window;
    env.applicationSupportDir = profile + "/support";
    env.documentsDir = profile + "/documents";
    env.assetsRoot = QString::fromStdString(tarvano::test::assetsDir());
    env.deviceLocaleName = QStringLiteral("en_US");
    auto prefs = std::make_shared<prefs::MemoryPrefsStore>();
    prefs->setString("locale", language);
    env.prefs = prefs;
    env.sleeper = [](Duration) {};
    env.localZoneName = [] { return std::string("Asia/Kolkata"); };
    env.backend = {QString(), QString()};
    env.devLog = [](const std::string&, const std::string&) {};
    env.home = [](startup::AstrologyApp&) {};
    env.installErrorHooks = false;
    startup_ = std::make_unique<startup::AppStartup>(env);
    startup_->main();
    ASSERT_EQ(startup_->state(), startup::AppStartup::State::runningApp);
    container = startup_->container();
    // A user past the first run, with a chart of their own.
    models::UserModelChanges user;
    user.name = "Asha";
    user.onboardingCompleted = true;
    container->notifier(accounts::userProvider).updateUser(models::UserModel::empty()->copyWith(user));
    if (withChart) saveOwnChart();
    host.resize(size);
    shell = new TarvanoAstrologyDesktop(*container, startup_->localization(), &host);
    shell->setGeometry(QRect(QPoint(), size));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    settleFor(300);
  }

  void saveOwnChart() {
    auto birth = tarvano::test::delhiBirth();
    birth.city = "New Delhi";
    birth.country = "India";
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.hour = 4;
    birth.minute = 30;
    birth.isNorthHemisphere = true;
    chart = tarvano::test::computeChartWithDataSet(birth);
    container->notifier(user_kundali::userKundaliProvider).save(models::KundaliDetailModel::create(birth), chart);
    container->notifier(kundali::personalKundaliProvider).setState(chart);
  }

  routing::AppRouter& router() { return *container->read(routing::appRouterProvider); }
  routing::RouterView* view() { return shell->findChild<routing::RouterView*>(); }
  routing::ResponsiveNavigationRail* frame() { return shell->findChild<routing::ResponsiveNavigationRail*>(); }

  void go(const QString& location) {
    router().go(location);
    settleFor(100);
    if (router().location() != location) router().go(location);
    settleFor(900);
  }
  void openDrawerOfANarrowerWindow() {
    host.resize(1200, 800);
    shell->setGeometry(0, 0, 1200, 800);
    settleFor(300);
    frame()->openDrawer();
    settleFor(500);
    ASSERT_TRUE(frame()->isDrawerOpen());
    ASSERT_NE(frame()->drawerRail(), nullptr);
  }
  void openAskAi() {
    routing::CustomNavigationRail* rail = frame()->inlineRail();
    ASSERT_NE(rail, nullptr);
    rail->tileFor(routing::HomeScreen::askAi)->click();
    settleFor(900);
  }

  // The counter a mantra of the library opens, and its goal sheet over it.
  void openJaapCounter(const std::function<void(const QString&)>& check) {
    QWidget* mantra = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      for (QWidget* w : host.findChildren<QWidget*>(QStringLiteral("mantraRow"))) {
        if (w->isVisible()) return (mantra = w) != nullptr;
      }
      return false;
    }));
    QTest::mouseClick(mantra, Qt::LeftButton, {}, QPoint(20, mantra->height() / 2));
    QAbstractButton* begin = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (begin = host.findChild<QAbstractButton*>("beginChantingButton")) != nullptr; }));
    settleFor(400);
    begin->click();
    ASSERT_TRUE(waitUntil([&] {
      QWidget* counter = host.findChild<QWidget*>(QStringLiteral("jaapCounterScreen"));
      return counter && counter->isVisible();
    }));
    settleFor(400);
    check(QStringLiteral("jaap counter"));
    auto* custom = host.findChild<QAbstractButton*>(QStringLiteral("goalCustomChip"));
    ASSERT_NE(custom, nullptr);
    custom->click();
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = host.findChild<QWidget*>(QStringLiteral("malaGoalSheet"))) != nullptr; }));
    settleFor(400);
    check(QStringLiteral("jaap goal sheet"));
    if (auto* overlay = dynamic_cast<widgets::BottomSheetOverlay*>(sheet)) overlay->close();
    settleFor(400);
  }

  // Each main screen, opened in turn, with what it calls itself.
  void forEachScreen(const std::function<void(const QString&)>& check) {
    for (const char* location : {"/home", "/kundali", "/kundali/kundali-details", "/panchang", "/muhurta", "/services",
                                 "/jaap-mantra", "/calendar-crm", "/settings", "/saravo", "/edit-profile",
                                 "/saved-kundalis", "/numerology", "/astrocartography"}) {
      go(QString::fromLatin1(location));
      check(QString::fromLatin1(location));
      if (QLatin1String(location) == QLatin1String("/jaap-mantra")) openJaapCounter(check);
    }
    // The pages of their own (the chart's map, the profile form) stand over
    // the shell: the rail is back on a screen of its own.
    go("/home");
    openAskAi();
    check(QStringLiteral("Ask AI"));
    router().go("/home");
    settleFor(300);
  }

  QString profile;
  QMainWindow window;
  QWidget host;
  std::unique_ptr<startup::AppStartup> startup_;
  providers::ProviderContainer* container = nullptr;
  TarvanoAstrologyDesktop* shell = nullptr;
  models::KundaliModelPtr chart;
};

TEST_F(ScreenReaderTest, EveryPressableControlOfEveryMainScreenHasAName) {
  start("en");
  const auto check = [&](const QString& screen) {
    const std::vector<Control> controls = visiblePressables(&host);
    EXPECT_GT(controls.size(), 3u) << screen.toStdString();
    for (const Control& c : controls) {
      EXPECT_TRUE(hasWords(c.name)) << screen.toStdString() << ": " << c.path.toStdString() << " reads \""
                                    << c.name.toStdString() << "\"";
    }
    // A text field is named by its label, not only by the hint inside it.
    for (const Control& c : visibleTextFields(&host)) {
      EXPECT_TRUE(hasWords(c.name)) << screen.toStdString() << ": field " << c.path.toStdString() << " reads \""
                                    << c.name.toStdString() << "\"";
    }
  };
  forEachScreen(check);

  // The drawer of a narrower window: its tiles and its own buttons.
  openDrawerOfANarrowerWindow();
  if (HasFatalFailure()) return;
  const std::vector<Control> drawer = visiblePressables(frame()->drawerRail());
  EXPECT_GE(drawer.size(), 8u);
  for (const Control& c : drawer) {
    EXPECT_TRUE(hasWords(c.name)) << "drawer: " << c.path.toStdString() << " reads \"" << c.name.toStdString() << "\"";
  }
}

TEST_F(ScreenReaderTest, InHindiTheNamesAreHindi) {
  start("hi");
  // The store and the chat screen read the same English texts in every
  // language, the detailed report's chip is titled in English everywhere,
  // and names the user typed stay as typed.
  const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
  const auto check = [&](const QString& screen) {
    if (screen == QLatin1String("/saravo") || screen == QLatin1String("Ask AI")) return;
    for (const Control& c : visiblePressables(&host)) {
      if (!hasWords(c.name) || c.widget->objectName() == QLatin1String("chip-detailedReport")) continue;
      EXPECT_FALSE(latinWord.match(devanagariFree(c.name).remove(QStringLiteral("Asha"))).hasMatch())
          << screen.toStdString() << ": " << c.path.toStdString() << " reads \"" << c.name.toStdString() << "\"";
    }
  };
  forEachScreen(check);
}

// A painted widget as a reader walks it: a table, its cells its children.
struct ReadTable {
  QAccessibleInterface* iface = nullptr;
  QAccessibleTableInterface* table = nullptr;

  explicit ReadTable(QWidget* widget) {
    iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    table = iface ? iface->tableInterface() : nullptr;
  }
  QString cell(int row, int column) const {
    QAccessibleInterface* c = table->cellAt(row, column);
    return c ? c->text(QAccessible::Name) : QString();
  }
  QStringList row(int r) const {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) texts << cell(r, c);
    return texts;
  }
  // The first body row whose first cell starts with the text, -1 if none.
  int rowStartingWith(const QString& text) const {
    for (int r = 0; r < table->rowCount(); ++r) {
      if (cell(r, 0).startsWith(text)) return r;
    }
    return -1;
  }
};

const models::PlanetsFields& bodyNamed(const models::KundaliModel& chart, const std::string& name) {
  for (const models::PlanetsPtr& body : *chart.ascendantPlanets) {
    if (body && body->name == name) return *body;
  }
  static const models::PlanetsFields none;
  return none;
}

TEST_F(ScreenReaderTest, TheDetailsPageReadsThePlanetTableAndTheChartAsText) {
  start("en");
  go("/kundali/kundali-details");
  // The general section holds the planet table and the lagna chart.
  auto* general = host.findChild<QAbstractButton*>(QStringLiteral("chip-general"));
  ASSERT_NE(general, nullptr);
  general->click();
  settleFor(600);
  const models::PlanetsFields& sun = bodyNamed(*chart, "Sun");
  ASSERT_TRUE(sun.zodiacSign && sun.position && sun.houseNumber);

  ReadTable planets(host.findChild<QWidget*>(QStringLiteral("planetDetailsTable")));
  ASSERT_NE(planets.table, nullptr);
  EXPECT_EQ(planets.iface->role(), QAccessible::Table);
  ASSERT_GT(planets.table->rowCount(), 9);
  ASSERT_EQ(planets.table->columnCount(), 9);
  EXPECT_EQ(planets.table->cellAt(0, 1)->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(planets.cell(0, 1), QStringLiteral("Zodiac Signs")) << planets.row(0).join(" | ").toStdString();
  const int sunRow = planets.rowStartingWith(QStringLiteral("Sun"));
  ASSERT_GT(sunRow, 0) << "no row of the Sun";
  const QStringList row = planets.row(sunRow);
  EXPECT_EQ(row[1], QString::fromStdString(*sun.zodiacSign)) << row.join(" | ").toStdString();
  // The stored position as shown: two digits a part.
  EXPECT_EQ(row[3], QString::fromStdString(utils::paddedDMS(*sun.position))) << row.join(" | ").toStdString();
  // A body cell names its column header, and a reader that walks the
  // children finds the same cells.
  QAccessibleInterface* signCell = planets.table->cellAt(sunRow, 1);
  const QList<QAccessibleInterface*> headers = signCell->tableCellInterface()->columnHeaderCells();
  ASSERT_EQ(headers.size(), 1);
  EXPECT_EQ(headers.front()->text(QAccessible::Name), planets.cell(0, 1));
  EXPECT_EQ(planets.iface->child(sunRow * 9 + 1), signCell);
  EXPECT_EQ(planets.iface->indexOfChild(signCell), sunRow * 9 + 1);
  EXPECT_EQ(signCell->parent(), planets.iface);
  EXPECT_TRUE(signCell->rect().isValid());

  // The chart: a row per house with its sign and bodies; the Sun stands in
  // its house.
  QAccessibleInterface* chartTable = nullptr;
  for (QWidget* w : host.findChildren<QWidget*>()) {
    ReadTable candidate(w);
    if (w->isVisible() && candidate.table && candidate.table->rowCount() == 13 && candidate.table->columnCount() == 3) {
      chartTable = candidate.iface;
      break;
    }
  }
  ASSERT_NE(chartTable, nullptr) << "no chart read as a table";
  QAccessibleTableInterface* houses = chartTable->tableInterface();
  EXPECT_EQ(houses->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("House"));
  const int house = int(*sun.houseNumber);
  EXPECT_EQ(houses->cellAt(house, 0)->text(QAccessible::Name), QString::number(house));
  EXPECT_EQ(houses->cellAt(house, 1)->text(QAccessible::Name), QString::fromStdString(*sun.zodiacSign));
  EXPECT_TRUE(houses->cellAt(house, 2)->text(QAccessible::Name).contains(QStringLiteral("Sun")))
      << houses->cellAt(house, 2)->text(QAccessible::Name).toStdString();

  // Each house is where it is drawn: its cells lie inside the chart, over
  // the house's own sign number, and no two houses share one rectangle.
  auto* canvas = qobject_cast<QWidget*>(chartTable->object());
  ASSERT_NE(canvas, nullptr);
  const QRect drawn(canvas->mapToGlobal(QPoint()), canvas->size());
  std::set<std::tuple<int, int, int, int>> rects;
  int numbersSeen = 0;
  for (int h = 1; h <= 12; ++h) {
    const QRect houseRect = houses->cellAt(h, 0)->rect();
    EXPECT_FALSE(houseRect.isEmpty()) << "house " << h;
    EXPECT_TRUE(drawn.contains(houseRect)) << "house " << h;
    for (int c = 1; c < 3; ++c) EXPECT_EQ(houses->cellAt(h, c)->rect(), houseRect) << "house " << h;
    rects.insert({houseRect.x(), houseRect.y(), houseRect.width(), houseRect.height()});
    if (auto* number = canvas->findChild<QWidget*>(QStringLiteral("signNumber%1").arg(h)); number && number->isVisible()) {
      ++numbersSeen;
      EXPECT_TRUE(houseRect.contains(number->mapToGlobal(number->rect().center()))) << "house " << h;
    }
  }
  EXPECT_EQ(rects.size(), 12u) << "each house has its own rectangle";
  EXPECT_EQ(numbersSeen, 12) << "the chart's sign numbers are its own buttons";
  EXPECT_FALSE(houses->cellAt(0, 0)->rect().isEmpty()) << "the titles stand over the whole chart";
}

TEST_F(ScreenReaderTest, TheSectionChipsSayWhichSectionIsShown) {
  start("en");
  go("/kundali/kundali-details");
  std::vector<QAbstractButton*> chips;
  for (QAbstractButton* b : host.findChildren<QAbstractButton*>()) {
    if (b->objectName().startsWith(QStringLiteral("chip-")) && b->isVisible()) chips.push_back(b);
  }
  ASSERT_GT(chips.size(), 10u);
  const auto selectedChips = [&] {
    QStringList names;
    for (QAbstractButton* chip : chips) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chip);
      EXPECT_TRUE(iface->state().selectable) << chip->objectName().toStdString();
      if (iface->state().selected) names << chip->objectName();
    }
    return names;
  };
  EXPECT_EQ(selectedChips().size(), 1) << selectedChips().join(", ").toStdString();
  QAccessibleInterface* other = QAccessible::queryAccessibleInterface(chips[3]);
  ASSERT_TRUE(other->actionInterface());
  other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settleFor(300);
  EXPECT_EQ(selectedChips(), QStringList{chips[3]->objectName()});
}

// The dialog shown over the window, as a reader finds it: the last shown
// widget read with the dialog role.
QWidget* shownDialog(QWidget* root) {
  QWidget* found = nullptr;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface && iface->role() == QAccessible::Dialog) found = w;
  }
  return found;
}

// The nearest dialog above a control, walking the reader's parents.
QAccessibleInterface* dialogAbove(QWidget* control) {
  for (QAccessibleInterface* at = control ? QAccessible::queryAccessibleInterface(control) : nullptr; at;
       at = at->parent()) {
    if (at->role() == QAccessible::Dialog) return at;
  }
  return nullptr;
}

// Opens a dialog by `open` and checks what a reader hears as it opens: the
// focus goes into a modal dialog with the title, and the reader finds that
// dialog above the focused control (a reader announces the dialog it enters
// so). Then closes it with Escape, and the focus comes back out. Returns the
// dialog, or null.
QWidget* expectAnnouncedDialog(QWidget* root, const std::function<void()>& open,
                               const std::function<QString(QWidget*)>& title, const char* what, bool close = true) {
  QWidget* before = shownDialog(root);
  open();
  QWidget* dialog = nullptr;
  if (!waitUntil([&] { return (dialog = shownDialog(root)) != nullptr && dialog != before; })) {
    ADD_FAILURE() << what << ": no dialog opened";
    return nullptr;
  }
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dialog);
  const QString expected = title(dialog);
  EXPECT_FALSE(expected.isEmpty()) << what;
  EXPECT_EQ(iface->text(QAccessible::Name), expected) << what;
  EXPECT_TRUE(iface->state().modal) << what;
  EXPECT_TRUE(waitUntil([&] {
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == dialog || dialog->isAncestorOf(focused));
  })) << what << ": the focus is not inside";
  QAccessibleInterface* above = dialogAbove(QApplication::focusWidget());
  EXPECT_TRUE(above && above->text(QAccessible::Name) == expected) << what << ": the focused control is in no dialog";
  // Everything in it that a person presses or types in has a name.
  for (const Control& c : visiblePressables(dialog)) {
    EXPECT_TRUE(hasWords(c.name)) << what << ": " << c.path.toStdString() << " reads \"" << c.name.toStdString() << "\"";
  }
  for (const Control& c : visibleTextFields(dialog)) {
    EXPECT_TRUE(hasWords(c.name)) << what << ": field " << c.path.toStdString() << " reads \""
                                  << c.name.toStdString() << "\"";
  }
  if (!close) return dialog;
  QPointer<QWidget> closed = dialog;
  QWidget* overlay = dialog;
  // A dialog inside a sheet closes with its sheet.
  while (overlay->parentWidget() && overlay->parentWidget() != root->window() && !overlay->isWindow() &&
         overlay->parentWidget() != root) {
    overlay = overlay->parentWidget();
  }
  QTest::keyClick(overlay, Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !closed || !closed->isVisible(); })) << what << ": Escape left it open";
  EXPECT_TRUE(waitUntil([&] {
    QWidget* focused = QApplication::focusWidget();
    return focused && (!closed || !closed->isAncestorOf(focused));
  })) << what << ": the focus stayed behind";
  settleFor(300);
  return closed.data();
}

QString titleLabel(QWidget* dialog, const char* name) {
  auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
  return label ? label->text() : QString();
}

QWidget* visibleNamed(QWidget* root, const char* name) {
  for (QWidget* w : root->findChildren<QWidget*>(QLatin1String(name))) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

void clickMiddle(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

TEST_F(ScreenReaderTest, EachDialogAndSheetIsADialogWithItsTitleAndItsOpeningIsHeard) {
  start("en");
  const auto text = [this](const char* key) { return widgets::translated(QLatin1String(key), shell); };

  go("/panchang");
  // The field is named by what the date is for, not by its format.
  auto* dateField = visibleNamed(&host, "panchangDateField");
  ASSERT_NE(dateField, nullptr);
  ASSERT_NE(dateField->findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(readerName(dateField->findChild<QLineEdit*>()), text("a11y_panchang_date"));
  QWidget* picker = expectAnnouncedDialog(&host, [&] { clickMiddle(visibleNamed(&host, "panchangCalendarButton")); },
                                          [&](QWidget*) { return text("a11y_pick_date"); }, "panchang date picker",
                                          false);
  ASSERT_NE(picker, nullptr);
  auto* calendar = picker->findChild<QCalendarWidget*>();
  auto* previous = picker->findChild<QWidget*>(QStringLiteral("qt_calendar_prevmonth"));
  auto* year = picker->findChild<QWidget*>(QStringLiteral("qt_calendar_yearbutton"));
  ASSERT_TRUE(calendar && previous && year);
  EXPECT_EQ(readerName(previous), text("a11y_previous_month"));
  // The year button reads its year as the pages turn back over New Year.
  calendar->setCurrentPage(calendar->yearShown(), 1);
  const int shownYear = calendar->yearShown();
  EXPECT_EQ(readerName(year), text("a11y_year") + ", " + QString::number(shownYear));
  // The grid of days is named by its month.
  auto* days = picker->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(readerName(days), calendar->locale().standaloneMonthName(1) + " " + QString::number(shownYear));
  QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
  EXPECT_EQ(calendar->yearShown(), shownYear - 1);
  EXPECT_EQ(readerName(year), text("a11y_year") + ", " + QString::number(shownYear - 1));
  EXPECT_EQ(readerName(days), calendar->locale().standaloneMonthName(12) + " " + QString::number(shownYear - 1));
  QTest::keyClick(picker, Qt::Key_Escape);
  settleFor(300);

  go("/calendar-crm");
  QWidget* booking = expectAnnouncedDialog(
      &host, [&] { clickMiddle(visibleNamed(&host, "newBookingButton")); },
      [&](QWidget*) { return text("appt_new_title"); }, "new booking", false);
  ASSERT_NE(booking, nullptr);
  // The date and time buttons say what they hold before the value.
  auto* dateButton = qobject_cast<QAbstractButton*>(visibleNamed(booking, "dateField"));
  auto* timeButton = qobject_cast<QAbstractButton*>(visibleNamed(booking, "timeField"));
  ASSERT_TRUE(dateButton && timeButton);
  EXPECT_EQ(readerName(dateButton), text("appt_date") + ", " + dateButton->text());
  EXPECT_EQ(readerName(timeButton), text("time") + ", " + timeButton->text());
  auto* notes = visibleNamed(booking, "notesField");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(readerName(notes), text("appt_notes"));
  // Its own pickers are dialogs over it.
  expectAnnouncedDialog(&host, [&] { clickMiddle(visibleNamed(booking, "dateField")); },
                        [&](QWidget*) { return text("a11y_pick_date"); }, "booking date picker");
  expectAnnouncedDialog(&host, [&] { clickMiddle(visibleNamed(booking, "timeField")); },
                        [&](QWidget*) { return text("a11y_pick_time"); }, "booking time picker");
  QTest::keyClick(booking, Qt::Key_Escape);
  settleFor(300);

  go("/muhurta/list");
  expectAnnouncedDialog(&host, [&] { clickMiddle(visibleNamed(&host, "muhurtaFilterButton")); },
                        [&](QWidget*) { return text("muhurta_filter_by_month"); }, "month filter");

  go("/jaap-mantra");
  expectAnnouncedDialog(
      &host,
      [&] {
        QWidget* mantra = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (mantra = visibleNamed(&host, "mantraRow")) != nullptr; }));
        QTest::mouseClick(mantra, Qt::LeftButton, {}, QPoint(20, mantra->height() / 2));
      },
      [&](QWidget* sheet) {
        // The copy pill reads what it shows.
        auto* copy = sheet->findChild<QAbstractButton*>(QStringLiteral("copyButton"));
        EXPECT_TRUE(copy && readerName(copy) == text("know_your_mantra_copy"));
        return titleLabel(sheet, "sheetName");
      },
      "mantra sheet");

  go("/kundali/kundali-details");
  expectAnnouncedDialog(&host, [&] { clickMiddle(visibleNamed(&host, "detailsCreateReportButton")); },
                        [&](QWidget*) { return text("createPdfTitle"); }, "PDF sheet");
}

// A sign's horoscope opened from the keyboard (Return on its tile) is a
// dialog named by the sign in the screen's language; Tab goes round inside
// it while it is open and never to the page behind, and the focus goes back
// to the tile when it closes.
TEST_F(ScreenReaderTest, TheHoroscopeDialogIsNamedInTheScreensLanguageAndKeepsTabInside) {
  start("hi");
  // The dialog stands on the window, which holds the language in the app.
  host.setLocale(shell->locale());
  go("/horoscope");
  QWidget* tile = visibleNamed(&host, "signTile_leo");
  ASSERT_NE(tile, nullptr);
  const QString title = widgets::translated(QStringLiteral("leo"), shell);
  ASSERT_NE(title, QStringLiteral("Leo"));
  tile->setFocus(Qt::TabFocusReason);
  QWidget* dialog = expectAnnouncedDialog(&host, [&] { QTest::keyClick(tile, Qt::Key_Return); },
                                          [&](QWidget*) { return title; }, "horoscope dialog", false);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("horoscopeDialog"));
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), i % 3 == 2 ? Qt::Key_Backtab : Qt::Key_Tab);
    settleFor(30);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == dialog || dialog->isAncestorOf(focused)))
        << "Tab " << i << " left the dialog for " << (focused ? pathOf(focused, &host).toStdString() : "nothing");
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == tile; })) << "the focus did not go back to the sign";
}

// Without a chart of one's own, Ask AI says so in a notice, read as a dialog
// in the screen's language.
TEST_F(ScreenReaderTest, TheAskAiNoticeIsADialogInTheScreensLanguage) {
  start("hi", QSize(1440, 900), false);
  QWidget* notice = expectAnnouncedDialog(&host, [&] { openAskAi(); },
                                          [&](QWidget* d) { return titleLabel(d, "dialogTitle"); }, "Ask AI notice", false);
  ASSERT_NE(notice, nullptr);
  const QString name = QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name);
  EXPECT_EQ(name, widgets::translated(QStringLiteral("askAiTitle"), shell));
  EXPECT_NE(name, QStringLiteral("Ask AI"));
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Description).isEmpty())
      << "the notice's message is its description";
}

// The names of the controls of a row of choices that a reader hears as
// chosen (selected and checked); each must also say it can be chosen.
QStringList chosenOf(const std::vector<QWidget*>& choices) {
  QStringList chosen;
  for (QWidget* w : choices) {
    const QAccessible::State state = QAccessible::queryAccessibleInterface(w)->state();
    EXPECT_TRUE(state.selectable && state.checkable) << w->objectName().toStdString();
    EXPECT_EQ(state.selected, state.checked) << w->objectName().toStdString();
    if (state.selected) chosen << readerName(w);
  }
  return chosen;
}

std::vector<QWidget*> shownNamed(QWidget* root, const QStringList& names) {
  std::vector<QWidget*> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->isVisible() && names.contains(w->objectName())) found.push_back(w);
  }
  return found;
}

void pressForReader(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  ASSERT_TRUE(iface && iface->actionInterface());
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Each row of choices says which one is chosen, and follows a new choice:
// the theme switch, the muhurta events, Amanta or Purnimanta, and the
// current destination of the rail and of the drawer.
TEST_F(ScreenReaderTest, TheChosenOneOfEachRowOfChoicesSaysSo) {
  start("en");
  const auto text = [this](const char* key) { return widgets::translated(QLatin1String(key), shell); };

  go("/settings");
  const QStringList themes{"theme_light", "theme_dark", "theme_system"};
  ASSERT_EQ(shownNamed(&host, themes).size(), 3u);
  const QStringList theme = chosenOf(shownNamed(&host, themes));
  ASSERT_EQ(theme.size(), 1) << theme.join(", ").toStdString();
  const char* otherTheme = theme.front() == text("set_theme_dark") ? "theme_light" : "theme_dark";
  pressForReader(visibleNamed(&host, otherTheme));
  settleFor(300);
  EXPECT_EQ(chosenOf(shownNamed(&host, themes)), QStringList{readerName(visibleNamed(&host, otherTheme))});

  go("/muhurta");
  const QStringList chip{"muhurtaEventChip"};
  std::vector<QWidget*> chips = shownNamed(&host, chip);
  ASSERT_GT(chips.size(), 3u);
  // A chip is made, marked chosen or not, and only then made pressable: it
  // is still a button named by its text.
  for (QWidget* c : chips) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(c)->role(), QAccessible::Button) << pathOf(c, &host).toStdString();
    EXPECT_TRUE(hasWords(readerName(c))) << pathOf(c, &host).toStdString();
  }
  const QStringList before = chosenOf(chips);
  ASSERT_EQ(before.size(), 1) << before.join(", ").toStdString();
  QWidget* other = nullptr;
  for (QWidget* c : chips) {
    if (readerName(c) != before.front()) other = c;
  }
  ASSERT_NE(other, nullptr);
  const QString otherName = readerName(other);
  pressForReader(other);
  settleFor(300);
  EXPECT_EQ(chosenOf(shownNamed(&host, chip)), QStringList{otherName});

  go("/panchang");
  const QStringList conventions{"amantaSegment", "purnimantaSegment"};
  ASSERT_EQ(shownNamed(&host, conventions).size(), 2u);
  const QStringList convention = chosenOf(shownNamed(&host, conventions));
  ASSERT_EQ(convention.size(), 1) << convention.join(", ").toStdString();
  QWidget* otherConvention = visibleNamed(&host, convention.front() == readerName(visibleNamed(&host, "amantaSegment"))
                                                     ? "purnimantaSegment"
                                                     : "amantaSegment");
  const QString otherConventionName = readerName(otherConvention);
  pressForReader(otherConvention);
  settleFor(300);
  EXPECT_EQ(chosenOf(shownNamed(&host, conventions)), QStringList{otherConventionName});

  // The rail of the wide window, then the drawer of a narrower one, over
  // the panchang.
  ASSERT_NE(frame()->inlineRail(), nullptr);
  std::vector<QWidget*> railTiles;
  for (QWidget* w : frame()->inlineRail()->tiles()) {
    if (w->isVisible()) railTiles.push_back(w);
  }
  ASSERT_GE(railTiles.size(), 6u);
  EXPECT_EQ(chosenOf(railTiles), QStringList{readerName(frame()->inlineRail()->tileFor(routing::HomeScreen::panchang))});
  openDrawerOfANarrowerWindow();
  if (HasFatalFailure()) return;
  std::vector<QWidget*> tiles;
  for (QWidget* w : frame()->drawerRail()->tiles()) {
    if (w->isVisible()) tiles.push_back(w);
  }
  ASSERT_GE(tiles.size(), 6u);
  EXPECT_EQ(chosenOf(tiles), QStringList{readerName(frame()->drawerRail()->tileFor(routing::HomeScreen::panchang))});
}

TEST_F(ScreenReaderTest, TheDiaryReadsEachDayWithItsDateAndTithi) {
  start("en");
  go("/calendar-crm");
  auto* grid = host.findChild<QWidget*>(QStringLiteral("monthGrid"));
  ASSERT_NE(grid, nullptr);
  ReadTable days(grid);
  ASSERT_NE(days.table, nullptr);
  ASSERT_EQ(days.table->columnCount(), 7);
  EXPECT_EQ(days.cell(0, 0), QStringLiteral("Monday"));
  EXPECT_EQ(days.table->cellAt(0, 0)->role(), QAccessible::ColumnHeader);
  // Today's cell is in the month; its panchang comes from a worker.
  const DateTime now = SystemClock().now();
  const QDate today(now.year(), now.month(), now.day());
  const QString todayText = QLocale(QStringLiteral("en")).toString(today, QStringLiteral("dddd, d MMMM yyyy"));
  const auto findToday = [&]() -> QString {
    for (int r = 1; r < days.table->rowCount(); ++r) {
      for (int c = 0; c < 7; ++c) {
        if (days.cell(r, c).startsWith(todayText)) return days.cell(r, c);
      }
    }
    return {};
  };
  ASSERT_FALSE(findToday().isEmpty()) << todayText.toStdString();
  EXPECT_TRUE(waitUntil([&] { return findToday().contains(QStringLiteral("Tithi: ")); })) << findToday().toStdString();
  // The table is named for the month it shows.
  EXPECT_EQ(days.iface->text(QAccessible::Name), QLocale(QStringLiteral("en")).toString(today, QStringLiteral("MMMM yyyy")));
}

// The date picker reads each of its days by its whole date in the app's
// language, as the diary's grid does, on every page it turns to: the days
// of the month before and after as well; the column headers are the
// weekdays, and the chosen day is the selected cell and has the focus.
TEST_F(ScreenReaderTest, TheDatePickersDaysReadTheirWholeDatesInTheAppsLanguage) {
  start("hi");
  go("/panchang");
  QWidget* button = visibleNamed(&host, "panchangCalendarButton");
  ASSERT_NE(button, nullptr);
  clickMiddle(button);
  QCalendarWidget* calendar = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QCalendarWidget* c : host.findChildren<QCalendarWidget*>()) {
      if (c->isVisible()) calendar = c;
    }
    return calendar != nullptr;
  }));
  settleFor(200);
  auto* view = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(view, nullptr);
  const QLocale hindi(QStringLiteral("hi"));
  const auto spoken = [&](const QDate& d) { return hindi.toString(d, QStringLiteral("dddd, d MMMM yyyy")); };
  ReadTable days(view);
  ASSERT_NE(days.table, nullptr);
  ASSERT_EQ(days.table->columnCount(), 7);
  ASSERT_EQ(days.table->rowCount(), 7);
  const int firstDay = static_cast<int>(calendar->firstDayOfWeek());
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(days.cell(0, c), hindi.dayName((firstDay - 1 + c) % 7 + 1, QLocale::LongFormat));
    EXPECT_EQ(days.table->cellAt(0, c)->role(), QAccessible::ColumnHeader);
  }
  // A whole year of pages: a month may start on any weekday, and one that
  // starts on the first column is shown after a whole week before it.
  const int year = calendar->yearShown();
  for (int month = 1; month <= 12; ++month) {
    calendar->setCurrentPage(year, month);
    const QDate first(year, month, 1);
    int before = (first.dayOfWeek() - firstDay + 7) % 7;
    if (before == 0) before = 7;
    const QDate start = first.addDays(-before);
    for (int r = 1; r < 7; ++r) {
      for (int c = 0; c < 7; ++c) {
        const QDate date = start.addDays((r - 1) * 7 + c);
        ASSERT_EQ(days.cell(r, c), spoken(date)) << month << " " << r << "," << c;
      }
    }
  }
  // The chosen day is the selected cell, drawn where the reader says it is,
  // and the arrow keys take the focus and the selection along.
  const QDate chosen(year, 3, 18);
  calendar->setSelectedDate(chosen);
  view->setFocus();
  settleFor(50);
  QTest::keyClick(view, Qt::Key_Right);
  settleFor(50);
  ASSERT_EQ(calendar->selectedDate(), chosen.addDays(1));
  const QList<QAccessibleInterface*> selected = days.table->selectedCells();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front()->text(QAccessible::Name), spoken(chosen.addDays(1)));
  EXPECT_TRUE(selected.front()->state().focused);
  const QRect cell = selected.front()->rect();
  EXPECT_FALSE(cell.isEmpty());
  EXPECT_TRUE(QRect(view->mapToGlobal(QPoint()), view->size()).contains(cell));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->focusChild(), selected.front());
  QTest::keyClick(calendar, Qt::Key_Escape);
  settleFor(300);
}

// A booking made through the diary's own form is read in its day's cell,
// and a day without one says nothing of bookings.
TEST_F(ScreenReaderTest, ADayHoldingABookingSaysSoInItsCell) {
  start("en");
  go("/calendar-crm");
  const auto visible = [&](const QString& name) -> QWidget* {
    for (QWidget* w : host.findChildren<QWidget*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  };
  QWidget* newBooking = visible(QStringLiteral("newBookingButton"));
  ASSERT_NE(newBooking, nullptr);
  QTest::mouseClick(newBooking, Qt::LeftButton, {}, newBooking->rect().center());
  settleFor(300);
  auto* name = qobject_cast<QLineEdit*>(visible(QStringLiteral("poojaNameField")));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("Ganesh Puja"));
  QWidget* save = visible(QStringLiteral("saveButton"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
  settleFor(300);

  auto* grid = host.findChild<QWidget*>(QStringLiteral("monthGrid"));
  ASSERT_NE(grid, nullptr);
  ReadTable days(grid);
  ASSERT_NE(days.table, nullptr);
  // The form books today unless told otherwise.
  const DateTime now = SystemClock().now();
  const QDate today(now.year(), now.month(), now.day());
  const QString todayText = QLocale(QStringLiteral("en")).toString(today, QStringLiteral("dddd, d MMMM yyyy"));
  const QString otherText = QLocale(QStringLiteral("en")).toString(today.day() == 1 ? today.addDays(1) : today.addDays(-1),
                                                                   QStringLiteral("dddd, d MMMM yyyy"));
  const auto cellStarting = [&](const QString& date) -> QString {
    for (int r = 1; r < days.table->rowCount(); ++r) {
      for (int c = 0; c < 7; ++c) {
        if (days.cell(r, c).startsWith(date)) return days.cell(r, c);
      }
    }
    return {};
  };
  EXPECT_TRUE(waitUntil([&] { return cellStarting(todayText).contains(QStringLiteral("Bookings: ")); }))
      << cellStarting(todayText).toStdString();
  const QString todayCell = cellStarting(todayText);
  EXPECT_TRUE(todayCell.contains(QRegularExpression(QStringLiteral("Bookings: \\d{1,2}:\\d\\d [AP]M Ganesh Puja"))))
      << todayCell.toStdString();
  const QString otherCell = cellStarting(otherText);
  ASSERT_FALSE(otherCell.isEmpty()) << otherText.toStdString();
  EXPECT_FALSE(otherCell.contains(QStringLiteral("Bookings"))) << otherCell.toStdString();
  EXPECT_FALSE(otherCell.contains(QStringLiteral("Ganesh Puja"))) << otherCell.toStdString();
}

// The contrast a person sees in a part of the window: its most common
// colour (the ground) against the pixel that stands out most from it (the
// core of the text's strokes).
double drawnContrast(const QImage& window, const QRect& part) {
  const QImage image = window.copy(part).convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb ground = 0;
  int most = -1;
  for (const auto& [colour, count] : counts) {
    if (count > most) {
      most = count;
      ground = colour;
    }
  }
  double best = 1;
  for (const auto& [colour, count] : counts) best = std::max(best, styles::AppColors::contrast(QColor(colour), QColor(ground)));
  return best;
}

QRect inWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint()), w->size()); }

// The muted texts the issue measured, drawn in each theme: the diary's
// unselected Week segment and the previous month's day numbers, and the
// captions of the home page's panchang card.
TEST_F(ScreenReaderTest, MutedTextsReadAtLeastFourAndAHalfToOne) {
  start("en");
  for (const styles::ThemeMode mode : {styles::ThemeMode::light, styles::ThemeMode::dark}) {
    SCOPED_TRACE(mode == styles::ThemeMode::light ? "light" : "dark");
    container->notifier(styles::themeModeProvider).setMode(mode);
    settleFor(300);
    go("/calendar-crm");
    QImage shot = host.grab().toImage();
    auto* week = host.findChild<QWidget*>(QStringLiteral("weekMode"));
    ASSERT_NE(week, nullptr);
    EXPECT_GE(drawnContrast(shot, inWindow(week, &host).adjusted(2, 2, -2, -2)), 4.5);
    auto* grid = host.findChild<QWidget*>(QStringLiteral("monthGrid"));
    ASSERT_NE(grid, nullptr);
    ReadTable days(grid);
    // The first week starts on a Monday before the first of the month
    // unless the month starts on a Monday.
    const QString first = days.cell(1, 0);
    if (!first.contains(QStringLiteral(" 1 "))) {
      const QRect cell = days.table->cellAt(1, 0)->rect();
      const QRect local(host.mapFromGlobal(cell.topLeft()), cell.size());
      // The day number in the top left corner.
      EXPECT_GE(drawnContrast(shot, QRect(local.topLeft() + QPoint(8, 8), QSize(24, 18))), 4.5) << first.toStdString();
    }

    go("/home");
    // The captions are 10 pixels high, thinner than a pixel's stroke: their
    // colour is what is measured, against the card's surface.
    auto* card = host.findChild<QWidget*>(QStringLiteral("panchangCard"));
    ASSERT_NE(card, nullptr);
    auto* cell = card->findChild<QWidget*>(QStringLiteral("panchangCell"));
    ASSERT_NE(cell, nullptr);
    const QList<QLabel*> labels = cell->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    const QColor caption = labels.front()->palette().color(QPalette::WindowText);
    EXPECT_GE(styles::AppColors::contrast(caption, styles::AppColors::surface()), 4.5)
        << labels.front()->text().toStdString() << " " << caption.name().toStdString();
  }
}

// How many pixels of the window differ between two grabs of it in part.
int changedPixels(const QImage& before, const QImage& after, const QRect& part) {
  int changed = 0;
  for (int y = std::max(0, part.top()); y <= std::min(part.bottom(), before.height() - 1); ++y) {
    for (int x = std::max(0, part.left()); x <= std::min(part.right(), before.width() - 1); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
    }
  }
  return changed;
}

// The sheets of home share a header: its close cross is named, and so is
// every other control of Today's Panchang, whose only Tab stop it is.
TEST_F(ScreenReaderTest, TheHomeSheetsCloseButtonIsNamed) {
  start("hi");
  // The sheet stands on the window, which holds the language in the app.
  host.setLocale(shell->locale());
  go("/home");
  auto* card = visibleNamed(&host, "panchangCard");
  ASSERT_NE(card, nullptr);
  clickMiddle(card);
  // The sheet slides in with its content.
  QWidget* close = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (close = visibleNamed(&host, "sheetClose")) != nullptr; }));
  settleFor(300);
  QWidget* sheet = visibleNamed(&host, "todayPanchangSheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet)->role(), QAccessible::Dialog);
  EXPECT_EQ(readerName(close), widgets::translated(QStringLiteral("close"), shell));
  EXPECT_NE(readerName(close), QStringLiteral("Close"));
  for (const Control& c : visiblePressables(sheet)) {
    EXPECT_TRUE(hasWords(c.name)) << c.path.toStdString() << " reads \"" << c.name.toStdString() << "\"";
  }
}

// The PDF choices stand in their sheet as its content: a reader hears one
// dialog, named Create PDF, around every control of it.
TEST_F(ScreenReaderTest, ThePdfSheetIsReadAsOneDialog) {
  start("en");
  go("/kundali/kundali-details");
  QWidget* sheet = expectAnnouncedDialog(&host, [&] { clickMiddle(visibleNamed(&host, "detailsCreateReportButton")); },
                                         [&](QWidget* d) { return QAccessible::queryAccessibleInterface(d)->text(QAccessible::Name); },
                                         "PDF sheet", false);
  ASSERT_NE(sheet, nullptr);
  for (const Control& c : visiblePressables(sheet)) {
    int dialogs = 0;
    for (QAccessibleInterface* at = QAccessible::queryAccessibleInterface(c.widget); at; at = at->parent()) {
      if (at->role() == QAccessible::Dialog) ++dialogs;
    }
    EXPECT_EQ(dialogs, 1) << c.path.toStdString();
  }
}

// Yesterday, Today and Tomorrow say which is chosen, are one Tab stop, and
// the days not chosen read at 4.5:1 in both themes.
TEST_F(ScreenReaderTest, TheHoroscopeDaysSayWhichIsChosenAndReadWhenNot) {
  start("en");
  for (const styles::ThemeMode mode : {styles::ThemeMode::light, styles::ThemeMode::dark}) {
    SCOPED_TRACE(mode == styles::ThemeMode::light ? "light" : "dark");
    container->notifier(styles::themeModeProvider).setMode(mode);
    settleFor(300);
    go("/horoscope");
    QWidget* tile = visibleNamed(&host, "signTile_leo");
    ASSERT_NE(tile, nullptr);
    clickMiddle(tile);
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(&host, "horoscopeDialog") != nullptr; }));
    // No server answers here: the day's texts are given, once the fetch
    // the tile started has ended.
    ASSERT_TRUE(waitUntil([&] { return !container->read(home::horoscopeProvider).isLoading(); }));
    container->notifier(home::horoscopeProvider)
        .setState(home::HoroscopeValue::data(home::HoroscopeTexts{"Today's words.", "Tomorrow's words.", "Yesterday's words."}));
    QWidget* today = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (today = visibleNamed(&host, "horoscopeTab_today")) != nullptr; }));
    settleFor(400);
    const std::vector<QWidget*> days =
        shownNamed(&host, {"horoscopeTab_yesterday", "horoscopeTab_today", "horoscopeTab_tomorrow"});
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(chosenOf(days), QStringList{readerName(today)});
    const QImage shot = host.grab().toImage();
    for (QWidget* day : days) {
      if (day == today) continue;
      EXPECT_GE(drawnContrast(shot, inWindow(day, &host).adjusted(3, 3, -3, -3)), 4.5) << readerName(day).toStdString();
    }
    today->setFocus(Qt::TabFocusReason);
    QTest::keyClick(today, Qt::Key_Tab);
    settleFor(50);
    EXPECT_EQ(std::count(days.begin(), days.end(), QApplication::focusWidget()), 0) << "Tab went from day to day";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settleFor(300);
  }
}

// A search field shows that it has the focus by more than its caret: the
// muhurta list's, the saved charts' and the store's.
TEST_F(ScreenReaderTest, EverySearchFieldShowsItsFocus) {
  start("en");
  struct Case {
    const char* location;
    std::function<QLineEdit*()> field;
  };
  const auto byName = [this](const QString& name) {
    return [this, name]() -> QLineEdit* {
      for (QLineEdit* edit : host.findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->accessibleName() == name) return edit;
      }
      return nullptr;
    };
  };
  const Case cases[] = {
      {"/muhurta", byName(widgets::translated(QStringLiteral("search"), shell))},
      {"/saved-kundalis", byName(widgets::translated(QStringLiteral("Search"), shell))},
      {"/saravo", byName(QStringLiteral("Search products"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    go(QString::fromLatin1(c.location));
    QLineEdit* edit = c.field();
    ASSERT_NE(edit, nullptr);
    // The box around the field, with what its frame draws.
    QWidget* box = edit->parentWidget() && edit->parentWidget()->width() < edit->width() + 80 ? edit->parentWidget() : edit;
    const QRect part = inWindow(box, &host).adjusted(-3, -3, 3, 3);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    settleFor(100);
    const QImage before = host.grab().toImage();
    // By a click, which shows no keyboard ring: the field shows it itself.
    edit->setFocus(Qt::MouseFocusReason);
    settleFor(100);
    const QImage after = host.grab().toImage();
    // A caret alone changes a line of the field's height.
    EXPECT_GT(changedPixels(before, after, part), 3 * edit->height()) << "the field shows no focus";
  }
}

// A row of like chips is one Tab stop, the arrows move along it: Tab from
// a chip leaves the row, Shift+Tab comes back to it.
TEST_F(ScreenReaderTest, EachRowOfLikeChipsIsOneTabStop) {
  start("en");
  struct Case {
    const char* location;
    const char* chip;
  };
  for (const Case& c : {Case{"/muhurta", "muhurtaEventChip"}, Case{"/jaap-mantra", "categoryChip"},
                        Case{"/jaap-mantra", "tagChip"}, Case{"/home", "askAiSuggestion"}}) {
    SCOPED_TRACE(std::string(c.location) + " " + c.chip);
    go(QString::fromLatin1(c.location));
    const std::vector<QWidget*> chips = shownNamed(&host, {QLatin1String(c.chip)});
    ASSERT_GT(chips.size(), 2u);
    QWidget* first = chips.front();
    first->setFocus(Qt::TabFocusReason);
    settleFor(30);
    QTest::keyClick(first, Qt::Key_Right);
    settleFor(30);
    QWidget* moved = QApplication::focusWidget();
    EXPECT_NE(moved, first) << "the arrow did not move along the row";
    EXPECT_EQ(std::count(chips.begin(), chips.end(), moved), 1);
    QTest::keyClick(moved, Qt::Key_Tab);
    settleFor(30);
    EXPECT_EQ(std::count(chips.begin(), chips.end(), QApplication::focusWidget()), 0) << "Tab went from chip to chip";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    settleFor(30);
    EXPECT_EQ(std::count(chips.begin(), chips.end(), QApplication::focusWidget()), 1) << "Shift+Tab did not come back";
  }
}

// A sync that failed is said in words a reader finds, and the diary's
// toolbar keeps its one row: the month grid does not move.
TEST_F(ScreenReaderTest, TheDiarysSyncStateIsReadAndKeepsTheToolbarOnOneRow) {
  start("en");
  const QString failed = widgets::translated(QStringLiteral("appt_sync_failed"), shell);
  for (const int width : {1000, 1280, 1440}) {
    SCOPED_TRACE(width);
    host.resize(width, 900);
    shell->setGeometry(0, 0, width, 900);
    container->notifier(calendar_crm::poojaSyncStatusProvider).setState(calendar_crm::PoojaSyncStatus::off);
    go("/calendar-crm");
    auto* grid = visibleNamed(&host, "monthGrid");
    ASSERT_NE(grid, nullptr);
    const int top = grid->mapTo(&host, QPoint()).y();
    container->notifier(calendar_crm::poojaSyncStatusProvider).setState(calendar_crm::PoojaSyncStatus::failed);
    settleFor(300);
    EXPECT_EQ(grid->mapTo(&host, QPoint()).y(), top) << "the month grid moved down";
    auto* chip = visibleNamed(&host, "poojaSyncStatusChip");
    ASSERT_NE(chip, nullptr);
    auto* words = visibleNamed(chip, "poojaSyncStatusText");
    EXPECT_TRUE((words && readerName(words) == failed) || readerName(chip) == failed)
        << "a reader does not find \"" << failed.toStdString() << "\"";
  }
}

}  // namespace
}  // namespace tarvano::accessibility_test
