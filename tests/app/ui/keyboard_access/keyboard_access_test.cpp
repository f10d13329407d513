// The whole application with the keyboard alone, through the real start-up
// and the desktop shell: every screen of the rail walked with Tab reaches
// every control a person can press, each showing that it has the focus; a
// chart with an afternoon birth time, a section of its details, a muhurta
// event, a service and a diary booking are done with keys only; dialogs and
// the drawer keep the keyboard inside while open and give it back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QPushButton>
#include <QLabel>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../../startup/app_run.h"
#include "common_widgets/accessibility.h"
#include "common_widgets/common_button.h"
#include "common_widgets/bottom_sheet.h"
#include "computed_chart.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/country_auto_complete_widget.h"
#include "common_widgets/suggestion_popup.h"
#include "core/state/provider_container.h"
#include "chart/chart_settings.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/kundali_form/kundali_form.h"
#include "observability/app_logger.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "models/kundali_detail_model.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "providers/place_providers.h"
#include "routing/page_transition.h"
#include "ui/calendar_crm/diary_screens.h"
#include "ui/kundali/kundali_page.h"
#include "features/kundali_details/kundali_details_button.h"
#include "ui/kundali_details/widgets/kundali_details_header.h"

namespace tarvano {
namespace {

using routing::HomeScreen;
using test::AppRun;
using test::settle;
using widgets::isPressable;

QWidget* focused() { return QApplication::focusWidget(); }

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = focused();
  ASSERT_TRUE(target) << "nothing has the focus";
  QTest::keyClick(target, key, modifiers);
  settle();
}

void type(const QString& text) {
  for (const QChar c : text) {
    ASSERT_TRUE(focused());
    QTest::keyClick(focused(), c.toLatin1());
  }
  settle();
}

std::string describe(const QWidget* w) {
  if (!w) return "(none)";
  QString text = w->accessibleName();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && text.isEmpty()) text = b->text();
  return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' " +
         text.left(40).toStdString();
}

// The window's pixels around w: its rectangle and a few pixels about it.
QImage around(QWidget* window, const QWidget* w) {
  const QRect r = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-5, -5, 5, 5) & window->rect();
  return window->grab(r).toImage();
}

// The controls a person can press that show in the window now.
std::vector<QWidget*> pressablesIn(QWidget* root) {
  std::vector<QWidget*> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->isVisible() && w->isEnabled() && isPressable(w)) found.push_back(w);
  }
  return found;
}

struct Walk {
  std::set<QWidget*> reached;
  std::vector<std::string> unmarked;  // reached, but nothing changed on screen
};


// The keyboard's order once round from start: each control Tab reaches.
std::vector<QWidget*> tabOrderFrom(QWidget* start) {
  std::vector<QWidget*> order{start};
  start->setFocus(Qt::TabFocusReason);
  settle();
  for (int step = 0; step < 1500; ++step) {
    QWidget* from = focused();
    if (!from) break;
    QTest::keyClick(from, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QWidget* now = focused();
    if (!now || now == start) break;
    order.push_back(now);
  }
  return order;
}

// Tab from start until the focus comes round to it again; each pressable
// control reached is compared with itself unfocused.
Walk tabRound(QWidget* window, QWidget* start) {
  Walk walk;
  const std::vector<QWidget*> order = tabOrderFrom(start);
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget* now = order[i];
    if (!walk.reached.insert(now).second || !isPressable(now)) continue;
    now->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage withFocus = around(window, now);
    now->clearFocus();
    const QImage without = around(window, now);
    if (withFocus == without) walk.unmarked.push_back(describe(now));
  }
  // The focus ends where the walk began, as Tab round would leave it.
  start->setFocus(Qt::TabFocusReason);
  settle();
  return walk;
}

// Where in the order the first (or last) control that matches stands; -1
// when none does.
int firstIn(const std::vector<QWidget*>& order, const std::function<bool(QWidget*)>& wanted) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (wanted(order[i])) return int(i);
  }
  return -1;
}
int lastIn(const std::vector<QWidget*>& order, const std::function<bool(QWidget*)>& wanted) {
  for (std::size_t i = order.size(); i > 0; --i) {
    if (wanted(order[i - 1])) return int(i - 1);
  }
  return -1;
}

