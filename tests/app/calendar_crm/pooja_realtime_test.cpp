// The diary's realtime channel against a real websocket server: what the
// server sends is untrusted, and a dropped or refused join comes back.

#include <gtest/gtest.h>

#include "diary_test_support.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/sync_record.h"

namespace tarvano::calendar_crm::test {
namespace {

// Signed in as "u1", the first pass done and the channel joined.
void joinedAndSynced(DiaryHarness& h) {
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  ASSERT_TRUE(waitUntil([&] { return h.controller().hasChannel() && !h.realtime.topics().empty(); }));
}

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

TEST(PoojaRealtime, AFloodIsMergedInBatchesAndEveryChangeArrives) {
  DiaryHarness h;
  auto file = std::make_shared<FilePrefs>();
  h.prefs = file;
  auto stores = h.container.read(poojaDiaryStoresProvider);
  // A full diary: 2,000 bookings on the device.
  std::vector<PoojaBooking> local;
  for (int i = 0; i < 2000; ++i) {
    PoojaBooking b = PoojaBooking::fromRow(
        DiaryHarness::bookingRow("l" + std::to_string(i), "Local " + std::to_string(i), "2025-03-01T00:00:00.000Z"),
        h.clock->now());
    local.push_back(b);
  }
  stores->bookings.mergeRemote(local);
  joinedAndSynced(h);
  const int writesBefore = file->writes[kBookingsKey];
  std::vector<Json> flood;
  for (int i = 0; i < 500; ++i) {
    flood.push_back(DiaryHarness::bookingRow("f" + std::to_string(i), "Flood " + std::to_string(i),
                                             "2025-03-10T08:00:00.000Z"));
  }
  h.realtime.flood("pooja_bookings", flood);
  ASSERT_TRUE(waitUntil([&] { return h.bookings().size() == 2500; }, 20000));
  EXPECT_EQ(stores->bookings.loadAll().size(), 2500u);
  // One list write per batch, not one per change.
  EXPECT_LT(file->writes[kBookingsKey] - writesBefore, 50);
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
