// The dark theme as a user gets it: the app started again after dark was
// chosen, every page of the route table opened through the running app's
// router, and the rendered pixels read. Text must stand out from its ground
// by at least 3:1 (WCAG's floor for large text; body text should reach 4.5).
#include <QTest>

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>

#include <set>
#include <sstream>

#include "features/pdf/export/create_report_widget.h"
#include "real_app_fixture.h"
#include "route_pages_walk.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "text_contrast.h"

namespace tarvano::real_app {
namespace {

constexpr double kMinimumContrast = 3.0;
const QColor kMaroon(0xFF631A25);

class DarkThemeTest : public RealAppTest {
 protected:
  // Dark chosen in one run, then the app started again.
  void startAgainInDark(int width = 1440, int height = 900) {
    start(width, height);
    setDark();
    stop();
    start(width, height);
    ASSERT_EQ(styles::Styles::current().brightness, styles::Brightness::dark);
  }

  // What reads below the floor in the window now.
  std::vector<TextContrast> faint(QWidget* root) {
    settle();
    const QImage shot = root->window()->grab().toImage();
    std::vector<TextContrast> low;
    for (const TextContrast& t : measureTextContrast(root, shot)) {
      if (t.ratio < kMinimumContrast) low.push_back(t);
    }
    return low;
  }

  void collect(const QString& where, QWidget* root, std::ostringstream& out, int& failures) {
    for (const TextContrast& t : faint(root)) {
      const std::string key = where.toStdString() + t.where.toStdString() + t.text.toStdString();
      if (!reported.insert(key).second) continue;
      ++failures;
      out << "\n  " << where.toStdString() << ": \"" << t.text.toStdString() << "\" " << t.ink.name().toStdString()
          << " on " << t.ground.name().toStdString() << " = " << t.ratio << " (" << t.where.toStdString() << ")";
    }
  }

  // The same, down every scrolled area of the window a screen at a time,
  // so what lies below the first screen is read too.
  void collectScrolling(const QString& where, std::ostringstream& out, int& failures) {
    forEachScreenful(window.get(), 12, [&] { collect(where, window.get(), out, failures); });
  }

  std::set<std::string> reported;