// Every control under root reached by Tab from start, and shown focused.
void expectWalkable(QWidget* window, QWidget* root, QWidget* start, const std::string& screen) {
  const std::vector<QWidget*> controls = pressablesIn(root);
  ASSERT_FALSE(controls.empty()) << screen;
  const Walk walk = tabRound(window, start);
  std::vector<std::string> missed;
  // A row made one Tab stop is reached at one of its controls; the arrows
  // reach the others.
  std::set<QWidget*> rowsReached;
  for (QWidget* w : walk.reached) {
    if (QWidget* row = widgets::oneTabStopRowOf(w)) rowsReached.insert(row);
  }
  for (QWidget* c : controls) {
    if (c == start || !c->isVisible() || walk.reached.count(c)) continue;
    if (QWidget* row = widgets::oneTabStopRowOf(c); row && rowsReached.count(row)) continue;
    missed.push_back(describe(c));
  }
  EXPECT_TRUE(missed.empty()) << screen << ": Tab never reaches " << missed.size() << " of " << controls.size()
                              << ", first " << missed.front();
  EXPECT_TRUE(walk.unmarked.empty()) << screen << ": no visible focus on " << walk.unmarked.size() << ", first "
                                     << walk.unmarked.front();
}

// Tab until the focus is on a widget that matches; false when it comes
// round without one.
bool tabTo(const std::function<bool(QWidget*)>& wanted) {
  if (focused() && wanted(focused())) return true;
  QWidget* first = focused();
  bool left = false;
  for (int step = 0; step < 800; ++step) {
    QWidget* from = focused();
    if (!from) return false;
    QTest::keyClick(from, Qt::Key_Tab);
    QCoreApplication::processEvents();
    if (focused() && wanted(focused())) return true;
    // A Tab right after a field moved on by itself stays in the field.
    if (focused() != first) left = true;
    else if (left) return false;
  }
  return false;
}

bool named(QWidget* w, const char* name) { return w->objectName() == QLatin1String(name); }

// Whether w is root or stands inside it.
std::function<bool(QWidget*)> inside(QWidget* root) {
  return [root](QWidget* w) { return w == root || root->isAncestorOf(w); };
}
std::function<bool(QWidget*)> nameStarts(const char* prefix) {
  return [prefix](QWidget* w) { return w->objectName().startsWith(QLatin1String(prefix)); };
}

// The shown widget of that name under root.
QWidget* shown(QWidget* root, const char* name) {
  for (QWidget* w : root->findChildren<QWidget*>(QLatin1String(name))) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

class KeyboardAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::AppLogger::reset();
    routing::PageTransition::setEnabled(false);
    support = QString::fromStdString(test::sandboxDir()) + "/keyboard_profile";
    QDir(support).removeRecursively();
  }
  void TearDown() override {
    routing::PageTransition::setEnabled(true);
    observability::AppLogger::reset();
  }

  // Opens a screen of the rail with the keyboard: its tile, then Return.
  static void open(AppRun& run, HomeScreen screen) {
    routing::NavigationTile* tile = run.tile(screen);
    ASSERT_TRUE(tile) << routing::HomeScreenExtensions::labelKey(screen);
    tile->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QTest::qWait(300);  // what the page loads behind its first frame
    settle();
    // Ask AI opens the chat over the screen that was selected.
    if (screen != HomeScreen::askAi) ASSERT_EQ(run.startup->container()->read(routing::homeScreenProvider), screen);
  }

  // What the keyboard may walk now: the open dialog or sheet, else the
  // window.
  static QWidget* walkRoot(AppRun& run) {
    for (QWidget* w : run.window.findChildren<QWidget*>()) {
      if (w->isVisible() && (dynamic_cast<widgets::DialogOverlay*>(w) || dynamic_cast<widgets::BottomSheetOverlay*>(w))) {
        return w;
      }
    }
    return &run.window;
  }

  static providers::ProviderContainer& container(AppRun& run) { return *run.startup->container(); }

  QString support;
  std::shared_ptr<prefs::MemoryPrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();
};

