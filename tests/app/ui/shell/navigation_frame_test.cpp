#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "common_widgets/common_button.h"
#include "routing/android_back_guard.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/navigation_rail_mobile.h"
#include "computed_chart.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "shell/ai_chat_routes.h"
#include "shell_test_support.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

using namespace tarvano::routing;
using tarvano::routing::test::pageName;
using tarvano::routing::test::settle;
using tarvano::routing::test::ShellFixture;
using tarvano::styles::AppColors;

namespace {

class NavigationFrameTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    container->overrideWith(railActionsProvider, tarvano::providers::Provider<RailActions>(
                                                     "railActionsProvider",
                                                     [this](tarvano::providers::Ref&) { return recordingActions(); }));
  }

  RailActions recordingActions() {
    RailActions a;
    a.logout = [this](tarvano::providers::ProviderContainer&) { calls.push_back("logout"); };
    a.hideOtpScreen = [this](tarvano::providers::ProviderContainer&) { calls.push_back("hideOtp"); };
    a.setUpPanchang = [this](tarvano::providers::ProviderContainer&, std::function<void(std::exception_ptr)>) {
      calls.push_back("panchang");
    };
    a.openAiChat = tarvano::ai::openChatForOwnChart;
    return a;
  }

  ResponsiveNavigationRail* desktopFrame(RouterView* view) {
    return dynamic_cast<ResponsiveNavigationRail*>(view->shellFrame()->frame());
  }
  ResponsiveNavigationRailMobile* phoneFrame(RouterView* view) {
    return dynamic_cast<ResponsiveNavigationRailMobile*>(view->shellFrame()->frame());
  }
  HomeScreen selected() { return container->read(homeScreenProvider); }

  std::vector<std::string> calls;
};

}  // namespace

TEST_F(NavigationFrameTest, RailTilesInOrderWithHomeHighlightedAtStart) {
  CustomNavigationRail* rail = desktopFrame(showRouter(1300, 800))->inlineRail();
  std::vector<HomeScreen> values;
  for (NavigationTile* t : rail->tiles()) values.push_back(t->value());
  EXPECT_EQ(values, (std::vector<HomeScreen>{HomeScreen::home, HomeScreen::kundali, HomeScreen::horoscope, HomeScreen::panchang,
                                             HomeScreen::muhurta, HomeScreen::calendar, HomeScreen::numerology,
                                             HomeScreen::jaapMantra, HomeScreen::services, HomeScreen::savedKundalis,
                                             HomeScreen::askAi, HomeScreen::saravo, HomeScreen::account,
                                             HomeScreen::notifications, HomeScreen::settings}));
  EXPECT_EQ(rail->tileFor(HomeScreen::services)->text(), "Services");
  EXPECT_EQ(rail->tileFor(HomeScreen::muhurta)->text(), "Muhurta");
  EXPECT_EQ(rail->tileFor(HomeScreen::calendar)->text(), "Calendar");
  // The highlight follows the holder, not the location.
  setUser(true);
  EXPECT_EQ(router().location(), "/home");
  for (NavigationTile* t : rail->tiles()) {
    EXPECT_EQ(t->isSelectedTile(), t->value() == HomeScreen::home) << t->text().toStdString();
  }
  HomeScreenExtensions::select(HomeScreen::saravo, *container);
  EXPECT_TRUE(rail->tileFor(HomeScreen::saravo)->isSelectedTile());
  EXPECT_FALSE(rail->tileFor(HomeScreen::kundali)->isSelectedTile());
}

// Every destination and the sign-in button stand on one screen at 900 px
// and more, the gaps between them giving way; the last tile stays in view.
TEST_F(NavigationFrameTest, TheRailFitsAWindowOf900PixelsWithoutScrolling) {
  for (const auto& [width, height] : {std::pair{1440, 900}, std::pair{1920, 1080}, std::pair{1300, 900}}) {
    CustomNavigationRail* rail = desktopFrame(showRouter(width, height))->inlineRail();
    ASSERT_NE(rail, nullptr) << width;
    settle();
    auto* scroll = rail->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height()) << width << "x" << height;
    NavigationTile* last = rail->tileFor(HomeScreen::settings);
    EXPECT_LE(last->mapTo(rail, QPoint(0, last->height())).y(), rail->height()) << width << "x" << height;
    // Tiles stay apart: none overlaps the next.
    for (std::size_t i = 1; i < rail->tiles().size(); ++i) {
      EXPECT_GE(rail->tiles()[i]->geometry().top(), rail->tiles()[i - 1]->geometry().bottom()) << i;
    }
  }
}

