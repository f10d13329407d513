/*
 * Tests the splash from its first frame to the hand-over: the brand content appears once the logo
 * load has ended, the home is built during the pause, and a cross-fade replaces the content with
 * it. Options passed to showSplash() set the timings and swap in other versions of the logo
 * loader, home and version label. Pauses and fades run in real time, so the tests wait on
 * conditions with generous limits, or set a 60 second pause to hold the splash still. The fixed
 * clock only steadies the trace marks.
 */
#include <gtest/gtest.h>

#include <QResizeEvent>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "core/observability/startup_trace.h"
#include "core/updates/app_version_label.h"
#include "core/updates/package_info.h"
#include "shell_test_support.h"
#include "time/clock.h"
#include "ui/splash/laurel_painter.h"
#include "ui/splash/splash_screen.h"
#include "ui/splash/splash_wordmark.h"
#include "ui/splash/trust_badge.h"

using namespace tarvano;
using namespace tarvano::splash;
using tarvano::observability::StartupTrace;
using tarvano::routing::test::settle;
using tarvano::routing::test::ShellFixture;

namespace {

class SplashTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    StartupTrace::resetForTesting(std::make_shared<FixedClock>());
  }

  // A splash whose home is a plain marker widget.
  SplashScreen* showSplash(SplashOptions options, int width = 1280, int height = 800) {
    // A test that supplies its own makeHome keeps it; the others get an empty widget, so no real
    // shell is started.
    if (!options.makeHome) {
      options.makeHome = [](QWidget* parent) {
        auto* home = new QWidget(parent);
        home->setObjectName("home");
        return home;
      };
    }
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* splash = new SplashScreen(*container, nullptr, window.get(), std::move(options));
    splash->setGeometry(0, 0, width, height);
    window->show();
    // Returns without settling, so a caller can still see the state before the first event has
    // run.
    return splash;
  }

  static bool hasMark(const std::string& text) {
    for (const std::string& line : StartupTrace::recorder().marks()) {
      // Compares the end of the line, which skips the time column: "0ms  splash shown" has 17
      // characters and "splash shown" 12, so the comparison starts at 5. The size check comes
      // first because the unsigned subtraction would wrap for a shorter line.
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(SplashTest, ShowsTheBrandThenCrossFadesToTheHomeAfterThePause) {
  // Pins the defaults, since this test runs with them and its waits are chosen to fit.
  EXPECT_EQ(SplashOptions{}.pauseMs, 2200);
  EXPECT_EQ(SplashOptions{}.crossFadeMs, 350);
  SplashScreen* splash = showSplash({});
  // No event has run yet, so the mark has to be made while the splash is constructed or shown.
  EXPECT_TRUE(hasMark("splash shown"));
  EXPECT_EQ(splash->content()->objectName(), "splash");
  ASSERT_TRUE(QTest::qWaitFor([&] { return splash->isLogoReady(); }, 1000));
  EXPECT_TRUE(splash->isLogoReady());
  EXPECT_FALSE(splash->content()->findChildren<TrustBadge*>().isEmpty());

  // Together with a logo wait of at most 1000 ms this comes to about 2000 ms, still inside the
  // pause of 2200 ms.
  QTest::qWait(1000);
  EXPECT_FALSE(splash->isSwapped());  // the pause is not over
  ASSERT_TRUE(QTest::qWaitFor([&] { return splash->isSwapped(); }, 5000));
  ASSERT_TRUE(splash->home());
  EXPECT_TRUE(hasMark("brand pause elapsed, swapping to home"));
  EXPECT_EQ(splash->home()->parentWidget(), splash);  // the splash stays as its parent
  // content() turning null is the sign that the fade has ended and the brand widget is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !splash->content(); }, 3000));
  EXPECT_FALSE(splash->content());
  EXPECT_EQ(splash->home()->graphicsEffect(), nullptr);
  EXPECT_TRUE(splash->home()->isVisible());
}

// The home is built hidden halfway through the pause, laid out for the
// splash's size, and shown only when the fade has ended: the fade blends
// two pictures (the brand's and the home's), drawn by the splash itself,
// not the live widgets through opacity effects.
TEST_F(SplashTest, TheHomeIsBuiltDuringThePauseAndShownWhenTheFadeHasEnded) {
  int built = 0;
  QPointer<QWidget> made;
  QSize laidOutFor;
  class Home : public QWidget {
   public:
    Home(QWidget* parent, QSize* laidOut) : QWidget(parent), laidOut_(laidOut) {}
   protected:
    // Records the size only when Qt delivers the event. Reading size() later would not show
    // whether the home had been laid out while it was hidden.
    void resizeEvent(QResizeEvent* event) override { *laidOut_ = event->size(); }
   private:
    QSize* laidOut_;
  };
  SplashOptions options;
  // With 600 ms the halfway point comes at about 300 ms, which leaves some 300 ms for the checks
  // made before the swap.
  options.pauseMs = 600;
  options.crossFadeMs = 300;
  options.makeHome = [&](QWidget* parent) {
    ++built;
    made = new Home(parent, &laidOutFor);
    return made.data();
  };
  SplashScreen* splash = showSplash(std::move(options), 1000, 700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return built == 1; }, 2000));
  EXPECT_FALSE(splash->isSwapped());
  EXPECT_EQ(splash->home(), nullptr);  // not the home until the swap
  EXPECT_FALSE(made->isVisible());
  // Qt normally holds back a hidden widget's resize event until it is shown, so a recorded size
  // means the splash had the layout done early.
  EXPECT_EQ(laidOutFor, QSize(1000, 700));

  ASSERT_TRUE(QTest::qWaitFor([&] { return splash->isSwapped(); }, 3000));
  EXPECT_EQ(splash->home(), made.data());
  EXPECT_EQ(built, 1);
  // The wait may return after the 300 ms fade has already ended, so these checks apply only if it
  // is still running.
  if (splash->isCrossFading()) {
    EXPECT_FALSE(made->isVisible());
    if (splash->content()) EXPECT_EQ(splash->content()->graphicsEffect(), nullptr);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !splash->content(); }, 3000));
  EXPECT_TRUE(made->isVisible());
  EXPECT_EQ(made->graphicsEffect(), nullptr);
  // Counted again at the end: the swap and the fade must reuse the prepared home, not make a
  // second one.
  EXPECT_EQ(built, 1);
}

