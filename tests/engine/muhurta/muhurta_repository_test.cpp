#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "features/muhurta/muhurta_repository.h"
#include "muhurta_fixture.h"

namespace tarvano::muhurta {
namespace {

using E = MuhurtaEventType;

// --- ranges and key texts ---

TEST(MuhurtaRepositoryKeys, RangesAndKeyTexts) {
  const DateTime today(2026, 12, 14);
  const auto [from, to] = MuhurtaRepository::_range(today.add(Duration::hours(15)), std::nullopt);
  EXPECT_EQ(from, today);
  EXPECT_EQ(to, DateTime(2027, 12, 14));
  EXPECT_EQ(MuhurtaRepository::_keyText(E::marriage, from, to, LunarConvention::purnimanta),
            "marriage|2026-12-14T00:00:00.000|2027-12-14T00:00:00.000|purnimanta");

  // The current month starts today; a later month runs first to last day.
  EXPECT_EQ(MuhurtaRepository::_range(today, DateTime(2026, 12, 1)),
            std::make_pair(today, DateTime(2026, 12, 31)));
  EXPECT_EQ(MuhurtaRepository::_range(today, DateTime(2028, 2, 1)),
            std::make_pair(DateTime(2028, 2, 1), DateTime(2028, 2, 29)));
  // A month wholly past: from after to, an empty scan.
  const auto past = MuhurtaRepository::_range(today, DateTime(2026, 11, 1));
  EXPECT_TRUE(past.first.isAfter(past.second));
}

TEST(MuhurtaScanKeys, EqualityHashAndStateCopies) {
  const MuhurtaScanKey a{E::mundan, DateTime(2027, 1, 1), LunarConvention::amanta};
  const MuhurtaScanKey b{E::mundan, DateTime(2027, 1, 1), LunarConvention::amanta};
  const MuhurtaScanKey year{E::mundan, std::nullopt, LunarConvention::amanta};
  const MuhurtaScanKey other{E::mundan, DateTime(2027, 1, 1), LunarConvention::purnimanta};
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_NE(a, year);
  EXPECT_NE(a, other);
  std::unordered_set<MuhurtaScanKey> keys = {a, b, year, other};
  EXPECT_EQ(keys.size(), 3u);

  MuhurtaScanState s;
  s.days.resize(2);
  s.hasMore = false;
  s.error = std::make_exception_ptr(std::runtime_error("x"));
  const MuhurtaScanState loading = s.copyWith(true);
  EXPECT_EQ(loading.days.size(), 2u);
  EXPECT_FALSE(loading.hasMore);
  EXPECT_TRUE(loading.loading);
  EXPECT_FALSE(loading.error);
}

// --- paging with real positions ---

// Advances by a fixed step each time it is read: the stopwatch sees work
// pass without any real waiting.
class SteppingClock final : public Clock {
 public:
  SteppingClock(DateTime start, Duration step) : now_(start), step_(step) {}
  DateTime now() const override {
    std::lock_guard lock(mutex_);
    const DateTime t = now_;
    now_ = now_.add(step_);
    return t;
  }

