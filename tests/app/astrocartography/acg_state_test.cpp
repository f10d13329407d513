// The astrocartography state in a container of its own: the chart options
// from the user's own and the saved charts, the chart holders (computed once,
// computed again after a failure), the body selection, the places search and
// the one-time loads of the city list and the outlines.
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ephemeris/swiss_ephemeris.h"
#include "failing_ephemeris.h"
#include "features/astrocartography/acg_providers.h"
#include "models/kundali_model.h"
#include "models/personal_kundali_hive_model.h"
#include "models/user_kundali.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "sandbox.h"
#include "time/clock.h"

namespace tarvano::astrocartography {
namespace {

namespace eph = ephemeris;

// Keeps what follows the last slash, so "a/b/cities.json" opens cities.json in the fixture folder.
// A name without a slash stays whole, because npos + 1 wraps to 0. A missing fixture throws a type
// other than the AcgDataError of a simulated read failure, which keeps the two apart.
std::string fixture(const char* asset) {
  std::string name(asset);
  name = name.substr(name.rfind('/') + 1);
  std::ifstream in(test::sourceDir() + "/tests/fixtures/astrocartography/" + name);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Date, time, city and longitude are the same for every chart, so two calls with equal arguments
// describe the same birth and differ from others only by name and latitude.
models::KundaliDetailModelPtr birthData(const std::string& name, double latitude) {
  models::KundaliDetailModelFields f;
  f.name = name;
  f.city = "Pune";
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = 3.5;
  f.latitude = latitude;
  f.longitude = 73.86;
  return models::KundaliDetailModel::create(f);
}

// Its build() answers with data at once, so the user's own chart has no loading state to wait for.
class OwnChart final : public user_kundali::UserKundaliNotifier {
 public:
  explicit OwnChart(models::UserKundaliPtr chart) : chart_(std::move(chart)) {}
  providers::AsyncValue<models::UserKundaliPtr> build() override {
    return providers::AsyncValue<models::UserKundaliPtr>::data(chart_);
  }

 private:
  models::UserKundaliPtr chart_;
};

// The container is declared last and so destroyed first, while the ephemeris and the counters its
// overrides refer to still exist. Keep that order when adding members. The overrides capture this;
// the atomic members rule out copying or moving a State, so that pointer stays valid.
struct State {
  explicit State(int ephemerisFailures = 0, models::KundaliDetailModelPtr own = nullptr) {
    eph::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
    // The real ephemeris whose first position calls fail.
    flaky = std::make_shared<test::FailingEphemeris>();
    // The lambda counts down its own copy of ephemerisFailures. With 1, the first call throws and
    // the second goes through. The call is counted before the throw, so calls includes the failed
    // ones.
    flaky->beforeCall = [this, failures = ephemerisFailures]() mutable {
      ++calls;
      if (failures > 0) {
        --failures;
        throw eph::EphemerisError("SwissEph file 'sepl_18.se1' not found");
      }
    };
    auto e = flaky;
    container.overrideWith(kundali::ephemerisProvider, providers::Provider<std::shared_ptr<eph::Ephemeris>>(
                                                           [e](providers::Ref&) { return e; }));
    container.overrideWith(acgAssetReaderProvider, providers::Provider<AcgAssetReader>([this](providers::Ref&) {
                             // Failed attempts count as reads too, since the counter goes up
                             // before the check.
                             return AcgAssetReader([this](const char* asset) {
                               ++reads;
                               if (failReads > 0) {
                                 --failReads;
                                 throw AcgDataError("cannot read the asset");
                               }
                               return fixture(asset);
                             });
                           }));
    if (own) {
      const FixedClock clock(DateTime(2026, 3, 2));
      auto user = models::UserKundali::create({DateTime(2026, 3, 2), own, models::KundaliModel::empty(clock)});
      container.overrideWith(user_kundali::userKundaliProvider,
                             providers::NotifierProvider<user_kundali::UserKundaliNotifier>(
                                 "userKundaliProvider", [user] { return std::make_unique<OwnChart>(user); }));
    }
  }

  // Each entry gets an id of its own ("saved-1", "saved-2"), even for equal birth data, so a copy
  // can't be recognised by its id.
  void save(const models::KundaliDetailModelPtr& detail) {
    container.notifier(saved_kundalis::savedPersonalKundaliProvider)
        .addKundali(models::PersonalKundaliHiveModel::create(
            {DateTime(2026, 3, 2), detail, "saved-" + std::to_string(++saved)}));
  }

  // Makes a request each time, which is what starts a failed chart again, then runs the event loop
  // until the state settles. After five seconds the expectation fails and the state is returned
  // still loading. Check a result before asking for the same chart again, as the notifier is
  // shared.
  const AcgChartValue& settledChart(const AcgChartInput& input) {
    AcgChartNotifier& n = requestAcgChart(container, input);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !n.state().isLoading(); }, 5000));
    return n.state();
  }

