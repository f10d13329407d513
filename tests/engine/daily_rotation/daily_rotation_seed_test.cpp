/*
 * Checks how the shared rotation seed is derived, reduced and stored. A device id is folded into a
 * number, initDailyRotationSeed stores it, and dailyRotationSeed reads it back. Since the seed
 * outlives a single test, the fixture puts the built-in value back before and after each one.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/daily_rotation/daily_rotation_seed.h"

namespace tarvano::daily_rotation {
namespace {

class DailyRotationSeedTest : public ::testing::Test {
 protected:
  void SetUp() override { setDailyRotationSeed(kBuiltInRotationSeed); }
  void TearDown() override { setDailyRotationSeed(kBuiltInRotationSeed); }

  // The lambda captures this, so the returned log must not be called after the fixture is gone.
  DevLog log() {
    return [this](const std::string& name, const std::string& line) { lines.push_back(name + ": " + line); };
  }
  std::vector<std::string> lines;
};

TEST_F(DailyRotationSeedTest, SeedFromStringFoldsUtf16CodeUnits) {
  // h = (h * 48271 + c) mod (2^31 - 1), from h = 1.
  EXPECT_EQ(rotationSeedFromString(""), 1);
  EXPECT_EQ(rotationSeedFromString("A"), 48271 + 65);
  // The LL suffix is needed: 48336 * 48271 + 66 is 2333227122, too big for a 32-bit int, and it
  // reduces to 185743475.
  EXPECT_EQ(rotationSeedFromString("AB"), ((48271 + 65) * 48271LL + 66) % 2147483647);
  // U+1F600 is two code units, 0xD83D then 0xDE00.
  const std::int64_t h1 = (48271 + 0xD83D) % 2147483647;
  EXPECT_EQ(rotationSeedFromString("\xF0\x9F\x98\x80"), (h1 * 48271 + 0xDE00) % 2147483647);
  // Long texts stay within the modulus.
  const std::int64_t long_ = rotationSeedFromString(std::string(1000, 'z'));
  EXPECT_GE(long_, 0);
  EXPECT_LT(long_, kRotationModulus);
}

TEST_F(DailyRotationSeedTest, SetSeedTakesTheResidueOfTheAbsoluteValue) {
  // INT64_MIN has no positive counterpart in 64 bits, so its remainder is taken first and then
  // negated. For a modulus of 2^31 - 1 that gives 2.
  struct Case {
    std::int64_t value;
    std::int64_t seed;
  } cases[] = {
      {5, 5}, {-5, 5}, {kRotationModulus, 0}, {kRotationModulus + 7, 7}, {-(kRotationModulus + 7), 7},
      {INT64_MIN, -(INT64_MIN % kRotationModulus)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setDailyRotationSeed(c.value);
    EXPECT_EQ(dailyRotationSeed(), c.seed);
  }
  setDailyRotationSeed(7);
  // The return value tells whether the stored seed changed, judged after reduction.
  EXPECT_FALSE(setDailyRotationSeed(7 + kRotationModulus * 2));  // the same seed again
  EXPECT_TRUE(setDailyRotationSeed(8));
}

TEST_F(DailyRotationSeedTest, InitDerivesTheSeedFromTheDeviceId) {
  initDailyRotationSeed([] { return std::map<std::string, std::string>{{"deviceId", "device-1"}}; }, log());
  EXPECT_EQ(dailyRotationSeed(), rotationSeedFromString("device-1"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(DailyRotationSeedTest, WithoutADeviceIdTheSeedStays) {
  // A default-built source, an empty map and an empty id count as having no id, not as failures,
  // so nothing is logged.
  const std::vector<DeviceInfoSource> sources = {
      {},
      [] { return std::map<std::string, std::string>{}; },
      [] { return std::map<std::string, std::string>{{"deviceId", ""}}; },
  };
  for (const auto& source : sources) {
    initDailyRotationSeed(source, log());
    EXPECT_EQ(dailyRotationSeed(), kBuiltInRotationSeed);
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(DailyRotationSeedTest, AFailureIsLoggedAndTheSeedStays) {
  // The return type is spelled out because a body that only throws would deduce void.
  initDailyRotationSeed([]() -> std::map<std::string, std::string> { throw std::runtime_error("box locked"); },
                        log());
  EXPECT_EQ(dailyRotationSeed(), kBuiltInRotationSeed);
  EXPECT_EQ(lines, (std::vector<std::string>{"rotation: daily rotation: could not derive install seed: box locked"}));
}

}  // namespace
}  // namespace tarvano::daily_rotation