TEST_F(SplashTest, ALogoSlowerThanThePauseIsNeverShown) {
  std::function<void(QImage)> finishLoad;
  SplashOptions options;
  options.pauseMs = 50;
  options.crossFadeMs = 20;
  // Only stores the callback, so the load stays open until the test chooses to finish it.
  options.loadLogo = [&](QObject*, std::function<void(QImage)> done) { finishLoad = std::move(done); };
  SplashScreen* splash = showSplash(std::move(options));
  // Held separately because splash->content() becomes null later, while the test still has to
  // follow this very widget to its deletion.
  QPointer<QWidget> content = splash->content();
  settle();
  EXPECT_TRUE(content->findChildren<TrustBadge*>().isEmpty());  // empty until the logo is ready
  ASSERT_TRUE(QTest::qWaitFor([&] { return splash->isSwapped(); }, 3000));
  // Calling an empty std::function would throw, so the test first makes sure that the loader was
  // invoked.
  ASSERT_TRUE(finishLoad);
  // The load ends after the swap. The splash records the logo as ready but must not fill the
  // content that is already on its way out.
  finishLoad(QImage(4, 4, QImage::Format_ARGB32));
  EXPECT_TRUE(splash->isLogoReady());
  // The 20 ms fade may have removed the content by now, hence the guard.
  if (content) EXPECT_TRUE(content->findChildren<TrustBadge*>().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !content; }, 3000));
  EXPECT_FALSE(content);
}