  std::shared_ptr<test::FailingEphemeris> flaky;
  int calls = 0;
  int saved = 0;
  std::atomic<int> reads{0};
  std::atomic<int> failReads{0};
  providers::ProviderContainer container;
};

TEST(AcgState, OptionsListTheOwnChartFirstOnceAndFollowTheAyanamsa) {
  {
    State empty;
    EXPECT_TRUE(empty.container.read(acgChartOptionsProvider).empty());
    EXPECT_FALSE(resolveAcgChart(empty.container));
  }
  // One own chart and three saved ones give two options: the copy of Asha merges with the own
  // chart and the empty detail is left out.
  State s(0, birthData("Asha", 18.52));
  s.save(birthData("Asha", 18.52));  // a saved copy of the own chart
  s.save(birthData("Ravi", 28.6));
  s.save(models::KundaliDetailModel::create({}));  // no usable birth data
  const auto& options = s.container.read(acgChartOptionsProvider);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].name, "Asha");
  EXPECT_EQ(options[1].name, "Ravi");
  EXPECT_EQ(resolveAcgChart(s.container)->name, "Asha");

  s.container.notifier(acgSelectedChartProvider).setState(options[1]);
  EXPECT_EQ(resolveAcgChart(s.container)->name, "Ravi");

  // Another ayanamsa: new inputs; the stale choice is ignored but kept.
  s.container.notifier(kundali::ayanmassModeProvider).update(3);
  // Read again, because the earlier options belong to the previous mode.
  const auto& raman = s.container.read(acgChartOptionsProvider);
  ASSERT_EQ(raman.size(), 2u);
  EXPECT_EQ(raman[0].siderealMode, 3);
  // The stored choice is Ravi with mode 1, which matches neither option of mode 3, so the first
  // option is used. The next check shows that the choice itself was not cleared.
  EXPECT_EQ(resolveAcgChart(s.container)->name, "Asha");
  EXPECT_EQ(s.container.read(acgSelectedChartProvider)->siderealMode, 1);
}

TEST(AcgState, AChartIsComputedOnceAfterItsLoadingStateAndKept) {
  State s;
  const AcgChartInput input = *acgInputFromDetail(birthData("Asha", 18.52).get(), 1);
  AcgChartNotifier& first = requestAcgChart(s.container, input);
  EXPECT_TRUE(first.state().isLoading());
  EXPECT_EQ(s.calls, 0);  // not before the event loop turns
  const AcgChartValue& value = s.settledChart(input);
  ASSERT_TRUE(value.hasValue());
  EXPECT_EQ(value.value()->lines.size(), 48u);
  const int calls = s.calls;
  EXPECT_EQ(calls, 24);

  // The place name is not part of a chart's identity: the same notifier comes back, compared by
  // address, and the number of ephemeris calls does not grow.
  AcgChartInput samePlaceElsewhere = input;
  samePlaceElsewhere.place = "Elsewhere";
  EXPECT_EQ(&requestAcgChart(s.container, samePlaceElsewhere), &first);
  EXPECT_EQ(s.settledChart(samePlaceElsewhere).value(), value.value());
  EXPECT_EQ(s.calls, calls);
}

TEST(AcgState, AFailedChartIsComputedAgainOnTheNextRequest) {
  // Only the very first position call throws, so the first request ends in an error and the second
  // finds a working ephemeris. The error text must arrive unchanged.
  State s(1);
  const AcgChartInput input = *acgInputFromDetail(birthData("Asha", 18.52).get(), 1);
  const AcgChartValue& failed = s.settledChart(input);
  ASSERT_TRUE(failed.isError());
  EXPECT_EQ(failed.errorMessage(), "SwissEph file 'sepl_18.se1' not found");

  const AcgChartValue& again = s.settledChart(input);
  ASSERT_TRUE(again.hasValue());
  EXPECT_EQ(again.value()->positions.size(), 12u);
}

TEST(AcgState, BodySelectionStartsWithLoveAndEveryChangeIsANewSet) {
  State s;
  auto& selection = s.container.notifier(acgSelectedBodiesProvider);
  EXPECT_EQ(selection.state(), (AcgBodySet{AcgBody::venus, AcgBody::moon, AcgBody::jupiter}));
  int changes = 0;
  QObject::connect(&selection, &providers::NotifierBase::changed, [&] { ++changes; });
  selection.toggle(AcgBody::moon);
  EXPECT_EQ(selection.state(), (AcgBodySet{AcgBody::venus, AcgBody::jupiter}));
  selection.toggle(AcgBody::moon);
  // A body switched on again goes to the end, so the order is now Venus, Jupiter, Moon.
  EXPECT_EQ(selection.state().back(), AcgBody::moon);
  selection.clear();
  EXPECT_TRUE(selection.state().empty());
  // Clearing an already empty selection still signals a change. The five are two toggles, two
  // clears and one selectAll.
  selection.clear();
  selection.selectAll(s.container.read(acgAvailableBodiesProvider));
  EXPECT_EQ(selection.state().size(), 12u);
  EXPECT_EQ(changes, 5);
}

