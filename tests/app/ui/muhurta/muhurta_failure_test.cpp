#include "muhurta_test_support.h"

#include <mutex>

#include "ui/muhurta/muhurta_list_page.h"
#include "ui/muhurta/today_auspicious_banner.h"

namespace tarvano::muhurta::test {
namespace {

// The Swiss Ephemeris, failing on demand (a data file gone missing).
class FailingEphemeris final : public ephemeris::Ephemeris {
 public:
  bool fail = false;
  [[nodiscard]] Session session() override { return Session(*this, mutex_); }
  void setSiderealMode(int mode, double t0, double a) override { inner.setSiderealMode(mode, t0, a); }
  ephemeris::Position calcUt(double t, ephemeris::BodyId b, std::int32_t f) override {
    check();
    return inner.calcUt(t, b, f);
  }
  ephemeris::HouseCusps housesEx(double t, std::int32_t f, double la, double lo, char h) override {
    return inner.housesEx(t, f, la, lo, h);
  }
  ephemeris::NodesApsides nodApsUt(double t, ephemeris::BodyId b, std::int32_t f, std::int32_t m) override {
    return inner.nodApsUt(t, b, f, m);
  }
  std::optional<double> riseTrans(double t, ephemeris::BodyId b, std::int32_t ef, std::int32_t ev,
                                  const ephemeris::GeoPosition& w, double p, double temp) override {
    check();
    return inner.riseTrans(t, b, ef, ev, w, p, temp);
  }
  double ayanamsaUt(double t, std::int32_t f) override { return inner.ayanamsaUt(t, f); }
  double siderealTime(double t) override { return inner.siderealTime(t); }

 private:
  void check() const {
    if (fail) throw ephemeris::EphemerisError("ephemeris file missing");
  }
  ephemeris::SwissEphemeris inner;
  std::recursive_mutex mutex_;
};

class MuhurtaFailureTest : public MuhurtaUiTest {
 protected:
  void SetUp() override {
    MuhurtaUiTest::SetUp();
    eph = std::make_shared<FailingEphemeris>();
    container->overrideWith(kundali::ephemerisProvider,
                            providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                                "ephemerisProvider", [this](providers::Ref&) -> std::shared_ptr<ephemeris::Ephemeris> { return eph; }));
  }
  std::shared_ptr<FailingEphemeris> eph;
};

TEST_F(MuhurtaFailureTest, AFailedPullReplacesTheListByTheErrorAndTheNextPullClearsIt) {
  auto* view = show(new MuhurtaListView(*container, {}));
  ASSERT_TRUE(waitUntil([&] { return !view->scan().state().loading; }));
  ASSERT_EQ(view->dayCards().size(), 10u);
  eph->fail = true;
  view->showMoreButton()->tap();
  ASSERT_TRUE(waitUntil([&] { return !view->scan().state().loading; }));
  EXPECT_EQ(view->bodyKind(), MuhurtaListView::BodyKind::error);
  EXPECT_EQ(labelTexts(view, "muhurtaEmptyText").value(0), "Failed to scan Muhurtas:\nephemeris file missing");
  EXPECT_EQ(view->scan().state().days.size(), 10u);  // kept, only not shown
  EXPECT_TRUE(view->dayCards().empty());
  eph->fail = false;
  view->scan().loadMore();
  ASSERT_TRUE(waitUntil([&] { return !view->scan().state().loading; }));
  EXPECT_EQ(view->bodyKind(), MuhurtaListView::BodyKind::list);
  EXPECT_FALSE(view->scan().state().error);
}

TEST_F(MuhurtaFailureTest, ABannerWhoseDaysFailTakesNoSpace) {
  eph->fail = true;
  auto* banner = show(new TodayAuspiciousBanner(*container));
  ASSERT_TRUE(waitUntil([&] { return !container->read(todayAuspiciousDaysProvider).isLoading(); }));
  EXPECT_TRUE(container->read(todayAuspiciousDaysProvider).isError());
  EXPECT_TRUE(banner->isHidden());
  EXPECT_EQ(banner->card(), nullptr);
}

}  // namespace
}  // namespace tarvano::muhurta::test
