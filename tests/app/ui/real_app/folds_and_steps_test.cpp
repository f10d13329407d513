// Two parts that move, through the app's own start-up: the home page's
// folding cards tell a reader whether they are expanded or collapsed (not
// checked), and the first run's step dots move to the next step over
// 240 ms instead of jumping there.
#include <QAccessible>
#include <QTest>
#include <QVariantAnimation>

#include "real_app_fixture.h"
#include "ui/home/home_page.h"
#include "ui/home/home_widgets.h"
#include "ui/onboarding/onboarding_components.h"
#include "ui/onboarding/onboarding_desktop_page.h"

namespace tarvano::real_app {
namespace {

class FoldsAndStepsTest : public RealAppTest {};

TEST_F(FoldsAndStepsTest, AFoldingCardsHeaderReadsExpandedOrCollapsed) {
  start();
  finishFirstRun();
  giveChart();
  auto* home = dynamic_cast<home_ui::HomePage*>(page());
  ASSERT_NE(home, nullptr);
  for (const char* name : {"muhuratCard", "knowYourMantraCard"}) {
    SCOPED_TRACE(name);
    home_ui::ExpandableCard* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      return (card = dynamic_cast<home_ui::ExpandableCard*>(home->section(QString::fromLatin1(name)))) != nullptr;
    }));
    QAbstractButton* header = card->header();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty());
    const auto expectReads = [&](bool expanded) {
      const QAccessible::State state = reader->state();
      EXPECT_TRUE(state.expandable);
      EXPECT_EQ(bool(state.expanded), expanded);
      EXPECT_EQ(bool(state.collapsed), !expanded);
      EXPECT_FALSE(state.checkable);
      EXPECT_FALSE(state.checked);
    };
    if (card->isExpanded()) card->setExpanded(false, false);
    expectReads(false);
    // Space on the header, as a keyboard user opens it.
    header->setFocus(Qt::TabFocusReason);
    QTest::keyClick(header, Qt::Key_Space);
    settle();
    ASSERT_TRUE(card->isExpanded());
    expectReads(true);
    QTest::keyClick(header, Qt::Key_Space);
    settle();
    ASSERT_FALSE(card->isExpanded());
    expectReads(false);
  }
}

TEST_F(FoldsAndStepsTest, TheFirstRunsStepDotsMoveToTheNextStepOver240Ms) {
  start();
  ASSERT_TRUE(router().location().startsWith(QStringLiteral("/onboarding"))) << router().location().toStdString();
  onboarding::OnboardingDesktopPage* first = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (first = shown<onboarding::OnboardingDesktopPage>()) != nullptr; }));
  onboarding::OnboardingStepDots* dots = first->dots();
  ASSERT_NE(dots, nullptr);
  ASSERT_TRUE(dots->isVisible());
  EXPECT_EQ(dots->pillRect(0).width(), 24);
  EXPECT_EQ(dots->pillRect(1).width(), 6);
  EXPECT_EQ(dots->pillColor(1).alpha(), 51);

  first->primaryButton()->click();
  ASSERT_EQ(dots->index(), 1);
  QVariantAnimation* move = dots->moveAnimation();
  ASSERT_EQ(move->state(), QAbstractAnimation::Running);
  EXPECT_EQ(move->duration(), 240);
  // Where it starts, halfway and at its end: the wide pill hands its width
  // over, and the next one's ink comes up from faint.
  struct At {
    int ms;
    double first, second, secondAlpha;
  };
  for (const At& at : {At{0, 24, 6, 51}, At{120, 15, 15, 153}, At{240, 6, 24, 255}}) {
    SCOPED_TRACE(at.ms);
    move->setCurrentTime(at.ms);
    EXPECT_NEAR(dots->pillRect(0).width(), at.first, 0.01);
    EXPECT_NEAR(dots->pillRect(1).width(), at.second, 0.01);
    EXPECT_NEAR(dots->pillColor(1).alpha(), at.secondAlpha, 1);
    EXPECT_EQ(dots->pillRect(2).width(), 6);
    // The row stays centred as the widths trade.
    const double left = dots->pillRect(0).left() - 4;
    const double right = dots->pillRect(2).right() + 4;
    EXPECT_NEAR(left + right, dots->width(), 0.01);
  }

  // A step taken halfway through a move goes on from where the pills stand.
  first->back();
  ASSERT_EQ(dots->index(), 0);
  move->setCurrentTime(120);
  first->next();
  ASSERT_EQ(dots->index(), 1);
  move->setCurrentTime(0);
  EXPECT_NEAR(dots->pillRect(0).width(), 15, 0.01);
  EXPECT_NEAR(dots->pillRect(1).width(), 15, 0.01);
  ASSERT_TRUE(waitUntil([&] { return move->state() == QAbstractAnimation::Stopped; }));
  EXPECT_EQ(dots->pillRect(0).width(), 6);
  EXPECT_EQ(dots->pillRect(1).width(), 24);
  EXPECT_EQ(dots->pillColor(1).alpha(), 255);
}

}  // namespace
}  // namespace tarvano::real_app
