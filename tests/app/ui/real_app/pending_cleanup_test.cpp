// A deleted account's saved charts that an earlier run could not clear are
// cleared at the next start, through the app's own start-up: their boxes are
// read on a worker thread that holds their files, so the clear waits for the
// read to be taken in, and the lists then show nothing of the account.

#include "providers/auth_providers/account_cleanup.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "real_app_fixture.h"
#include "saved_charts_fixture.h"
#include "storage/store.h"

namespace tarvano::real_app {
namespace {

constexpr int kCharts = 200;

class PendingCleanupTest : public RealAppTest {
 protected:
  std::string storeFolder() const { return (profile + "/support").toStdString(); }

  // What the earlier run left: the steps it could not do.
  void leavePending(const std::vector<std::string>& steps) {
    storage::Store store;
    store.init(storeFolder());
    std::shared_ptr<storage::Box> box = store.openBox(accounts::kPendingCleanupBox);
    for (const std::string& step : steps) box->put(storage::BoxKey(step), storage::Value(true));
    box->close();
  }

  bool savedChartsRead() {
    const auto& personal = container().read(saved_kundalis::savedPersonalKundaliProvider);
    const auto& pairs = container().read(saved_kundalis::savedMatchMakingKundaliProvider);
    return !personal.isLoading() && !pairs.isLoading();
  }
  const saved_kundalis::PersonalKundalis* personalListed() {
    return container().read(saved_kundalis::savedPersonalKundaliProvider).valueOrNull();
  }
};

TEST_F(PendingCleanupTest, SavedChartsLeftByAnEarlierDeletionAreClearedOnceTheirReadIsTakenIn) {
  test::writeSavedCharts(storeFolder(), kCharts);
  const std::string personal = accounts::boxCleanupStep(saved_kundalis::kPersonalKundaliBoxName);
  const std::string pairs = accounts::boxCleanupStep(saved_kundalis::kMatchMakingKundaliBoxName);
  leavePending({personal, pairs});

  start();
  // The holder is asked for at once, as a screen would be, while the read
  // may still be running.
  container().read(saved_kundalis::savedPersonalKundaliProvider);
  ASSERT_TRUE(waitUntil([&] { return savedChartsRead(); }, 60000));
  settle();
  ASSERT_TRUE(personalListed());
  EXPECT_TRUE(personalListed()->empty()) << personalListed()->size();
  EXPECT_FALSE(accounts::cleanupPending(container(), personal));
  EXPECT_FALSE(accounts::cleanupPending(container(), pairs));
  EXPECT_TRUE(accounts::pendingCleanupSteps(container()).empty());
  EXPECT_EQ(container().read(accounts::localCleanupNoticeProvider), accounts::CleanupNotice{});
  stop();

  // The box is empty on disk: the next start lists nothing either.
  start();
  ASSERT_TRUE(waitUntil([&] { return savedChartsRead(); }, 60000));
  ASSERT_TRUE(personalListed());
  EXPECT_TRUE(personalListed()->empty()) << personalListed()->size();
  EXPECT_EQ(container().read(accounts::localCleanupNoticeProvider), accounts::CleanupNotice{});
  stop();
  storage::Store store;
  store.init(storeFolder());
  models::registerChartRecordAdapters(store);
  EXPECT_TRUE(store.openBox(saved_kundalis::kPersonalKundaliBoxName)->isEmpty());
}

}  // namespace
}  // namespace tarvano::real_app
