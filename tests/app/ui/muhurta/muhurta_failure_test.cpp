/*
 * Replaces the ephemeris provider with one that throws when a flag is set, and checks how the
 * muhurta list and today's banner behave then. The base SetUp comes first because it prepares the
 * container that the override goes into; widgets are created afterwards in each test.
 */
#include "muhurta_test_support.h"

#include "failing_ephemeris.h"

#include "ui/muhurta/muhurta_list_page.h"
#include "ui/muhurta/today_auspicious_banner.h"

namespace tarvano::muhurta::test {
namespace {

class MuhurtaFailureTest : public MuhurtaUiTest {
 protected:
  void SetUp() override {
    MuhurtaUiTest::SetUp();
    // The Swiss Ephemeris, failing on demand (a data file gone missing).
    eph = std::make_shared<tarvano::test::FailingEphemeris>();
    // The flag is read at each ephemeris call, not when the hook is installed, so a test can turn
    // the failure on and off midway.
    eph->beforeCall = [this] {
      if (fail) throw ephemeris::EphemerisError("ephemeris file missing");
    };
    container->overrideWith(kundali::ephemerisProvider,
                            providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                                "ephemerisProvider", [this](providers::Ref&) -> std::shared_ptr<ephemeris::Ephemeris> { return eph; }));
  }
  std::shared_ptr<tarvano::test::FailingEphemeris> eph;
  bool fail = false;
};

TEST_F(MuhurtaFailureTest, AFailedPullReplacesTheListByTheErrorAndTheNextPullClearsIt) {
  auto* view = show(new MuhurtaListView(*container, {}));
  ASSERT_TRUE(waitUntil([&] { return !view->scan().state().loading; }));
  ASSERT_EQ(view->dayCards().size(), 10u);
  // Set only after the first ten days are loaded, so the error meets a list that already has
  // content.
  fail = true;
  view->showMoreButton()->tap();
  ASSERT_TRUE(waitUntil([&] { return !view->scan().state().loading; }));
  EXPECT_EQ(view->bodyKind(), MuhurtaListView::BodyKind::error);
  EXPECT_EQ(labelTexts(view, "muhurtaEmptyText").value(0), "Failed to scan Muhurtas:\nephemeris file missing");
  EXPECT_EQ(view->scan().state().days.size(), 10u);  // kept, only not shown
  EXPECT_TRUE(view->dayCards().empty());
  fail = false;
  view->scan().loadMore();
  ASSERT_TRUE(waitUntil([&] { return !view->scan().state().loading; }));
  EXPECT_EQ(view->bodyKind(), MuhurtaListView::BodyKind::list);
  EXPECT_FALSE(view->scan().state().error);
}

TEST_F(MuhurtaFailureTest, ABannerWhoseDaysFailTakesNoSpace) {
  fail = true;
  auto* banner = show(new TodayAuspiciousBanner(*container));
  // Waits for the provider to finish, so the hidden banner is the result of the error and not of
  // loading.
  ASSERT_TRUE(waitUntil([&] { return !container->read(todayAuspiciousDaysProvider).isLoading(); }));
  EXPECT_TRUE(container->read(todayAuspiciousDaysProvider).isError());
  EXPECT_TRUE(banner->isHidden());
  EXPECT_EQ(banner->card(), nullptr);
}

}  // namespace
}  // namespace tarvano::muhurta::test