TEST_F(KeyboardAccessTest, TabAloneReachesAndMarksEveryControlOfEveryScreen) {
  AppRun run(support, prefs);
  ASSERT_EQ(run.startup->state(), startup::AppStartup::State::runningApp);
  widgets::KeyboardFocus::install();
  // A user with a chart: the home page shows all its cards.
  auto birth = test::delhiBirth();
  birth.city = "New Delhi";
  birth.country = "IN";
  birth.dob = "05/01/1990";
  container(run).notifier(user_kundali::userKundaliProvider)
      .save(models::KundaliDetailModel::create(birth), test::computeChartWithDataSet(birth));
  const HomeScreen screens[] = {HomeScreen::home,       HomeScreen::kundali,  HomeScreen::panchang,
                                HomeScreen::muhurta,    HomeScreen::services, HomeScreen::jaapMantra,
                                HomeScreen::calendar,   HomeScreen::settings, HomeScreen::saravo,
                                HomeScreen::askAi};
  for (const HomeScreen screen : screens) {
    const std::string name(routing::HomeScreenExtensions::labelKey(screen));
    open(run, screen);
    if (::testing::Test::HasFatalFailure()) return;
    QWidget* root = walkRoot(run);
    QWidget* start = run.tile(screen);
    if (root != &run.window) {
      ASSERT_TRUE(focused() && root->isAncestorOf(focused())) << name << ": the sheet takes the focus";
      start = focused();
    }
    expectWalkable(&run.window, root, start, name);
    if (const QString folder = qEnvironmentVariable("TARVANO_SCREENS_DIR"); !folder.isEmpty()) {
      // The ring on the first control after the start.
      QDir().mkpath(folder);
      start->setFocus(Qt::TabFocusReason);
      press(Qt::Key_Tab);
      run.window.grab().save(folder + "/keyboard_" + QString::fromStdString(name) + ".png");
    }
    if (screen == HomeScreen::calendar) {
      // The month's days are drawn, not widgets: the grid itself is a stop.
      auto* grid = run.window.findChild<calendar_crm::DiaryCalendar*>(QStringLiteral("monthGrid"));
      ASSERT_TRUE(grid);
      run.tile(screen)->setFocus(Qt::TabFocusReason);
      EXPECT_TRUE(tabTo([&](QWidget* w) { return w == grid; })) << "the diary's month grid";
    }
  }
}

TEST_F(KeyboardAccessTest, TheDrawerKeepsTheKeyboardUntilEscapeAndGivesItBack) {
  AppRun run(support, prefs);
  widgets::KeyboardFocus::install();
  run.window.resize(1100, 800);
  settle();
  routing::ResponsiveNavigationRail* frame = nullptr;
  for (auto* f : run.window.findChildren<routing::ResponsiveNavigationRail*>()) {
    if (f->isVisible()) frame = f;
  }
  ASSERT_TRUE(frame);
  ASSERT_FALSE(frame->isWide());
  QAbstractButton* menu = frame->leadingButton();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->focusPolicy() & Qt::TabFocus);
  menu->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  ASSERT_TRUE(frame->isDrawerOpen());
  routing::CustomNavigationRail* rail = frame->drawerRail();
  ASSERT_TRUE(rail);
  ASSERT_TRUE(focused() && rail->isAncestorOf(focused())) << describe(focused());
  EXPECT_EQ(focused(), rail->tileFor(HomeScreen::home)) << "the drawer opens on the selected destination";

  // Tab and Shift+Tab go round the drawer's tiles and nothing else.
  std::set<QWidget*> seen;
  for (std::size_t i = 0; i < 2 * rail->tiles().size() + 4; ++i) {
    press(Qt::Key_Tab);
    ASSERT_TRUE(rail->isAncestorOf(focused())) << "Tab left the drawer for " << describe(focused());
    seen.insert(focused());
  }
  for (routing::NavigationTile* tile : rail->tiles()) EXPECT_TRUE(seen.count(tile)) << describe(tile);
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(rail->isAncestorOf(focused()));
  // The arrows walk the tiles too.
  rail->tileFor(HomeScreen::home)->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Down);
  EXPECT_EQ(focused(), rail->tileFor(HomeScreen::kundali));
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), rail->tileFor(HomeScreen::home));
  expectWalkable(&run.window, rail->parentWidget(), rail->tileFor(HomeScreen::home), "drawer");

  press(Qt::Key_Escape);
  EXPECT_FALSE(frame->isDrawerOpen());
  EXPECT_EQ(focused(), menu) << "the focus goes back to the menu button";

  // A destination picked in the drawer with Return closes it and opens
  // the screen.
  press(Qt::Key_Return);
  ASSERT_TRUE(frame->isDrawerOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return focused() && rail->isAncestorOf(focused()); }, 2000));
  rail->tileFor(HomeScreen::panchang)->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  settle();
  EXPECT_FALSE(frame->isDrawerOpen());
  EXPECT_EQ(container(run).read(routing::homeScreenProvider), HomeScreen::panchang);
}