TEST_F(SplashTest, AFailedLogoStillShowsTheContent) {
  SplashOptions options;
  options.pauseMs = 60000;
  options.loadLogo = [](QObject* context, std::function<void(QImage)> done) {
    // Answers through the event loop with a null image, which stands for a failed load. With the
    // context object given, Qt drops the call if that object is destroyed first.
    QTimer::singleShot(0, context, [done] { done(QImage()); });
  };
  QString prefix;
  QColor color;
  // Stands in for the real label and captures what the splash passes, so prefix and style can be
  // checked apart from the package information.
  options.makeVersionLabel = [&](const QString& p, const styles::TextStyle& style, QWidget* parent) -> QWidget* {
    prefix = p;
    color = style.color;
    return new QLabel(p + "2.4.1 (57)", parent);
  };
  SplashScreen* splash = showSplash(std::move(options));
  settle();
  EXPECT_TRUE(splash->isLogoReady());
  const auto badges = splash->content()->findChildren<TrustBadge*>();
  ASSERT_EQ(badges.size(), 2);
  EXPECT_EQ(badges[0]->value(), "10,000+");
  EXPECT_EQ(badges[1]->bottomLine(), "Years of Expertise");
  EXPECT_EQ(prefix, "Version ");
  // rgb() ignores the alpha, which is checked on the next line with a tolerance because QColor
  // stores it rounded.
  EXPECT_EQ(color.rgb(), QColor(0xC69963).rgb());
  EXPECT_NEAR(color.alphaF(), 0.6, 0.01);
  auto* version = splash->content()->findChild<QLabel*>();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->text(), "Version 2.4.1 (57)");
  // 28 above the bottom edge, across the full width.
  EXPECT_EQ(version->geometry().bottom() + 1, 800 - 28);
  EXPECT_EQ(version->width(), 1280);
}

// Without a stand-in the line is the package's own version.
TEST_F(SplashTest, TheVersionLineShowsThePackageVersionAtTheBottom) {
  const updates::PackageInfo info{"Tarvano Astrology", "com.orvelle.tarvano_astrology", "3.2.1", "44"};
  // The override is given the address of the local info, so it has to be withdrawn before the test
  // returns.
  updates::PackageInfo::overrideForTesting(&info);
  SplashOptions options;
  options.pauseMs = 60000;
  options.loadLogo = [](QObject* context, std::function<void(QImage)> done) {
    QTimer::singleShot(0, context, [done] { done(QImage(4, 4, QImage::Format_ARGB32)); });
  };
  SplashScreen* splash = showSplash(std::move(options));
  settle();
  ASSERT_TRUE(splash->isLogoReady());
  auto* version = splash->content()->findChild<updates::AppVersionLabel*>();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->text(), "Version 3.2.1 (44)");
  EXPECT_TRUE(version->isVisible());
  // QRect::bottom() is top + height - 1, so 1 is added to get the edge: 771 + 1 = 772 = 800 - 28.
  EXPECT_EQ(version->geometry().bottom() + 1, 800 - 28);
  EXPECT_DOUBLE_EQ(version->font().letterSpacing(), 0.5);
  updates::PackageInfo::overrideForTesting(nullptr);
}

TEST_F(SplashTest, BadgesWrapOntoASecondLineWhenTheyDoNotFit) {
  SplashOptions options;
  options.pauseMs = 60000;
  for (const auto& [width, oneLine] : std::vector<std::pair<int, bool>>{{1280, true}, {400, false}}) {
    // The options are copied here, not moved, because the second width needs them again.
    SplashScreen* splash = showSplash(options, width, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash->isLogoReady(); }, 1000));
    const auto badges = splash->content()->findChildren<TrustBadge*>();
    ASSERT_EQ(badges.size(), 2);
    // Equal tops mean that both badges share a line.
    EXPECT_EQ(badges[0]->y() == badges[1]->y(), oneLine) << width;
    // The second line starts 8 pixels below the first: a badge at y 500 with height 60 has
    // bottom() 559, so the next one starts at 568.
    if (!oneLine) EXPECT_EQ(badges[1]->y(), badges[0]->geometry().bottom() + 1 + 8) << width;
    for (TrustBadge* b : badges) {
      EXPECT_GE(b->x(), 0) << width;
      EXPECT_LE(b->geometry().right(), width) << width;
    }
  }
  EXPECT_TRUE(SplashWordmark::showsSecondLine());  // a desktop platform
  EXPECT_DOUBLE_EQ(splash::detail::LaurelPainter::kAspectRatio, 0.5634920634920635);
  // Painters of equal colour need no repaint; the next check shows that a different colour does.
  EXPECT_FALSE(
      splash::detail::LaurelPainter(QColor(0xC69963)).shouldRepaint(splash::detail::LaurelPainter(QColor(0xC69963))));
  EXPECT_TRUE(splash::detail::LaurelPainter(QColor(0xC69963)).shouldRepaint(splash::detail::LaurelPainter(Qt::white)));
}
