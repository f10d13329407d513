#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "common_widgets/bottom_sheet.h"

namespace tarvano::widgets {
namespace {

// A 1000-pixel-high window, so a fraction is a thousandth of a pixel count.
class BottomSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(600, 1000);
    window->show();
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  BottomSheetOverlay* open(bool closeOnDragDown) {
    BottomSheetOverlay::Extent extent;
    extent.initial = 0.85;
    extent.minFraction = 0.55;
    extent.maxFraction = 0.95;
    extent.closeOnDragDown = closeOnDragDown;
    closed = 0;
    return new BottomSheetOverlay(window.get(), extent, [this] { ++closed; });
  }

  // A followed scroll area whose content is far taller than the sheet.
  QScrollArea* tallContent(BottomSheetOverlay* sheet) {
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    body->setMinimumHeight(3000);
    scroll->setWidget(body);
    sheet->setContent(scroll);
    sheet->followScroll(scroll);
    return scroll;
  }

  static void wheel(QWidget* target, int angle) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }

  std::unique_ptr<QWidget> window;
  int closed = 0;
};

TEST_F(BottomSheetTest, DragsBetweenItsHeightsAndClosesOnlyWhenDraggedWellBelowTheSmallest) {
  struct Case {
    bool closeOnDragDown;
    double down;  // pixels dragged down from 0.85 (negative: up)
    bool closes;
    double fractionAfter;  // when still open
  };
  const Case cases[] = {
      {true, -200, false, 0.95},  // up: stops at the tallest
      {true, 200, false, 0.65},
      {true, 320, false, 0.55},  // 0.53: a little below the smallest springs back
      {true, 420, true, 0},      // 0.43: closes
      {false, 600, false, 0.55},  // without closing, the smallest height holds
  };
  for (const Case& c : cases) {
    BottomSheetOverlay* sheet = open(c.closeOnDragDown);
    // In steps, as a pointer moves.
    for (int i = 0; i < 4; ++i) sheet->dragBy(c.down / 4);
    sheet->releaseDrag();
    EXPECT_EQ(closed, c.closes ? 1 : 0) << c.down;
    EXPECT_EQ(sheet->isClosed(), c.closes) << c.down;
    if (!c.closes) {
      EXPECT_NEAR(sheet->fraction(), c.fractionAfter, 1e-9) << c.down;
      EXPECT_EQ(sheet->panel()->height(), std::lround(1000 * c.fractionAfter)) << c.down;
      sheet->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(BottomSheetTest, WhileDraggedBelowTheSmallestHeightThePanelFollowsThePointer) {
  BottomSheetOverlay* sheet = open(true);
  sheet->dragBy(400);  // 0.45
  EXPECT_EQ(sheet->panel()->height(), 450);
  EXPECT_EQ(sheet->panel()->geometry().bottom(), 999);
  sheet->dragBy(-100);  // back to 0.55 before the release: stays open
  sheet->releaseDrag();
  EXPECT_FALSE(sheet->isClosed());
  EXPECT_EQ(sheet->panel()->height(), 550);
}

// Wheel notches of 60 pixels: the sheet takes them until its tallest, then
// the content; back, the content returns to its top first, then the sheet
// lowers to its smallest, and a wheel never closes it.
TEST_F(BottomSheetTest, AFollowedScrollAreaSharesTheWheelWithTheSheet) {
  BottomSheetOverlay* sheet = open(true);
  QScrollArea* scroll = tallContent(sheet);
  QScrollBar* bar = scroll->verticalScrollBar();
  wheel(scroll->viewport(), -120);
  EXPECT_NEAR(sheet->fraction(), 0.91, 1e-9);
  EXPECT_EQ(bar->value(), 0);
  wheel(scroll->viewport(), -120);  // 40 px to the tallest, 20 px scrolled
  EXPECT_NEAR(sheet->fraction(), 0.95, 1e-9);
  EXPECT_EQ(bar->value(), 20);
  wheel(scroll->viewport(), -120);
  EXPECT_EQ(bar->value(), 80);

  wheel(scroll->viewport(), 240);  // 80 px back to the top, then 40 px lower
  EXPECT_EQ(bar->value(), 0);
  EXPECT_NEAR(sheet->fraction(), 0.91, 1e-9);
  for (int i = 0; i < 20; ++i) wheel(scroll->viewport(), 120);
  EXPECT_NEAR(sheet->fraction(), 0.55, 1e-9);
  EXPECT_FALSE(sheet->isClosed());
  EXPECT_EQ(closed, 0);
}

TEST_F(BottomSheetTest, PressingAndDraggingTheContentMovesTheSheetAndCanCloseIt) {
  BottomSheetOverlay* sheet = open(true);
  QScrollArea* scroll = tallContent(sheet);
  QWidget* viewport = scroll->viewport();
  const QPoint start(100, 100);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
  for (int y = 110; y <= 500; y += 10) {
    QMouseEvent move(QEvent::MouseMove, QPointF(100, y), viewport->mapToGlobal(QPointF(100, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 500));
  EXPECT_EQ(closed, 1);
}

TEST_F(BottomSheetTest, TheScrimIsAsOpaqueAsTheExtentSays) {
  window->setAutoFillBackground(true);
  QPalette p = window->palette();
  p.setColor(QPalette::Window, Qt::white);
  window->setPalette(p);
  BottomSheetOverlay::Extent extent;
  extent.initial = 0.5;
  extent.scrimAlpha = 89;
  new BottomSheetOverlay(window.get(), extent);
  const QImage shot = window->grab().toImage();
  // White under black at 89/255.
  EXPECT_NEAR(qRed(shot.pixel(300, 100)), 255 - 89, 2);
}

}  // namespace
}  // namespace tarvano::widgets