TEST_F(KeyboardAccessTest, AnAfternoonChartAndItsSectionsWithKeysAlone) {
  AppRun run(support, prefs);
  widgets::KeyboardFocus::install();
  open(run, HomeScreen::kundali);
  if (HasFatalFailure()) return;
  auto* page = run.branchPage<kundali::KundaliPage>("/kundali");
  ASSERT_TRUE(page);
  kundali::KundaliForm* form = page->firstForm();
  form->nameField()->lineEdit()->setFocus(Qt::TabFocusReason);
  type("Asha");
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == form->dayField()->lineEdit(); }));
  type("15081990");
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == form->hourField()->lineEdit(); }));
  type("0330");
  // The minutes go on to AM/PM, as Tab from them does.
  EXPECT_TRUE(focused() == form->amButton() || focused() == form->pmButton()) << describe(focused());
  // The afternoon: the arrow to PM, Space.
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == form->amButton() || w == form->pmButton(); }));
  if (focused() == form->amButton()) press(Qt::Key_Right);
  ASSERT_EQ(focused(), form->pmButton());
  press(Qt::Key_Space);
  EXPECT_TRUE(form->pmButton()->isChecked());
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == form->countryField()->field()->lineEdit(); }));
  type("India");
  ASSERT_TRUE(form->countryField()->popup()->isOpen());
  press(Qt::Key_Return);
  // Picking keeps the keyboard on the country; Tab goes on to the place.
  ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == form->countryField()->field()->lineEdit(); }, 5000));
  press(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == form->placeField()->field()->lineEdit(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto& cities = container(run).notifier(places::cityDataProvider);
        const repos::CityList& list = container(run).read(places::cityDataProvider);
        return !cities.isLoading() && list && !list->empty();
      },
      20000));
  type("Pune");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->placeField()->popup()->isOpen(); }, 5000));
  press(Qt::Key_Return);
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == page->createButton(); }));
  press(Qt::Key_Return);

  ASSERT_TRUE(QTest::qWaitFor([&] { return run.routerView()->router().location().startsWith("/kundali/"); }, 15000))
      << run.routerView()->router().location().toStdString();
  const models::KundaliDetailModelPtr model =
      container(run).read(kundali::createKundaliProvider)->state().kundaliDetailModel();
  ASSERT_TRUE(model);
  // 15:30 in Pune is 10:00 UTC.
  EXPECT_EQ(model->hour.value_or(-1), 10);
  EXPECT_EQ(model->minute.value_or(-1), 0);
  QTest::qWait(300);
  settle();
  // The report list: the general report opens the details page.
  ASSERT_TRUE(tabTo([](QWidget* w) { return w->objectName().startsWith(QStringLiteral("reportCard_")); }));
  expectWalkable(&run.window, &run.window, focused(), "reports");
  press(Qt::Key_Return);

  // The details page: every control reached; a section picked with the
  // arrows and Return.
  QWidget* save = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (save = shown(&run.window, "detailsSaveButton")) != nullptr; }, 10000))
      << run.routerView()->router().location().toStdString();
  expectWalkable(&run.window, &run.window, save, "details");
  const kundali::KundaliDetailsType before = container(run).read(kundali::kundaliDetailsTypeProvider);
  auto* strip = dynamic_cast<kundali::SectionChipStrip*>(shown(&run.window, "sectionChipStrip"));
  ASSERT_TRUE(strip);
  // Tab enters the chips at the chip of the section shown.
  QWidget* chip = strip->chipFor(before);
  ASSERT_TRUE(chip);
  save->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(tabTo(nameStarts("chip-")));
  EXPECT_EQ(focused(), chip) << describe(focused());
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  ASSERT_TRUE(focused()->objectName().startsWith(QStringLiteral("chip-"))) << describe(focused());
  ASSERT_NE(focused(), chip);
  const QString picked = focused()->objectName();
  press(Qt::Key_Return);
  EXPECT_NE(container(run).read(kundali::kundaliDetailsTypeProvider), before);
  EXPECT_EQ(focused() ? focused()->objectName() : QString(), picked) << "the focus stays on the chip picked";
  // The row reads from its start: back, the chips as one stop (at the chip
  // picked), forward, then Save and Create Report, and Shift+Tab comes back
  // the same way.
  {
    const std::vector<QWidget*> order = tabOrderFrom(shown(&run.window, "detailsBackArrow"));
    const int firstChip = firstIn(order, nameStarts("chip-"));
    const int lastChip = lastIn(order, nameStarts("chip-"));
    ASSERT_GT(firstChip, 0);
    EXPECT_EQ(lastChip, firstChip) << "the chips are one Tab stop";
    EXPECT_EQ(order[std::size_t(firstChip)]->objectName(), picked);
    EXPECT_EQ(firstIn(order, nameStarts("detailsForwardArrow")), firstChip + 1);
    shown(&run.window, "detailsForwardArrow")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused() ? focused()->objectName() : QString(), picked) << describe(focused());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), shown(&run.window, "detailsBackArrow")) << describe(focused());
    EXPECT_LT(firstIn(order, nameStarts("detailsForwardArrow")), firstIn(order, nameStarts("detailsSaveButton")));
    EXPECT_LT(firstIn(order, nameStarts("detailsSaveButton")), firstIn(order, nameStarts("detailsCreateReportButton")));
  }

  // Create Report from the keyboard: its sheet takes the focus, keeps it
  // while open, and gives it back to the button when Escape closes it.
  QWidget* create = shown(&run.window, "detailsCreateReportButton");
  ASSERT_TRUE(create);
  create->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  QWidget* sheet = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        sheet = walkRoot(run);
        return sheet != &run.window && focused() && sheet->isAncestorOf(focused());
      },
      5000))
      << describe(focused());
  for (int i = 0; i < 8; ++i) {
    press(Qt::Key_Tab);
    ASSERT_TRUE(sheet->isAncestorOf(focused())) << "Tab left the sheet for " << describe(focused());
  }
  press(Qt::Key_Escape);
  settle();
  EXPECT_EQ(focused(), shown(&run.window, "detailsCreateReportButton")) << describe(focused());
}