// The twelve screen languages of the app.
TEST_F(NavigationFrameTest, EveryRailLabelAndTheDrawerTooltipIsOwnTextInEveryLanguage) {
  const std::vector<QLocale::Language> languages = {
      QLocale::English, QLocale::Hindi,   QLocale::Bengali, QLocale::German,  QLocale::Spanish, QLocale::French,
      QLocale::Gujarati, QLocale::Kannada, QLocale::Marathi, QLocale::Dutch, QLocale::Tamil,   QLocale::Telugu};
  RouterView* wide = showRouter(1300, 800);
  CustomNavigationRail* rail = desktopFrame(wide)->inlineRail();
  QStringList tooltips;
  for (const QLocale::Language language : languages) {
    const QString code = QLocale::languageToCode(language);
    window->setLocale(QLocale(language));
    settle();
    QStringList labels;
    for (NavigationTile* t : rail->tiles()) {
      EXPECT_FALSE(t->text().isEmpty()) << code.toStdString();
      EXPECT_FALSE(labels.contains(t->text())) << code.toStdString() << ": \"" << t->text().toStdString()
                                               << "\" names two entries";
      labels << t->text();
    }
    window->resize(900, 800);
    settle();
    QAbstractButton* drawer = desktopFrame(wide)->leadingButton();
    ASSERT_TRUE(drawer) << code.toStdString();
    EXPECT_FALSE(drawer->toolTip().isEmpty()) << code.toStdString();
    if (language != QLocale::English) {
      EXPECT_NE(drawer->toolTip(), QStringLiteral("Open navigation menu")) << code.toStdString();
    }
    tooltips << drawer->toolTip();
    window->resize(1300, 800);
    settle();
    rail = desktopFrame(wide)->inlineRail();
  }
  EXPECT_EQ(tooltips.value(0), QStringLiteral("Open navigation menu"));
  window->setLocale(QLocale(QLocale::English));
}

// Every label of the rail reads whole: inline at the widest and narrowest
// widths that show it, and in the drawer of a narrower window. A label
// too long for its line wraps or takes a smaller font; none is cut with
// "…". English keeps the rail's one line at its own size.
TEST_F(NavigationFrameTest, EveryRailLabelReadsWholeInEveryLanguage) {
  const QByteArray shots = qgetenv("TARVANO_RAIL_SHOTS_DIR");
  const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
  RouterView* view = showRouter(1300, 800);
  const int railPx = tarvano::styles::AppText::custom(nullptr, 16).size;
  bool germanOverflowedOneLine = false;
  for (const QLocale::Language language :
       {QLocale::German, QLocale::Tamil, QLocale::English, QLocale::Hindi, QLocale::Bengali, QLocale::Spanish,
        QLocale::French, QLocale::Gujarati, QLocale::Kannada, QLocale::Marathi, QLocale::Dutch, QLocale::Telugu}) {
    const QString code = QLocale::languageToCode(language);
    window->setLocale(QLocale(language));
    for (const int width : {1300, 1440, 900, 1200}) {
      SCOPED_TRACE(code.toStdString() + " at " + std::to_string(width));
      window->resize(width, 800);
      view->setGeometry(0, 0, width, 800);
      settle();
      ResponsiveNavigationRail* frame = desktopFrame(view);
      ASSERT_NE(frame, nullptr);
      CustomNavigationRail* rail = frame->inlineRail();
      if (width < 1300) {
        frame->openDrawer();
        settle();
        rail = frame->drawerRail();
      }
      ASSERT_NE(rail, nullptr);
      for (NavigationTile* t : rail->tiles()) {
        const NavigationTile::Label label = t->label();
        const QFontMetrics fm(label.font);
        EXPECT_FALSE(t->text().contains(QChar(0x2026)));
        EXPECT_EQ(squeezed(label.lines.join(QString())), squeezed(t->text()));
        for (const QString& line : label.lines) {
          EXPECT_FALSE(line.contains(QChar(0x2026))) << line.toStdString();
          EXPECT_LE(fm.horizontalAdvance(line), label.width) << line.toStdString();
        }
        EXPECT_LE(fm.lineSpacing() * (int(label.lines.size()) - 1) + fm.height(), t->height()) << t->text().toStdString();
        if (language == QLocale::English) {
          EXPECT_EQ(label.lines, QStringList{t->text()});
          EXPECT_EQ(label.font.pixelSize(), railPx) << t->text().toStdString();
        }
        const QFont whole = tarvano::styles::AppText::custom(nullptr, railPx, {}, false, 500).font();
        if (language == QLocale::German && width == 1300 && QFontMetrics(whole).horizontalAdvance(t->text()) > label.width) {
          germanOverflowedOneLine = true;
        }
      }
      if (!shots.isEmpty()) {
        // The whole column of tiles, also what is scrolled out of sight.
        auto* scroll = rail->findChild<QScrollArea*>();
        (scroll ? scroll->widget() : static_cast<QWidget*>(rail))
            ->grab()
            .save(QStringLiteral("%1/rail_%2_%3.png").arg(QString::fromLocal8Bit(shots), code).arg(width));
      }
      if (width < 1300) {
        frame->closeDrawer();
        settle();
      }
    }
  }
  // The case the fitting is for: German names that overflow one line.
  EXPECT_TRUE(germanOverflowedOneLine);
  window->setLocale(QLocale(QLocale::English));
}