TEST(AcgState, PlacesFollowTheIntentAndFailuresAreNotKept) {
  State s(0);
  const AcgChartInput input = *acgInputFromDetail(birthData("Asha", 18.52).get(), 1);
  s.failReads = 1;  // the first read of the city list fails

  // The subscription keeps the holder alive while the search runs and ends on return, leaving the
  // holder unwatched. The read after listen() picks up a state the listener was not told of.
  const auto settled = [&](std::optional<AcgIntent> intent) {
    const auto& provider = acgPlaceHitsProvider(AcgPlaceHitsKey{input, intent});
    AcgHitsValue last = AcgHitsValue::loading();
    auto sub = s.container.listen(provider, [&](const AcgHitsValue& v) { last = v; });
    last = s.container.read(provider);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !last.isLoading(); }, 5000));
    return last;
  };
  const AcgHitsValue failed = settled(std::nullopt);
  EXPECT_TRUE(failed.isError());
  // Turning the event loop lets the drop happen. Otherwise the next search, which has the same
  // key, could meet the failed holder again.
  QTest::qWait(1);  // the unwatched holder is dropped

  const AcgHitsValue all = settled(std::nullopt);
  ASSERT_TRUE(all.hasValue());
  EXPECT_FALSE(all.value().empty());
  for (std::size_t i = 1; i < all.value().size(); ++i)
    EXPECT_LE(all.value()[i - 1].distanceKm, all.value()[i].distanceKm);

  // Another intent is another key and so another holder, yet it uses the city list already loaded.
  const AcgHitsValue love = settled(AcgIntent::love);
  ASSERT_TRUE(love.hasValue());
  for (const AcgPlaceHit& hit : love.value()) {
    EXPECT_TRUE(intentMatches(AcgIntent::love, hit.line)) << hit.line.id();
    EXPECT_LE(hit.distanceKm, 400.0);
  }
  // The list was read twice (one failure, one success), not once per search.
  EXPECT_EQ(s.reads.load(), 2);
}

TEST(AcgState, PlacesOfAChartThatCannotBeComputedFail) {
  // A whole chart takes 24 calls, as counted above, so 100 failures leave no room for a quick
  // retry to succeed. The chart's own error must come out as the error of the places.
  State s(100);
  const AcgChartInput input = *acgInputFromDetail(birthData("Asha", 18.52).get(), 1);
  const auto& provider = acgPlaceHitsProvider(AcgPlaceHitsKey{input, AcgIntent::career});
  AcgHitsValue last = AcgHitsValue::loading();
  auto sub = s.container.listen(provider, [&](const AcgHitsValue& v) { last = v; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !last.isLoading(); }, 5000));
  EXPECT_TRUE(last.isError());
  EXPECT_EQ(last.errorMessage(), "SwissEph file 'sepl_18.se1' not found");
}

TEST(AcgState, TheOutlinesLoadOnceAndAFailedLoadIsRetried) {
  State s;
  s.failReads = 1;
  auto loader = s.container.read(acgWorldLoaderProvider);
  QObject context;
  std::exception_ptr error;
  AcgWorldPtr world;
  bool done = false;
  // Clears the flag first, since each load reports into the same variables. The callback
  // overwrites both error and world, so an earlier failure does not linger into the next check.
  const auto load = [&] {
    done = false;
    loader->load(&context, [&](std::exception_ptr e, AcgWorldPtr w) {
      error = e;
      world = w;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  };
  load();
  EXPECT_TRUE(error);
  EXPECT_FALSE(loader->loaded());
  load();
  ASSERT_FALSE(error);
  ASSERT_TRUE(world);
  EXPECT_EQ(world->coarse.size(), 4u);
  EXPECT_EQ(world->detailed.size(), 5u);
  // Taken after one failed and one successful load, so any further reading shows as a higher
  // count.
  const int reads = s.reads.load();
  load();
  EXPECT_EQ(world, loader->loaded());
  EXPECT_EQ(s.reads.load(), reads);  // no asset read again

  // Released (the page has closed), the outlines stay while a map still
  // holds them, are freed with it, and the next map reads them again.
  loader->release();
  // The test's own world pointer plays the map here and keeps the outlines alive after the
  // release.
  EXPECT_EQ(world, loader->loaded());
  // A weak pointer watches the outlines without owning them, and has to be taken before world is
  // reset. The wait below allows for a last owner that lets go slightly later.
  std::weak_ptr<const AcgWorld> held = world;
  world.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return held.expired(); }, 5000));
  EXPECT_FALSE(loader->loaded());
  load();
  ASSERT_TRUE(world);
  EXPECT_EQ(world->detailed.size(), 5u);
  EXPECT_GT(s.reads.load(), reads);
}

}  // namespace
}  // namespace tarvano::astrocartography
