// The diary's realtime channel against a real websocket server: what the
// server sends is untrusted, and a dropped or refused join comes back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "diary_test_support.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/sync_record.h"

namespace tarvano::calendar_crm::test {
namespace {

bool shows(DiaryHarness& h, const std::string& title) {
  for (const PoojaBooking& b : h.bookings()) {
    if (b.title == title) return true;
  }
  return false;
}

TEST(PoojaRealtime, RowsOfAnotherAccountAreRefused) {
  DiaryHarness h;
  joinedAndSynced(h);
  h.realtime.change("pooja_bookings", "INSERT",
                    DiaryHarness::bookingRow("x1", "Not mine", "2025-03-10T08:00:00.000Z", "someone-else"));
  Json noOwner = DiaryHarness::bookingRow("x2", "No owner", "2025-03-10T08:00:00.000Z");
  noOwner.erase("astrologer_id");
  h.realtime.change("pooja_bookings", "INSERT", noOwner);
  Json name{{"id", "n1"}, {"astrologer_id", "someone-else"}, {"name", "Foreign"}, {"is_deleted", false},
            {"updated_at", "2025-03-10T08:00:00.000Z"}};
  h.realtime.change("pooja_name_list", "INSERT", name);
  // A row of the account sent after them arrives, so they were heard.
  h.realtime.change("pooja_bookings", "INSERT", DiaryHarness::bookingRow("x3", "Mine", "2025-03-10T08:00:00.000Z"));
  ASSERT_TRUE(waitUntil([&] { return shows(h, "Mine"); }));
  waitUntil([] { return false; }, 2 * PoojaSyncService::kChangeBatchMs);
  EXPECT_EQ(h.bookings().size(), 1u);
  const auto stores = h.container.read(poojaDiaryStoresProvider);
  EXPECT_EQ(stores->bookings.loadAll().size(), 1u);
  EXPECT_TRUE(stores->names.loadAll().empty());
}

TEST(PoojaRealtime, AMessageNestedTooDeeplyIsAFailureAndTheChannelGoesOn) {
  DiaryHarness h;
  joinedAndSynced(h);
  // 400 KB: 200,000 arrays inside one another, in the payload of a change.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  const std::string message = R"({"topic":"realtime:pooja_sync:u1","event":"postgres_changes","payload":{"data":)" +
                              std::string(R"({"table":"pooja_bookings","record":{"id":"d","deep":)") + deep +
                              "}}},\"ref\":null}";
  h.realtime.raw(QString::fromStdString(message));
  ASSERT_TRUE(waitUntil([&] { return h.status() == PoojaSyncStatus::failed; }));
  h.realtime.change("pooja_bookings", "INSERT", DiaryHarness::bookingRow("x1", "After", "2025-03-10T08:00:00.000Z"));
  ASSERT_TRUE(waitUntil([&] { return shows(h, "After"); }));
  EXPECT_EQ(h.bookings().size(), 1u);
  EXPECT_TRUE(h.controller().hasChannel());
}

TEST(PoojaRealtime, AJoinReplyOfTheWrongShapeIsAFailureAndTheJoinIsTriedAgain) {
  for (const Json& status : {Json(5), Json("error"), Json::array({"ok"})}) {
    DiaryHarness h;
    h.realtime.joinStatus = status;
    h.signIn();
    h.controller();
    ASSERT_TRUE(waitUntil([&] { return h.realtime.joins >= 1; })) << status;
    ASSERT_TRUE(waitUntil([&] { return h.status() == PoojaSyncStatus::failed && !h.controller().isPassRunning(); }))
        << status;
    h.realtime.joinStatus = "ok";
    // The next join is accepted, and what changed meanwhile is pulled.
    h.tables.rows["pooja_bookings"]["r1"] = DiaryHarness::bookingRow("r1", "Meanwhile", "2025-03-10T08:00:00.000Z");
    ASSERT_TRUE(waitUntil([&] { return h.realtime.joins >= 2; }, 5000)) << status;
    ASSERT_TRUE(waitUntil([&] { return shows(h, "Meanwhile"); })) << status;
    ASSERT_TRUE(h.settle(PoojaSyncStatus::synced)) << status;
  }
}

TEST(PoojaRealtime, ARejoinPullsWhatChangedWhileAwayWithAFreshToken) {
  DiaryHarness h;
  joinedAndSynced(h);
  const int selects = h.tables.selects;
  h.realtime.dropAll();
  // Made on another device while this one's socket was away: no change message reaches it.
  h.tables.rows["pooja_bookings"]["r1"] = DiaryHarness::bookingRow("r1", "While away", "2025-03-10T08:00:00.000Z");
  h.token = QStringLiteral("tok2");
  ASSERT_TRUE(waitUntil([&] { return shows(h, "While away"); }, 5000));
  EXPECT_GT(h.tables.selects, selects);
  const std::vector<Json> joins = h.realtime.joinMessages();
  ASSERT_EQ(joins.size(), 2u);
  EXPECT_EQ(joins[0]["payload"]["access_token"], "tok");
  EXPECT_EQ(joins[1]["payload"]["access_token"], "tok2");
}

// A message over 1 MiB closes the socket unread: that is the channel's
// failure, and the rejoin that follows pulls the row the server sent after
// it, which the closed socket never heard.
TEST(PoojaRealtime, AnOversizeMessageIsAFailureAndTheRejoinPullsWhatItHid) {
  DiaryHarness h;
  joinedAndSynced(h);
  const std::string big(std::size_t(PoojaRealtimeChannel::kMaxMessageBytes) + 64, 'x');
  h.realtime.raw(QString::fromStdString(R"({"topic":"realtime:pooja_sync:u1","event":"postgres_changes","payload":{"pad":")" +
                                        big + R"("},"ref":null})"));
  const Json after = DiaryHarness::bookingRow("a1", "Sent after it", "2025-03-10T08:00:00.000Z");
  h.tables.rows["pooja_bookings"]["a1"] = after;
  h.realtime.change("pooja_bookings", "INSERT", after);
  ASSERT_TRUE(waitUntil([&] { return h.status() == PoojaSyncStatus::failed; }));
  ASSERT_TRUE(waitUntil([&] { return shows(h, "Sent after it"); }, 8000));
  EXPECT_EQ(h.realtime.joins, 2);
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
}