TEST_F(NavigationFrameTest, TilesSelectAndNavigate) {
  CustomNavigationRail* rail = desktopFrame(showRouter(1300, 800))->inlineRail();
  struct Case {
    HomeScreen value;
    const char* location;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {HomeScreen::horoscope, "/horoscope", {}},
      {HomeScreen::panchang, "/panchang", {"panchang"}},
      {HomeScreen::muhurta, "/muhurta", {}},
      {HomeScreen::calendar, "/calendar-crm", {}},
      {HomeScreen::numerology, "/numerology", {}},
      {HomeScreen::jaapMantra, "/jaap-mantra", {}},
      {HomeScreen::savedKundalis, "/saved-kundalis", {}},
      {HomeScreen::saravo, "/saravo", {}},
      {HomeScreen::account, "/account", {}},
      {HomeScreen::notifications, "/notifications", {}},
      {HomeScreen::settings, "/settings", {}},
  };
  for (const Case& c : cases) {
    calls.clear();
    QTest::mouseClick(rail->tileFor(c.value), Qt::LeftButton);
    EXPECT_EQ(router().location(), c.location);
    EXPECT_EQ(selected(), c.value) << c.location;
    EXPECT_EQ(calls, c.calls) << c.location;
  }
}

TEST_F(NavigationFrameTest, KundaliTilePopsBackToTheFormWhenSelected) {
  CustomNavigationRail* rail = desktopFrame(showRouter(1300, 800))->inlineRail();
  NavigationTile* kundali = rail->tileFor(HomeScreen::kundali);
  // Not selected yet: select and go, even with a page to pop.
  router().go("/kundali/kundali-details");
  QTest::mouseClick(kundali, Qt::LeftButton);
  EXPECT_EQ(selected(), HomeScreen::kundali);
  EXPECT_EQ(router().location(), "/kundali");

  router().go("/kundali/kundali-details");
  QTest::mouseClick(kundali, Qt::LeftButton);
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_FALSE(router().canPop());
  QTest::mouseClick(kundali, Qt::LeftButton);
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_EQ(router().branchStack(kKundaliBranch).size(), 1u);
}

TEST_F(NavigationFrameTest, SignInButtonFollowsTheSignedInFlag) {
  CustomNavigationRail* rail = desktopFrame(showRouter(1300, 800))->inlineRail();
  tarvano::widgets::CommonButton* button = rail->signInButton();
  EXPECT_EQ(button->label(), "Login");
  EXPECT_EQ(button->width(), 260);  // 0.2 W
  button->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"hideOtp"}));
  EXPECT_EQ(router().location(), "/auth");
  EXPECT_TRUE(router().canPop());  // pushed over the shell

  container->notifier(signedIn).setState(true);
  EXPECT_EQ(button->label(), "Logout");
  calls.clear();
  button->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"logout"}));
}

TEST_F(NavigationFrameTest, DrawerClosesBeforeTheTileActs) {
  ResponsiveNavigationRail* frame = desktopFrame(showRouter(1000, 800));
  ASSERT_FALSE(frame->isWide());
  frame->openDrawer();
  ASSERT_TRUE(frame->isDrawerOpen());
  CustomNavigationRail* rail = frame->drawerRail();
  EXPECT_EQ(rail->railWidth(), 300);  // min(0.85 W, 300)
  EXPECT_EQ(rail->geometry(), QRect(0, 0, 300, 800));
  QTest::mouseClick(rail->tileFor(HomeScreen::saravo), Qt::LeftButton);
  EXPECT_FALSE(frame->isDrawerOpen());
  EXPECT_EQ(router().location(), "/saravo");
  // On the store the app bar's icons turn white.
  EXPECT_EQ(frame->appBarIconColor(), QColor(Qt::white));
  HomeScreenExtensions::select(HomeScreen::settings, *container);
  EXPECT_EQ(frame->appBarIconColor(), QColor(Qt::black));
}

