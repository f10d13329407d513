// The horoscope pages through their real widgets against the fake backend:
// a sign's dialog with its three days, failures and their retry, the
// offline dialog, the phone grid; the pages reached through the router; the
// home greeting clear of the narrow frame's drawer button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QUrlQuery>

#include <set>

#include "../../home/home_test_support.h"
#include "common_widgets/dialogs.h"
#include "core/network/connectivity.h"
#include "features/home/horoscope_repository.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/route_inputs.h"
#include "routing/app_router.h"
#include "routing/navigation_rail.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "shell/home_routes.h"
#include "styles/styles.h"
#include "ui/home/home_page.h"
#include "ui/home/horoscope_page.h"

namespace tarvano::home_ui {
namespace {

using home::test::FakeBackend;
using home::test::FakeReply;
using home::test::FakeRequest;
using home::test::HomeRun;
using home::test::waitUntil;

// The index is the chip's number and the value of horoscopeTabProvider: 0, 1 and 2, with today in
// the middle. The tests compare texts that dayText builds from the request itself, so a wrong sign
// or day shows up in the words on screen, and they count the backend's requests to tell a switch
// of text from a new fetch.
const char* kDays[] = {"yesterday", "today", "tomorrow"};

// "<Sign> <day>. Learn More here." for every sign and day asked.
FakeReply dayText(const FakeRequest& r) {
  // Signs are numbered from 1 in the order of the grid, so Aries is 1, Gemini 3 and Leo 5. A
  // request with sign 3 and day "today" is answered with "gemini today. Learn More here."
  const int sign = r.query.queryItemValue("sign").toInt();
  const std::string key(home::signKeyOf(sign));
  const std::string text = key + " " + r.query.queryItemValue("day").toStdString() + ". Learn More here.";
  return FakeReply{200, QByteArray::fromStdString(R"({"horoscope":")" + text + R"("})")};
}

class HoroscopePageTest : public ::testing::Test {
 protected:
  // The handler is only the default. A test that needs another answer registers its own for the
  // same route, and may do so after the page is built, since the texts are asked for when a sign
  // is tapped.
  void SetUp() override {
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    backend.on("GET /functions/v1/horoscope/day", dayText);
  }

  // Returns the page under its own type so the caller can go on to its tiles. The window takes
  // ownership and deletes the central widget it had before, so pointers to an earlier page and its
  // tiles are dead after a second call. The events are run so that layout is done before a test
  // clicks or measures.
  template <class Page>
  Page* show(Page* page, int width, int height = 900) {
    window->resize(width, height);
    window->setCentralWidget(page);
    window->show();
    QApplication::processEvents();
    return page;
  }
  HoroScopePage* openDesktop(int width = 1440) { return show(new HoroScopePage(run.container), width); }

  // Looks the dialog up afresh at each call and gives null when none is open, so tests use it both
  // to reach the dialog and to prove that it closed.
  HoroscopeDialog* dialog() const { return HoroscopeDialog::openOver(window.get()); }
  HoroscopeDetails* details() const { return dialog() ? dialog()->details() : nullptr; }
  // Settled means no longer loading, which covers an error as well as data. A test that needs one
  // of the two has to check shown() afterwards. While no dialog is open the condition stays false
  // and the wait goes on.
  bool settled() const {
    return waitUntil([&] { return details() && details()->shown() != HoroscopeDetails::Shown::loading; });
  }
  // Gives an empty string when there is no dialog or no text label, so a comparison fails with a
  // message instead of crashing on a null pointer.
  QString shownText() const { return details() && details()->text() ? details()->text()->text() : QString(); }
  // Tiles are found by the sign's key, so a test doesn't depend on the place of a sign in the
  // grid. An unknown key gives null, which must not reach mouseClick.
  SignTile* tile(const std::vector<SignTile*>& tiles, const char* key) const {
    for (SignTile* t : tiles) {
      if (t->sign().key == key) return t;
    }
    return nullptr;
  }
  // The list grows for the whole test, through closed dialogs and replaced handlers. To prove that
  // a step fetched nothing, take the size before it and compare afterwards.
  std::vector<FakeRequest> asked() const { return backend.to("/functions/v1/horoscope/day"); }
  // A set, because one sign is asked for once per day: three requests for Gemini leave the single
  // entry "3".
  std::set<QString> signsAsked() const {
    std::set<QString> signs;
    for (const FakeRequest& r : asked()) signs.insert(r.query.queryItemValue("sign"));
    return signs;
  }

