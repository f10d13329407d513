#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "../../notifications/notification_test_support.h"
#include "common_widgets/common_app_bar.h"
#include "localization/translations_manager.h"
#include "ui/notification/notification_page.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;

class NotificationPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = std::make_unique<NotificationPage>(*h.container);
    // An empty answer is what cancelling the picker looks like. The lambda reads it at call time,
    // so a test can change it between clicks.
    page->setTimePicker([this](QWidget*, TimeOfDay initial) {
      offered.push_back(initial);
      return answer;
    });
    page->resize(900, 900);
    page->show();
  }

  // Reads the provider anew on each call, so it reflects the click just made.
  NotificationPreferences prefs() { return h.container->read(notificationPreferencesProvider); }

  // Declared before the page so that it is destroyed after it; the page holds on to the harness's
  // container.
  test::NotificationHarness h;
  std::unique_ptr<NotificationPage> page;
  std::optional<TimeOfDay> answer;
  std::vector<TimeOfDay> offered;
};

TEST(NotificationTimeTextTest, TwelveHourClock) {
  // Hour 0 is written as 12 AM, while hour 12 keeps its number and becomes PM.
  EXPECT_EQ(formatDeliveryTime({0, 5}), "12:05 AM");
  EXPECT_EQ(formatDeliveryTime({12, 30}), "12:30 PM");
  EXPECT_EQ(formatDeliveryTime({7, 0}), "7:00 AM");
  EXPECT_EQ(formatDeliveryTime({23, 59}), "11:59 PM");
}

TEST_F(NotificationPageTest, ShowsPlannedTimesAndMarksTheMovedChannel) {
  ChannelTile* chart = page->tileFor(C::chartEvent);
  ASSERT_TRUE(chart);
  // The stored time of this channel is 9:30; it is planned for 9:45, and the note tells the user
  // that it was moved.
  EXPECT_EQ(chart->timeButton()->text(), "9:45 AM");
  EXPECT_TRUE(chart->movedNote()->isVisible());
  EXPECT_EQ(page->tileFor(C::geeta)->timeButton()->text(), "12:30 PM");
  EXPECT_FALSE(page->tileFor(C::geeta)->movedNote()->isVisible());
  // The horoscope is never planned locally: its own time shows.
  EXPECT_EQ(page->tileFor(C::horoscope)->timeButton()->text(), "9:00 AM");
  // A reader hears what each time is for before the time.
  EXPECT_TRUE(chart->timeButton()->accessibleName().startsWith(chart->titleLabel()->text() + ", 9:45 AM, "))
      << chart->timeButton()->accessibleName().toStdString();
  for (const ChannelInfo& info : kChannels) {
    ChannelTile* tile = page->tileFor(info.channel);
    // Rows without a visible time button have nothing to announce and are passed over.
    if (!tile || !tile->timeButton() || !tile->timeButton()->isVisible()) continue;
    EXPECT_TRUE(tile->timeButton()->accessibleName().startsWith(tile->titleLabel()->text() + ", "))
        << tile->timeButton()->accessibleName().toStdString();
  }
}

TEST_F(NotificationPageTest, MasterOffDimsEveryRowAndKeepsTheirFlags) {
  // One channel is switched off by itself first, so that switching the master back on can be seen
  // to restore its flag and not simply turn all rows on.
  page->tileFor(C::geeta)->toggle()->click();
  EXPECT_FALSE(prefs().isEnabled(C::geeta));
  QTest::mouseClick(page->masterTile()->toggle(), Qt::LeftButton);
  EXPECT_FALSE(prefs().masterEnabled);
  for (const ChannelInfo& info : kChannels) {
    ChannelTile* tile = page->tileFor(info.channel);
    EXPECT_FALSE(tile->isActive());
    // The toggles show off while the master is off, but the stored flags are untouched, as the
    // checks after the second master click confirm.
    EXPECT_FALSE(tile->toggle()->isChecked());
    EXPECT_FALSE(tile->toggle()->isEnabled());
  }
  // Its time button does nothing.
  QTest::mouseClick(page->tileFor(C::muhurta)->timeButton(), Qt::LeftButton);
  EXPECT_TRUE(offered.empty());
  QTest::mouseClick(page->masterTile()->toggle(), Qt::LeftButton);
  EXPECT_TRUE(page->tileFor(C::muhurta)->toggle()->isChecked());
  EXPECT_FALSE(page->tileFor(C::geeta)->toggle()->isChecked());
  EXPECT_TRUE(prefs().isEnabled(C::muhurta));
}

TEST_F(NotificationPageTest, PickingATimeStoresItAndCancellingChangesNothing) {
  // A switched-off channel can still have its time changed.
  page->tileFor(C::relationship)->toggle()->click();
  answer = TimeOfDay{20, 15};
  QTest::mouseClick(page->tileFor(C::relationship)->timeButton(), Qt::LeftButton);
  ASSERT_EQ(offered.size(), 1u);
  // The picker opens at the time in force before the change, here 19:00.
  EXPECT_EQ(offered[0], (TimeOfDay{19, 0}));
  EXPECT_EQ(prefs().timeFor(C::relationship), (TimeOfDay{20, 15}));
  EXPECT_TRUE(prefs().isCustomised(C::relationship));
  EXPECT_EQ(page->tileFor(C::relationship)->timeButton()->text(), "8:15 PM");

  answer.reset();
  QTest::mouseClick(page->tileFor(C::chartEvent)->timeButton(), Qt::LeftButton);
  // The picker is offered the planned 9:45, the time on the button, yet cancelling leaves the
  // stored 9:30 as it was and not marked as customised.
  EXPECT_EQ(offered.back(), (TimeOfDay{9, 45}));
  EXPECT_EQ(prefs().timeFor(C::chartEvent), (TimeOfDay{9, 30}));
  EXPECT_FALSE(prefs().isCustomised(C::chartEvent));
}

TEST_F(NotificationPageTest, PhoneLayoutBelowSixHundred) {
  // 599 is the last width with the phone layout and 600 the first without it. The app bar and the
  // heading swap places at that point.
  page->resize(599, 800);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->isPhoneLayout());
  EXPECT_TRUE(page->appBar()->isVisible());
  EXPECT_FALSE(page->heading()->isVisible());
  page->resize(600, 800);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->isPhoneLayout());
  EXPECT_FALSE(page->appBar()->isVisible());
  EXPECT_TRUE(page->heading()->isVisible());
}

}  // namespace
}  // namespace tarvano::notifications