std::vector<Json> floodOf(int count) {
  std::vector<Json> flood;
  for (int i = 0; i < count; ++i) {
    flood.push_back(DiaryHarness::bookingRow("f" + std::to_string(i), "Flood " + std::to_string(i),
                                             "2025-03-10T08:00:00.000Z"));
  }
  return flood;
}

// A server that sends faster than the channel reads is cut off before what
// waits unread grows past its bound: a reported failure, and the rejoin
// pulls the rows the dropped messages carried.
TEST(PoojaRealtime, AFloodPastTheInboxBoundIsAFailureAndTheRejoinPullsWhatItCarried) {
  DiaryHarness h;
  joinedAndSynced(h);
  PoojaRealtimeChannel* channel = h.controller().channel();
  ASSERT_NE(channel, nullptr);
  // A bound a single read of the socket overruns: the flood's first read
  // holds some hundred messages, before the channel reads any.
  constexpr std::size_t kBound = 40;
  channel->setInboxBounds(kBound, PoojaRealtimeChannel::kMaxInboxBytes);
  std::size_t mostUnread = 0;
  const std::vector<Json> flood = floodOf(1000);
  h.tables.rows["pooja_bookings"]["f999"] = flood.back();
  h.realtime.flood("pooja_bookings", flood);
  ASSERT_TRUE(waitUntil([&] {
    mostUnread = std::max(mostUnread, channel->unreadCount());
    return h.status() == PoojaSyncStatus::failed;
  }));
  EXPECT_LE(mostUnread, kBound);
  ASSERT_TRUE(waitUntil([&] { return shows(h, "Flood 999"); }, 8000));
  EXPECT_EQ(h.realtime.joins, 2);
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
}

// A server that accepts every join and drops the socket at once is asked
// less and less often: the wait doubles with each drop, an accepted join
// does not make it short again.
TEST(PoojaRealtime, JoinsThatAreDroppedAtOnceBackOff) {
  DiaryHarness h;
  joinedAndSynced(h);
  PoojaRealtimeChannel* channel = h.controller().channel();
  ASSERT_NE(channel, nullptr);
  std::vector<int> waits;
  for (int drop = 0; drop < 3; ++drop) {
    const int joins = h.realtime.joins;
    h.realtime.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !channel->isJoined(); }));
    waits.push_back(channel->reconnectDelayMs());
    ASSERT_TRUE(waitUntil([&] { return h.realtime.joins == joins + 1 && channel->isJoined(); }, 10000)) << drop;
  }
  // The next waits after the three drops: 2, 4 and 8 seconds.
  EXPECT_EQ(waits, (std::vector<int>{2000, 4000, 8000}));
  EXPECT_EQ(channel->reconnectDelayMs(), 8000);
}

