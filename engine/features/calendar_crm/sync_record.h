#pragma once

// The operations every synchronised diary record shares: what is pending,
// an id of its own for each, the last-writer-wins merge and the pruning of
// old synced tombstones.

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "features/calendar_crm/pooja_records.h"
#include "text/utf16.h"
#include "time/date_time.h"
#include "time/duration.h"

namespace tarvano::calendar_crm {

// 180 days of 86,400 seconds: how long a pushed tombstone is kept, and how
// far back a pull reaches for changed rows.
inline constexpr std::int64_t kTombstoneKeepSeconds = 15'552'000;

template <class R>
std::vector<R> pendingOf(const std::vector<R>& records) {
  std::vector<R> out;
  for (const R& r : records) {
    if (r.pendingSync) out.push_back(r);
  }
  return out;
}

// An id for a record that cannot keep its own: the id, cut to leave room,
// followed by "-2", "-3", ... up to the first one not in `taken`.
inline std::string replacementId(const std::string& id, const std::unordered_set<std::string>& taken) {
  for (std::size_t n = 2;; ++n) {
    const std::string suffix = "-" + std::to_string(n);
    std::string candidate = text::utf16Clamp(id, kMaxIdLength - suffix.size()) + suffix;
    if (!taken.contains(candidate)) return candidate;
  }
}

// The same fields apart from the id and the sync stamps: one record twice.
template <class R>
bool sameContent(const R& a, R b) {
  b.id = a.id;
  b.updatedAt = a.updatedAt;
  b.pendingSync = a.pendingSync;
  return a == b;
}

// A list in which every record has an id of its own that the backend can
// take, and nothing is lost for it. Two records with one id (a restored or
// merged settings file can hold them) are two records as far as anyone can
// tell: the newest keeps the id (it is the one the backend most likely
// holds under it, so a pull never writes over the other), standing where
// the id first stood; every other one, and every one whose id is too long
// to send, is given a new id and is pending, so it is pushed and shown like
// any other. What goes is only what holds nothing of its own: a record with
// the same content as one kept (its pending flag stays with that one), and
// a tombstone that cannot keep its id.
// The new ids follow from the list alone: reading one stored list twice
// gives the same ids, before and after the list is written.
template <class R>
std::vector<R> withDistinctIds(std::vector<R> records) {
  std::unordered_set<std::string> taken;
  // The record that keeps each id: the newest, the first of equal times.
  std::unordered_map<std::string, std::size_t> keeper;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const R& r = records[i];
    taken.insert(r.id);
    if (idTooLong(r.id)) continue;
    const auto [it, inserted] = keeper.try_emplace(r.id, i);
    if (!inserted && r.updatedAt.microsecondsSinceEpoch() > records[it->second].updatedAt.microsecondsSinceEpoch()) {
      it->second = i;
    }
  }
  if (keeper.size() == records.size()) return records;
  // What has been kept for each original id so far, as indices into out.
  std::unordered_map<std::string, std::vector<std::size_t>> kept;
  std::vector<R> out;
  out.reserve(records.size());
  const auto keep = [&](const std::string& id, R r) {
    kept[id].push_back(out.size());
    out.push_back(std::move(r));
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string id = records[i].id;
    const auto k = keeper.find(id);
    if (k != keeper.end()) {
      // The record that keeps the id stands where the id first stood.
      if (!kept.contains(id)) keep(id, records[k->second]);
      if (k->second == i) continue;
    }
    if (records[i].isDeleted) continue;
    std::vector<std::size_t>& same = kept[id];
    const auto copy =
        std::find_if(same.begin(), same.end(), [&](std::size_t at) { return sameContent(out[at], records[i]); });
    if (copy != same.end()) {
      out[*copy].pendingSync = out[*copy].pendingSync || records[i].pendingSync;
      continue;
    }
    R renamed = std::move(records[i]);
    renamed.id = replacementId(id, taken);
    renamed.pendingSync = true;
    taken.insert(renamed.id);
    keep(id, std::move(renamed));
  }
  return out;
}

// Local records in order (with distinct ids, see withDistinctIds), then
// each remote record: appended when new, replacing the local one in its
// place only when strictly newer. Remote records with one id are versions
// of one backend row (a row changed twice within one batch of changes):
// the newest stands.
template <class R>
std::vector<R> mergeLww(const std::vector<R>& local, const std::vector<R>& remote) {
  std::vector<R> out = withDistinctIds(local);
  out.reserve(out.size() + remote.size());
  std::unordered_map<std::string, std::size_t> at;
  at.reserve(out.size() + remote.size());
  for (std::size_t i = 0; i < out.size(); ++i) at.emplace(out[i].id, i);
  for (const R& r : remote) {
    const auto [it, inserted] = at.try_emplace(r.id, out.size());
    if (inserted) {
      out.push_back(r);
    } else if (r.updatedAt.microsecondsSinceEpoch() > out[it->second].updatedAt.microsecondsSinceEpoch()) {
      out[it->second] = r;
    }
  }
  return out;
}

// Keeps live and pending records, and synced tombstones changed strictly
// after now minus 180 days.
template <class R>
std::vector<R> prune(std::vector<R> records, const DateTime& now) {
  const std::int64_t cutoff = now.microsecondsSinceEpoch() - kTombstoneKeepSeconds * 1'000'000;
  std::erase_if(records, [cutoff](const R& r) {
    return r.isDeleted && !r.pendingSync && r.updatedAt.microsecondsSinceEpoch() <= cutoff;
  });
  return records;
}

template <class R>
std::vector<R> withoutTombstones(const std::vector<R>& records) {
  std::vector<R> out;
  out.reserve(records.size());
  for (const R& r : records) {
    if (!r.isDeleted) out.push_back(r);
  }
  return out;
}

}  // namespace tarvano::calendar_crm