 private:
  mutable std::mutex mutex_;
  mutable DateTime now_;
  Duration step_;
};

// The Swiss Ephemeris, failing on demand.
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

class MuhurtaPaging : public ::testing::Test {
 protected:
  void SetUp() override { ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp"); }

  // Queues the rest of a pull, as the App's zero-time timer would.
  YieldToEventLoop yield() {
    return [this](Resume r) {
      ++turns;
      pending.push_back(std::move(r));
    };
  }
  void runEventLoop() {
    while (!pending.empty()) {
      Resume r = std::move(pending.front());
      pending.pop_front();
      r();
    }
  }
  // A pull to its end; returns its error.
  std::exception_ptr pull(MuhurtaScanCursor& cursor) {
    std::exception_ptr error;
    int calls = 0;
    cursor.loadMore(yield(), [&](std::exception_ptr e) {
      error = e;
      ++calls;
    });
    runEventLoop();
    EXPECT_EQ(calls, 1);
    return error;
  }

  FailingEphemeris eph;
  panchang::MuhurtaPanchangEngine engine{eph};
  panchang::AmavasyaCache cache;
  FixedClock clock{DateTime(2026, 3, 20, 9, 30)};
  MuhurtaRepository repository{MuhurtaScanner(engine, &cache), clock};
  std::deque<Resume> pending;
  int turns = 0;
};

TEST_F(MuhurtaPaging, SameKeySameCursor) {
  MuhurtaScanCursor& a = repository.openScan(E::marriage, LunarConvention::amanta, std::nullopt);
  EXPECT_EQ(&repository.openScan(E::marriage, LunarConvention::amanta, std::nullopt), &a);
  EXPECT_NE(&repository.openScan(E::marriage, LunarConvention::purnimanta, std::nullopt), &a);
  EXPECT_NE(&repository.openScan(E::engagement, LunarConvention::amanta, std::nullopt), &a);
  // Any day of the current month names the same scan: today to the month's end.
  EXPECT_NE(&repository.openScan(E::marriage, LunarConvention::amanta, DateTime(2026, 3, 1)), &a);
  EXPECT_EQ(&repository.openScan(E::marriage, LunarConvention::amanta, DateTime(2026, 3, 1)),
            &repository.openScan(E::marriage, LunarConvention::amanta, DateTime(2026, 3, 15)));
  EXPECT_FALSE(a.loading());
  EXPECT_FALSE(a.exhausted());
  EXPECT_TRUE(a.days().empty());
}

void expectInOrderWithin(const std::vector<MuhurtaDay>& days, const DateTime& from, const DateTime& to) {
  for (std::size_t i = 0; i < days.size(); ++i) {
    SCOPED_TRACE(days[i].date.toIso8601String());
    EXPECT_FALSE(days[i].date.isBefore(from));
    EXPECT_FALSE(days[i].date.isAfter(to));
    EXPECT_FALSE(days[i].windows.empty());
    if (i > 0) EXPECT_TRUE(days[i - 1].date.isBefore(days[i].date));
  }
}

TEST_F(MuhurtaPaging, PagesOfTenFromTodayForTheYearAhead) {
  MuhurtaScanCursor& year = repository.openScan(E::engagement, LunarConvention::amanta, std::nullopt);
  EXPECT_FALSE(pull(year));
  ASSERT_EQ(year.days().size(), 10u);
  EXPECT_FALSE(year.exhausted());
  EXPECT_FALSE(year.loading());
  expectInOrderWithin(year.days(), DateTime(2026, 3, 20), DateTime(2027, 3, 20));
  const std::vector<MuhurtaDay> first = year.days();
  EXPECT_FALSE(pull(year));
  ASSERT_EQ(year.days().size(), 20u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), year.days().begin()));
  expectInOrderWithin(year.days(), DateTime(2026, 3, 20), DateTime(2027, 3, 20));
}

TEST_F(MuhurtaPaging, AMonthScanEndsAndStaysEnded) {
  // 20 March is today: the March scan runs from it to the 31st.
  MuhurtaScanCursor& march = repository.openScan(E::marriage, LunarConvention::amanta, DateTime(2026, 3, 1));
  for (int i = 0; i < 5 && !march.exhausted(); ++i) EXPECT_FALSE(pull(march));
  ASSERT_TRUE(march.exhausted());
  ASSERT_FALSE(march.days().empty());
  expectInOrderWithin(march.days(), DateTime(2026, 3, 20), DateTime(2026, 3, 31));
  const std::size_t found = march.days().size();

  // Ends at once, before returning, without a turn of the event loop.
  bool ended = false;
  march.loadMore(yield(), [&](std::exception_ptr e) { ended = !e; });
  EXPECT_TRUE(ended);
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(march.days().size(), found);

  // A month wholly before today: the first pull ends the scan with no days.
  MuhurtaScanCursor& past = repository.openScan(E::marriage, LunarConvention::amanta, DateTime(2026, 2, 1));
  EXPECT_FALSE(pull(past));
  EXPECT_TRUE(past.exhausted());
  EXPECT_TRUE(past.days().empty());
}

TEST_F(MuhurtaPaging, YieldsAfterDaysOnceTheBudgetIsSpentAndIgnoresASecondRequest) {
  // Every reading of the clock is 5 ms after the previous one.
  SteppingClock slow(DateTime(2026, 3, 20, 9, 30), Duration::milliseconds(5));
  MuhurtaRepository slowRepository(MuhurtaScanner(engine, &cache), slow);
  MuhurtaScanCursor& cursor = slowRepository.openScan(E::engagement, LunarConvention::amanta, std::nullopt);

  std::vector<std::size_t> daysAtTurns;
  const YieldToEventLoop recordingYield = [&](Resume r) {
    daysAtTurns.push_back(cursor.days().size());
    pending.push_back(std::move(r));
  };
  int ended = 0;
  cursor.loadMore(recordingYield, [&](std::exception_ptr e) {
    EXPECT_FALSE(e);
    ++ended;
  });
  ASSERT_TRUE(cursor.loading());
  ASSERT_EQ(pending.size(), 1u);

  // Pressing for more while the pull runs changes nothing.
  const std::size_t before = cursor.days().size();
  bool second = false;
  cursor.loadMore(recordingYield, [&](std::exception_ptr) { second = true; });
  EXPECT_TRUE(second);
  EXPECT_EQ(cursor.days().size(), before);
  EXPECT_EQ(pending.size(), 1u);

  runEventLoop();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(cursor.loading());
  EXPECT_EQ(cursor.days().size(), 10u);
  // The lunar calendar is prepared over turns of its own before the first
  // day; then the stopwatch passes 8 ms at every second day; no turn after
  // the last.
  const auto firstDay = std::find_if(daysAtTurns.begin(), daysAtTurns.end(), [](std::size_t n) { return n > 0; });
  EXPECT_NE(firstDay, daysAtTurns.begin());
  EXPECT_EQ(std::vector<std::size_t>(firstDay, daysAtTurns.end()), (std::vector<std::size_t>{2, 4, 6, 8}));
}

TEST_F(MuhurtaPaging, AFailedPullKeepsItsDaysAndTheNextPullGoesOn) {
  MuhurtaScanCursor& cursor = repository.openScan(E::vehiclePurchase, LunarConvention::amanta, std::nullopt);
  EXPECT_FALSE(pull(cursor));
  ASSERT_EQ(cursor.days().size(), 10u);

  eph.fail = true;
  const std::exception_ptr error = pull(cursor);
  ASSERT_TRUE(error);
  try {
    std::rethrow_exception(error);
  } catch (const ephemeris::EphemerisError& e) {
    EXPECT_STREQ(e.what(), "ephemeris file missing");
  }
  EXPECT_FALSE(cursor.loading());
  EXPECT_FALSE(cursor.exhausted());
  EXPECT_EQ(cursor.days().size(), 10u);

  eph.fail = false;
  EXPECT_FALSE(pull(cursor));
  EXPECT_EQ(cursor.days().size(), 20u);
  expectInOrderWithin(cursor.days(), DateTime(2026, 3, 20), DateTime(2027, 3, 20));
}

TEST_F(MuhurtaPaging, APreparationThatFailsIsRetried) {
  eph.fail = true;
  MuhurtaScanCursor& cursor = repository.openScan(E::mundan, LunarConvention::amanta, DateTime(2026, 4, 1));
  EXPECT_TRUE(pull(cursor));
  EXPECT_TRUE(cursor.days().empty());
  eph.fail = false;
  EXPECT_FALSE(pull(cursor));
  expectInOrderWithin(cursor.days(), DateTime(2026, 4, 1), DateTime(2026, 4, 30));
}

}  // namespace
}  // namespace tarvano::muhurta
