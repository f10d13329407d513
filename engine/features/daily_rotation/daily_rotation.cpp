/*
 * Picks the list entry for a day by splitting the day index into a cycle and a position, then
 * reading that position in the cycle's shuffled order. Each order from the second cycle on depends
 * on the one before it, so orders form a chain that has to be built from cycle 0. Chains are kept
 * per seed, count and salt and grow on demand; beyond a size limit the chain is walked afresh with
 * the same result.
 */
#include "features/daily_rotation/daily_rotation.h"

#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

#include "features/daily_rotation/daily_rotation_seed.h"

namespace tarvano::daily_rotation {
namespace {

constexpr std::int64_t kDayMicros = 86'400'000'000LL;
// A chain longer than this many entries (cycles times count) is walked
// without being kept: only far-off dates reach it.
constexpr std::int64_t kMaxCachedEntries = 1 << 20;
// Once this many lists are held, a new one empties the whole cache. That costs only time, as every
// chain can be rebuilt identically from its key.
constexpr std::size_t kMaxCachedLists = 256;

// A state of 0 would stay 0 for ever, which is why mixSeed never returns it.
std::int64_t step(std::int64_t r) { return (r * kRotationMultiplier) % kRotationModulus; }

// Swaps from the back: for 4 entries j runs 3, 2, 1 and k falls in 0 .. j. An empty or
// single-entry list is left alone. The state must not be negative, or k would not be a valid
// index.
void shuffle(std::vector<int>& list, std::int64_t r) {
  for (std::size_t j = list.size(); j-- > 1;) {
    r = step(r);
    const auto k = static_cast<std::size_t>(r % static_cast<std::int64_t>(j + 1));
    std::swap(list[j], list[k]);
  }
}

// Both lists must be permutations of the same n entries; at least two thirds are then fresh,
// enough to fill the head. With n = 6 the third is 2: if the previous order ended in 5, 4 and the
// list is 4 0 5 2 1 3, the head is 0 2 and the tail 1 3 4 5 is shuffled, so 4 and 5 cannot appear
// in the first two places.
std::vector<int> spaceOutAgainst(const std::vector<int>& list, const std::vector<int>& previous, std::int64_t r) {
  const std::size_t n = list.size();
  const std::size_t third = n / 3;
  if (third < 1) return list;
  const std::set<int> recent(previous.end() - static_cast<std::ptrdiff_t>(third), previous.end());
  std::vector<int> fresh;
  std::vector<int> held;
  for (const int v : list) (recent.count(v) ? held : fresh).push_back(v);
  std::vector<int> head(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(third));
  std::vector<int> tail(fresh.begin() + static_cast<std::ptrdiff_t>(third), fresh.end());
  tail.insert(tail.end(), held.begin(), held.end());
  shuffle(tail, r);
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::vector<int> nextInChain(std::int64_t cycle, std::int64_t seed, int count, int salt,
                             const std::vector<int>* previous) {
  std::vector<int> list(static_cast<std::size_t>(count));
  std::iota(list.begin(), list.end(), 0);
  shuffle(list, mixSeed(seed, salt, cycle));
  // The offset salt starts the tail's shuffle from a different input than the first shuffle; the
  // sum is formed in 64 bits so a large salt cannot overflow. Changing the offset would change the
  // orders after cycle 0.
  if (previous) list = spaceOutAgainst(list, *previous, mixSeed(seed, std::int64_t(salt) + 7919, cycle));
  return list;
}

// The chains built so far, per list: cycle 0 onwards, flat. UI thread only.
using ListKey = std::tuple<std::int64_t, int, int>;  // seed, count, salt
std::map<ListKey, std::vector<int>>& chains() {
  static std::map<ListKey, std::vector<int>> cache;
  return cache;
}

}  // namespace

DateTime rotationEpoch() {
  static const DateTime epoch = DateTime::utc(2024, 1, 1);
  return epoch;
}

std::int64_t rotationDayIndex(const DateTime& date) {
  const std::int64_t micros = date.microsecondsSinceEpoch() - rotationEpoch().microsecondsSinceEpoch();
  // The absolute value keeps dates before the epoch usable, since cycle and position are derived
  // from it and must not be negative.
  return std::llabs(micros / kDayMicros);
}

std::int64_t mixSeed(std::int64_t a, std::int64_t b, std::int64_t c) {
  std::int64_t h = 1;
  for (const std::int64_t v : {a, b, c}) {
    // The remainder is taken before the sign is turned, because the smallest 64-bit value has no
    // positive counterpart.
    const std::int64_t residue = v < 0 ? -(v % kRotationModulus) : v % kRotationModulus;
    h = (h * kRotationMultiplier + residue) % kRotationModulus;
    h = step(h);
  }
  return h == 0 ? 1 : h;
}

namespace {

// Cycle `cycle` of the list's kept chain, grown as far as needed; null for
// lists the chain is not kept for (short lists, far-off cycles).
const int* cachedCycle(std::int64_t cycle, std::int64_t seed, int count, int salt) {
  // The cycle must not be negative. For 300 entries the limit admits cycles 0 to 3494: 3495 × 300
  // is 1,048,500, just under 1,048,576.
  if (count < 3 || (cycle + 1) * count > kMaxCachedEntries) return nullptr;
  const auto n = static_cast<std::size_t>(count);
  auto& cache = chains();
  const ListKey key{seed, count, salt};
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= kMaxCachedLists) cache.clear();
    it = cache.emplace(key, std::vector<int>()).first;
  }
  std::vector<int>& chain = it->second;
  // The quotient is the number of cycles already built. With 600 entries of a 300-entry list and
  // cycle 3 wanted, cycles 2 and 3 are appended, each from the last 300 entries before it.
  while (static_cast<std::int64_t>(chain.size() / n) <= cycle) {
    const std::int64_t next = static_cast<std::int64_t>(chain.size() / n);
    std::vector<int> previous;
    if (next > 0) previous.assign(chain.end() - static_cast<std::ptrdiff_t>(n), chain.end());
    const std::vector<int> perm = nextInChain(next, seed, count, salt, next > 0 ? &previous : nullptr);
    chain.insert(chain.end(), perm.begin(), perm.end());
  }
  // The pointer leads into the kept chain and holds only until a later call grows that chain or
  // empties the cache, so callers read it at once.
  return chain.data() + static_cast<std::size_t>(cycle) * n;
}

}  // namespace

