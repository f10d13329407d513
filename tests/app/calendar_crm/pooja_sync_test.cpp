/*
 * Drives the booking diary's sync through whole passes, from sign-in to what the servers and the
 * stored file hold afterwards. A booking or name added through its notifier goes to the stores,
 * from where the controller's pass sends it to the tables and pulls the account's rows back, while
 * the realtime channel brings changes in without a pull. Most tests put server rows, faults and
 * stored text in place first, then sign in and read the controller, because the sync starts from
 * there. The status may still read synced from an earlier pass, so several tests first wait for a
 * count or a row and then settle.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <semaphore>
#include <set>

#include "diary_test_support.h"
#include "providers/load_recovery.h"
#include "features/calendar_crm/sync_record.h"
#include "prefs/kept_aside.h"
#include "sandbox.h"
#include "text/utf16.h"

namespace tarvano::calendar_crm::test {
namespace {

// Keeps the order of the list, so a comparison with the result also checks the order in which the
// bookings are shown.
std::vector<std::string> titles(const BookingList& list) {
  std::vector<std::string> out;
  for (const auto& b : list) out.push_back(b.title);
  return out;
}

TEST(PoojaSync, FirstOpenPullsTheAccountsRowsAndJoinsItsChannel) {
  // The three rows differ in one respect each: r1 is the account's own and recent, one belongs to
  // another owner, and one is a tombstone from January 2024. Just r1 may be shown.
  DiaryHarness h;
  h.tables.rows["pooja_bookings"]["r1"] = DiaryHarness::bookingRow("r1", "Havan", "2025-03-09T00:00:00.000Z");
  h.tables.rows["pooja_bookings"]["other"] =
      DiaryHarness::bookingRow("other", "Not mine", "2025-03-09T00:00:00.000Z", "someone-else");
  // A tombstone older than 180 days is not fetched again.
  h.tables.rows["pooja_bookings"]["old"] =
      DiaryHarness::bookingRow("old", "Old", "2024-01-01T00:00:00.000Z", "u1", true);
  h.signIn();
  // Called for its effect, since the result is dropped: with the account already signed in, the
  // first pass and the join follow from it.
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  EXPECT_EQ(titles(h.bookings()), std::vector<std::string>{"Havan"});
  // One select for the bookings and one for the names. No upsert may follow, because a row that
  // was just pulled is not an edit of this device.
  EXPECT_EQ(h.tables.selects, 2);
  EXPECT_EQ(h.tables.upserts, 0);
  const auto pulls = h.backend.to("/rest/v1/pooja_bookings");
  ASSERT_FALSE(pulls.empty());
  EXPECT_EQ(pulls[0].query.queryItemValue("astrologer_id", QUrl::FullyDecoded), "eq.u1");
  // Live rows are asked for whatever their age, and deleted ones from the cutoff on. The cutoff is
  // 180 days before 2025-03-10T09:00, which is 2024-09-11T09:00. The query is percent-encoded on
  // the wire, so it is decoded before the comparison.
  EXPECT_EQ(pulls[0].query.queryItemValue("or", QUrl::FullyDecoded),
            R"((is_deleted.eq.false,updated_at.gte."2024-09-11T09:00:00.000Z"))");
  EXPECT_EQ(pulls[0].header("authorization"), "Bearer tok");
  ASSERT_TRUE(waitUntil([&] { return !h.realtime.topics().empty(); }));
  EXPECT_EQ(h.realtime.topics(), std::vector<std::string>{"realtime:pooja_sync:u1"});
  // The first message can be read here because the wait above has already seen a topic joined. The
  // join carries the owner filter and the access token, so the channel is limited to the same
  // account as the pulls.
  const Json& join = h.realtime.messages.front();
  EXPECT_EQ(join["payload"]["config"]["postgres_changes"][0]["filter"], "astrologer_id=eq.u1");
  EXPECT_EQ(join["payload"]["access_token"], "tok");
}

// Coming back to the window syncs once, not at every switch between windows.
TEST(PoojaSync, WindowActivationsSyncAtMostOnceAMinute) {
  DiaryHarness h;
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  // Counted after the first pass has settled, so the selects of the opening sync stay out of the
  // comparison.
  const int before = h.tables.selects;
  for (int i = 0; i < 5; ++i) {
    // The application's signal is emitted by hand, so no real window has to lose or gain the
    // focus. The harness clock is not advanced in the loop, which keeps the five activations
    // within one minute.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  }
  // The first activation pulls bookings and names once; the other four
  // within the minute pull nothing.
  ASSERT_TRUE(waitUntil([&] { return h.tables.selects >= before + 2; }));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  // The wait above accepts two or more selects. This exact check comes after settling, so that a
  // second pull started by a later activation would be counted too: five pulls would make ten
  // selects, not two.
  EXPECT_EQ(h.tables.selects, before + 2);
}

TEST(PoojaSync, EditsArePushedAndConfirmedAndRefusedNamesForgotten) {
  DiaryHarness h;
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  auto& bookings = h.container.notifier(poojaBookingProvider);
  // A null result means the booking was accepted. The spaces around the title are there to be
  // trimmed: the row that reaches the backend holds the bare name.
  EXPECT_EQ(bookings.add(newBooking(h.clock->now(), "  Satyanarayan  ")), nullptr);
  // Set before the names are added, so the server already refuses this one when the push arrives.
  h.tables.takenNames = {"Taken"};
  auto& names = h.container.notifier(poojaNameProvider);
  names.add("Ganesh Puja");
  names.add("Taken");
  // Waits for the accepted name to arrive and for the pass to end. The row alone would not do,
  // since the refusal of the other name may still be on its way while the pass runs.
  const bool namesArrived = waitUntil([&] { return h.tables.rows["pooja_name_list"].size() == 1 && !h.controller().isPassRunning(); });
  ASSERT_TRUE(namesArrived);
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  ASSERT_EQ(h.tables.rows["pooja_bookings"].size(), 1u);
  EXPECT_EQ(h.tables.rows["pooja_bookings"].begin()->second["pooja_name"], "Satyanarayan");
  EXPECT_EQ(h.tables.rows["pooja_bookings"].begin()->second["astrologer_id"], "u1");
  auto stores = h.container.read(poojaDiaryStoresProvider);
  EXPECT_TRUE(pendingOf(stores->bookings.loadAll()).empty());
  EXPECT_TRUE(pendingOf(stores->names.loadAll()).empty());
  // The refused name left the device without a tombstone.
  ASSERT_EQ(stores->names.loadAll().size(), 1u);
  EXPECT_EQ(stores->names.loadAll()[0].name, "Ganesh Puja");
}

TEST(PoojaSync, AnotherDevicesChangeArrivesThroughTheChannelWithoutAPull) {
  DiaryHarness h;
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  ASSERT_TRUE(waitUntil([&] { return !h.realtime.topics().empty(); }));
  // Taken once the channel is joined, and compared after both changes have been shown: an equal
  // count proves that they came by the channel and not by a pull.
  const int selects = h.tables.selects;
  h.realtime.change("pooja_bookings", "INSERT", DiaryHarness::bookingRow("x1", "Griha Pravesh", "2025-03-10T08:00:00.000Z"));
  ASSERT_TRUE(waitUntil([&] { return h.bookings().size() == 1; }));
  EXPECT_EQ(h.bookings()[0].title, "Griha Pravesh");
  // Deletes carry no record and change nothing; an update does.
  h.realtime.change("pooja_bookings", "DELETE", Json::object());
  h.realtime.change("pooja_bookings", "UPDATE",
                    DiaryHarness::bookingRow("x1", "Griha Pravesh (moved)", "2025-03-10T08:30:00.000Z"));
  ASSERT_TRUE(waitUntil([&] { return !h.bookings().empty() && h.bookings()[0].title == "Griha Pravesh (moved)"; }));
  EXPECT_EQ(h.tables.selects, selects);

  // A message that is not JSON, and a row that cannot be read, change
  // nothing and show as a failure.
  h.realtime.raw(QStringLiteral("{not json"));
  ASSERT_TRUE(waitUntil([&] { return h.status() == PoojaSyncStatus::failed; }));
  // The row is dated 2030, later than the booking held, so its age is no reason to pass it over.
  // What keeps it out is the hour, which is text where a number belongs.
  Json bad = DiaryHarness::bookingRow("x1", "Broken", "2030-01-01T00:00:00.000Z");
  bad["booking_hour"] = "ten";
  h.realtime.change("pooja_bookings", "UPDATE", bad);
  // The condition never holds, so this is a plain pause of 200 ms. The status already reads failed
  // from the message before, which leaves no change to wait for.
  waitUntil([] { return false; }, 200);
  ASSERT_EQ(h.bookings().size(), 1u);
  EXPECT_EQ(h.bookings()[0].title, "Griha Pravesh (moved)");
}

TEST(PoojaSync, ServerFailuresKeepTheDiaryAndItsPendingRecords) {
  struct Case {
    const char* what;
    std::function<void(DiaryHarness&)> breakIt;
  };
  const Case cases[] = {
      {"500", [](DiaryHarness& h) { h.tables.failWith = 500; }},
      {"no answer", [](DiaryHarness& h) { h.tables.hangAll = true; }},
      {"unreadable row",
       [](DiaryHarness& h) {
         Json row = DiaryHarness::bookingRow("bad", "Bad", "2025-03-09T00:00:00.000Z");
         row["booking_date"] = 20250312;
         h.tables.rows["pooja_bookings"]["bad"] = row;
       }},
  };
  for (const Case& c : cases) {
    DiaryHarness h;
    // Keeps the case of the server that never answers short: the request is given up after 300 ms
    // and the pass ends as failed.
    h.timeoutMs = 300;
    auto stores = h.container.read(poojaDiaryStoresProvider);
    // Stored before the sign-in, so the pass that fails has a record of its own to send and the
    // test can see that it survives.
    stores->bookings.upsert(newBooking(h.clock->now(), "Kept"));
    c.breakIt(h);
    h.signIn();
    h.controller();
    ASSERT_TRUE(h.settle(PoojaSyncStatus::failed)) << c.what;
    EXPECT_EQ(titles(h.bookings()), std::vector<std::string>{"Kept"}) << c.what;
    // Tells the cases apart by the fault that was set. With the unreadable row neither flag is set
    // and the server still takes requests, so nothing is claimed there about what stays pending.
    if (h.tables.failWith || h.tables.hangAll) {
      EXPECT_EQ(pendingOf(stores->bookings.loadAll()).size(), 1u) << c.what;
    }
  }
}

// The server stopped, as a crashed one is, or the session refused in the
// middle (a 401 until the session is renewed): the pass fails and says so,
// and the diary syncs again by itself once the server answers, with the
// booking made meanwhile.
TEST(PoojaSync, AFailedPassRunsAgainByItselfWhenTheServerReturns) {
  struct Case {
    const char* what;
    std::function<void(DiaryHarness&)> breakIt;
    std::function<void(DiaryHarness&)> mendIt;
  };
  const Case cases[] = {
      {"server stopped", [](DiaryHarness& h) { h.backend.stop(); },
       [](DiaryHarness& h) { ASSERT_TRUE(h.backend.start()); }},
      {"session refused",
       [](DiaryHarness& h) { h.tables.failWith = 401; },
       [](DiaryHarness& h) {
         h.token = QStringLiteral("tok2");
         h.tables.failWith = 0;
       }},
  };
  for (const Case& c : cases) {
    DiaryHarness h;
    // Short probe delays, so that the recovery which reruns a failed pass notices the mended
    // server within the test's waiting time.
    h.container.read(providers::loadRecoveryProvider)->setProbeDelaysMs(50, 200);
    c.breakIt(h);
    h.signIn();
    h.controller();
    ASSERT_TRUE(h.settle(PoojaSyncStatus::failed)) << c.what;
    // Added while the server is still failing. The status has to stay failed, and the booking has
    // to go out later without a further call from the test.
    h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Made while away"));
    ASSERT_TRUE(h.settle(PoojaSyncStatus::failed)) << c.what;
    c.mendIt(h);
    ASSERT_TRUE(h.settle(PoojaSyncStatus::synced)) << c.what;
    ASSERT_TRUE(waitUntil([&] { return h.tables.upserts >= 1; })) << c.what;
    const auto stores = h.container.read(poojaDiaryStoresProvider);
    EXPECT_TRUE(pendingOf(stores->bookings.loadAll()).empty()) << c.what;
    // The controller is known to the recovery by its address. Once a pass has succeeded it must
    // not be left registered, or the recovery would go on probing for a sync that is done.
    EXPECT_FALSE(h.container.read(providers::loadRecoveryProvider)->isWaiting(&h.controller())) << c.what;
  }
}

// Another account signs in while a failed pass waits for the server: what
// runs when it answers is the new account's sync, never the old one's.
TEST(PoojaSync, AnAccountThatSignsInWhileAPassWaitsIsTheOneSyncedWhenTheServerReturns) {
  DiaryHarness h;
  h.container.read(providers::loadRecoveryProvider)->setProbeDelaysMs(50, 200);
  h.tables.rows["pooja_bookings"]["a"] = DiaryHarness::bookingRow("a", "Of the first", "2025-03-09T00:00:00.000Z", "u1");
  h.tables.rows["pooja_bookings"]["b"] = DiaryHarness::bookingRow("b", "Of the second", "2025-03-09T00:00:00.000Z", "u2");
  // Stopped before the first sign-in, so neither account has a pass that succeeds until the server
  // is started again.
  h.backend.stop();
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::failed));
  // The second account takes over while the first one's failed pass is still waiting. The test
  // makes no sync call after this, so the pull that follows the restart comes from the recovery
  // and must ask for u2's rows.
  h.signIn(QStringLiteral("u2"));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::failed));
  ASSERT_TRUE(h.backend.start());
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  ASSERT_TRUE(waitUntil([&] { return !h.bookings().empty(); }));
  EXPECT_EQ(titles(h.bookings()), std::vector<std::string>{"Of the second"});
}

TEST(PoojaSync, OfflineEditsWaitAndGoOutWhenTheDeviceIsBack) {
  DiaryHarness h;
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  h.goOffline();
  const QFuture<void> refresh = h.controller().syncNow();
  // Offline, the future is finished as soon as it is returned, so a refresh by hand does not leave
  // its caller waiting for the network.
  EXPECT_TRUE(refresh.isFinished());
  h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Offline edit"));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::offline));
  EXPECT_EQ(h.tables.upserts, 0);
  h.goOnline();
  // Going online is the one trigger here. The count is waited for first, because the push is what
  // shows that the pass after the reconnect has run.
  ASSERT_TRUE(waitUntil([&] { return h.tables.upserts == 1; }));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
}

TEST(PoojaSync, RequestsDuringAPassFoldIntoOneRerun) {
  DiaryHarness h;
  h.signIn();
  int passes = 0;
  // Replaces the table's answer for bookings, so the test can count passes and act in the middle
  // of one. The three calls come while the first pass is waiting for this very reply, and together
  // they may cause one more pass.
  h.backend.on("GET /rest/v1/pooja_bookings", [&](const FakeRequest&) {
    ++passes;
    if (passes == 1) {
      for (int i = 0; i < 3; ++i) h.controller().syncNow();
    }
    return FakeReply{200, "[]"};
  });
  h.controller();
  ASSERT_TRUE(waitUntil([&] { return passes == 2 && !h.controller().isPassRunning(); }));
  // Gives a third pass 200 ms to appear. Without the pause the count would be checked as soon as
  // it reached two, and a surplus pass would go unseen.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(passes, 2);
}

TEST(PoojaSync, AnAccountChangeNeverCarriesOneDiaryIntoAnotherNorLosesItsUnsentBookings) {
  DiaryHarness h;
  // A store on a real file, put in before the diary is first read, so the end of the test can look
  // at what was written to disk.
  h.prefs = std::make_shared<FilePrefs>();
  h.signIn(QStringLiteral("a"));
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  h.goOffline();
  // Made offline, so it is still unsent when the account changes. It must neither be pushed under
  // b nor be dropped.
  h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Client of a"));
  // Straight to another account, without a signed-out state between.
  h.signIn(QStringLiteral("b"));
  h.goOnline();
  // The first account's sync took two selects, bookings and names, so the total reaches four once
  // b has pulled both lists as well. The status alone could still be the one from a's pass.
  ASSERT_TRUE(waitUntil([&] { return h.tables.selects >= 4; }));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  EXPECT_TRUE(h.bookings().empty());
  EXPECT_TRUE(h.tables.rows["pooja_bookings"].empty());
  ASSERT_TRUE(waitUntil([&] { return h.realtime.topics() == std::vector<std::string>{"realtime:pooja_sync:b"}; }));
  // Back to a: the booking made offline is shown again and sent as a's.
  h.signIn(QStringLiteral("a"));
  ASSERT_TRUE(waitUntil([&] { return h.tables.rows["pooja_bookings"].size() == 1; }));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  const Json& row = h.tables.rows["pooja_bookings"].begin()->second;
  EXPECT_EQ(row["astrologer_id"], "a");
  EXPECT_EQ(row["pooja_name"], "Client of a");
  EXPECT_EQ(titles(h.bookings()), std::vector<std::string>{"Client of a"});
  // Opened afresh from the path, so the check is on the file and not on values held in memory. The
  // cast holds because this test put a FilePrefs there itself.
  const prefs::SettingsPrefsStore reread(static_cast<FilePrefs&>(*h.prefs).path);
  // What was set aside for a is removed once it is back in the diary. If it stayed, a later return
  // to a could bring the old copy in again.
  EXPECT_FALSE(reread.getString(std::string(kHeldDiaryKeyPrefix) + "a"));
}

TEST(PoojaSync, AnUnreadableStoredBookingIsKeptAsideAndTheOthersArePushed) {
  DiaryHarness h;
  auto file = std::make_shared<FilePrefs>();
  h.prefs = file;
  auto stores = h.container.read(poojaDiaryStoresProvider);
  for (int i = 0; i < 3; ++i) {
    // Moves the clock before each booking, so that no two of them are made at the same moment.
    h.clock->advance(Duration::seconds(1));
    stores->bookings.upsert(newBooking(h.clock->now(), "Booking " + std::to_string(i)));
  }
  std::string text = *file->getString(kBookingsKey);
  // The text searched for is 17 characters long: 11 for the quoted key, one for the colon and five
  // for false. The first match belongs to Booking 0, whose flag becomes a string and can no longer
  // be read as a boolean.
  text.replace(text.find(R"("isDeleted":false)"), 17, R"("isDeleted":"no")");
  file->setString(kBookingsKey, text);
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  EXPECT_EQ(h.tables.rows["pooja_bookings"].size(), 2u);
  EXPECT_EQ(h.bookings().size(), 2u);
  const prefs::SettingsPrefsStore reread(file->path);
  // Read from the file again, to show that the unreadable record was written under a key of its
  // own and not merely skipped. Its text still names the booking, so nothing of it has to be
  // guessed later.
  const std::vector<std::string> aside = prefs::keptAside(reread, "pooja_bookings_unreadable");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(aside[0].find("Booking 0"), std::string::npos);
}

// A file that cannot be opened gives an empty string. The caller checks for that, so a missing
// fixture fails the test instead of passing as an empty diary.
std::string fixture(const std::string& name) {
  QFile file(QString::fromStdString(tarvano::test::sourceDir() + "/tests/fixtures/calendar_crm/" + name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// A multiset keeps duplicates, so a booking shown twice makes the comparison fail where a plain
// set would hide it.
std::multiset<std::string> clients(const BookingList& list) {
  std::multiset<std::string> out;
  for (const auto& b : list) out.insert(b.clientName);
  return out;
}

std::multiset<std::string> backendClients(DiaryHarness& h) {
  std::multiset<std::string> out;
  // A row without a client name is counted under the empty string, so it still shows up as a
  // difference.
  for (const Json& row : h.tables.live("pooja_bookings")) out.insert(row.value("client_family_name", std::string()));
  return out;
}

// Searches by client because the id given to Ravi's booking is chosen by the code under test and
// unknown here. The result is null when no row matches, and otherwise points into the harness's
// table, so it is good for as long as that row stays there.
const Json* backendRowOf(DiaryHarness& h, const std::string& client) {
  for (const auto& [id, row] : h.tables.rows["pooja_bookings"]) {
    if (row.value("client_family_name", std::string()) == client) return &row;
  }
  return nullptr;
}

// A restored settings file holds two bookings under one id. Meena's, the
// newer, keeps the id, Ravi's is given one of its own and sent: both reach
// the backend, and neither is lost to an edit, to a row from elsewhere or
// to the echo of the push.
TEST(PoojaSync, TwoStoredBookingsWithOneIdBothReachTheBackendAndStay) {
  const std::string stored = fixture("two_bookings_one_id.json");
  ASSERT_FALSE(stored.empty());
  const struct {
    const char* what;
    std::function<void(DiaryHarness&)> change;
    std::multiset<std::string> shown;
  } cases[] = {
      {"the echo of the push",
       [](DiaryHarness& h) {
         for (const auto& [id, row] : h.tables.rows["pooja_bookings"]) {
           h.realtime.change("pooja_bookings", "UPDATE", row);
         }
         // Sent after the echoes, shown after them.
         const Json after = DiaryHarness::bookingRow("r9", "Jaap", "2025-03-10T08:00:00.000Z");
         // Put in the table as well as sent, because the backend is compared with the same
         // expected clients as the list shown. Rows from bookingRow carry the client Iyer, which
         // is how this one is recognised.
         h.tables.rows["pooja_bookings"]["r9"] = after;
         h.realtime.change("pooja_bookings", "INSERT", after);
         // A failed assertion in here leaves the lambda, not the test, so the checks after the
         // change still run and report under the case's name.
         ASSERT_TRUE(waitUntil([&] { return clients(h.bookings()).count("Iyer") == 1; }));
       },
       {"Iyer", "Meena", "Ravi"}},
      {"an unrelated row from elsewhere",
       [](DiaryHarness& h) {
         Json row = DiaryHarness::bookingRow("r9", "Griha Pravesh", "2025-03-10T08:00:00.000Z");
         h.tables.rows["pooja_bookings"]["r9"] = row;
         h.realtime.change("pooja_bookings", "INSERT", row);
         ASSERT_TRUE(waitUntil([&] { return clients(h.bookings()).count("Iyer") == 1; }));
       },
       {"Iyer", "Meena", "Ravi"}},
      {"an edit of each",
       [](DiaryHarness& h) {
         for (const char* client : {"Meena", "Ravi"}) {
           PoojaBooking b;
           // The edit starts from the booking as shown, so it carries the id given during the
           // sync. Adding a booking under an id already held replaces it, which is why two clients
           // and not four are expected.
           for (const PoojaBooking& shown : h.bookings()) {
             if (shown.clientName == client) b = shown;
           }
           b.notes = "edited";
           // Makes the edit later than the version before it, as an edit by a user would be.
           h.clock->advance(Duration::seconds(1));
           ASSERT_EQ(h.container.notifier(poojaBookingProvider).add(b), nullptr) << client;
         }
         ASSERT_TRUE(waitUntil([&] {
           const Json* meena = backendRowOf(h, "Meena");
           const Json* ravi = backendRowOf(h, "Ravi");
           // Both rows are looked up again at each poll and tested for null first, since the push
           // may not have arrived yet.
           return meena && ravi && (*meena)["notes"] == "edited" && (*ravi)["notes"] == "edited";
         }));
       },
       {"Meena", "Ravi"}},
  };
  for (const auto& c : cases) {
    DiaryHarness h;
    auto file = std::make_shared<FilePrefs>();
    // The stored text is in the file before the harness is given the store, so the first read of
    // the diary already meets the two bookings with one id.
    file->setString(kBookingsKey, stored);
    h.prefs = file;
    // The backend holds the id's newest booking, as pushed from this file before.
    for (const PoojaBooking& b : decodeList<PoojaBooking>(stored).records) {
      // Just Meena's booking is put on the backend. Ravi's has to be sent by the sync, so finding
      // both clients after it proves the push.
      if (b.clientName == "Meena") h.tables.rows["pooja_bookings"][b.id] = b.toRow("u1");
    }
    joinedAndSynced(h);
    EXPECT_EQ(backendClients(h), (std::multiset<std::string>{"Meena", "Ravi"})) << c.what;
    c.change(h);
    ASSERT_TRUE(h.settle(PoojaSyncStatus::synced)) << c.what;
    EXPECT_EQ(clients(h.bookings()), c.shown) << c.what;
    EXPECT_EQ(backendClients(h), c.shown) << c.what;
    EXPECT_EQ(backendRowOf(h, "Meena")->value("id", std::string()), "1740816000000000") << c.what;
    // The file holds each under its own id, nothing pending.
    const prefs::SettingsPrefsStore reread(file->path);
    const std::vector<PoojaBooking> kept = decodeList<PoojaBooking>(*reread.getString(kBookingsKey)).records;
    std::set<std::string> ids;
    for (const PoojaBooking& b : kept) {
      // Tombstones are not shown, so counting them would upset the comparison with the clients
      // expected.
      if (b.isDeleted) continue;
      ids.insert(b.id);
      EXPECT_FALSE(b.pendingSync) << c.what << " " << b.clientName;
    }
    // A set of ids falls short when two bookings still share one: Meena and Ravi under the same id
    // would give one id against two clients.
    EXPECT_EQ(ids.size(), c.shown.size()) << c.what;
  }
}

// An id as long as the limit goes out and comes back whole, so the echo of
// the push is the booking itself; a longer stored one is given an id the
// backend takes before it is sent. Each shows once, and the next pull
// reads every row.
TEST(PoojaSync, ALongIdComesBackWholeAndTheEchoShowsOnce) {
  // Each of these characters is one code point, two UTF-16 units and four bytes in UTF-8. The id
  // is at the limit in units but twice that in bytes, so a limit counted in bytes would cut it in
  // half and the echo would look like another booking.
  std::string atLimit;
  for (std::size_t i = 0; i < kMaxIdLength / 2; ++i) atLimit += "\U0001F338";  // 2 units each
  const std::string overLimit(kMaxIdLength + 40, '7');
  DiaryHarness h;
  auto stores = h.container.read(poojaDiaryStoresProvider);
  PoojaBooking whole = newBooking(h.clock->now(), "Havan");
  whole.id = atLimit;
  stores->bookings.upsert(whole);
  // The longer id can only come from a stored file.
  PoojaBooking longer = newBooking(h.clock->now(), "Katha");
  longer.id = overLimit;
  longer.pendingSync = true;
  // Written past the stores, straight under the list's key, since the longer id is meant to come
  // from a file. The first booking is taken as the store holds it, so it stays in the list beside
  // the second.
  h.prefs->setString(kBookingsKey, encodeList(std::vector<PoojaBooking>{stores->bookings.loadAll().at(0), longer}));
  joinedAndSynced(h);
  const auto& rows = h.tables.rows["pooja_bookings"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows.count(atLimit));
  for (const auto& [id, row] : rows) {
    EXPECT_LE(text::utf16Length(id), kMaxIdLength);
    // Sends back what the table holds, as the server does after a push. An id changed on the way
    // would add a booking here, and the count below would be more than three.
    h.realtime.change("pooja_bookings", "UPDATE", row);
  }
  h.realtime.change("pooja_bookings", "INSERT", DiaryHarness::bookingRow("r9", "Jaap", "2025-03-10T08:00:00.000Z"));
  // Sent after the echoes, shown after them.
  ASSERT_TRUE(waitUntil([&] {
    const std::vector<std::string> shown = titles(h.bookings());
    return std::find(shown.begin(), shown.end(), "Jaap") != shown.end();
  }));
  EXPECT_EQ(h.bookings().size(), 3u);
  // The channel message did not put the row in the table. It is added now so that the pull finds
  // all three rows, and the new booking must still show once.
  h.tables.rows["pooja_bookings"]["r9"] = DiaryHarness::bookingRow("r9", "Jaap", "2025-03-10T08:00:00.000Z");
  h.controller().syncNow();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  std::vector<std::string> shown = titles(h.bookings());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Havan", "Jaap", "Katha"}));
  EXPECT_TRUE(pendingOf(stores->bookings.loadAll()).empty());
}

// The backend refuses one booking: the others still reach it, and the one
// refused stays pending for the next pass.
TEST(PoojaSync, OneRefusedBookingNeverBlocksThePushOfTheOthers) {
  DiaryHarness h;
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  // Offline while the three are made, so they go out in the same pass and the refused one stands
  // between two that are accepted.
  h.goOffline();
  auto& bookings = h.container.notifier(poojaBookingProvider);
  std::vector<std::string> ids;
  for (const char* title : {"Havan", "Refused", "Jaap"}) {
    h.clock->advance(Duration::seconds(1));
    const PoojaBooking b = newBooking(h.clock->now(), title);
    ASSERT_EQ(bookings.add(b), nullptr);
    ids.push_back(b.id);
  }
  // Set before going online, because the reconnect starts the push. The pass ends as failed even
  // though two of the three records were stored.
  h.tables.refusedIds = {ids[1]};
  h.goOnline();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::failed));
  const auto& stored = h.tables.rows["pooja_bookings"];
  EXPECT_TRUE(stored.count(ids[0]));
  EXPECT_FALSE(stored.count(ids[1]));
  EXPECT_TRUE(stored.count(ids[2]));
  std::vector<std::string> pending;
  for (const PoojaBooking& b : pendingOf(h.container.read(poojaDiaryStoresProvider)->bookings.loadAll())) {
    pending.push_back(b.id);
  }
  EXPECT_EQ(pending, std::vector<std::string>{ids[1]});
}

TEST(PoojaSync, APullInFlightAtSignOutWritesNothingBack) {
  DiaryHarness h;
  h.tables.rows["pooja_bookings"]["r1"] = DiaryHarness::bookingRow("r1", "Havan", "2025-03-09T00:00:00.000Z");
  h.signIn();
  bool signedOut = false;
  // Signs out and clears the diary while the pull is waiting for its reply, then answers with the
  // account's row. This is the order that could write a signed-out account's booking back into an
  // emptied diary.
  h.backend.on("GET /rest/v1/pooja_bookings", [&](const FakeRequest&) {
    h.signOut();
    clearPoojaDiaryLocalData(h.container);
    signedOut = true;
    return FakeReply{200, QByteArray::fromStdString(Json::array({h.tables.rows["pooja_bookings"]["r1"]}).dump())};
  });
  h.controller();
  // Waits for the pass to end as well, since the row could be written after the reply has arrived.
  ASSERT_TRUE(waitUntil([&] { return signedOut && !h.controller().isPassRunning(); }));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::off));
  EXPECT_TRUE(h.bookings().empty());
  EXPECT_TRUE(h.container.read(poojaDiaryStoresProvider)->bookings.loadAll().empty());
}

TEST(PoojaSync, SignOutPushesFirstAndCountsWhatCouldNotBeSent) {
  for (const bool serverFails : {false, true}) {
    DiaryHarness h;
    h.signIn();
    h.controller();
    ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
    h.goOffline();
    h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Last edit"));
    h.goOnline();
    h.tables.failWith = serverFails ? 500 : 0;
    // The future finishes whether or not the push succeeds, so a failing server does not hold up
    // the sign-out. What could not be sent is reported by the count: one booking with the 500,
    // none without.
    const QFuture<void> flushed = flushPoojaDiaryBeforeSignOut(h.container);
    ASSERT_TRUE(waitUntil([&] { return flushed.isFinished(); }));
    EXPECT_EQ(h.tables.rows["pooja_bookings"].size(), serverFails ? 0u : 1u);
    EXPECT_EQ(h.container.read(poojaDiaryUnsentAtSignOutProvider), serverFails ? 1 : 0);
  }
}

// The diary's worker held in the middle of a step (a long merge) while the
// window's thread changes account, flushes before a sign-out and clears:
// each returns at once, with the worker still held, and does its part when
// the worker goes on. A window's thread that waited would keep the worker
// held until it let itself go, which the test sees.
TEST(PoojaSync, AccountChangesAndSignOutDoNotWaitForTheDiarysWorker) {
  DiaryHarness h;
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Havan"));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  const auto stores = h.container.read(poojaDiaryStoresProvider);
  // The semaphore starts at zero, so the worker blocks until the test releases it. The flags are
  // atomic because the worker writes them while the test's thread reads them.
  std::binary_semaphore release{0};
  std::atomic<bool> held = false, gaveUp = false;
  const auto holdTheWorker = [&] {
    stores->later([&](PoojaDiaryStores::Lists&) {
      held = true;
      // The limit ends the hold if the test's thread is itself stuck waiting for the worker. In
      // that case 20 seconds pass, gaveUp is set and held goes back to false, so the check after
      // the call fails instead of the test hanging.
      if (!release.try_acquire_for(std::chrono::seconds(20))) gaveUp = true;
      held = false;
    });
    // Waits until the step has really begun. Without this the account could change before the
    // worker is held, and the test would prove nothing.
    for (const QDeadlineTimer limit(20000); !held && !limit.hasExpired();) QThread::msleep(1);
    return held.load();
  };

  // To another account.
  ASSERT_TRUE(holdTheWorker());
  h.signIn(QStringLiteral("u2"));
  h.controller().syncNow();
  EXPECT_TRUE(held);
  // The account has already changed while the worker is still held. Moving the stored diary over
  // is the part that follows after the release.
  EXPECT_EQ(h.controller().account(), std::optional<QString>(QStringLiteral("u2")));
  release.release();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  EXPECT_TRUE(h.bookings().empty());  // u1's booking stays under u1

  // The push before a sign-out, and the clear after it.
  h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Satyanarayan"));
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  ASSERT_TRUE(holdTheWorker());
  const QFuture<void> flushed = flushPoojaDiaryBeforeSignOut(h.container);
  EXPECT_TRUE(held);
  // The call has returned but its work has not been done, so the future must not claim to be
  // finished while the worker is held.
  EXPECT_FALSE(flushed.isFinished());
  release.release();
  ASSERT_TRUE(waitUntil([&] { return flushed.isFinished(); }));
  EXPECT_EQ(h.container.read(poojaDiaryUnsentAtSignOutProvider), 0);
  // The flush sends the booking and leaves it in the list. Emptying the diary is left to the clear
  // that follows the sign-out.
  EXPECT_EQ(titles(h.bookings()), std::vector<std::string>{"Satyanarayan"});

  ASSERT_TRUE(holdTheWorker());
  h.signOut();
  const QFuture<void> cleared = clearPoojaDiaryLocalData(h.container);
  EXPECT_TRUE(held);
  EXPECT_FALSE(cleared.isFinished());
  release.release();
  ASSERT_TRUE(waitUntil([&] { return cleared.isFinished(); }));
  // Never reset between the three holds, so one check covers the account change, the flush and the
  // clear.
  EXPECT_FALSE(gaveUp);
  EXPECT_TRUE(h.bookings().empty());
  EXPECT_TRUE(stores->bookings.loadAll().empty());
}

TEST(PoojaSync, ClearingEmptiesBothHoldersAndTheSuggestions) {
  DiaryHarness h;
  h.container.notifier(poojaBookingProvider).add(newBooking(h.clock->now(), "Havan"));
  EXPECT_EQ(h.container.notifier(poojaNameProvider).add("Havan"), PoojaNameAddOutcome::added);
  // Differs from the stored name in case and in the spaces around it, and still counts as the same
  // name.
  EXPECT_EQ(h.container.notifier(poojaNameProvider).add(" havan "), PoojaNameAddOutcome::alreadyExists);
  EXPECT_EQ(h.container.read(poojaNameSuggestionsProvider), std::vector<std::string>{"Havan"});
  const QFuture<void> cleared = clearPoojaDiaryLocalData(h.container);
  ASSERT_TRUE(waitUntil([&] { return cleared.isFinished(); }));
  EXPECT_TRUE(h.bookings().empty());
  EXPECT_TRUE(h.container.read(poojaNameSuggestionsProvider).empty());
  // Clearing leaves an empty list under the key. A key that was removed would read as the empty
  // string here and fail the check.
  EXPECT_EQ(h.prefs->getString(kBookingsKey).value_or(""), "[]");
}

TEST(PoojaSync, AStoreFailureKeepsTheListShownAndReachesTheCaller) {
  // Passes reads through and can be told to refuse writes. It throws before the inner store is
  // touched, so the list saved earlier stays as it was, as on a full disk.
  struct FailingPrefs final : prefs::PrefsStore {
    prefs::MemoryPrefsStore inner;
    bool fail = false;
    std::optional<std::string> getString(const std::string& k) const override { return inner.getString(k); }
    void setString(const std::string& k, const std::string& v) override {
      if (fail) throw std::runtime_error("disk full");
      inner.setString(k, v);
    }
    void remove(const std::string& k) override { inner.remove(k); }
    std::vector<std::string> keys() const override { return inner.keys(); }
  };
  auto failing = std::make_shared<FailingPrefs>();
  providers::ProviderContainer container;
  // The provider hands out the same object the test holds, so setting its flag later reaches the
  // store already in use.
  container.overrideWith(poojaDiaryPrefsProvider, providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                                                      "poojaDiaryPrefsProvider", [failing](providers::Ref&) {
                                                        return std::shared_ptr<prefs::PrefsStore>(failing);
                                                      }));
  auto& holder = container.notifier(poojaBookingProvider);
  ASSERT_EQ(holder.add(newBooking(DateTime(2025, 3, 1), "Saved")), nullptr);
  failing->fail = true;
  // The failure comes back as a result that is not null, where the accepted booking above gave
  // null.
  EXPECT_NE(holder.add(newBooking(DateTime(2025, 3, 2), "Refused")), nullptr);
  const BookingsValue& state = container.read(poojaBookingProvider);
  EXPECT_TRUE(state.hasError());
  // The state carries the error and the last good list together, so the diary can go on showing
  // what was saved. The list must be there before it is read below.
  ASSERT_NE(state.valueOrNull(), nullptr);
  EXPECT_EQ(titles(*state.valueOrNull()), std::vector<std::string>{"Saved"});
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
