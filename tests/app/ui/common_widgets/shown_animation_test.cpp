/*
 * Checks that looping animations tied to a widget by runWhileShown rest while the widget can't be
 * seen and pick up where they stood once it shows. Stage supplies a real window with two stacked
 * pages, so a test can hide its widget by switching page, by hiding the window or by hiding the
 * widget itself. The first two tests drive a bare animation and read its state after each change;
 * the last one looks at the loops inside FeatherPenLoader, ProgressRing and CommonButton.
 */
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "common_widgets/common_button.h"
#include "common_widgets/feather_pen_loader.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/shown_animation.h"
#include "eventually.h"

namespace tarvano::widgets {
namespace {

using State = QAbstractAnimation::State;

// A loop count of -1 repeats until stopped, so a Paused or Stopped state seen in a test can't come
// from the animation reaching its end.
QVariantAnimation* endless(QObject* parent) {
  auto* a = new QVariantAnimation(parent);
  a->setStartValue(0.0);
  a->setEndValue(1.0);
  a->setDuration(1000);
  a->setLoopCount(-1);
  return a;
}

// A window with a stack: the widget under test on the first page, a
// second page that covers it.
struct Stage {
  Stage() {
    window.resize(400, 300);
    auto* column = new QVBoxLayout(&window);
    stack = new QStackedWidget(&window);
    column->addWidget(stack);
    page = new QWidget(stack);
    // The layout installs itself on the page; add() relies on page->layout() being there.
    new QVBoxLayout(page);
    stack->addWidget(page);
    // The blank page has index 1. The first page added became the current one, so the widget under
    // test starts uncovered within the stack.
    stack->addWidget(new QWidget(stack));
  }
  // Adding to the layout hands the widget to the page, so what a test makes with new is deleted
  // along with the window.
  void add(QWidget* w) { page->layout()->addWidget(w); }
  QWidget window;
  QStackedWidget* stack;
  QWidget* page;
};

TEST(ShownAnimationTest, ALoopWaitsWhileHiddenAndGoesOnWhereItStood) {
  Stage stage;
  auto* widget = new QWidget;
  stage.add(widget);
  QVariantAnimation* loop = endless(widget);
  runWhileShown(loop, widget);
  loop->start();
  // Started before the window shows: it waits.
  EXPECT_EQ(loop->state(), State::Paused);
  EXPECT_EQ(loop->currentTime(), 0);
  stage.window.show();
  EXPECT_EQ(loop->state(), State::Running);
  ASSERT_EVENTUALLY(loop->currentTime() > 0);

  // Covered by another page, the window hidden, the widget itself hidden:
  // each pauses it, and showing again resumes from the same point.
  const std::function<void(bool)> ways[] = {
      [&](bool hide) { stage.stack->setCurrentIndex(hide ? 1 : 0); },
      [&](bool hide) { stage.window.setVisible(!hide); },
      [&](bool hide) { widget->setVisible(!hide); },
  };
  for (const auto& way : ways) {
    way(true);
    EXPECT_EQ(loop->state(), State::Paused);
    const int stood = loop->currentTime();
    way(false);
    EXPECT_EQ(loop->state(), State::Running);
    // currentTime() counts through the loops and does not fall back to 0 every 1000 ms, so
    // comparing it with the earlier reading holds even across a loop's end.
    EXPECT_GE(loop->currentTime(), stood);
    EXPECT_LT(loop->currentTime(), stood + 500);
  }
}

TEST(ShownAnimationTest, TheOwnersStopAndPauseHold) {
  Stage stage;
  auto* widget = new QWidget;
  stage.add(widget);
  QVariantAnimation* loop = endless(widget);
  runWhileShown(loop, widget);
  stage.window.show();
  loop->start();
  EXPECT_EQ(loop->state(), State::Running);

  // Stopped while hidden: showing again does not start it.
  widget->hide();
  // Hiding has already paused the loop here; the stop must outlast that pause, or the next show
  // would take it for a loop to resume.
  loop->stop();
  widget->show();
  EXPECT_EQ(loop->state(), State::Stopped);

  // Paused by its owner: showing again does not resume it.
  loop->start();
  // The order matters: the loop is already paused when the widget hides, so the following show
  // must tell this pause from one made by hiding.
  loop->pause();
  widget->hide();
  widget->show();
  EXPECT_EQ(loop->state(), State::Paused);
}

TEST(ShownAnimationTest, TheAppsLoopingWidgetsRestWhenHidden) {
  Stage stage;
  auto* pen = new FeatherPenLoader;
  auto* ring = new ProgressRing(24, Qt::red);
  auto* button = new CommonButton(QStringLiteral("Save"), [] {});
  button->setLoading(true);
  for (QWidget* w : {static_cast<QWidget*>(pen), static_cast<QWidget*>(ring), static_cast<QWidget*>(button)}) stage.add(w);
  auto* penLoop = pen->findChild<QVariantAnimation*>();
  auto* buttonSpin = button->findChild<QVariantAnimation*>();
  ASSERT_TRUE(penLoop);
  ASSERT_TRUE(buttonSpin);
  EXPECT_EQ(penLoop->state(), State::Paused);
  EXPECT_EQ(buttonSpin->state(), State::Paused);
  // The ring is asked through isTurning(), while the other two are watched through their child
  // animations.
  EXPECT_FALSE(ring->isTurning());

  stage.window.show();
  EXPECT_EQ(penLoop->state(), State::Running);
  EXPECT_EQ(buttonSpin->state(), State::Running);
  EXPECT_TRUE(ring->isTurning());
  ASSERT_EVENTUALLY(pen->progress() > 0);

  stage.stack->setCurrentIndex(1);
  EXPECT_EQ(penLoop->state(), State::Paused);
  EXPECT_EQ(buttonSpin->state(), State::Paused);
  EXPECT_FALSE(ring->isTurning());
}

}  // namespace
}  // namespace tarvano::widgets