TEST_F(KeyboardAccessTest, AMuhurtaEventAndAServiceWithKeysAlone) {
  AppRun run(support, prefs);
  widgets::KeyboardFocus::install();
  open(run, HomeScreen::muhurta);
  if (HasFatalFailure()) return;
  const muhurta::MuhurtaEventType before = container(run).read(muhurta::selectedMuhurtaEventProvider);
  // The chips are one Tab stop, entered at the event chosen; the arrow
  // goes on to another.
  ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, "muhurtaEventChip"); }));
  EXPECT_TRUE(focused()->property("selected").toBool()) << "the row is entered at the event chosen";
  press(Qt::Key_Right);
  ASSERT_TRUE(named(focused(), "muhurtaEventChip") && !focused()->property("selected").toBool());
  const int event = focused()->property("event").toInt();
  press(Qt::Key_Space);
  EXPECT_EQ(static_cast<int>(container(run).read(muhurta::selectedMuhurtaEventProvider)), event);
  EXPECT_NE(container(run).read(muhurta::selectedMuhurtaEventProvider), before);
  // The rebuilt chips keep the focus on the chip chosen.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return focused() && named(focused(), "muhurtaEventChip") && focused()->property("event").toInt() == event; },
      3000))
      << describe(focused());
  ASSERT_TRUE(focused());
  // The arrows move along the chips.
  QWidget* chip = focused();
  press(Qt::Key_Right);
  EXPECT_TRUE(named(focused(), "muhurtaEventChip"));
  EXPECT_NE(focused(), chip);
  // The chips stand above the list: Tab reads them before its month filter.
  {
    const std::vector<QWidget*> order = tabOrderFrom(shown(&run.window, "muhurtaSearchEdit"));
    const int filter = firstIn(order, nameStarts("muhurtaFilterButton"));
    ASSERT_GT(filter, 0);
    EXPECT_LT(lastIn(order, nameStarts("muhurtaEventChip")), filter);
    EXPECT_GT(firstIn(order, nameStarts("muhurtaEventChip")), 0);
  }

  open(run, HomeScreen::services);
  if (HasFatalFailure()) return;
  const QString at = run.routerView()->router().location();
  ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, "serviceCard"); }));
  press(Qt::Key_Return);
  settle();
  EXPECT_NE(run.routerView()->router().location(), at) << "the card opened its service";
}

