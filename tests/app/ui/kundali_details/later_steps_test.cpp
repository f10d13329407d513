#include "features/kundali_details/later_steps.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <memory>
#include <vector>

#include "details_fixture.h"

namespace {

using tarvano::kundali_details::LaterSteps;

// Steps never run in the turn that queues them, run in order, take steps a
// step queues along, and end with their owner.
TEST(LaterStepsTest, RunOnLaterTurnsInOrderAndEndWithTheirOwner) {
  auto owner = std::make_unique<QObject>();
  auto* steps = new LaterSteps(owner.get());
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) steps->add([&ran, i] { ran.push_back(i); });
  steps->add([&ran, steps] {
    ran.push_back(3);
    steps->add([&ran] { ran.push_back(4); });
  });
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(steps->isComplete());
  for (int turn = 0; turn < 100 && !steps->isComplete(); ++turn) QCoreApplication::processEvents();
  EXPECT_TRUE(steps->isComplete());
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));

  // Queued, then the owner goes before the next turn: nothing runs.
  steps->add([&ran] { ran.push_back(5); });
  owner.reset();
  tarvano::test::settle();
  EXPECT_EQ(ran.size(), 5u);
}

}  // namespace
