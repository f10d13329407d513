#pragma once

// The diary's lists on the device: bookings under "pooja_bookings" and
// pooja names under "pooja_name_list" of the preferences store, one JSON
// array each, tombstones included.
//
// Every operation reads, changes and writes its whole list in one step on
// the caller's thread (the UI thread), so two updates of one list never
// interleave: a local edit, a merge from the backend and a confirmation of
// a push are applied one after the other in the order they were called. A
// failed step throws to its caller and leaves the stored text as it was.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/calendar_crm/pooja_records.h"
#include "time/clock.h"

namespace tarvano::prefs {
class PrefsStore;
}

namespace tarvano::calendar_crm {

inline constexpr const char* kBookingsKey = "pooja_bookings";
inline constexpr const char* kNamesKey = "pooja_name_list";
// The account whose diary the two lists hold.
inline constexpr const char* kDiaryOwnerKey = "pooja_diary_owner";
// Versions of bookings that a save on this device wrote over after they
// had been changed elsewhere, kept so they can be brought back.
inline constexpr const char* kReplacedBookingsKey = "pooja_bookings_replaced";
inline constexpr std::size_t kMaxReplacedBookings = 50;

// Record ids to the update time (microseconds) a successful push carried.
using PushedTimes = std::map<std::string, std::int64_t>;

template <class R>
class SyncedPrefsStore {
 public:
  SyncedPrefsStore(prefs::PrefsStore& prefs, std::string key) : prefs_(&prefs), key_(std::move(key)) {}

  // Every readable stored record; missing or empty text reads as none.
  // Records that cannot keep their stored id are read with the new one
  // withDistinctIds gives them, and written with it at the next change.
  std::vector<R> loadAll() const;
  // Applies `change` to the stored list and writes the result; returns it.
  // Elements that could not be read are kept aside under the key followed
  // by "_unreadable" (see prefs/kept_aside.h) before the list is written.
  template <class Change>
  std::vector<R> update(Change&& change) {
    DecodedList<R> before = read();
    std::vector<R> next = change(std::move(before.records));
    write(before, next);
    return next;
  }

 private:
  DecodedList<R> read() const;
  void write(const DecodedList<R>& before, const std::vector<R>& records);

  prefs::PrefsStore* prefs_;
  std::string key_;
};

enum class PoojaNameAddOutcome { added, restored, alreadyExists, blank };
enum class PoojaNameRenameOutcome { renamed, nameTaken, unchanged };

class PoojaBookingStore {
 public:
  PoojaBookingStore(prefs::PrefsStore& prefs, const Clock& clock)
      : store_(prefs, kBookingsKey), replaced_(prefs, kReplacedBookingsKey), clock_(&clock) {}

  std::vector<PoojaBooking> loadAll() const { return store_.loadAll(); }
  std::vector<PoojaBooking> load() const;
  // Saves with updatedAt now and pending; replaces a record with its id.
  // An id that is blank or longer than kMaxIdLength throws PoojaDecodeError.
  std::vector<PoojaBooking> upsert(const PoojaBooking& booking);
  // Turns the booking into a pending tombstone.
  std::vector<PoojaBooking> remove(const std::string& id);
  void markPushed(const PushedTimes& sent);
  std::vector<PoojaBooking> mergeRemote(const std::vector<PoojaBooking>& records);
  // Empties the list and the replaced versions.
  void clear();

  // Last writer wins, and what it wins over is not lost: the version of a
  // booking that a save replaced after it changed elsewhere is kept (one
  // per booking, the latest; at most kMaxReplacedBookings, the oldest
  // replaced first), until it is brought back or let go.
  void keepReplaced(const PoojaBooking& replaced);
  std::optional<PoojaBooking> replacedVersion(const std::string& id) const;
  void forgetReplaced(const std::string& id);

 private:
  SyncedPrefsStore<PoojaBooking> store_;
  SyncedPrefsStore<PoojaBooking> replaced_;
  const Clock* clock_;
};

class PoojaNameStore {
 public:
  PoojaNameStore(prefs::PrefsStore& prefs, const Clock& clock) : store_(prefs, kNamesKey), clock_(&clock) {}

  std::vector<PoojaName> loadAll() const { return store_.loadAll(); }
  std::vector<PoojaName> load() const;
  std::pair<std::vector<PoojaName>, PoojaNameAddOutcome> add(const std::string& text);
  std::pair<std::vector<PoojaName>, PoojaNameRenameOutcome> rename(const std::string& id, const std::string& text);
  std::vector<PoojaName> remove(const std::string& id);
  // Drops the record without a tombstone (the backend refused it).
  std::vector<PoojaName> forget(const std::string& id);
  void markPushed(const PushedTimes& sent);
  std::vector<PoojaName> mergeRemote(const std::vector<PoojaName>& records);
  void clear();

 private:
  SyncedPrefsStore<PoojaName> store_;
  const Clock* clock_;
};

// Records of an account that were not sent when another account signed in,
// under this prefix followed by the account's id.
inline constexpr const char* kHeldDiaryKeyPrefix = "pooja_diary_held_";

// The stored lists belong to one account. When another account is
// recorded, that account's pending records are held under its id, both
// lists are emptied and the new owner recorded; records held for the new
// owner come back into its lists; versions the previous owner's saves
// replaced are not kept for the new one. Returns true when the lists changed.
// Without a recorded owner the lists are taken over as they are. Records of
// one account are never pushed under another's id, and an unsent record is
// never dropped.
bool claimDiaryFor(prefs::PrefsStore& prefs, const std::string& accountId);

}  // namespace tarvano::calendar_crm