TEST_F(NavigationFrameTest, PhoneBarColoursAndItems) {
  RouterView* view = showRouter(400, 800);
  ResponsiveNavigationRailMobile* frame = phoneFrame(view);
  ASSERT_TRUE(frame);
  PhoneBottomBar* bar = frame->bottomBar();
  EXPECT_EQ(bar->currentIndex(), 0);
  EXPECT_EQ(bar->itemLabel(0), "Home");
  EXPECT_EQ(bar->itemLabel(1), "Kundali");
  EXPECT_EQ(bar->itemColor(0), AppColors::brand());
  EXPECT_EQ(bar->itemColor(1), AppColors::textMuted());

  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(3).center());
  EXPECT_EQ(container->read(homeScreenProviderMobile), HomeScreen::saravo);
  EXPECT_EQ(router().location(), "/saravo");
  EXPECT_EQ(pageName(view->currentPage()), "SaravoPageMobile");
  EXPECT_EQ(bar->currentIndex(), 3);
  EXPECT_EQ(frame->screenColor(), QColor(0xFF631A25));
  EXPECT_EQ(bar->barColor(), QColor(0xFF631A25));
  EXPECT_EQ(bar->itemColor(3), QColor(Qt::white));
  EXPECT_EQ(bar->itemColor(0), QColor(255, 255, 255, 153));

  // A destination the bar does not have shows the first item as current.
  HomeScreenExtensions::selectMobile(HomeScreen::horoscope, *container);
  EXPECT_EQ(bar->currentIndex(), 0);
  EXPECT_EQ(bar->itemColor(0), AppColors::brand());
  EXPECT_NE(frame->screenColor(), QColor(0xFF631A25));

  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(1).center());
  EXPECT_EQ(container->read(homeScreenProviderMobile), HomeScreen::personalkundali);
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_EQ(pageName(view->currentPage()), "KundaliPageMobile");
}

TEST_F(NavigationFrameTest, BackGuardReturnsToTheFirstBranchAndSelectsHome) {
  RouterView* view = showRouter(1300, 800);
  router().go("/home");
  router().go("/settings");
  HomeScreenExtensions::select(HomeScreen::settings, *container);
  HomeScreenExtensions::selectMobile(HomeScreen::settings, *container);
  auto* guard = dynamic_cast<AndroidBackGuard*>(view->shellFrame()->backGuard());
  ASSERT_TRUE(guard);
  EXPECT_EQ(guard->child(), view->shellFrame()->frame());  // shown unchanged here
  EXPECT_FALSE(guard->atHome());
  guard->onExitToHome()();
  EXPECT_EQ(router().location(), "/home");
  EXPECT_EQ(selected(), HomeScreen::home);
  EXPECT_EQ(container->read(homeScreenProviderMobile), HomeScreen::home);
  EXPECT_TRUE(guard->atHome());
}

TEST_F(NavigationFrameTest, TheRailMarksAskAiWhileTheChatIsInFront) {
  tarvano::ai::registerAiChat(*container);
  container->notifier(tarvano::kundali::personalKundaliProvider).setState(tarvano::test::computeChart(tarvano::test::delhiBirth()));
  CustomNavigationRail* rail = desktopFrame(showRouter(1300, 800))->inlineRail();
  setUser(true);
  QTest::mouseClick(rail->tileFor(HomeScreen::services), Qt::LeftButton);
  settle();
  EXPECT_EQ(selected(), HomeScreen::services);
  // The chat opens over the branch in front, and the rail says where the user is.
  QTest::mouseClick(rail->tileFor(HomeScreen::askAi), Qt::LeftButton);
  settle();
  ASSERT_NE(window->findChild<tarvano::ai::KundaliChatScreen*>(), nullptr);
  EXPECT_EQ(selected(), HomeScreen::askAi);
  EXPECT_TRUE(rail->tileFor(HomeScreen::askAi)->isSelectedTile());
  EXPECT_FALSE(rail->tileFor(HomeScreen::services)->isSelectedTile());
  // Back from the chat: the branch's own entry again.
  router().pop();
  settle();
  EXPECT_EQ(selected(), HomeScreen::services);
}

// Where an entry stands in the rail's view, in the view's coordinates.
QRect inView(const CustomNavigationRail* rail, const QWidget* entry) {
  const auto* scroll = rail->findChild<QScrollArea*>();
  return QRect(entry->mapTo(scroll->viewport(), QPoint()), entry->size());
}

