/*
 * Tests the stored pooja diary from its records up to its lists. Bookings and names are read from
 * JSON or backend rows, merged by last change, and kept in preference stores that mark each change
 * pending until a push confirms the exact time it sent. Deletions stay as tombstones until they
 * are synced and old enough. Much of the file guards against losing data: unreadable elements are
 * kept aside, doubled ids are separated and another account's unsent records are held. Search,
 * date grouping and the month grid close it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "features/calendar_crm/booking_search.h"
#include "features/calendar_crm/pooja_records.h"
#include "features/calendar_crm/pooja_stores.h"
#include "features/calendar_crm/sync_record.h"
#include "prefs/kept_aside.h"
#include "prefs/prefs_store.h"
#include "sandbox.h"
#include "time/clock.h"

namespace tarvano::calendar_crm {
namespace {

// Device zone for one test; the process default (UTC) afterwards.
struct ZoneScope {
  // The zone is global to the process, so a test that changes it would alter the dates in the
  // tests after it.
  explicit ZoneScope(const std::string& zone) { DateTime::setDeviceZone(zone); }
  // Runs on an early return from a failed ASSERT too, so the zone cannot leak out of a failing
  // test.
  ~ZoneScope() { DateTime::setDeviceZone("UTC"); }
};

// Parses and decodes in one step, so that a case can be written as a line of JSON.
PoojaBooking readBooking(const std::string& json) { return PoojaBooking::fromJson(Json::parse(json)); }

TEST(PoojaRecords, TimeLabelsOnTheTwelveHourClock) {
  // Hour 0 and hour 12 both show as 12, with AM and PM; the minute is padded to two digits but the
  // hour is not.
  const struct {
    int hour, minute;
    const char* label;
  } cases[] = {{0, 0, "12:00 AM"},  {9, 5, "9:05 AM"},   {12, 0, "12:00 PM"}, {13, 30, "1:30 PM"},
               {23, 59, "11:59 PM"}, {12, 5, "12:05 PM"}, {0, 5, "12:05 AM"}};
  for (const auto& c : cases) EXPECT_EQ((TimeOfDayValue{c.hour, c.minute}.label()), c.label);
}

TEST(PoojaRecords, StoredHoursAndMinutesAreTruncatedAndClamped) {
  // An absent time means 9:00. Numbers out of range are moved to the nearest valid value and
  // fractions are cut off, so 59.9 gives 59 and not 60. 1e300 fits no int, so the limit has to be
  // applied before the conversion.
  const struct {
    const char* fields;
    int hour, minute;
  } cases[] = {{"", 9, 0}, {R"(,"hour":30)", 23, 0}, {R"(,"minute":-5)", 9, 0}, {R"(,"hour":9.7,"minute":59.9)", 9, 59},
               {R"(,"hour":1e300)", 23, 0}};
  for (const auto& c : cases) {
    // Each fragment begins with its own comma, so it can be appended after the id, and the empty
    // one still gives valid JSON.
    const PoojaBooking b = readBooking(std::string(R"({"id":"1")") + c.fields + "}");
    EXPECT_EQ(b.time.hour, c.hour) << c.fields;
    EXPECT_EQ(b.time.minute, c.minute) << c.fields;
  }
}

TEST(PoojaRecords, MissingFlagsAndTimesTakeTheirDefaults) {
  // Without updatedAt the creation time stands in for it. A record with no flag counts as pending,
  // so it is sent once too often rather than never.
  const PoojaBooking bare = readBooking(R"({"id":"1","createdAt":1700000000000})");
  EXPECT_TRUE(bare.pendingSync);
  EXPECT_FALSE(bare.isDeleted);
  EXPECT_EQ(bare.updatedAt.millisecondsSinceEpoch(), 1700000000000);
  // With neither time present the change time is zero, and an absent or unreadable date becomes 1
  // January 1970 instead of an error.
  const PoojaBooking none = readBooking(R"({"id":"1"})");
  EXPECT_EQ(none.updatedAt.microsecondsSinceEpoch(), 0);
  EXPECT_EQ(none.date, DateTime(1970));
  EXPECT_EQ(readBooking(R"({"id":"1","date":"not a date"})").date, DateTime(1970));
}

TEST(PoojaRecords, JsonRoundTripKeepsEveryFieldInTheTableOrder) {
  ZoneScope zone("Asia/Kolkata");
  // The time of day and the 456 microseconds are there to be tracked: the date must be written as
  // midnight, while updatedAt keeps all six decimals.
  PoojaBooking b = PoojaBooking::created(DateTime(2025, 3, 14, 10, 22, 33, 120, 456));
  b.title = "Ganesh Puja";
  b.clientName = "Sharma";
  b.phone = "+91 98";
  b.time = {13, 30};
  b.notes = "bring flowers";
  const Json j = b.toJson();
  // The keys are collected by iteration, because comparing JSON objects alone need not reveal a
  // changed order.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "clientName", "phone", "date", "hour", "minute",
                                            "location", "notes", "createdAt", "updatedAt", "isDeleted",
                                            "pendingSync"}));
  EXPECT_EQ(j["date"], "2025-03-14T00:00:00.000");
  EXPECT_EQ(j["updatedAt"], "2025-03-14T10:22:33.120456");
  // Equality after the round trip covers the microseconds too; rounding to milliseconds would
  // break it.
  EXPECT_EQ(PoojaBooking::fromJson(j), b);
}

std::vector<std::string> idsOf(const std::vector<PoojaBooking>& list) {
  std::vector<std::string> out;
  for (const auto& b : list) out.push_back(b.id);
  return out;
}

TEST(PoojaRecords, AnUnreadableElementCostsOnlyItself) {
  // A value of the wrong type is refused, unlike a number out of range, which is clamped.
  EXPECT_THROW(readBooking(R"({"id":5})"), PoojaDecodeError);
  EXPECT_THROW(readBooking(R"({"hour":"9"})"), PoojaDecodeError);
  EXPECT_THROW(readBooking(R"({"isDeleted":"no"})"), PoojaDecodeError);
  struct Case {
    std::string text;
    // Ids of the records that could be read, in stored order.
    std::vector<std::string> ids;
    // The raw text of each element that could not be read, exactly as stored, so that nothing is
    // lost by decoding.
    std::vector<std::string> unreadable;
  };
  // A text that is not an array is unreadable as a whole. Inside an array the damage stays with
  // its element: of three bookings with a bad second one, 1 and 3 survive. The element of 600
  // nested brackets checks that depth does not stop the reading, as booking 4 behind it is still
  // found.
  const std::vector<Case> cases{
      {"not json", {}, {"not json"}},
      {R"({"id":"1"})", {}, {R"({"id":"1"})"}},
      {R"([1,"x",{"id":"a"}])", {"a"}, {"1", R"("x")"}},
      {R"([{"id":"1"},{"id":"2","isDeleted":"no"},{"id":"3"}])", {"1", "3"}, {R"({"id":"2","isDeleted":"no"})"}},
      // A write cut short keeps what was complete.
      {R"([{"id":"1"},{"id":"2"},{"id":"3","ti)", {"1", "2"}, {R"({"id":"3","ti)"}},
      {"[" + std::string(600, '[') + std::string(600, ']') + R"(,{"id":"4"}])", {"4"},
       {std::string(600, '[') + std::string(600, ']')}},
  };
  for (const Case& c : cases) {
    const DecodedList<PoojaBooking> decoded = decodeList<PoojaBooking>(c.text);
    EXPECT_EQ(idsOf(decoded.records), c.ids) << c.text;
    EXPECT_EQ(decoded.unreadable, c.unreadable) << c.text;
  }
}

TEST(PoojaRecords, EveryUnreadableElementIsKeptAsideAndTheRestStaysPending) {
  prefs::MemoryPrefsStore prefs;
  FixedClock clock(DateTime(2025, 1, 1));
  PoojaBookingStore store(prefs, clock);
  std::vector<PoojaBooking> ten;
  for (int i = 0; i < 10; ++i) {
    // The bookings are created from the time alone, so a second is put between them.
    clock.advance(Duration::seconds(1));
    ten = store.upsert(PoojaBooking::created(clock.now()));
  }
  // One wrong-typed field in one stored booking.
  std::string text = *prefs.getString(kBookingsKey);
  // The first match lies in one booking only. The 17 characters replaced are the key in its
  // quotes, the colon and the word false.
  const std::size_t flag = text.find(R"("isDeleted":false)");
  text.replace(flag, 17, R"("isDeleted":"no")");
  prefs.setString(kBookingsKey, text);
  // Reading leaves out the damaged booking but keeps the other nine, still pending.
  EXPECT_EQ(store.load().size(), 9u);
  EXPECT_EQ(pendingOf(store.loadAll()).size(), 9u);
  clock.advance(Duration::seconds(1));
  // Nine readable bookings and one new one make ten. This write stores the list without the
  // damaged element, so from here on its only copy is the one kept aside.
  EXPECT_EQ(store.upsert(PoojaBooking::created(clock.now())).size(), 10u);
  // A second bad field later joins the first instead of replacing it.
  text = *prefs.getString(kBookingsKey);
  // The old hour number becomes the value of a new key "h", so the text stays valid JSON and only
  // the type of hour is wrong.
  text.replace(text.find(R"("hour":)"), 7, R"("hour":"x",)" "\"h\":");
  prefs.setString(kBookingsKey, text);
  clock.advance(Duration::seconds(1));
  // Again ten: one of the ten was just damaged and one is added.
  EXPECT_EQ(store.upsert(PoojaBooking::created(clock.now())).size(), 10u);
  const std::vector<std::string> aside = prefs::keptAside(prefs, "pooja_bookings_unreadable");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(aside[0].find(R"("isDeleted":"no")"), std::string::npos);
  EXPECT_NE(aside[1].find(R"("hour":"x")"), std::string::npos);
  // A readable list adds nothing more.
  store.remove(store.load().front().id);
  EXPECT_EQ(prefs::keptAside(prefs, "pooja_bookings_unreadable").size(), 2u);
}

// A booking is known by its id: two without one (an older version wrote
// them) would be one record to an edit, which would keep one and erase the
// other. Both are kept aside instead, and nothing is saved without an id.
TEST(PoojaRecords, BookingsWithoutAUsableIdAreKeptAsideAndNeitherIsErased) {
  // A missing id and an id of blanks are both refused, and the backend row form follows the same
  // rule.
  EXPECT_THROW(readBooking(R"({"title":"Havan"})"), PoojaDecodeError);
  EXPECT_THROW(readBooking(R"({"id":" ","title":"Havan"})"), PoojaDecodeError);
  EXPECT_THROW(PoojaBooking::fromRow(Json{{"astrologer_id", "a"}, {"pooja_name", "Havan"}}, DateTime(2025, 1, 1)),
               PoojaDecodeError);
  prefs::MemoryPrefsStore prefs;
  // The first booking has no id, the second an empty one, and only the third can be used.
  prefs.setString(kBookingsKey, R"([{"title":"Havan","clientName":"Ravi","phone":"98"},)"
                                R"({"id":"","title":"Puja","clientName":"Meena","phone":"97"},{"id":"7","title":"Jaap"}])");
  FixedClock clock(DateTime(2025, 1, 1));
  PoojaBookingStore store(prefs, clock);
  EXPECT_EQ(idsOf(store.load()), std::vector<std::string>{"7"});
  PoojaBooking edited = store.load().front();
  edited.title = "Jaap at home";
  clock.advance(Duration::seconds(1));
  // The edit rewrites the list with one booking; the two others have to be in the kept-aside list
  // by then, or this write would have erased them.
  EXPECT_EQ(store.upsert(edited).size(), 1u);
  const std::vector<std::string> aside = prefs::keptAside(prefs, "pooja_bookings_unreadable");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(aside[0].find("Ravi"), std::string::npos);
  EXPECT_NE(aside[1].find("Meena"), std::string::npos);
  // The rule holds on saving too. Both refusals come before anything is stored, so the list still
  // has its one booking.
  PoojaBooking noId = edited;
  noId.id = "";
  EXPECT_THROW(store.upsert(noId), PoojaDecodeError);
  PoojaBooking longId = edited;
  longId.id = std::string(kMaxIdLength + 1, '7');
  EXPECT_THROW(store.upsert(longId), PoojaDecodeError);
  EXPECT_EQ(store.load().size(), 1u);
}

TEST(PoojaRecords, RowFormSendsTrimmedTitlesAndUtcTimes) {
  ZoneScope zone("Asia/Kolkata");
  // India is five and a half hours ahead of UTC, so 10:22:33.120 leaves as 04:52:33.120Z. The
  // booking date is sent as the local calendar day without a zone.
  PoojaBooking b = PoojaBooking::created(DateTime(2025, 3, 14, 10, 22, 33, 120));
  b.title = "  Havan  ";
  const Json row = b.toRow("acct");
  EXPECT_EQ(row["pooja_name"], "Havan");
  // Trimming applies to the row only; the booking itself keeps the title as typed.
  EXPECT_EQ(b.title, "  Havan  ");
  EXPECT_EQ(row["astrologer_id"], "acct");
  EXPECT_EQ(row["booking_date"], "2025-03-14");
  EXPECT_EQ(row["created_at"], "2025-03-14T04:52:33.120Z");
  EXPECT_EQ(row["updated_at"], "2025-03-14T04:52:33.120Z");
  // A title of blanks would leave nothing after trimming, so the row carries a stock name instead.
  b.title = "   ";
  EXPECT_EQ(b.toRow("acct")["pooja_name"], "Pooja");
}

TEST(PoojaRecords, RowsReadDatesAndClampOversizedTexts) {
  // A zone behind UTC shows whether an instant is turned into the local day: 02:00 at +05:30 is
  // 20:30 UTC on the 13th, and 16:30 on the 13th in New York.
  ZoneScope zone("America/New_York");
  const DateTime now(2025, 6, 1);
  // Every row has its id; the rest is read from what is there.
  const auto read = [&](const std::string& json) {
    Json row = Json::parse(json);
    // An id is mandatory, so it is filled in where the case is about something else.
    if (!row.contains("id")) row["id"] = "r1";
    return PoojaBooking::fromRow(row, now);
  };
  EXPECT_EQ(read(R"({"booking_date":"2025-03-14"})").date, DateTime(2025, 3, 14));
  EXPECT_EQ(read(R"({"booking_date":"2025-03-14T02:00:00+05:30"})").date, DateTime(2025, 3, 13));
  EXPECT_EQ(read(R"({"booking_date":"garbage"})").date, DateTime(1970));
  EXPECT_EQ(read(R"({})").date, DateTime(1970));
  EXPECT_EQ(read(R"({})").updatedAt, DateTime(1970));
  // The two missing times fall back differently: creation to now, but the change time to 1970, so
  // that a row without one does not beat a dated local copy in a merge.
  EXPECT_EQ(read(R"({})").createdAt, now.millisecondsSinceEpoch());
  EXPECT_EQ(read(R"({"booking_hour":30,"booking_minute":-1})").time, (TimeOfDayValue{23, 0}));
  // A row comes from the backend, so it has nothing left to send; stored JSON without the flag
  // defaults the other way.
  EXPECT_FALSE(read(R"({})").pendingSync);
  const std::string longTitle(10000, 'x');
  // An oversized title is cut to the limit. An id is refused in that case, since a shortened id
  // would point to another record.
  EXPECT_EQ(read(R"({"pooja_name":")" + longTitle + "\"}").title.size(), kMaxShortText);
  EXPECT_THROW(read(R"({"booking_hour":"nine"})"), PoojaDecodeError);
  EXPECT_THROW(PoojaBooking::fromRow(Json::array(), now), PoojaDecodeError);
}

// Repeats a whole string, because the std::string constructor repeats a single byte and could not
// build ids of multi-byte characters.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// An id goes out and comes back whole, counted in UTF-16 units as the
// limit is; one over the limit is refused, never cut into another id.
TEST(PoojaRecords, AnIdIsReadBackWholeUpToTheLimitAndRefusedBeyondIt) {
  const DateTime now(2025, 6, 1);
  // The flower takes two units, so half the limit in flowers fills it exactly and one more digit
  // goes over. This relies on the limit being even. A count in bytes would wrongly refuse the
  // second and third ids.
  const struct {
    std::string id;
    bool readable;
  } cases[] = {
      {repeated("7", kMaxIdLength), true},
      {repeated("\u0950", kMaxIdLength), true},          // 3 bytes, 1 unit each
      {repeated("\U0001F338", kMaxIdLength / 2), true},  // 4 bytes, 2 units each
      {repeated("7", kMaxIdLength + 1), false},
      {repeated("\U0001F338", kMaxIdLength / 2) + "7", false},
  };
  for (const auto& c : cases) {
    PoojaBooking b = PoojaBooking::created(now);
    b.id = c.id;
    PoojaName n;
    n.id = c.id;
    n.name = "Havan";
    if (c.readable) {
      // The id makes the full trip to a row and back, for bookings and for names, so that the two
      // record types cannot drift apart.
      EXPECT_EQ(PoojaBooking::fromRow(b.toRow("acct"), now).id, c.id) << c.id.size();
      EXPECT_EQ(PoojaName::fromRow(n.toRow("acct"), now).id, c.id) << c.id.size();
    } else {
      EXPECT_THROW(PoojaBooking::fromRow(b.toRow("acct"), now), PoojaDecodeError) << c.id.size();
      EXPECT_THROW(PoojaName::fromRow(n.toRow("acct"), now), PoojaDecodeError) << c.id.size();
    }
  }
}

// --- merge and stores

PoojaBooking at(const std::string& id, std::int64_t updatedUs, bool pending = false, bool deleted = false) {
  // A booking reduced to what merging and pruning look at: id, time of change in microseconds and
  // the two flags.
  PoojaBooking b;
  b.id = id;
  b.updatedAt = DateTime::fromMicrosecondsSinceEpoch(updatedUs);
  b.pendingSync = pending;
  b.isDeleted = deleted;
  return b;
}

TEST(PoojaSync, LastWriterWinsOnlyWhenStrictlyNewer) {
  // The local list holds "a" twice, and the later of the two is the one that meets the remote
  // copy. Remote "a" at 150 only ties, so it loses; "b" at 101 beats 100; "c" exists only remotely
  // and is appended.
  const std::vector<PoojaBooking> local{at("a", 100, true), at("b", 100), at("a", 150, true)};
  const std::vector<PoojaBooking> remote{at("a", 150), at("b", 101, false, true), at("c", 5)};
  const std::vector<PoojaBooking> merged = mergeLww(local, remote);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].updatedAt.microsecondsSinceEpoch(), 150);
  EXPECT_TRUE(merged[0].pendingSync);  // equal time: the local copy stays, pending
  EXPECT_TRUE(merged[1].isDeleted);    // newer remote tombstone
  EXPECT_EQ(merged[2].id, "c");
}

TEST(PoojaSync, PruningDropsOnlyOldSyncedTombstones) {
  // Now is set at twice the keeping time, so the cutoff lies well after zero and the records
  // stamped 0 are clearly old.
  const DateTime now = DateTime::fromMicrosecondsSinceEpoch(kTombstoneKeepSeconds * 1'000'000 * 2);
  const std::int64_t cutoff = now.microsecondsSinceEpoch() - kTombstoneKeepSeconds * 1'000'000;
  // A tombstone exactly at the cutoff goes, and one a microsecond later stays. Being pending or
  // live protects a record of any age: dropping an unsent tombstone would mean the deletion never
  // reaches the backend.
  const std::vector<PoojaBooking> kept =
      prune(std::vector<PoojaBooking>{at("atCutoff", cutoff, false, true), at("after", cutoff + 1, false, true),
                                      at("pending", 0, true, true), at("live", 0)},
            now);
  std::vector<std::string> ids;
  for (const auto& b : kept) ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"after", "pending", "live"}));
}

// Both stores share one preference store and one clock, so a test can move time for both and look
// at the stored texts directly. The stores come after the two objects they are given.
struct StoreFixture : testing::Test {
  prefs::MemoryPrefsStore prefs;
  FixedClock clock{DateTime(2025, 3, 1, 8)};
  PoojaBookingStore bookings{prefs, clock};
  PoojaNameStore names{prefs, clock};
};

TEST_F(StoreFixture, UpsertReplacesByIdAndMarksPending) {
  // The test keeps its own copy, edits it and saves it again; the id is what makes the second save
  // a replacement. The store sets the change time from its clock.
  PoojaBooking b = PoojaBooking::created(clock.now());
  bookings.upsert(b);
  clock.advance(Duration::seconds(5));
  b.title = "Havan";
  bookings.upsert(b);
  const auto all = bookings.loadAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].title, "Havan");
  EXPECT_TRUE(all[0].pendingSync);
  EXPECT_EQ(all[0].updatedAt, clock.now());
}

TEST_F(StoreFixture, DeleteLeavesAPendingTombstoneThatAPushConfirms) {
  const PoojaBooking b = PoojaBooking::created(clock.now());
  bookings.upsert(b);
  // An unknown id changes nothing and the one booking is still returned.
  EXPECT_TRUE(bookings.remove("missing").size() == 1);
  clock.advance(Duration::seconds(1));
  EXPECT_TRUE(bookings.remove(b.id).empty());
  // load hides the deleted booking while loadAll still returns it, which is how a later push can
  // report the deletion.
  const PoojaBooking tomb = bookings.loadAll().at(0);
  EXPECT_TRUE(tomb.isDeleted && tomb.pendingSync);
  // A push that carried an older time confirms nothing.
  bookings.markPushed({{b.id, tomb.updatedAt.microsecondsSinceEpoch() - 1}});
  EXPECT_TRUE(bookings.loadAll().at(0).pendingSync);
  bookings.markPushed({{b.id, tomb.updatedAt.microsecondsSinceEpoch()}});
  EXPECT_FALSE(bookings.loadAll().at(0).pendingSync);
  // The synced tombstone is now exactly as old as the keeping time, the age at which pruning drops
  // it. After the upsert just the new booking is left.
  clock.advance(Duration::seconds(kTombstoneKeepSeconds));
  bookings.upsert(PoojaBooking::created(clock.now()));
  EXPECT_EQ(bookings.loadAll().size(), 1u);  // the old synced tombstone is gone
}

TEST_F(StoreFixture, AChangeInTheSameMicrosecondIsStillLaterThanThePushedOne) {
  const PoojaBooking b = PoojaBooking::created(clock.now());
  bookings.upsert(b);
  const std::int64_t sent = bookings.loadAll().at(0).updatedAt.microsecondsSinceEpoch();
  // The clock has not moved, so the store must stamp the deletion later than the stored time by
  // itself. With an equal stamp, markPushed would take the unsent deletion for the edit already
  // sent.
  bookings.remove(b.id);  // while the push of the edit is under way
  bookings.markPushed({{b.id, sent}});
  EXPECT_TRUE(bookings.loadAll().at(0).pendingSync);
  EXPECT_GT(bookings.loadAll().at(0).updatedAt.microsecondsSinceEpoch(), sent);
}

TEST_F(StoreFixture, LiveBookingsAreSortedByDayTimeAndCreation) {
  // Saves in an order unlike the expected one. The creation number decides only between "first"
  // and "second", which share day and hour; "late" was created early and still comes last.
  const auto make = [&](const std::string& id, DateTime day, int hour, std::int64_t created) {
    PoojaBooking b = PoojaBooking::created(clock.now());
    b.id = id;
    b.date = day;
    b.time = {hour, 0};
    b.createdAt = created;
    bookings.upsert(b);
  };
  make("late", DateTime(2025, 3, 2), 18, 1);
  make("second", DateTime(2025, 3, 1), 9, 2);
  make("first", DateTime(2025, 3, 1), 9, 1);
  make("next", DateTime(2025, 3, 2), 7, 9);
  std::vector<std::string> ids;
  for (const auto& b : bookings.load()) ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"first", "second", "next", "late"}));
}

TEST_F(StoreFixture, PoojaNamesAddRestoreAndRename) {
  EXPECT_EQ(names.add("   ").second, PoojaNameAddOutcome::blank);
  // A blank name is refused before any write, so the key does not even exist.
  EXPECT_FALSE(prefs.getString(kNamesKey).has_value());
  EXPECT_EQ(names.add(" ganesh puja ").second, PoojaNameAddOutcome::added);
  // Names are compared after trimming and without regard to case.
  EXPECT_EQ(names.add("  Ganesh Puja ").second, PoojaNameAddOutcome::alreadyExists);
  const std::string id = names.load().at(0).id;
  names.remove(id);
  // Adding a deleted name revives its tombstone: the id stays the same, while the spelling is the
  // one just typed.
  const auto [restored, outcome] = names.add("  Ganesh Puja ");
  EXPECT_EQ(outcome, PoojaNameAddOutcome::restored);
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].name, "Ganesh Puja");
  EXPECT_EQ(restored[0].id, id);

  names.add("Havan");  // in the same microsecond as the first: an id of its own
  const std::string havan = names.load().at(1).id;
  EXPECT_EQ(names.rename(havan, "GANESH puja").second, PoojaNameRenameOutcome::nameTaken);
  // A record does not clash with itself, so changing only the case of its own name is a rename and
  // not a name already taken.
  EXPECT_EQ(names.rename(havan, "HAVAN").second, PoojaNameRenameOutcome::renamed);
  EXPECT_EQ(names.rename("nope", "x").second, PoojaNameRenameOutcome::unchanged);
  names.remove(id);  // a tombstone does not block the name
  EXPECT_EQ(names.rename(havan, "Ganesh Puja").second, PoojaNameRenameOutcome::renamed);
  EXPECT_NE(havan, id);
  // Unlike remove, forget takes the record out entirely and leaves no tombstone for it.
  EXPECT_EQ(names.forget(havan).size(), 0u);
  EXPECT_EQ(names.loadAll().size(), 1u);  // only the tombstone is left
}

TEST_F(StoreFixture, AnotherAccountFindsAnEmptyDiaryAndTheUnsentRecordsWaitForTheirOwn) {
  // The result says whether the lists were exchanged. Taking over lists that have no owner leaves
  // them in place, and so does a claim by the present owner.
  EXPECT_FALSE(claimDiaryFor(prefs, "a"));  // no owner yet: the lists are taken over
  const PoojaBooking sent = PoojaBooking::created(clock.now());
  bookings.upsert(sent);
  // One booking is confirmed as sent and the next is not, so the switch of accounts below has one
  // of each to deal with.
  bookings.markPushed({{sent.id, clock.now().microsecondsSinceEpoch()}});
  clock.advance(Duration::seconds(1));
  PoojaBooking unsent = PoojaBooking::created(clock.now());
  unsent.title = "Added offline";
  bookings.upsert(unsent);
  names.add("Havan");
  EXPECT_FALSE(claimDiaryFor(prefs, "a"));
  EXPECT_EQ(bookings.loadAll().size(), 2u);
  // Straight to another account: its diary starts empty.
  EXPECT_TRUE(claimDiaryFor(prefs, "b"));
  EXPECT_TRUE(bookings.loadAll().empty());
  EXPECT_TRUE(names.loadAll().empty());
  clock.advance(Duration::seconds(1));
  bookings.upsert(PoojaBooking::created(clock.now()));
  // And on to a third: b's unsent booking waits too, apart from a's.
  EXPECT_TRUE(claimDiaryFor(prefs, "c"));
  EXPECT_TRUE(bookings.loadAll().empty());
  // Back to a: its unsent records come back pending, the pushed one is the backend's.
  EXPECT_TRUE(claimDiaryFor(prefs, "a"));
  // Only the unsent booking was held. The pushed one is missing from the local list until it is
  // fetched again.
  const auto back = bookings.loadAll();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].title, "Added offline");
  EXPECT_TRUE(back[0].pendingSync);
  ASSERT_EQ(names.loadAll().size(), 1u);
  EXPECT_EQ(names.loadAll()[0].name, "Havan");
  // What was given back is no longer held, while b's records stay under b's key.
  EXPECT_FALSE(prefs.getString(std::string(kHeldDiaryKeyPrefix) + "a"));
  EXPECT_TRUE(prefs.getString(std::string(kHeldDiaryKeyPrefix) + "b"));
  // After a sign-out cleared the owner, b still gets its own back.
  prefs.remove(kDiaryOwnerKey);
  bookings.clear();
  EXPECT_TRUE(claimDiaryFor(prefs, "b"));
  EXPECT_EQ(pendingOf(bookings.loadAll()).size(), 1u);
}

// Two bookings under one id, as a restored or merged settings file can
// hold them: Meena's, the newer, keeps the id; Ravi's is given one of its own.
std::string twoUnderOneId() {
  // A missing fixture gives an empty text and no exception, so the caller checks for that first.
  std::ifstream in(test::sourceDir() + "/tests/fixtures/calendar_crm/two_bookings_one_id.json");
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The id both bookings in the fixture carry. The booking that must give it up gets the same id
// with "-2" appended.
constexpr const char* kSharedId = "1740816000000000";

const PoojaBooking& ofClient(const std::vector<PoojaBooking>& list, const std::string& client) {
  // The result refers into the list passed in. Called on a fresh store.load(), it has to be used
  // or copied within the same statement. A missing client throws, which the tests turn into a
  // failure.
  const auto it = std::find_if(list.begin(), list.end(), [&](const PoojaBooking& b) { return b.clientName == client; });
  if (it == list.end()) throw std::runtime_error("no booking of " + client);
  return *it;
}

PoojaBooking echoOf(const PoojaBooking& pushed, const DateTime& now) {
  // Passes the booking through the row form, as a backend would return it: the same id and change
  // time, but no longer pending.
  return PoojaBooking::fromRow(pushed.toRow("acct"), now);
}

// An edit of the client's booking, a second later.
std::function<void(PoojaBookingStore&, FixedClock&)> editOf(const std::string& client) {
  // The client name is captured by value, because the returned function runs long after the
  // parameter is gone.
  return [client](PoojaBookingStore& store, FixedClock& clock) {
    PoojaBooking b = ofClient(store.load(), client);
    b.notes = "edited";
    clock.advance(Duration::seconds(1));
    store.upsert(b);
  };
}

TEST_F(StoreFixture, TwoStoredBookingsWithOneIdStayTwoThroughEveryChange) {
  // Each case is one way to read or write the list. Any of them could merge the two bookings if
  // ids were compared before they had been separated.
  const struct {
    const char* what;
    std::function<void(PoojaBookingStore&, FixedClock&)> change;
  } cases[] = {
      {"only read", [](PoojaBookingStore&, FixedClock&) {}},
      {"edit of the one that keeps the id", editOf("Meena")},
      {"edit of the other", editOf("Ravi")},
      {"delete of the other",
       [](PoojaBookingStore& store, FixedClock&) { store.remove(ofClient(store.load(), "Ravi").id); }},
      {"merge of an unrelated remote row",
       [](PoojaBookingStore& store, FixedClock& clock) {
         PoojaBooking other = PoojaBooking::created(clock.now());
         other.id = "r9";
         other.clientName = "Iyer";
         store.mergeRemote({echoOf(other, clock.now())});
       }},
      {"a newer version of the id from elsewhere",
       [](PoojaBookingStore& store, FixedClock& clock) {
         PoojaBooking moved = ofClient(store.load(), "Meena");
         moved.notes = "moved on another device";
         // Later than the clock's day, so that this version wins the merge. It must update Meena's
         // booking and leave Ravi's, now under another id, alone.
         moved.updatedAt = DateTime(2025, 3, 2);
         store.mergeRemote({echoOf(moved, clock.now())});
       }},
      {"push and its echo",
       [](PoojaBookingStore& store, FixedClock& clock) {
         // The sent times are collected before the push is confirmed. The echoes then carry equal
         // times, so merging them must change nothing.
         PushedTimes sent;
         std::vector<PoojaBooking> echoes;
         for (const PoojaBooking& b : pendingOf(store.loadAll())) {
           sent[b.id] = b.updatedAt.microsecondsSinceEpoch();
           echoes.push_back(echoOf(b, clock.now()));
         }
         store.markPushed(sent);
         store.mergeRemote(echoes);
       }},
  };
  for (const auto& c : cases) {
    // Each case gets its own store and clock, so that neither the edits nor the advanced time of
    // one reach the next.
    prefs::MemoryPrefsStore stored;
    const std::string fixture = twoUnderOneId();
    ASSERT_FALSE(fixture.empty());
    stored.setString(kBookingsKey, fixture);
    FixedClock at(clock.now());
    PoojaBookingStore store(stored, at);
    c.change(store, at);
    const std::vector<PoojaBooking> shown = store.load();
    const bool deleted = std::string(c.what) == "delete of the other";
    // ofClient throws for a missing client; asserting that first gives the name of the failing
    // case instead of an uncaught exception.
    ASSERT_NO_THROW(ofClient(shown, "Meena")) << c.what;
    EXPECT_EQ(ofClient(shown, "Meena").id, kSharedId) << c.what;
    if (!deleted) {
      ASSERT_NO_THROW(ofClient(shown, "Ravi")) << c.what;
      EXPECT_EQ(ofClient(shown, "Ravi").id, std::string(kSharedId) + "-2") << c.what;
    }
    // What is stored, read as it is, holds each booking under its own id;
    // a read alone writes nothing.
    const std::vector<PoojaBooking> raw = decodeList<PoojaBooking>(*stored.getString(kBookingsKey)).records;
    if (std::string(c.what) == "only read") {
      EXPECT_EQ(*stored.getString(kBookingsKey), fixture);
    } else {
      EXPECT_EQ(ofClient(raw, "Ravi").id, std::string(kSharedId) + "-2") << c.what;
      EXPECT_EQ(ofClient(raw, "Meena").id, kSharedId) << c.what;
    }
    // The booking given a new id waits to be sent until a push took it.
    const bool pushed = std::string(c.what) == "push and its echo";
    // loadAll is needed here, since in the delete case Ravi's booking exists only as a tombstone.
    EXPECT_EQ(ofClient(store.loadAll(), "Ravi").pendingSync, !pushed) << c.what;
  }
}

// What a list holds after it is read, each record as (id, client, pending).
TEST_F(StoreFixture, RecordsThatCannotKeepTheirIdAreGivenNewOnesAndCopiesGo) {
  // Both long ids share their beginning, so cutting them gives the same text. It is cut two short
  // of the limit to leave room for "-2", and the second one has to move on to "-3".
  const std::string longId(kMaxIdLength + 50, '9');
  const std::string cut = longId.substr(0, kMaxIdLength - 2);
  // Stamps in microseconds after the clock's now, so no tombstone is old enough to prune.
  const std::int64_t base = clock.now().microsecondsSinceEpoch();
  // The client tells two different bookings from two copies of one: records that agree in content
  // count as copies even if their stamps differ.
  const auto rec = [base](const std::string& id, const std::string& client, std::int64_t updated, bool pending = false,
                          bool deleted = false) {
    PoojaBooking b = at(id, base + updated, pending, deleted);
    b.clientName = client;
    return b;
  };
  using Row = std::tuple<std::string, std::string, bool>;
  // Of two live bookings the later change keeps the id, and a tie goes to the first. The other
  // gets the next free suffix and becomes pending, as the backend does not know its new id. In the
  // first case Meena at 200 takes "a" in Ravi's place in the list, and Ravi follows as "a-2". A
  // copy is dropped, but if either was pending the survivor is too.
  const struct {
    const char* what;
    std::vector<PoojaBooking> stored;
    std::vector<Row> read;
  } cases[] = {
      {"the newer keeps the id where it first stood",
       {rec("a", "Ravi", 100), rec("b", "Das", 100), rec("a", "Meena", 200)},
       {{"a", "Meena", false}, {"a-2", "Ravi", true}, {"b", "Das", false}}},
      {"equal times: the first keeps it",
       {rec("a", "Ravi", 100), rec("a", "Meena", 100), rec("a", "Iyer", 50)},
       {{"a", "Ravi", false}, {"a-2", "Meena", true}, {"a-3", "Iyer", true}}},
      {"a new id already taken is passed over",
       {rec("a", "Ravi", 100), rec("a-2", "Das", 100), rec("a", "Meena", 50)},
       {{"a", "Ravi", false}, {"a-2", "Das", false}, {"a-3", "Meena", true}}},
      {"a copy goes, and its pending flag stays",
       {rec("a", "Ravi", 100, true), rec("a", "Ravi", 200)},
       {{"a", "Ravi", true}}},
      {"a copy of the renamed one goes too",
       {rec("a", "Ravi", 300), rec("a", "Meena", 100), rec("a", "Meena", 200)},
       {{"a", "Ravi", false}, {"a-2", "Meena", true}}},
      {"an older tombstone goes",
       {rec("a", "Ravi", 100, true, true), rec("a", "Meena", 200)},
       {{"a", "Meena", false}}},
      {"a newer tombstone keeps the id, the live one stays",
       {rec("a", "Ravi", 100), rec("a", "Meena", 200, true, true)},
       {{"a", "Meena", true}, {"a-2", "Ravi", true}}},
      {"an id too long to send",
       {rec(longId, "Ravi", 100), rec(longId + "0", "Meena", 100)},
       {{cut + "-2", "Ravi", true}, {cut + "-3", "Meena", true}}},
  };
  for (const auto& c : cases) {
    prefs::MemoryPrefsStore stored;
    stored.setString(kBookingsKey, encodeList(c.stored));
    PoojaBookingStore store(stored, clock);
    std::vector<Row> read;
    for (const PoojaBooking& b : store.loadAll()) read.emplace_back(b.id, b.clientName, b.pendingSync);
    EXPECT_EQ(read, c.read) << c.what;
    // Written as read by the next change, and pushed under those ids.
    store.mergeRemote({});
    std::vector<Row> written;
    for (const PoojaBooking& b : decodeList<PoojaBooking>(*stored.getString(kBookingsKey)).records) {
      written.emplace_back(b.id, b.clientName, b.pendingSync);
    }
    EXPECT_EQ(written, read) << c.what;
    // The times go out under the new ids, which shows that a push can confirm a renamed record
    // like any other.
    PushedTimes sent;
    for (const PoojaBooking& b : pendingOf(store.loadAll())) sent[b.id] = b.updatedAt.microsecondsSinceEpoch();
    store.markPushed(sent);
    EXPECT_TRUE(pendingOf(store.loadAll()).empty()) << c.what;
    // Confirming the push must not drop records: the list is as long as when it was first read.
    EXPECT_EQ(store.loadAll().size(), read.size()) << c.what;
  }
}

TEST_F(StoreFixture, AFailedWriteLeavesTheStoredTextAsItWas) {
  // Passes all calls through to a store in memory, except that writing throws once the flag is
  // set.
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
  } failing;
  PoojaBookingStore store(failing, clock);
  // A first successful save, so that there is a stored text which the failing one could damage.
  store.upsert(PoojaBooking::created(clock.now()));
  const auto before = failing.inner.getString(kBookingsKey);
  failing.fail = true;
  // The error has to reach the caller, who would otherwise believe the booking was saved.
  EXPECT_THROW(store.upsert(PoojaBooking::created(clock.now().add(Duration::seconds(1)))), std::runtime_error);
  EXPECT_EQ(failing.inner.getString(kBookingsKey), before);
}

// --- list operations

PoojaBooking booking(const std::string& title, const std::string& client, const std::string& phone,
                     const std::string& notes = "") {
  PoojaBooking b;
  // The title doubles as the id, so results can be recognised by either.
  b.id = title;
  b.title = title;
  b.clientName = client;
  b.phone = phone;
  b.notes = notes;
  return b;
}

TEST(PoojaSearch, TermsMatchTextsOrPhoneDigits) {
  // The phone numbers are written with blanks, a dash and a plus sign, so that matching has to go
  // by their digits.
  const std::vector<PoojaBooking> list{booking("Havan", "R. Sharma", "98 76-54"), booking("Katha", "Iyer", "+91 98"),
                                       booking("Puja", "Das", "", "bring marigold")};
  const auto titles = [&](const char* q) {
    std::vector<std::string> out;
    for (const auto& b : searchBookings(list, q)) out.push_back(b.title);
    return out;
  };
  // A query of blanks has no terms, so it excludes nothing.
  EXPECT_EQ(titles("   ").size(), 3u);
  // Each term has to match, but not in the same field: the first is in the client name, the second
  // in the digits 987654.
  EXPECT_EQ(titles("SHARMA 9876"), std::vector<std::string>{"Havan"});
  // Both sides reduce to 9198, although the separators differ.
  EXPECT_EQ(titles("+91-98"), std::vector<std::string>{"Katha"});
  EXPECT_EQ(titles("marigold"), std::vector<std::string>{"Puja"});
  EXPECT_TRUE(titles("nowhere").empty());
}

TEST(PoojaSearch, SplitAtTodayKeepsTodayUpcomingAndPastLatestFirst) {
  PoojaBooking a = booking("a", "", ""), b = booking("b", "", ""), c = booking("c", "", "");
  a.date = DateTime(2025, 3, 1);
  b.date = DateTime(2025, 3, 2);
  c.date = DateTime(2025, 3, 3);
  c.time = {7, 0};
  // It is 18:00 and booking c was at 7:00 that day, yet it counts as upcoming: the split goes by
  // the day and not the hour. The past part runs backwards, from the 2nd to the 1st.
  const SplitBookings split = splitByToday({a, b, c}, DateTime(2025, 3, 3, 18));
  ASSERT_EQ(split.upcoming.size(), 1u);
  EXPECT_EQ(split.upcoming[0].id, "c");
  ASSERT_EQ(split.past.size(), 2u);
  EXPECT_EQ(split.past[0].id, "b");
  // The two entries for 3 March land in one group although another day stands between them.
  const auto groups = groupBookingsByDate({c, a, c});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].day, DateTime(2025, 3, 3));
  EXPECT_EQ(groups[0].bookings.size(), 2u);
}

TEST(PoojaCalendar, MonthRowsAndWeekStarts) {
  // Rows are the blank cells before the 1st plus the days, in weeks from Monday. February 2021
  // begins on a Monday and fills exactly 4; October 2023 begins on a Sunday, so 6 + 31 = 37 cells
  // need 6.
  const struct {
    int year, month, rows;
  } cases[] = {{2021, 2, 4}, {2023, 10, 6}, {2024, 9, 6}, {2025, 3, 6}, {2024, 11, 5}, {2025, 12, 5}};
  for (const auto& c : cases) {
    // The 17th shows that any day of the month selects it.
    const MonthRange r = monthRange(DateTime(c.year, c.month, 17));
    EXPECT_EQ(r.rows, c.rows) << c.year << "-" << c.month;
    EXPECT_EQ(r.start.weekday(), DateTime::monday);
  }
  EXPECT_EQ(monthRange(DateTime(2021, 2, 1)).start, DateTime(2021, 2, 1));
  // Sunday ends its week, so the start lies six days back and not on the next day.
  EXPECT_EQ(weekStart(DateTime(2025, 3, 16)), DateTime(2025, 3, 10));  // a Sunday
  // The result is the first of the month, so a day number missing in the target month cannot spill
  // over into the next one.
  EXPECT_EQ(addMonths(DateTime(2025, 1, 20), -1), DateTime(2024, 12, 1));
  EXPECT_EQ(addMonths(DateTime(2025, 12, 20), 1), DateTime(2026, 1, 1));
}

TEST(PoojaCalendar, DaysAcrossAClockChangeAppearOnceInOrder) {
  // Clocks in Berlin go forward on 30 March 2025, inside this grid of 24 February to 6 April. That
  // day has 23 hours, so stepping by 24 hours would land at 01:00 on the 31st.
  ZoneScope zone("Europe/Berlin");
  const MonthRange r = monthRange(DateTime(2025, 3, 1));
  // Starts at 1 because each cell is compared with the one before it: midnight, one calendar day
  // on, and not the same day again.
  for (int i = 1; i < r.rows * 7; ++i) {
    const DateTime prev = r.cell(i - 1), cur = r.cell(i);
    EXPECT_EQ(cur.hour(), 0);
    EXPECT_EQ(addDays(prev, 1), cur);
    EXPECT_FALSE(sameDay(prev, cur));
  }
}

TEST(PoojaCalendar, ShortPanchangNames) {
  EXPECT_EQ(shortNakshatraName("Purva Bhadrapada"), "P.Bhadra");
  EXPECT_EQ(shortNakshatraName("Ashwini"), "Ashwini");
  // The short forms are found by exact spelling; a name that does not match, here for its lower
  // case, comes back unchanged.
  EXPECT_EQ(shortNakshatraName("purva bhadrapada"), "purva bhadrapada");
  // Tithi names are cut to eight characters, so the seven of Purnima and the placeholder pass
  // untouched.
  EXPECT_EQ(shortTithiName("Chaturdashi"), "Chaturda");
  EXPECT_EQ(shortTithiName("Purnima"), "Purnima");
  EXPECT_EQ(shortTithiName("---"), "---");
}

}  // namespace
}  // namespace tarvano::calendar_crm
