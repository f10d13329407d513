#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvano::storage {

// What an opening set aside from a damaged data file. Copies are named
// "<box>.hive.damaged-<time>" (the raw bytes from the first damaged one on,
// at most 64 MB) and "<box>.hive.unreadable-<time>" (the intact frames that
// could not be decoded, in the box file format); the last three of each
// kind are kept.
struct BoxRepair {
  std::string box;
  std::string folder;
  std::string damagedCopy;     // file name in folder; empty when none
  std::string unreadableCopy;  // file name in folder; empty when none
  std::uint64_t damagedBytes = 0;
  // Keys whose latest record was damaged or unreadable: gone, not rolled
  // back to an older value.
  std::size_t lostRecords = 0;
  std::size_t unreadableFrames = 0;
  // Only the end of the file was cut: a write that never completed, which
  // loses nothing that was acknowledged.
  bool tornTailOnly = false;
};

}  // namespace tarvano::storage