// Every entry of the rail and of the drawer is reached at every window size
// the app allows, in every language: it stands whole in the rail's view, or
// the rail scrolls with its bar shown and the entry comes whole into view
// as the keys reach it. German wraps "Gespeicherte Kundalis" to two lines.
TEST_F(NavigationFrameTest, EveryEntryIsReachedAtEveryWindowSizeInEveryLanguage) {
  RouterView* view = showRouter(1440, 900);
  for (const QLocale::Language language :
       {QLocale::German, QLocale::English, QLocale::Hindi, QLocale::Tamil, QLocale::Telugu, QLocale::Kannada,
        QLocale::Marathi, QLocale::Gujarati, QLocale::Bengali, QLocale::Dutch, QLocale::Spanish, QLocale::French}) {
    window->setLocale(QLocale(language));
    for (const QSize size : {QSize(1000, 600), QSize(1000, 900), QSize(1280, 800), QSize(1280, 900), QSize(1440, 900),
                             QSize(1440, 600)}) {
      SCOPED_TRACE(QLocale::languageToCode(language).toStdString() + " at " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      window->resize(size);
      view->setGeometry(QRect(QPoint(), size));
      settle();
      ResponsiveNavigationRail* frame = desktopFrame(view);
      ASSERT_NE(frame, nullptr);
      if (!frame->isWide()) {
        frame->openDrawer();
        settle();
      }
      CustomNavigationRail* rail = frame->isWide() ? frame->inlineRail() : frame->drawerRail();
      ASSERT_NE(rail, nullptr);
      const QRect shown = rail->findChild<QScrollArea*>()->viewport()->rect();
      const std::vector<QWidget*> entries = rail->entries();
      ASSERT_EQ(entries.back(), rail->signInButton());
      bool allShown = true;
      for (QWidget* entry : entries) allShown = allShown && shown.contains(inView(rail, entry));
      EXPECT_TRUE(allShown || rail->scrolls()) << "entries lie out of sight with no bar to say so";
      // A 900 px window holds them all without scrolling.
      if (size.height() >= 900) EXPECT_TRUE(allShown);
      // By keys from the first to the last: each comes into view.
      entries.front()->setFocus(Qt::TabFocusReason);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        QWidget* entry = entries[i];
        EXPECT_EQ(QApplication::focusWidget(), entry) << i;
        EXPECT_TRUE(shown.contains(inView(rail, entry))) << "entry " << i << " is out of sight when focused";
        QTest::keyClick(entry, Qt::Key_Down);
      }
      if (!frame->isWide()) {
        frame->closeDrawer();
        settle();
      }
    }
  }
  window->setLocale(QLocale(QLocale::English));
}

// The arrows go round the entries, Home and End to the first and the last:
// the sign-in button, from Home, is one key away.
TEST_F(NavigationFrameTest, TheArrowsGoRoundTheEntriesAndHomeAndEndToTheEnds) {
  ResponsiveNavigationRail* frame = desktopFrame(showRouter(1100, 700));
  frame->openDrawer();
  settle();
  CustomNavigationRail* rail = frame->drawerRail();
  ASSERT_NE(rail, nullptr);
  const std::vector<QWidget*> entries = rail->entries();
  QWidget* first = entries.front();
  QWidget* last = entries.back();
  struct Case {
    QWidget* from;
    Qt::Key key;
    QWidget* to;
  };
  const Case cases[] = {
      {first, Qt::Key_End, last},
      {last, Qt::Key_Home, first},
      {last, Qt::Key_Down, first},
      {first, Qt::Key_Up, last},
      {entries[entries.size() - 2], Qt::Key_Down, last},
      {first, Qt::Key_Down, entries[1]},
  };
  for (const Case& c : cases) {
    c.from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c.from, c.key);
    EXPECT_EQ(QApplication::focusWidget(), c.to) << c.key;
    EXPECT_TRUE(rail->findChild<QScrollArea*>()->viewport()->rect().contains(inView(rail, c.to))) << c.key;
  }
}

// Signing in (or out) starts the rail over at its top, however far the
// sign-in button at its foot had scrolled it.
TEST_F(NavigationFrameTest, TheRailShowsItsTopAfterASignIn) {
  ResponsiveNavigationRail* frame = desktopFrame(showRouter(1440, 600));
  CustomNavigationRail* rail = frame->inlineRail();
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(rail->scrolls()) << "a 600 px rail holds every entry: the case is gone";
  rail->signInButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(rail->signInButton(), Qt::Key_End);
  auto* scroll = rail->findChild<QScrollArea*>();
  ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
  container->notifier(signedIn).setState(true);
  settle();
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(scroll->viewport()->rect().contains(inView(rail, rail->tileFor(HomeScreen::home))));
}
