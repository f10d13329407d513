/*
 * Checks width thresholds and window-relative sizes as layout code gets them through a child
 * widget. The child keeps a small size of its own while its top-level window is resized, so an
 * answer taken from the child would fail. One test runs a table of widths around the thresholds,
 * the other turns fractions of the window into pixels.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "extensions/build_context_ex.h"

using tarvano::BuildContextEx;
using tarvano::Responsive;

namespace {

TEST(Responsive, BreakpointsOnTheWindowWidth) {
  // The two tablet answers differ: by this table Responsive::isTablet holds from 850 to 1299,
  // BuildContextEx::isTablet from 600 to 1023. mediumDesktop is no separate class either; it
  // overlaps tablet at 1100 and desktop up to 1799.
  struct Case {
    int width;
    bool mobile, tablet, desktop, mediumDesktop, contextTablet;
  } cases[] = {
      {599, true, false, false, false, false},  {600, true, false, false, false, true},
      {849, true, false, false, false, true},   {850, false, true, false, false, true},
      {1000, false, true, false, false, true},  {1023, false, true, false, false, true},
      {1024, false, true, false, false, false}, {1100, false, true, false, true, false},
      {1200, false, true, false, true, false},  {1299, false, true, false, true, false},
      {1300, false, false, true, true, false},  {1799, false, false, true, true, false},
      {1800, false, false, true, false, false},
  };
  QWidget window;
  auto* child = new QWidget(&window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    window.resize(c.width, 700);
    child->resize(100, 50);  // the child's own size does not matter
    EXPECT_EQ(Responsive::isMobile(child), c.mobile);
    EXPECT_EQ(Responsive::isTablet(child), c.tablet);
    EXPECT_EQ(Responsive::isDesktop(child), c.desktop);
    EXPECT_EQ(Responsive::isMediumDesktop(child), c.mediumDesktop);
    EXPECT_EQ(BuildContextEx::isTablet(child), c.contextTablet);
  }
}

TEST(BuildContextEx, SizesAndFractionsOfTheWindow) {
  QWidget window;
  window.resize(1200, 800);
  auto* child = new QWidget(&window);
  EXPECT_EQ(BuildContextEx::width(child), 1200);
  EXPECT_EQ(BuildContextEx::height(child), 800);
  EXPECT_DOUBLE_EQ(BuildContextEx::getWidth(child, 0.3), 360.0);
  EXPECT_DOUBLE_EQ(BuildContextEx::getHeight(child, 0.08), 64.0);
  EXPECT_EQ(BuildContextEx::mediaSize(nullptr), QSize(0, 0));
}

}  // namespace