  FakeBackend backend;
  // It holds a pointer to the backend, so it is declared after it and destroyed before it. The
  // window comes last so that its pages go before the container they read.
  HomeRun run{&backend, DateTime(2025, 6, 2, 9, 30)};
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
};

TEST_F(HoroscopePageTest, ASignOpensOnTodayAndTheChipsSwitchDaysWithoutFetching) {
  HoroScopePage* page = openDesktop();
  ASSERT_EQ(page->tiles().size(), 12u);
  EXPECT_EQ(page->tiles().front()->text(), "Aries");
  EXPECT_EQ(page->tiles().back()->text(), "Pisces");
  // Another day chosen before: a sign always opens on today.
  run.container.notifier(home::horoscopeTabProvider).setState(2);
  QTest::mouseClick(tile(page->tiles(), "gemini"), Qt::LeftButton);
  ASSERT_NE(dialog(), nullptr);
  // While the texts load there is only the ring.
  EXPECT_EQ(details()->shown(), HoroscopeDetails::Shown::loading);
  // Loading must show no title either, so the lookup by name has to come back empty.
  EXPECT_EQ(details()->findChild<QWidget*>("horoscopeTitle"), nullptr);
  ASSERT_TRUE(settled());
  ASSERT_EQ(details()->shown(), HoroscopeDetails::Shown::data);
  // The provider was set to 2 before the tap, so reading 1 here shows that opening the sign reset
  // it.
  EXPECT_EQ(run.container.read(home::horoscopeTabProvider), 1);
  EXPECT_EQ(signsAsked(), std::set<QString>{"3"});
  // All three days are fetched when the sign opens, one request each. The count is kept to compare
  // once the chips have been clicked.
  const std::size_t requests = asked().size();
  EXPECT_EQ(requests, 3u);
  // The desktop drops "Learn More " from every day's text.
  EXPECT_EQ(shownText(), "gemini today. here.");
  struct Case {
    int chip;
    const char* text;
  };
  // The order matters: today is selected at the start, so going to 2, then 0, then back to 1 makes
  // each click a real change. Starting with chip 1 would pass even if the chips did nothing.
  for (const Case& c : {Case{2, "gemini tomorrow. here."}, Case{0, "gemini yesterday. here."}, Case{1, "gemini today. here."}}) {
    QTest::mouseClick(details()->tabs()[std::size_t(c.chip)], Qt::LeftButton);
    EXPECT_EQ(run.container.read(home::horoscopeTabProvider), c.chip);
    EXPECT_EQ(shownText(), c.text) << kDays[c.chip];
  }
  EXPECT_EQ(asked().size(), requests);
}

// The dialog's text is spaced as the home card spaces it, and Escape closes
// it wherever the keyboard focus stands.
TEST_F(HoroscopePageTest, SentencesKeepTheirSpaceAndEscapeClosesFromAnyFocus) {
  // The text tests both kinds of missing space. Nothing separates "you." from "Lucky", and the \n
  // is inside a raw string, so it reaches the parser as a JSON escape and becomes a line break.
  // Both must come out as one space.
  backend.on("GET /functions/v1/horoscope/day", [](const FakeRequest&) {
    return FakeReply{200, R"({"horoscope":"Rest restores you.Lucky number: 7.\nLucky colour: red."})"};
  });
  HoroScopePage* page = openDesktop();
  // The line edit is a child of the page, so a key it doesn't use travels up through the page and
  // the window, not through the dialog. Escape pressed there closes the dialog only if the dialog
  // also listens beyond its own widgets.
  auto* behind = new QLineEdit(page);
  behind->show();
  // Each round taps the tile again, because the Escape of the round before has closed the dialog.
  for (const bool onChip : {true, false}) {
    SCOPED_TRACE(onChip ? "focus on a chip" : "focus behind the dialog");
    QTest::mouseClick(tile(page->tiles(), "leo"), Qt::LeftButton);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownText(), "Rest restores you. Lucky number: 7. Lucky colour: red.");
    QWidget* focus = onChip ? static_cast<QWidget*>(details()->tabs()[2]) : behind;
    focus->setFocus();
    QApplication::processEvents();
    // keyClick delivers to the widget it is given, so the key starts from the chip or the line
    // edit even where the platform hasn't granted real focus.
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dialog(), nullptr);
  }
}

