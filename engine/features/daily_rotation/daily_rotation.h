#pragma once

// Day-rotated content: one entry of a fixed list per calendar day (UTC), so
// that each cycle of as many days as the list is long shows every entry once,
// in an order shuffled per cycle and per installation (the install seed of
// daily_rotation_seed.h), with the entries that closed one cycle kept out of
// the first third of the next.

#include <cstdint>
#include <string_view>
#include <vector>

#include "time/date_time.h"

namespace tarvano::daily_rotation {

// 2024-01-01 00:00:00 UTC.
DateTime rotationEpoch();

// Whole days between the instant and the epoch, truncated toward zero, as an
// absolute value: the day changes at 00:00 UTC.
std::int64_t rotationDayIndex(const DateTime& date);

// The entry of a list of `count` entries shown on `date` for `salt`; 0 for a
// count of 1 or less. Lists rotated on the same day use different salts so
// they do not move in step.
int rotationIndex(const DateTime& date, int salt, int count);

// The order of one cycle: a permutation of 0 .. count - 1. A pure function
// of its inputs: cycle c is cycle c - 1's successor in the one chain that
// starts at cycle 0, whatever was asked before.
std::vector<int> permutationForCycle(std::int64_t cycle, std::int64_t seed, int count, int salt);

// Combines three integers into a generator state (never 0).
std::int64_t mixSeed(std::int64_t a, std::int64_t b, std::int64_t c);

// Salts of the rotations in use.
inline constexpr int kDailyNudgeSalt = 1;
inline constexpr int kRelationshipAdviceSalt = 2;
inline constexpr int kWeakestAreaSalt = 7;

// The two daily text lists (300 English sentences each, not translated).
inline constexpr int kDailyTextCount = 300;
std::string_view dailyNudgeAt(int index);
std::string_view relationshipAdviceAt(int index);

// The entries of the day: rotationIndex(date, 1, 300) and (date, 2, 300).
std::string_view dailyNudgeFor(const DateTime& date);
std::string_view relationshipAdviceFor(const DateTime& date);

}  // namespace tarvano::daily_rotation