  routing::ResponsiveNavigationRail* frame() const {
    return window->findChild<routing::ResponsiveNavigationRail*>();
  }
  // The pixel once the window has stopped changing there: a page that is
  // still being laid out or painted at first can shade it for a moment.
  QColor pixelAt(QWidget* w, QPoint p) {
    settle();
    const QPoint at = w->mapTo(window.get(), p);
    QColor last = QColor(window->grab().toImage().pixel(at));
    for (int i = 0; i < 40; ++i) {
      QTest::qWait(50);
      const QColor now = QColor(window->grab().toImage().pixel(at));
      if (now == last) return now;
      last = now;
    }
    return last;
  }
};

TEST_F(DarkThemeTest, EveryRoutePageReadsInDark) {
  startAgainInDark();
  const RouteWalk walk = routePagesToWalk();
  std::ostringstream out;
  int failures = 0;
  for (const QString& location : walk.firstRun) {
    go(location);
    collectScrolling(location, out, failures);
  }
  finishFirstRun();
  giveChart();
  for (const QString& location : walk.afterFirstRun) {
    go(location);
    // Pages that load on a worker show their content shortly after.
    QTest::qWait(150);
    collectScrolling(location, out, failures);
  }
  // The Create Report sheet over the details page.
  go(QStringLiteral("/kundali/kundali-details"));
  if (QAbstractButton* create = button(QStringLiteral("detailsCreateReportButton"))) {
    create->click();
    ASSERT_TRUE(waitUntil([&] { return shown<widgets::CreateReportWidget>() != nullptr; }));
    QWidget* dialog = shown<widgets::CreateReportWidget>();
    collect(QStringLiteral("Create Report"), dialog->window() == window.get() ? dialog : dialog->window(), out,
            failures);
  } else {
    ADD_FAILURE() << "the details page shows no Create Report button";
  }
  EXPECT_EQ(failures, 0) << "text below " << kMinimumContrast << ":1 in dark:" << out.str();
}

// A theme switched while the app runs reaches the page in view at once,
// both ways: every route page is opened in light, switched to dark and
// read, then switched back to light and read again (the kundali form once
// stayed a white card with light text until a language switch rebuilt it).
TEST_F(DarkThemeTest, EveryRoutePageFollowsALiveSwitchAtOnce) {
  start();
  const RouteWalk walk = routePagesToWalk();
  std::ostringstream out;
  int failures = 0;
  const auto switchBothWays = [&](const QString& location) {
    setDark();
    QTest::qWait(100);
    collectScrolling(location + QStringLiteral(" switched to dark"), out, failures);
    container().notifier(styles::themeModeProvider).setMode(styles::ThemeMode::light);
    settle();
    QTest::qWait(100);
    collectScrolling(location + QStringLiteral(" switched back to light"), out, failures);
  };
  for (const QString& location : walk.firstRun) {
    go(location);
    switchBothWays(location);
  }
  finishFirstRun();
  giveChart();
  for (const QString& location : walk.afterFirstRun) {
    go(location);
    QTest::qWait(150);
    switchBothWays(location);
  }
  EXPECT_EQ(failures, 0) << "text below " << kMinimumContrast << ":1 after a live switch:" << out.str();
}

// The rail keeps its maroon ground and light title in dark: after a restart
// (it once came back rose), after a live switch and after a language switch
// (the title once turned dark).
TEST_F(DarkThemeTest, TheRailIsMaroonWithALightTitleInEveryWayDarkIsReached) {
  const auto expectReadableRail = [&](const std::string& how) {
    auto* rail = window->findChild<routing::CustomNavigationRail*>();
    ASSERT_NE(rail, nullptr) << how;
    auto* title = rail->findChild<QLabel*>(QStringLiteral("veltranaApp"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(pixelAt(rail, QPoint(2, rail->height() - 3)), kMaroon) << how;
    EXPECT_EQ(pixelAt(title, QPoint(1, 1)), kMaroon) << how;
    const std::optional<TextContrast> ink = inkContrast(title, window->grab().toImage());
    ASSERT_TRUE(ink.has_value()) << how;
    EXPECT_GE(ink->ratio, 4.5) << how << ": " << ink->ink.name().toStdString() << " on " << ink->ground.name().toStdString();
    std::ostringstream out;
    int failures = 0;
    collect(QString::fromStdString(how), rail, out, failures);
    EXPECT_EQ(failures, 0) << out.str();
  };

  start();
  finishFirstRun();
  expectReadableRail("light");
  setDark();
  expectReadableRail("switched to dark");
  setLanguage("hi");
  expectReadableRail("dark, then Hindi");
  stop();
  start();
  expectReadableRail("started again in dark");
}

// The AI switch of the AI settings card (reached from the settings page)
// stands out from the card in dark, off and on: a control's outline and
// fill need 3:1 against what is around them, as large text does.
TEST_F(DarkThemeTest, TheAiSwitchStandsOutFromItsCardOffAndOn) {
  const QByteArray shots = qgetenv("TARVANO_DARK_SHOTS_DIR");
  for (const bool dark : {false, true}) {
  SCOPED_TRACE(dark ? "dark" : "light");
  if (dark) {
    stop();
    startAgainInDark();
  } else {
    start(1440, 900);
  }
  finishFirstRun();
  go(QStringLiteral("/settings"));
  go(QStringLiteral("/ai-usage"));
  auto* toggle = window->findChild<QCheckBox*>(QStringLiteral("aiEnabledSwitch"));
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(waitUntil([&] { return toggle->isVisible(); }));
  for (const bool on : {toggle->isChecked(), !toggle->isChecked(), toggle->isChecked()}) {
    if (toggle->isChecked() != on) QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    settle();
    ASSERT_EQ(toggle->isChecked(), on);
    const QImage shot = window->grab().toImage();
    const std::optional<TextContrast> ink = inkContrast(toggle, shot);
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->ratio, kMinimumContrast) << (on ? "on: " : "off: ") << ink->ink.name().toStdString() << " on "
                                            << ink->ground.name().toStdString();
    if (!shots.isEmpty()) {
      const QRect around = QRect(toggle->mapTo(window.get(), QPoint()), toggle->size()).adjusted(-360, -40, 20, 40);
      shot.copy(around).scaled(around.size() * 2).save(
          QStringLiteral("%1/ai_switch_%2_%3.png").arg(QString::fromLocal8Bit(shots), dark ? "dark" : "light", on ? "on" : "off"));
    }
  }
  }
}

// The Create Report sheet's close cross stands out from the dark sheet.
TEST_F(DarkThemeTest, TheCreateReportCloseCrossStandsOutInDark) {
  startAgainInDark(1440, 900);
  finishFirstRun();
  giveChart();
  go(QStringLiteral("/kundali/kundali-details"));
  ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("detailsCreateReportButton")) != nullptr; }));
  button(QStringLiteral("detailsCreateReportButton"))->click();
  ASSERT_TRUE(waitUntil([&] { return shown<widgets::CreateReportWidget>() != nullptr; }));
  settle();
  QWidget* dialog = shown<widgets::CreateReportWidget>();
  auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
  ASSERT_NE(close, nullptr);
  const std::optional<TextContrast> ink = inkContrast(close, close->window()->grab().toImage());
  ASSERT_TRUE(ink.has_value());
  EXPECT_GE(ink->ratio, kMinimumContrast) << ink->ink.name().toStdString() << " on " << ink->ground.name().toStdString();
}

// The back chevron over the details page stands out from the dark page, in
// the wide layout's row and in the narrow layout's app bar.
TEST_F(DarkThemeTest, TheBackChevronIsLightOnTheDarkPage) {
  for (const int width : {1440, 1100}) {
    SCOPED_TRACE(width);
    startAgainInDark(width, 900);
    finishFirstRun();
    giveChart();
    go(QStringLiteral("/kundali"));
    router().push(QStringLiteral("/kundali/kundali-details"));
    settle();
    routing::ResponsiveNavigationRail* rail = frame();
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rail->showsBackButton(); }));
    QAbstractButton* back = rail->backButton();
    ASSERT_NE(back, nullptr);
    const std::optional<TextContrast> ink = inkContrast(back, window->grab().toImage());
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->ratio, kMinimumContrast) << ink->ink.name().toStdString() << " on " << ink->ground.name().toStdString();
    stop();
  }
}

}  // namespace
}  // namespace tarvano::real_app
