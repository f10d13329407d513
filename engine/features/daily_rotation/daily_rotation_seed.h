#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tarvano::daily_rotation {

// The modulus of the rotation's generator (2^31 - 1) and its multiplier.
inline constexpr std::int64_t kRotationModulus = 2147483647;
inline constexpr std::int64_t kRotationMultiplier = 48271;

// The install seed before the start-up has derived one (or when the device
// has no id).
inline constexpr std::int64_t kBuiltInRotationSeed = 20240101;

// The process-wide install seed of all day-rotated content, in
// [0, kRotationModulus). Never stored: derived again on every start.
std::int64_t dailyRotationSeed();

// Sets the seed to |value| mod kRotationModulus. Returns whether it changed
// (the rotation's cached orders then no longer apply).
bool setDailyRotationSeed(std::int64_t value);

// h = 1; for each UTF-16 code unit c: h = (h * 48271 + c) mod (2^31 - 1).
// The empty text gives 1.
std::int64_t rotationSeedFromString(std::string_view utf8);

// The device information as a map of entries ("deviceId", ...). May throw.
using DeviceInfoSource = std::function<std::map<std::string, std::string>()>;
using DevLog = std::function<void(const std::string& name, const std::string& line)>;

// Derives the install seed from the device id, once at start-up after the
// stores are open. A missing or empty id leaves the seed unchanged. Never
// throws: a failure goes to the developer log under "rotation" as
// "daily rotation: could not derive install seed: <error>".
void initDailyRotationSeed(const DeviceInfoSource& deviceInfo, const DevLog& devLog);

}  // namespace tarvano::daily_rotation
