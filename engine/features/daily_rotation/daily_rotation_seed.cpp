/*
 * Holds the one seed that makes the rotation differ between installations, starting from a
 * built-in value. At start-up initDailyRotationSeed hashes the device id into it; a missing
 * source, a missing or empty id or an exception leaves the current seed in place. It should run
 * before rotated content is shown, because a new seed changes the day's entries.
 */
#include "features/daily_rotation/daily_rotation_seed.h"

#include <exception>

#include "text/utf16.h"

namespace tarvano::daily_rotation {
namespace {

// UI thread only, like everything that rotates content.
std::int64_t& seed() {
  static std::int64_t value = kBuiltInRotationSeed;
  return value;
}

std::int64_t absolute(std::int64_t v) {
  // |INT64_MIN| does not fit; its residue is taken before the sign.
  if (v < 0) return -(v % kRotationModulus);
  return v;
}

}  // namespace

std::int64_t dailyRotationSeed() { return seed(); }

bool setDailyRotationSeed(std::int64_t value) {
  // Seeds are stored reduced, so two values with the same residue count as the same seed and the
  // second call returns false.
  const std::int64_t next = absolute(value) % kRotationModulus;
  if (next == seed()) return false;
  seed() = next;
  return true;
}

std::int64_t rotationSeedFromString(std::string_view utf8) {
  std::int64_t h = 1;
  // Hashes UTF-16 units, not bytes, and the order of the units matters.
  for (const char16_t unit : text::toUtf16(utf8)) {
    h = (h * kRotationMultiplier + static_cast<std::int64_t>(unit)) % kRotationModulus;
  }
  return h;
}

void initDailyRotationSeed(const DeviceInfoSource& deviceInfo, const DevLog& devLog) {
  try {
    if (!deviceInfo) return;
    const auto info = deviceInfo();
    const auto it = info.find("deviceId");
    if (it == info.end() || it->second.empty()) return;
    setDailyRotationSeed(rotationSeedFromString(it->second));
  } catch (const std::exception& e) {
    if (devLog) devLog("rotation", std::string("daily rotation: could not derive install seed: ") + e.what());
  } catch (...) {
    if (devLog) devLog("rotation", "daily rotation: could not derive install seed: unknown error");
  }
}

}  // namespace tarvano::daily_rotation