// A full diary: 2,000 bookings on a real preferences file, the channel
// joined.
std::shared_ptr<FilePrefs> fullDiary(DiaryHarness& h) {
  auto file = std::make_shared<FilePrefs>();
  h.prefs = file;
  auto stores = h.container.read(poojaDiaryStoresProvider);
  std::vector<PoojaBooking> local;
  for (int i = 0; i < 2000; ++i) {
    local.push_back(PoojaBooking::fromRow(
        DiaryHarness::bookingRow("l" + std::to_string(i), "Local " + std::to_string(i), "2025-03-01T00:00:00.000Z"),
        h.clock->now()));
  }
  stores->bookings.mergeRemote(local);
  joinedAndSynced(h);
  return file;
}

TEST(PoojaRealtime, AFloodIsMergedInBatchesOffTheWindowsThreadAndEveryChangeArrives) {
  DiaryHarness h;
  auto file = fullDiary(h);
  auto stores = h.container.read(poojaDiaryStoresProvider);
  const int writesBefore = file->writesOf(kBookingsKey);
  h.realtime.flood("pooja_bookings", floodOf(500));
  ASSERT_TRUE(waitUntil([&] { return h.bookings().size() == 2500; }, 20000));
  EXPECT_EQ(stores->bookings.loadAll().size(), 2500u);
  // One list write per batch, not one per change.
  EXPECT_LT(file->writesOf(kBookingsKey) - writesBefore, 50);
  // Every write of the diary, the flood's included, was the worker's.
  EXPECT_EQ(file->writesOnHome, 0);
}