std::vector<int> permutationForCycle(std::int64_t cycle, std::int64_t seed, int count, int salt) {
  if (count <= 0) return {};
  if (const int* kept = cachedCycle(cycle, seed, count, salt)) return std::vector<int>(kept, kept + count);
  // Short lists have no third to hold back: every cycle stands alone.
  if (count < 3) return nextInChain(cycle, seed, count, salt, nullptr);
  // Walks the chain from the start holding only the latest order, so the time grows with the cycle
  // but the memory does not.
  std::vector<int> current = nextInChain(0, seed, count, salt, nullptr);
  for (std::int64_t i = 1; i <= cycle; ++i) current = nextInChain(i, seed, count, salt, &current);
  return current;
}

int rotationIndex(const DateTime& date, int salt, int count) {
  if (count <= 1) return 0;
  const std::int64_t day = rotationDayIndex(date);
  // Day 725 of a 300-entry list is cycle 2, position 125.
  const std::int64_t cycle = day / count;
  const auto position = static_cast<std::size_t>(day % count);
  // The day's entry is read in place: a whole order is copied only for lists
  // the chain is not kept for.
  if (const int* kept = cachedCycle(cycle, dailyRotationSeed(), count, salt)) return kept[position];
  return permutationForCycle(cycle, dailyRotationSeed(), count, salt)[position];
}

std::string_view dailyNudgeFor(const DateTime& date) {
  return dailyNudgeAt(rotationIndex(date, kDailyNudgeSalt, kDailyTextCount));
}

std::string_view relationshipAdviceFor(const DateTime& date) {
  return relationshipAdviceAt(rotationIndex(date, kRelationshipAdviceSalt, kDailyTextCount));
}

}  // namespace tarvano::daily_rotation
