#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "main_window.h"
#include "window_placement.h"

namespace veltrana {
namespace {

struct PlacementCase {
  const char* name;
  QRect available;
  QMargins frame;
  QSize expectedSize;
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, TheWindowAndItsFrameFitTheFreeArea) {
  const PlacementCase& c = GetParam();
  const QRect placed = placedWindowGeometry(kPreferredWindowSize, c.available, c.frame);
  EXPECT_EQ(placed.size(), c.expectedSize);
  const QRect outer = placed.marginsAdded(c.frame);
  EXPECT_TRUE(c.available.contains(outer)) << "frame " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                          << outer.height();
  // Centred: the room left and right (above and below) differs by a pixel at most.
  EXPECT_LE(std::abs((outer.left() - c.available.left()) - (c.available.right() - outer.right())), 1);
  EXPECT_LE(std::abs((outer.top() - c.available.top()) - (c.available.bottom() - outer.bottom())), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacement,
    ::testing::Values(PlacementCase{"Wide", QRect(0, 0, 1920, 1080), QMargins(1, 28, 1, 1), QSize(1280, 800)},
                      // 1000 x 800 with a panel along the bottom: the preferred 1280 x 800 was cut off.
                      PlacementCase{"Small", QRect(0, 0, 1000, 770), QMargins(1, 28, 1, 1), QSize(998, 741)},
                      PlacementCase{"NoFrameYet", QRect(0, 0, 1000, 800), QMargins(), QSize(1000, 800)},
                      // A panel on the left and a second screen's offset.
                      PlacementCase{"Offset", QRect(1980, 40, 1400, 860), QMargins(4, 30, 4, 4), QSize(1280, 800)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(WindowPlacementOnScreen, TheHostWindowOpensInsideItsScreen) {
  MainWindow window;
  const QRect available = window.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(window.geometry()));
  EXPECT_EQ(window.size(), kPreferredWindowSize.boundedTo(available.size()));
}

// A second launch brings the window back as it was left: a maximised
// window that was minimised comes back maximised, not at its normal size.
TEST(WindowBroughtBack, AMinimisedWindowComesBackInTheStateItHadBefore) {
  for (const Qt::WindowState before : {Qt::WindowMaximized, Qt::WindowNoState, Qt::WindowFullScreen}) {
    SCOPED_TRACE(int(before));
    MainWindow window;
    window.setWindowState(before);
    window.show();
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());
    bringWindowBack(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.windowState() & ~Qt::WindowActive, before);
    EXPECT_TRUE(window.isVisible());
  }
}

}  // namespace
}  // namespace veltrana
