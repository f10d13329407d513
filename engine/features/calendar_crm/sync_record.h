#pragma once

// The operations every synchronised diary record shares: what is pending,
// the last-writer-wins merge and the pruning of old synced tombstones.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

// Local records in order (a later duplicate id takes the earlier one's
// place), then each remote record: appended when new, replacing the local
// one in its place only when strictly newer.
template <class R>
std::vector<R> mergeLww(const std::vector<R>& local, const std::vector<R>& remote) {
  std::vector<R> out;
  out.reserve(local.size() + remote.size());
  std::unordered_map<std::string, std::size_t> at;
  at.reserve(local.size() + remote.size());
  for (const R& r : local) {
    const auto [it, inserted] = at.try_emplace(r.id, out.size());
    if (inserted) {
      out.push_back(r);
    } else {
      out[it->second] = r;
    }
  }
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