TEST_F(HoroscopePageTest, ClosingAndChoosingAnotherSignFetchesThatSign) {
  HoroScopePage* page = openDesktop();
  QTest::mouseClick(tile(page->tiles(), "aries"), Qt::LeftButton);
  ASSERT_TRUE(settled());
  // Leaves tomorrow selected when the dialog closes, so Leo's text below also shows that the next
  // sign goes back to today.
  QTest::mouseClick(details()->tabs()[2], Qt::LeftButton);
  // The close button, then a tap outside the panel, each close the dialog.
  QTest::mouseClick(details()->findChild<QAbstractButton*>("horoscopeClose"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(dialog(), nullptr);
  QTest::mouseClick(tile(page->tiles(), "leo"), Qt::LeftButton);
  ASSERT_TRUE(settled());
  EXPECT_EQ(shownText(), "leo today. here.");
  EXPECT_EQ(details()->findChild<QLabel*>("horoscopeTitle")->text(), "Leo");
  // The parentheses are needed: the preprocessor doesn't treat braces as grouping, so the comma
  // inside them would split the set into two macro arguments.
  EXPECT_EQ(signsAsked(), (std::set<QString>{"1", "5"}));
  // The point is in the dialog's own coordinates. The dialog spans more than its panel, and its
  // top left corner lies outside the centred panel, so this click lands on the backdrop.
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(3, 3));
  QApplication::processEvents();
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(HoroscopePageTest, AFailedOrSlowAnswerShowsASentenceAndTheRetryFetchesAgain) {
  struct Case {
    const char* name;
    FakeReply reply;
    const char* sentence;  // a part of what is shown
  };
  // The cases cover a failure with its own message, which is shown as it came, a failure without
  // one, and a successful status whose body lacks the horoscope. The last two must fall back to
  // the app's general sentence.
  const std::vector<Case> cases{
      {"server message", FakeReply{500, R"({"msg":"The stars are busy."})"}, "The stars are busy."},
      {"no message", FakeReply{503, "{}"}, "could not be loaded"},
      {"no text", FakeReply{200, R"({"other":1})"}, "could not be loaded"},
      {"slow", FakeReply{200, "{}", true}, ""},
  };
  HoroScopePage* page = openDesktop(1200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the handler before the tap, so all three of the dialog's requests get this case's
    // reply.
    backend.on("GET /functions/v1/horoscope/day", [reply = c.reply](const FakeRequest&) { return reply; });
    QTest::mouseClick(tile(page->tiles(), "virgo"), Qt::LeftButton);
    ASSERT_TRUE(settled());
    ASSERT_EQ(details()->shown(), HoroscopeDetails::Shown::error);
    // Asserted before use, since the label exists by name only if the error state really built it.
    const auto* text = details()->findChild<QLabel*>("horoscopeErrorText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QString::fromLatin1(c.sentence))) << text->text().toStdString();
    // This holds each case to some visible sentence, whatever its words. The checks after it keep
    // the wording of a thrown error from reaching the user.
    EXPECT_FALSE(text->text().isEmpty());
    EXPECT_FALSE(text->text().contains("Exception"));
    EXPECT_FALSE(text->text().contains("Failed to login"));

    // The good answer is back before the retry is clicked. The failed replies held no text for
    // Virgo, so the sentence expected below can only come from a new fetch.
    backend.on("GET /functions/v1/horoscope/day", dayText);
    QTest::mouseClick(details()->findChild<QAbstractButton*>("horoscopeRetry"), Qt::LeftButton);
    ASSERT_TRUE(settled());
    EXPECT_EQ(details()->shown(), HoroscopeDetails::Shown::data);
    EXPECT_EQ(shownText(), "virgo today. here.");
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QApplication::processEvents();
    // Asserted, not just expected: a dialog left open would still be found by details() in the
    // next case, which would then check the wrong one.
    ASSERT_EQ(dialog(), nullptr);
  }
}

// A failure's sentence is shown in the language of the page, not in English.
TEST_F(HoroscopePageTest, AFailureIsToldInThePagesLanguage) {
  // Set on the window before the page exists. Qt hands a parent's locale down to its children, so
  // the page and the dialog take Hindi from here.
  window->setLocale(QLocale(QLocale::Hindi, QLocale::India));
  const std::string expected =
      localization::TranslationsManager::shared().getTranslation("horoscope_load_failed", "hi");
  // Guards the test itself. If the Hindi lookup fell back to the English sentence, the comparison
  // at the end would pass without proving anything about the language.
  ASSERT_NE(expected, "The horoscope could not be loaded. Please try again later.");
  HoroScopePage* page = openDesktop(1200);
  backend.on("GET /functions/v1/horoscope/day", [](const FakeRequest&) { return FakeReply{503, "{}"}; });
  QTest::mouseClick(tile(page->tiles(), "virgo"), Qt::LeftButton);
  ASSERT_TRUE(settled());
  ASSERT_EQ(details()->shown(), HoroscopeDetails::Shown::error);
  EXPECT_EQ(details()->findChild<QLabel*>("horoscopeErrorText")->text().toStdString(), expected);
}

TEST_F(HoroscopePageTest, OfflineATapShowsOnlyTheNoConnectionDialog) {
  HoroScopePage* page = openDesktop();
  // The connection drops after the page is built, so it is the tap that has to notice the current
  // state.
  run.container.notifier(network::connectionProvider).setState(false);
  QTest::mouseClick(tile(page->tiles(), "gemini"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(dialog(), nullptr);
  // The shell's message dialog (its parts by name).
  const auto part = [&](const char* name) { return window->findChild<QWidget*>(QString::fromLatin1(name)); };
  // The parts are found as plain widgets and then cast without a check, so the test stops here if
  // the dialog isn't there.
  ASSERT_NE(part("dialogTitle"), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(part("dialogTitle"))->text(), "No internet connection");
  EXPECT_EQ(static_cast<QLabel*>(part("dialogMessage"))->text(), "Please check your internet connection and try again.");
  QTest::mouseClick(static_cast<QAbstractButton*>(part("dialogButton")), Qt::LeftButton);
  // Gives the closed dialog time to be deleted. findChild also returns hidden widgets, so a dialog
  // that was merely closed would still be found by name.
  QTest::qWait(50);
  EXPECT_EQ(part("dialogTitle"), nullptr);
  EXPECT_TRUE(asked().empty());

  // A failure seen while offline says so, and its retry asks for nothing.
  run.container.notifier(network::connectionProvider).setState(true);
  backend.on("GET /functions/v1/horoscope/day", [](const FakeRequest&) { return FakeReply{500, "{}"}; });
  QTest::mouseClick(tile(page->tiles(), "gemini"), Qt::LeftButton);
  ASSERT_TRUE(settled());
  // The count already includes the failed requests made while online; only what the retry adds to
  // it matters.
  const std::size_t before = asked().size();
  run.container.notifier(network::connectionProvider).setState(false);
  // Nothing is clicked between the loss of connection and this check, so the open error has to
  // change its sentence by itself when the provider changes.
  EXPECT_EQ(details()->findChild<QLabel*>("horoscopeErrorText")->text(),
            "Please check your internet connection and try again.");
  QTest::mouseClick(details()->findChild<QAbstractButton*>("horoscopeRetry"), Qt::LeftButton);
  QApplication::processEvents();
  // The retry while offline ends like an offline tap on a sign: the message dialog appears and the
  // number of requests stays the same.
  EXPECT_NE(part("dialogTitle"), nullptr);
  EXPECT_EQ(asked().size(), before);
}

// The panel's width by the window's, and it always stays inside the window.
TEST_F(HoroscopePageTest, ThePanelFitsTheWindowAtEveryWidth) {
  struct Case {
    int width;
    double fraction;
  };
  // The widths come to 900, 840, 1050 and 950 pixels, so the panel doesn't grow steadily with the
  // window: at 1900 it is narrower than at 1500. The tolerance of one pixel allows for rounding.
  for (const Case& c : {Case{1000, 0.9}, Case{1200, 0.7}, Case{1500, 0.7}, Case{1900, 0.5}}) {
    SCOPED_TRACE(c.width);
    HoroScopePage* page = openDesktop(c.width);
    QTest::mouseClick(tile(page->tiles(), "pisces"), Qt::LeftButton);
    ASSERT_TRUE(settled());
    // The geometry is relative to the dialog, which is why it can be compared directly with the
    // dialog's own rect below.
    const QRect panel = details()->geometry();
    EXPECT_NEAR(panel.width(), c.fraction * c.width, 1);
    EXPECT_TRUE(dialog()->rect().contains(panel)) << panel.x() << "+" << panel.width();
    // Wide windows centre it to the right of the rail, narrower ones centre it.
    if (c.width >= 1300) {
      // At 1500 the centre must lie beyond 760 and at 1900 beyond 960. The margin of 10 keeps a
      // panel that is merely centred, give or take rounding, from passing.
      EXPECT_GT(panel.center().x(), c.width / 2 + 10);
    } else {
      EXPECT_NEAR(panel.center().x(), c.width / 2, 2);
    }
    // Closed before the next round, which puts a new page in the same window and looks for its own
    // dialog over it.
    dialog()->close();
    QApplication::processEvents();
  }
}

TEST_F(HoroscopePageTest, ThePhoneGridHasThreeColumnsAndKeepsTheTextAsSent) {
  int backs = 0;
  // The phone page is given its way back as a callback, so the counter stands in for navigation
  // and shows that one click calls it exactly once.
  auto* page = show(new HoroScopePageMobile(run.container, [&backs] { ++backs; }), 390, 844);
  ASSERT_EQ(page->tiles().size(), 12u);
  // The sets keep the distinct top and left edges. Twelve tiles in a regular grid leave 4
  // different y and 3 different x values; one tile out of line would add another. Positions are
  // mapped to the page so that containers in between don't matter.
  std::set<int> rows;
  std::set<int> columns;
  for (SignTile* t : page->tiles()) {
    rows.insert(t->mapTo(page, QPoint(0, 0)).y());
    columns.insert(t->mapTo(page, QPoint(0, 0)).x());
  }
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(columns.size(), 3u);
  QTest::mouseClick(page->backButton(), Qt::LeftButton);
  EXPECT_EQ(backs, 1);

  QTest::mouseClick(tile(page->tiles(), "gemini"), Qt::LeftButton);
  ASSERT_TRUE(settled());
  // The phone has its own details widget, which keeps "Learn More " in the text, where the desktop
  // one turns the same answer into "gemini today. here."
  EXPECT_EQ(details()->objectName(), "HoroScopeDetailsWidgetMobile");
  EXPECT_EQ(shownText(), "gemini today. Learn More here.");
  QTest::mouseClick(details()->tabs()[2], Qt::LeftButton);
  EXPECT_EQ(shownText(), "gemini tomorrow. Learn More here.");
  // The chips share the width evenly.
  EXPECT_NEAR(details()->tabs()[0]->width(), details()->tabs()[2]->width(), 1);
  EXPECT_TRUE(dialog()->rect().contains(details()->geometry()));
}

TEST_F(HoroscopePageTest, Screenshots) {
  // Runs only on request, as it writes pictures instead of checking them: two themes, two layouts
  // and three states make 12 files. The folder must already exist, because saving a pixmap doesn't
  // create it.
  if (qEnvironmentVariableIsEmpty("HOME_SHOTS")) GTEST_SKIP() << "set HOME_SHOTS to a folder";
  const QString folder = qEnvironmentVariable("HOME_SHOTS");
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    const QString theme = dark ? "dark" : "light";
    for (const bool phone : {false, true}) {
      // Each pass gets a new window, built after its theme is applied. Replacing the old one
      // deletes its page, so the tiles are taken again from the new page.
      window = std::make_unique<QMainWindow>();
      const std::vector<SignTile*> tiles =
          phone ? show(new HoroScopePageMobile(run.container, {}), 390, 844)->tiles() : openDesktop(1440)->tiles();
      const QString name = (phone ? "phone_" : "desktop_") + theme;
      window->grab().save(folder + "/horoscope_" + name + ".png");
      QTest::mouseClick(tile(tiles, "leo"), Qt::LeftButton);
      ASSERT_TRUE(settled());
      QTest::qWait(50);
      window->grab().save(folder + "/horoscope_dialog_" + name + ".png");
      dialog()->close();
      // Only the second opening of the sign should fail, so the handler is swapped between the two
      // pictures and put back before the next pass, which starts with a good answer.
      backend.on("GET /functions/v1/horoscope/day", [](const FakeRequest&) {
        return FakeReply{500, R"({"msg":"The horoscope could not be loaded. Please try again later."})"};
      });
      QTest::mouseClick(tile(tiles, "leo"), Qt::LeftButton);
      ASSERT_TRUE(settled());
      window->grab().save(folder + "/horoscope_error_" + name + ".png");
      dialog()->close();
      backend.on("GET /functions/v1/horoscope/day", dayText);
      QApplication::processEvents();
    }
  }
  // The style is applied through a static call and outlives this fixture, so the light theme is
  // put back.
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// The real router and frame, with the home family's pages registered.
class HoroscopeShellTest : public HoroscopePageTest {
 protected:
  // Runs the base setup first and then prepares the container. The overrides must come before
  // router() is called at the end, because that is the first read of the router's provider here;
  // the pages are then registered on the same router that showShell hands to the view.
  void SetUp() override {
    HoroscopePageTest::SetUp();
    // A static switch that outlasts the fixture, so TearDown has to turn it on again for the tests
    // that follow in this process.
    routing::PageTransition::setEnabled(false);
    backend.reply("POST /functions/v1/unsplash_photo", 200, R"({"url":""})");
    home::test::serveVerses(backend);
    using UserState = providers::AsyncValue<routing::RouteUser>;
    // The user is given as data that has already arrived, so routing has no loading state to wait
    // through.
    run.container.overrideWith(routing::routeUserProvider,
                               providers::Provider<UserState>("routeUserProvider", [](providers::Ref&) {
                                 return UserState::data(routing::RouteUser{true});
                               }));
    run.container.overrideWith(routing::linkSessionActiveProvider,
                               providers::Provider<bool>("linkSessionActiveProvider", [](providers::Ref&) { return false; }));
    run.container.overrideWith(routing::signedInProvider,
                               providers::Provider<bool>("signedInProvider", [](providers::Ref&) { return false; }));
    registerHomePages(router().pages());
  }
  // The view goes first, and the events it leaves behind are run while the container and the
  // router still exist.
  void TearDown() override {
    shell.reset();
    QApplication::processEvents();
    routing::PageTransition::setEnabled(true);
  }

  // Reads the same provider as showShell does, so a go() made through this reference moves the
  // view on screen.
  routing::AppRouter& router() { return *run.container.read(routing::appRouterProvider); }
  routing::RouterView* showShell(int width, int height = 900) {
    // Assigning the new shell deletes the one before, together with its view, so widgets found
    // earlier are gone. The router is not rebuilt: a new view starts with whatever route the
    // router already holds.
    shell = std::make_unique<QWidget>();
    shell->resize(width, height);
    auto* view = new routing::RouterView(run.container, run.container.read(routing::appRouterProvider), shell.get());
    view->setGeometry(0, 0, width, height);
    shell->show();
    QApplication::processEvents();
    return view;
  }

  std::unique_ptr<QWidget> shell;
};

TEST_F(HoroscopeShellTest, TheRouteShowsTheLayoutOfTheWindowsWidth) {
  struct Case {
    int width;
    const char* page;
  };
  // 599 is the phone's case and 1000 already shows the desktop page, so a narrow window that isn't
  // a phone keeps the desktop layout.
  for (const Case& c : {Case{1440, "HoroScopePage"}, Case{1000, "HoroScopePage"}, Case{599, "HoroScopePageMobile"}}) {
    SCOPED_TRACE(c.width);
    showShell(c.width);
    router().go(QStringLiteral("/horoscope"));
    ASSERT_TRUE(waitUntil([&] { return shell->findChild<QWidget*>(c.page) != nullptr; }));
    // Counted over the whole shell: 24 tiles would mean that both layouts, or an old page and a
    // new one, are alive together.
    EXPECT_EQ(shell->findChildren<SignTile*>().size(), 12u);
    // Leaves the horoscope route, so that the next width's go() is a real change of route and not
    // a repeat of the current one.
    router().go(QStringLiteral("/home"));
    QApplication::processEvents();
  }
}

TEST_F(HoroscopeShellTest, TheGreetingStandsClearOfTheDrawerButton) {
  // These widths are all below 1300, with 1299 right at the edge, and in each the frame shows a
  // drawer button for the greeting to avoid.
  for (const int width : {1000, 1200, 1299}) {
    SCOPED_TRACE(width);
    routing::RouterView* view = showShell(width);
    router().go(QStringLiteral("/home"));
    ASSERT_TRUE(waitUntil([&] {
      auto* page = shell->findChild<HomePage*>();
      return page && page->shown() == HomePage::Shown::dashboard;
    }));
    QApplication::processEvents();
    // The cast gives null if the frame is of another kind, and the assertion below stops the test
    // before it is used.
    auto* frame = dynamic_cast<routing::ResponsiveNavigationRail*>(view->shellFrame()->frame());
    ASSERT_NE(frame, nullptr);
    QAbstractButton* drawer = frame->leadingButton();
    ASSERT_NE(drawer, nullptr);
    ASSERT_TRUE(drawer->isVisible());
    auto* greeting = shell->findChild<QLabel*>("homeGreeting");
    ASSERT_NE(greeting, nullptr);
    // The button and the greeting have different parents, so both are mapped to the shell first;
    // their own coordinates couldn't be compared.
    const QRect button(drawer->mapTo(shell.get(), QPoint(0, 0)), drawer->size());
    const QRect line(greeting->mapTo(shell.get(), QPoint(0, 0)), greeting->size());
    EXPECT_FALSE(button.intersects(line)) << line.y() << " under " << button.bottom();
  }
  // With the inline rail there is no button, and the header keeps its place.
  showShell(1440);
  router().go(QStringLiteral("/home"));
  ASSERT_TRUE(waitUntil([&] {
    auto* page = shell->findChild<HomePage*>();
    return page && page->shown() == HomePage::Shown::dashboard;
  }));
  // Shows that the room made for the button is tied to the button, and that a wide window isn't
  // pushed down as well.
  EXPECT_EQ(shell->findChild<HomePage*>()->topMargin(), 16);
}

}  // namespace
}  // namespace tarvano::home_ui