TEST_F(KeyboardAccessTest, ADiaryBookingWithKeysAlone) {
  AppRun run(support, prefs);
  widgets::KeyboardFocus::install();
  open(run, HomeScreen::calendar);
  if (HasFatalFailure()) return;
  auto* grid = run.window.findChild<calendar_crm::DiaryCalendar*>(QStringLiteral("monthGrid"));
  ASSERT_TRUE(grid && grid->isVisible());
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == grid; }));
  ASSERT_TRUE(widgets::KeyboardFocus::ring()) << "the grid shows its focus";
  const DateTime start = grid->keyboardDay();
  const QImage plain = grid->grab().toImage();
  // Right then Left comes back; Down is a week on, unless the grid ends.
  press(Qt::Key_Right);
  press(Qt::Key_Left);
  EXPECT_TRUE(calendar_crm::sameDay(grid->keyboardDay(), start));
  press(grid->cellRect(start.add(Duration::days(7))).isEmpty() ? Qt::Key_Up : Qt::Key_Down);
  const DateTime day = grid->keyboardDay();
  EXPECT_EQ(std::abs(day.difference(start).inDays()), 7);
  EXPECT_NE(grid->grab().toImage(), plain) << "the chosen day is marked";
  press(Qt::Key_Return);
  QWidget* panel = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        panel = run.window.findChild<QWidget*>(QStringLiteral("dayDetailPanel"));
        return panel && panel->isVisible();
      },
      3000));

  ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, "addAppointmentButton"); }));
  press(Qt::Key_Return);
  QWidget* form = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        form = run.window.findChild<QWidget*>(QStringLiteral("bookingForm"));
        return form && form->isVisible() && focused() && form->isAncestorOf(focused());
      },
      3000));
  EXPECT_EQ(focused()->objectName(), QStringLiteral("poojaNameField")) << describe(focused());
  type("Griha Pravesh");
  ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, "notesField"); }));
  type("Bring flowers");
  // Tab leaves the notes for the buttons and stays in the dialog.
  std::set<QWidget*> seen;
  QWidget* saveButton = form->findChild<QWidget*>(QStringLiteral("saveButton"));
  ASSERT_TRUE(saveButton);
  for (int i = 0; i < 40 && focused() != saveButton; ++i) {
    press(Qt::Key_Tab);
    ASSERT_TRUE(form->isAncestorOf(focused())) << "Tab left the booking form for " << describe(focused());
  }
  ASSERT_EQ(focused(), saveButton);
  press(Qt::Key_Return);
  settle();
  const calendar_crm::BookingsValue& bookings = container(run).read(calendar_crm::poojaBookingProvider);
  ASSERT_TRUE(bookings.valueOrNull());
  ASSERT_EQ(bookings.valueOrNull()->size(), 1u);
  EXPECT_EQ(bookings.valueOrNull()->front().title, "Griha Pravesh");
  EXPECT_EQ(bookings.valueOrNull()->front().notes, "Bring flowers");
  EXPECT_TRUE(calendar_crm::sameDay(bookings.valueOrNull()->front().date, day));
  EXPECT_TRUE(focused() && named(focused(), "addAppointmentButton"))
      << "the focus goes back to the button that opened the form: " << describe(focused());
}

}  // namespace
}  // namespace tarvano

namespace tarvano {
namespace {

// The home page reads its cards before the Ask bar that floats at its foot,
// and the form the home page opens takes the keyboard.
TEST_F(KeyboardAccessTest, HomeReadsItsCardsBeforeTheAskBarAndItsDetailsFormTakesTheFocus) {
  AppRun run(support, prefs);
  widgets::KeyboardFocus::install();
  open(run, HomeScreen::home);
  if (HasFatalFailure()) return;
  QWidget* scroll = shown(&run.window, "homeScroll");
  QWidget* bar = shown(&run.window, "AskAiBar");
  QWidget* details = shown(&run.window, "setYourDetailsCard");
  ASSERT_TRUE(scroll && bar && details);
  const std::vector<QWidget*> order = tabOrderFrom(run.tile(HomeScreen::home));
  const int firstCard = firstIn(order, inside(scroll));
  const int firstBar = firstIn(order, inside(bar));
  ASSERT_GT(firstCard, 0);
  ASSERT_GT(firstBar, 0);
  EXPECT_LT(firstCard, firstBar);
  EXPECT_LT(lastIn(order, inside(scroll)), firstBar);

  details->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  QWidget* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        page = shown(&run.window, "EditProfilePage");
        return page && focused() && page->isAncestorOf(focused());
      },
      5000))
      << describe(focused());
  EXPECT_EQ(focused()->objectName(), QStringLiteral("nameField")) << describe(focused());
}