TEST(PoojaRealtime, ABookingMadeDuringAFloodIsKeptWithEveryChange) {
  DiaryHarness h;
  auto file = fullDiary(h);
  h.realtime.flood("pooja_bookings", floodOf(300));
  // Saved while merges of the flood are on their way: neither overwrites
  // the other.
  ASSERT_TRUE(waitUntil([&] { return h.bookings().size() > 2000; }, 20000));
  EXPECT_EQ(h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Made here")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return h.bookings().size() == 2301; }, 20000));
  const prefs::SettingsPrefsStore reread(file->path);
  const DecodedList<PoojaBooking> stored = decodeList<PoojaBooking>(*reread.getString(kBookingsKey));
  EXPECT_EQ(stored.records.size(), 2301u);
  EXPECT_TRUE(stored.unreadable.empty());
  EXPECT_TRUE(std::any_of(stored.records.begin(), stored.records.end(),
                          [](const PoojaBooking& b) { return b.title == "Made here" && b.pendingSync; }));
}

// The child of the next test (run only by it): merges one booking more at a time into a
// full diary on the file it is given, and says each count once written.
TEST(PoojaDiaryFile, DISABLED_WriterUntilKilled) {
  const char* path = std::getenv("TARVANO_DIARY_WRITER_FILE");
  if (!path) GTEST_SKIP() << "run by AKillWhileTheListIsWrittenLeavesTheOldOrTheNewList";
  auto prefs = std::make_shared<prefs::SettingsPrefsStore>(QString::fromUtf8(path));
  auto clock = std::make_shared<FixedClock>(DateTime(2025, 3, 10, 9));
  PoojaDiaryStores stores(prefs, clock);
  for (int n = 1;; ++n) {
    std::vector<PoojaBooking> more;
    for (int i = (n == 1 ? 0 : 1999 + n); i < 2000 + n; ++i) {
      more.push_back(PoojaBooking::fromRow(
          DiaryHarness::bookingRow("b" + std::to_string(i), "Booking " + std::to_string(i), "2025-03-01T00:00:00.000Z"),
          clock->now()));
    }
    stores.bookings.mergeRemote(more);
    std::printf("written %d\n", 2000 + n);
    std::fflush(stdout);
  }
}

// A writer of this program (one of the disabled tests here) on a file of
// its own, killed in the middle of its writes once it has said "written N"
// for an N of at least `from`; what it last said whole is acknowledged.
struct KilledWriter {
  QString path;
  int acknowledged = 0;
};

KilledWriter killWriterAfter(const char* fileVariable, const char* writerTest, int from) {
  KilledWriter killed;
  killed.path = QString::fromStdString(tarvano::test::sandboxDir()) + QStringLiteral("/killed-") +
                QString::fromLatin1(writerTest) + QStringLiteral(".ini");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(fileVariable), killed.path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=PoojaDiaryFile.DISABLED_") + QString::fromLatin1(writerTest),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  EXPECT_TRUE(child.waitForStarted());
  QByteArray out;
  const auto lastSaid = [&] {
    const qsizetype last = out.lastIndexOf("written ");
    if (last >= 0 && out.mid(last).contains('\n')) killed.acknowledged = out.mid(last + 8).split('\n').front().toInt();
  };
  EXPECT_TRUE(waitUntil([&] {
    out += child.readAllStandardOutput();
    lastSaid();
    return killed.acknowledged >= from;
  }, 60000));
  child.kill();
  EXPECT_TRUE(child.waitForFinished());
  out += child.readAllStandardOutput();
  lastSaid();
  return killed;
}

TEST(PoojaDiaryFile, AKillWhileTheListIsWrittenLeavesTheOldOrTheNewList) {
  const KilledWriter killed = killWriterAfter("TARVANO_DIARY_WRITER_FILE", "WriterUntilKilled", 2020);
  const prefs::SettingsPrefsStore reread(killed.path);
  const std::optional<std::string> text = reread.getString(kBookingsKey);
  ASSERT_TRUE(text);
  const DecodedList<PoojaBooking> stored = decodeList<PoojaBooking>(*text);
  EXPECT_TRUE(stored.unreadable.empty());
  // Every write said to be done is there, and at most the one after it.
  EXPECT_GE(static_cast<int>(stored.records.size()), killed.acknowledged);
  EXPECT_LE(static_cast<int>(stored.records.size()), killed.acknowledged + 1);
}

// The child of the next test (run only by it): saves one booking over and
// over as a save over a version changed elsewhere does, keeping the stored
// version first, and says each save once written.
TEST(PoojaDiaryFile, DISABLED_SaverUntilKilled) {
  const char* path = std::getenv("TARVANO_DIARY_SAVER_FILE");
  if (!path) GTEST_SKIP() << "run by AKillWhileAReplacedVersionIsKeptLosesNeitherVersion";
  auto prefs = std::make_shared<prefs::SettingsPrefsStore>(QString::fromUtf8(path));
  auto clock = std::make_shared<FixedClock>(DateTime(2025, 3, 10, 9));
  PoojaDiaryStores stores(prefs, clock);
  PoojaBooking booking =
      PoojaBooking::fromRow(DiaryHarness::bookingRow("b1", "Edit 0", "2025-03-01T00:00:00.000Z"), clock->now());
  stores.bookings.upsert(booking);
  for (int n = 1;; ++n) {
    booking.title = "Edit " + std::to_string(n);
    stores.now([&](PoojaDiaryStores::Lists& lists) {
      for (const PoojaBooking& b : lists.bookings.loadAll()) {
        if (b.id == booking.id) lists.bookings.keepReplaced(b);
      }
      return lists.bookings.upsert(booking);
    });
    std::printf("written %d\n", n);
    std::fflush(stdout);
  }
}

// Killed between any two writes of a save over another version: the
// booking is the save said to be done or the one after it, and the version
// kept is the one that save replaced (or, killed before the save's own
// write, the booking as it still stands).
TEST(PoojaDiaryFile, AKillWhileAReplacedVersionIsKeptLosesNeitherVersion) {
  const KilledWriter killed = killWriterAfter("TARVANO_DIARY_SAVER_FILE", "SaverUntilKilled", 150);
  auto prefs = std::make_shared<prefs::SettingsPrefsStore>(killed.path);
  auto clock = std::make_shared<FixedClock>(DateTime(2025, 3, 10, 9));
  PoojaDiaryStores stores(prefs, clock);
  const std::vector<PoojaBooking> bookings = stores.bookings.loadAll();
  ASSERT_EQ(bookings.size(), 1u);
  const std::string& title = bookings.front().title;
  const int saved = std::stoi(title.substr(title.find(' ') + 1));
  EXPECT_GE(saved, killed.acknowledged) << title;
  EXPECT_LE(saved, killed.acknowledged + 1) << title;
  const std::optional<PoojaBooking> replaced =
      stores.now([](PoojaDiaryStores::Lists& lists) { return lists.bookings.replacedVersion("b1"); });
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(replaced->title == "Edit " + std::to_string(saved - 1) || replaced->title == title) << replaced->title;
}
}  // namespace
}  // namespace tarvano::calendar_crm::test
