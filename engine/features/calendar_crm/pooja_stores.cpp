/*
 * Keeps the diary's bookings and pooja names as JSON lists in the preferences and applies edits,
 * merges and push confirmations to them. Each change goes through SyncedPrefsStore::update, which
 * reads the whole list, changes it and writes it back. Removing a record leaves a pending
 * tombstone in the stored list, while the lists handed back for display hold live records only. A
 * record's update time also serves as its version: a push clears the pending flag only if the
 * stamp it carried is still the current one. When another account signs in, claimDiaryFor sets the
 * old one's unsent records aside and brings back those held for the new one.
 */
#include "features/calendar_crm/pooja_stores.h"

#include <algorithm>

#include "features/calendar_crm/booking_search.h"
#include "features/calendar_crm/sync_record.h"
#include "prefs/kept_aside.h"
#include "prefs/prefs_store.h"
#include "text/unicode.h"

namespace tarvano::calendar_crm {

using namespace tarvano::text;
namespace {

// Works on a copy for display: the tombstones dropped here stay in the stored list.
template <class R>
std::vector<R> live(const std::vector<R>& all) {
  std::vector<R> out = withoutTombstones(all);
  sortLive(out);
  return out;
}

template <class R>
void markPushedIn(std::vector<R>& records, const PushedTimes& sent) {
  for (R& r : records) {
    // The stamps must be equal to the microsecond. If a push carried 100 and the record was edited
    // meanwhile to 101, it stays pending and the edit goes out with a later push.
    const auto it = sent.find(r.id);
    if (it != sent.end() && it->second == r.updatedAt.microsecondsSinceEpoch()) r.pendingSync = false;
  }
}

// A record's next stamp: now, but always later than its last one, so a
// change is never taken for one a push already confirmed (a clock that
// stands still or was set back would otherwise lose it).
DateTime laterThan(const DateTime& previous, const DateTime& now) {
  // With a last stamp of 500, a clock at 700 gives 700, while a clock at 500 or 300 gives 501.
  if (now.microsecondsSinceEpoch() > previous.microsecondsSinceEpoch()) return now;
  return DateTime::fromMicrosecondsSinceEpoch(previous.microsecondsSinceEpoch() + 1);
}

// The first record with the id becomes a pending tombstone stamped now;
// without one the list stays as it is.
template <class R>
std::vector<R> tombstoned(std::vector<R> all, const std::string& id, const Clock& clock) {
  const auto it = std::find_if(all.begin(), all.end(), [&](const R& r) { return r.id == id; });
  if (it == all.end()) return all;
  const DateTime now = clock.now();
  it->isDeleted = true;
  it->updatedAt = laterThan(it->updatedAt, now);
  // The deletion is itself a change to send. The record's other fields stay as they were, and its
  // new stamp keeps an earlier push still under way from confirming it.
  it->pendingSync = true;
  return prune(std::move(all), now);
}

}  // namespace

template <class R>
DecodedList<R> SyncedPrefsStore<R>::read() const {
  const std::optional<std::string> text = prefs_->getString(key_);
  if (!text || text->empty()) return {};
  // The unreadable elements travel along with the records, because write() needs them to keep them
  // aside.
  DecodedList<R> decoded = decodeList<R>(*text);
  decoded.records = withDistinctIds(std::move(decoded.records));
  return decoded;
}

template <class R>
std::vector<R> SyncedPrefsStore<R>::loadAll() const {
  return read().records;
}

// By now update() has moved the records out of `before`, so only its unreadable part may be used
// here.
template <class R>
void SyncedPrefsStore<R>::write(const DecodedList<R>& before, const std::vector<R>& records) {
  // Encoding comes before anything is stored, so a failure in it leaves the preferences untouched.
  const std::string encoded = encodeList(records);
  // What could not be read would be gone after this write: it is added to
  // the texts kept aside first, never written over.
  prefs::keepAside(*prefs_, key_ + "_unreadable", before.unreadable);
  prefs_->setString(key_, encoded);
}

// The member functions above are defined in this source file, not in the header, so other files
// can link only against the types instantiated here. A further record type needs its own line.
template class SyncedPrefsStore<PoojaBooking>;
template class SyncedPrefsStore<PoojaName>;

// --- bookings

std::vector<PoojaBooking> PoojaBookingStore::load() const { return live(store_.loadAll()); }

std::vector<PoojaBooking> PoojaBookingStore::upsert(const PoojaBooking& booking) {
  // Saved by id: without one it would stand for every other booking
  // without one.
  if (trimUnicode(booking.id).empty()) throw PoojaDecodeError("A booking without an id cannot be saved");
  if (idTooLong(booking.id)) {
    throw PoojaDecodeError("A booking whose id is longer than " + std::to_string(kMaxIdLength) +
                           " characters cannot be saved");
  }
  const DateTime now = clock_->now();
  PoojaBooking saved = booking;
  // The caller's own updatedAt is ignored: the stamp is the clock's, raised in the loop below if
  // the stored version is not older. Stored 500 and a clock at 400 give 501.
  saved.updatedAt = now;
  saved.pendingSync = true;
  return live(store_.update([&](std::vector<PoojaBooking> all) {
    for (const PoojaBooking& b : all) {
      if (b.id == saved.id) saved.updatedAt = laterThan(b.updatedAt, saved.updatedAt);
    }
    // The whole record is replaced, deleted flag included, so saving a booking with isDeleted
    // false over its tombstone brings it back.
    std::erase_if(all, [&](const PoojaBooking& b) { return b.id == saved.id; });
    all.push_back(saved);
    return prune(std::move(all), now);
  }));
}

std::vector<PoojaBooking> PoojaBookingStore::remove(const std::string& id) {
  return live(store_.update([&](std::vector<PoojaBooking> all) { return tombstoned(std::move(all), id, *clock_); }));
}

void PoojaBookingStore::markPushed(const PushedTimes& sent) {
  // update() writes the list even when nothing changes, so an empty confirmation is stopped before
  // it.
  if (sent.empty()) return;
  store_.update([&](std::vector<PoojaBooking> all) {
    // Flags are cleared before pruning, so prune sees which records are still waiting to be sent.
    markPushedIn(all, sent);
    return prune(std::move(all), clock_->now());
  });
}

std::vector<PoojaBooking> PoojaBookingStore::mergeRemote(const std::vector<PoojaBooking>& records) {
  // The merge runs on the full stored list, so a local tombstone also takes part and is not simply
  // missing when the remote copy arrives.
  return live(store_.update(
      [&](std::vector<PoojaBooking> all) { return prune(mergeLww(all, records), clock_->now()); }));
}

void PoojaBookingStore::clear() {
  // Even emptying goes through update(), so elements that could not be read are still kept aside
  // first. The two lists are separate writes, one after the other.
  store_.update([](std::vector<PoojaBooking>) { return std::vector<PoojaBooking>{}; });
  replaced_.update([](std::vector<PoojaBooking>) { return std::vector<PoojaBooking>{}; });
}

void PoojaBookingStore::keepReplaced(const PoojaBooking& replaced) {
  replaced_.update([&](std::vector<PoojaBooking> all) {
    // Taking out the earlier version and adding the new one at the end keeps the list in order of
    // replacement, which the trimming below relies on.
    std::erase_if(all, [&](const PoojaBooking& b) { return b.id == replaced.id; });
    PoojaBooking kept = replaced;
    kept.pendingSync = false;
    all.push_back(kept);
    // The front holds the versions replaced longest ago: with 51 entries and a limit of 50, the
    // first one goes.
    if (all.size() > kMaxReplacedBookings) all.erase(all.begin(), all.end() - kMaxReplacedBookings);
    return all;
  });
}

std::optional<PoojaBooking> PoojaBookingStore::replacedVersion(const std::string& id) const {
  for (const PoojaBooking& b : replaced_.loadAll()) {
    if (b.id == id) return b;
  }
  return std::nullopt;
}

void PoojaBookingStore::forgetReplaced(const std::string& id) {
  // Looking first spares a rewrite of the list when no version is kept for this id.
  if (!replacedVersion(id)) return;
  replaced_.update([&](std::vector<PoojaBooking> all) {
    std::erase_if(all, [&](const PoojaBooking& b) { return b.id == id; });
    return all;
  });
}

// --- pooja names

std::vector<PoojaName> PoojaNameStore::load() const { return live(store_.loadAll()); }

std::pair<std::vector<PoojaName>, PoojaNameAddOutcome> PoojaNameStore::add(const std::string& text) {
  const std::string trimmed = trimUnicode(text);
  if (trimmed.empty()) return {load(), PoojaNameAddOutcome::blank};
  // Must be built like PoojaName::matchKey, trimmed and then lower-cased, since the two are
  // compared below.
  const std::string key = toLowerUnicode(trimmed);
  const DateTime now = clock_->now();
  PoojaNameAddOutcome outcome = PoojaNameAddOutcome::added;
  std::vector<PoojaName> written = store_.update([&](std::vector<PoojaName> all) {
    // Tombstones are searched too, so a deleted match is brought back under its old id instead of
    // a new record being made.
    const auto it = std::find_if(all.begin(), all.end(), [&](const PoojaName& n) { return n.matchKey() == key; });
    if (it == all.end()) {
      PoojaName n;
      // Two names added within one microsecond still get their own ids.
      std::int64_t stamp = now.microsecondsSinceEpoch();
      // If 1000 and 1001 are taken, the id becomes 1002. Only the id moves on; createdAt and
      // updatedAt keep the real time.
      while (std::any_of(all.begin(), all.end(), [&](const PoojaName& o) { return o.id == std::to_string(stamp); })) {
        ++stamp;
      }
      n.id = std::to_string(stamp);
      n.name = trimmed;
      n.createdAt = now.millisecondsSinceEpoch();
      n.updatedAt = now;
      n.pendingSync = true;
      all.push_back(n);
      outcome = PoojaNameAddOutcome::added;
      return prune(std::move(all), now);
    }
    if (!it->isDeleted) {
      outcome = PoojaNameAddOutcome::alreadyExists;
      return all;
    }
    // The match ignores case and outer blanks, so the spelling just typed replaces the old one.
    it->name = trimmed;
    it->isDeleted = false;
    it->updatedAt = laterThan(it->updatedAt, now);
    it->pendingSync = true;
    outcome = PoojaNameAddOutcome::restored;
    return prune(std::move(all), now);
  });
  // The lambda sets the outcome by reference, and update() has already run it by this point, so
  // the value is final.
  return {live(written), outcome};
}

std::pair<std::vector<PoojaName>, PoojaNameRenameOutcome> PoojaNameStore::rename(const std::string& id,
                                                                                  const std::string& text) {
  const std::string trimmed = trimUnicode(text);
  if (trimmed.empty()) return {load(), PoojaNameRenameOutcome::unchanged};
  const std::string key = toLowerUnicode(trimmed);
  PoojaNameRenameOutcome outcome = PoojaNameRenameOutcome::unchanged;
  std::vector<PoojaName> written = store_.update([&](std::vector<PoojaName> all) {
    const auto it = std::find_if(all.begin(), all.end(), [&](const PoojaName& n) { return n.id == id; });
    if (it == all.end()) {
      outcome = PoojaNameRenameOutcome::unchanged;
      return all;
    }
    // The record itself is left out, so changing only the case, as from "puja" to "Puja", is
    // allowed. Names of deleted records do not block a rename.
    const bool taken = std::any_of(all.begin(), all.end(), [&](const PoojaName& n) {
      return n.id != id && !n.isDeleted && n.matchKey() == key;
    });
    if (taken) {
      outcome = PoojaNameRenameOutcome::nameTaken;
      return all;
    }
    const DateTime now = clock_->now();
    it->name = trimmed;
    it->updatedAt = laterThan(it->updatedAt, now);
    it->pendingSync = true;
    outcome = PoojaNameRenameOutcome::renamed;
    return prune(std::move(all), now);
  });
  return {live(written), outcome};
}

std::vector<PoojaName> PoojaNameStore::remove(const std::string& id) {
  return live(store_.update([&](std::vector<PoojaName> all) { return tombstoned(std::move(all), id, *clock_); }));
}

std::vector<PoojaName> PoojaNameStore::forget(const std::string& id) {
  return live(store_.update([&](std::vector<PoojaName> all) {
    // Erased outright, without stamp or pending flag, so nothing about this record is left to
    // send.
    std::erase_if(all, [&](const PoojaName& n) { return n.id == id; });
    return all;
  }));
}

void PoojaNameStore::markPushed(const PushedTimes& sent) {
  if (sent.empty()) return;
  store_.update([&](std::vector<PoojaName> all) {
    markPushedIn(all, sent);
    return prune(std::move(all), clock_->now());
  });
}

std::vector<PoojaName> PoojaNameStore::mergeRemote(const std::vector<PoojaName>& records) {
  return live(
      store_.update([&](std::vector<PoojaName> all) { return prune(mergeLww(all, records), clock_->now()); }));
}

void PoojaNameStore::clear() {
  store_.update([](std::vector<PoojaName>) { return std::vector<PoojaName>{}; });
}

namespace {

std::string heldKey(const std::string& accountId) { return kHeldDiaryKeyPrefix + accountId; }

// Records waiting for their account under its held key: {"bookings": [...],
// "names": [...]} in the stored list form.
struct HeldRecords {
  std::vector<PoojaBooking> bookings;
  std::vector<PoojaName> names;
};

// No stored text, or one that is not a JSON object, gives two empty lists; a missing key leaves
// just its own list empty. Each array is turned back into text so that decodeList reads it element
// by element, as it does the normal lists.
HeldRecords readHeld(const prefs::PrefsStore& prefs, const std::string& accountId) {
  HeldRecords out;
  const std::optional<std::string> stored = prefs.getString(heldKey(accountId));
  if (!stored) return out;
  const std::optional<Json> held = text::parseBoundedJson(*stored);
  if (!held || !held->is_object()) return out;
  if (const auto it = held->find("bookings"); it != held->end()) {
    out.bookings = withDistinctIds(decodeList<PoojaBooking>(it->dump()).records);
  }
  if (const auto it = held->find("names"); it != held->end()) {
    out.names = withDistinctIds(decodeList<PoojaName>(it->dump()).records);
  }
  return out;
}

}  // namespace

bool claimDiaryFor(prefs::PrefsStore& prefs, const std::string& accountId) {
  const std::optional<std::string> owner = prefs.getString(kDiaryOwnerKey);
  // The usual case of the same account again: nothing is read further or written.
  if (owner && *owner == accountId) return false;
  SyncedPrefsStore<PoojaBooking> bookings(prefs, kBookingsKey);
  SyncedPrefsStore<PoojaName> names(prefs, kNamesKey);
  if (owner && !owner->empty()) {
    // What the previous account never sent waits under its id (with what
    // waited there before) until that account signs in again; the rest is
    // on the backend already.
    HeldRecords held = readHeld(prefs, *owner);
    // Merged with what was already held, so that a second sign-out with unsent changes adds to the
    // earlier ones instead of replacing them.
    held.bookings = mergeLww(held.bookings, pendingOf(bookings.loadAll()));
    held.names = mergeLww(held.names, pendingOf(names.loadAll()));
    if (!held.bookings.empty() || !held.names.empty()) {
      Json kept = Json::object();
      // encodeList gives text; parsing it nests a real array under the key, which readHeld
      // expects, and not a quoted string.
      kept["bookings"] = Json::parse(encodeList(held.bookings));
      kept["names"] = Json::parse(encodeList(held.names));
      // Written before the lists are emptied: if a step fails in between, the unsent records exist
      // twice and not nowhere.
      prefs.setString(heldKey(*owner), text::dumpJsonLenient(kept));
    }
    bookings.update([](std::vector<PoojaBooking>) { return std::vector<PoojaBooking>{}; });
    names.update([](std::vector<PoojaName>) { return std::vector<PoojaName>{}; });
    prefs.remove(kReplacedBookingsKey);
  }
  // Lists kept before owners were recorded belong to the first account seen.
  prefs.setString(kDiaryOwnerKey, accountId);
  const HeldRecords waiting = readHeld(prefs, accountId);
  const bool restored = !waiting.bookings.empty() || !waiting.names.empty();
  if (restored) {
    // Merged rather than assigned, because the lists may already hold records when no owner was
    // recorded before.
    bookings.update([&](std::vector<PoojaBooking> all) { return mergeLww(all, waiting.bookings); });
    names.update([&](std::vector<PoojaName> all) { return mergeLww(all, waiting.names); });
  }
  // The held copy goes only after both lists have been written with its records.
  prefs.remove(heldKey(accountId));
  // A change of owner counts as a change even if both lists were empty. A first claim without held
  // records returns false, since the lists stay as they are.
  return restored || (owner && !owner->empty());
}

}  // namespace tarvano::calendar_crm