// A row of chips drawn again after a press, and a whole page built again in
// another language, leave the focus on the control standing where the
// pressed one stood.
TEST_F(KeyboardAccessTest, TheFocusStaysWhereItWasWhenAPressBuildsTheScreenAgain) {
  AppRun run(support, prefs);
  widgets::KeyboardFocus::install();
  open(run, HomeScreen::jaapMantra);
  if (HasFatalFailure()) return;
  QWidget* mantra = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (mantra = shown(&run.window, "mantraRow")) != nullptr; }, 10000));
  QTest::mouseClick(mantra, Qt::LeftButton, {}, QPoint(20, mantra->height() / 2));
  QWidget* begin = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (begin = shown(&run.window, "beginChantingButton")) != nullptr; }, 5000));
  QTest::qWait(300);
  QTest::mouseClick(begin, Qt::LeftButton, {}, begin->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(&run.window, "jaapCounterScreen") != nullptr; }, 5000));
  settle();
  QWidget* chip = nullptr;
  for (QWidget* w : run.window.findChildren<QWidget*>(QStringLiteral("goalChip"))) {
    if (w->isVisible() && !w->property("selected").toBool()) chip = w;
  }
  ASSERT_TRUE(chip);
  const qlonglong malas = chip->property("malas").toLongLong();
  chip->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return focused() && named(focused(), "goalChip") && focused()->property("malas").toLongLong() == malas; },
      3000))
      << describe(focused());

  open(run, HomeScreen::settings);
  if (HasFatalFailure()) return;
  auto* selector = qobject_cast<QComboBox*>(shown(&run.window, "languageSelector"));
  ASSERT_TRUE(selector);
  const int hindi = selector->findData(QStringLiteral("hi"));
  ASSERT_GE(hindi, 0);
  // One step of the arrows away from Hindi, then the arrow that chooses it.
  selector->setCurrentIndex(hindi > 0 ? hindi - 1 : hindi + 1);
  selector->setFocus(Qt::TabFocusReason);
  QPointer<QComboBox> before(selector);
  press(hindi > 0 ? Qt::Key_Down : Qt::Key_Up);
  QComboBox* after = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        after = qobject_cast<QComboBox*>(shown(&run.window, "languageSelector"));
        return after && after != before.data() && after->currentData().toString() == QStringLiteral("hi");
      },
      10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == shown(&run.window, "languageSelector"); }, 5000))
      << describe(focused());
}

// A scroll area is a Tab stop only while nothing inside it is one; then it
// shows the ring, and a reader hears it as a document named by its heading.
TEST_F(KeyboardAccessTest, AScrollAreaTakesTheFocusOnlyWhenItHoldsNoControl) {
  widgets::KeyboardFocus::install();
  widgets::installAccessibility();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = new QPushButton(QStringLiteral("Before"), &window);
  column->addWidget(before);
  auto* area = new QScrollArea(&window);
  area->setWidgetResizable(true);
  auto* content = new QWidget();
  auto* text = new QVBoxLayout(content);
  text->addWidget(new QLabel(QStringLiteral("Your report")));
  text->addWidget(new QLabel(QStringLiteral("A long text to read.")));
  area->setWidget(content);
  column->addWidget(area);
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  settle();
  before->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), area) << describe(focused());
  EXPECT_TRUE(widgets::KeyboardFocus::ring()) << "the scroll area shows that it has the focus";
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area);
  ASSERT_TRUE(iface);
  EXPECT_EQ(iface->role(), QAccessible::Document);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Your report"));

  // Controls come into it: Tab goes to them, not to the area.
  auto* inner = new QPushButton(QStringLiteral("Share"), content);
  text->addWidget(inner);
  inner->show();
  settle();
  before->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), inner) << describe(focused());
  // A click still gives the area the focus, for the scrolling keys.
  EXPECT_TRUE(area->focusPolicy() & Qt::ClickFocus);
}

}  // namespace
}  // namespace tarvano
