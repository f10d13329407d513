// Renders the splash and both shells to PNG files, so a person can look at
// them (see saveShot for where they go).
#include <gtest/gtest.h>

#include <QTest>

#include "responsive_home_screen.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "shell_test_support.h"
#include "ui/splash/splash_screen.h"

using namespace tarvano;
using tarvano::routing::test::saveShot;
using tarvano::routing::test::settle;
using tarvano::routing::test::ShellFixture;

namespace {

class Screenshots : public ShellFixture {
 protected:
  // Assigning the new window destroys the one from the previous shot together with its home, while
  // the container, and so the router's location, carries over. A route set between two shots
  // therefore shows in the next one.
  QImage shotOfHome(int width, int height) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* home = new ResponsiveHomeScreen(*container, nullptr, window.get());
    home->setGeometry(0, 0, width, height);
    window->show();
    settle();
    return window->grab().toImage();
  }
};

}  // namespace

TEST_F(Screenshots, Splash) {
  for (const QSize size : {QSize(1280, 800), QSize(400, 800)}) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    splash::SplashOptions options;
    // A pause of 60 seconds keeps the brand on screen, so the picture can't fall into the
    // cross-fade.
    options.pauseMs = 60000;
    auto* s = new splash::SplashScreen(*container, nullptr, window.get(), options);
    s->setGeometry(QRect(QPoint(), size));
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->isLogoReady(); }, 2000));
    settle();
    const QImage image = window->grab().toImage();
    // Probes the background near the corner, away from the centred content; a mismatch still lets
    // the picture be written.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0xFF101D2C));
    saveShot(image, QStringLiteral("splash_%1x%2.png").arg(size.width()).arg(size.height()));
  }
}

TEST_F(Screenshots, Shells) {
  saveShot(shotOfHome(1280, 800), "desktop_1280x800.png");
  router().go("/kundali/kundali-details");
  routing::HomeScreenExtensions::select(routing::HomeScreen::kundali, *container);
  saveShot(shotOfHome(1280, 800), "desktop_1280x800_details.png");
  // Searches the window left by the last shotOfHome() call, so this must come before the next call
  // replaces it.
  auto* frame = window->findChild<routing::ResponsiveNavigationRail*>();
  ASSERT_TRUE(frame);
  frame->openDrawer();
  settle();
  // Grabs the live window, since shotOfHome() would build a new home without the opened drawer.
  saveShot(window->grab().toImage(), "desktop_1280x800_drawer.png");
  saveShot(shotOfHome(1440, 900), "desktop_1440x900_inline.png");

  router().go("/home");
  saveShot(shotOfHome(400, 800), "phone_400x800.png");
  routing::HomeScreenExtensions::selectMobile(routing::HomeScreen::saravo, *container);
  router().go("/saravo");
  saveShot(shotOfHome(400, 800), "phone_400x800_store.png");
}
