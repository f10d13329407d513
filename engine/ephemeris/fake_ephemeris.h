#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "ephemeris/ephemeris.h"

namespace tarvano::ephemeris {

// An ephemeris with values set by a test, for logic that only needs some
// numbers. Whatever was not set raises EphemerisError, as a library failure
// would. Results do not depend on the flags or the time; the flags and the
// sidereal mode asked for are recorded.
class FakeEphemeris final : public Ephemeris {
 public:
  void setPosition(BodyId body, const Position& position) { positions_[body] = position; }
  void setHouses(const HouseCusps& houses) { houses_ = houses; }
  void setNodes(BodyId body, const NodesApsides& nodes) { nodes_[body] = nodes; }
  // nullopt: the body does not rise (or set) there.
  void setEvent(BodyId body, std::int32_t eventFlags, std::optional<double> tjdUt) {
    events_[{body, eventFlags}] = tjdUt;
  }
  void setAyanamsa(double degrees) { ayanamsa_ = degrees; }
  void setSiderealTime(double hours) { siderealTime_ = hours; }

  // -1 until a mode is set.
  int siderealMode() const { return siderealMode_; }
  // The reference epoch and its ayanamsa given with the last mode.
  std::pair<double, double> siderealEpoch() const { return {siderealT0_, siderealAyanT0_}; }
  std::int32_t lastFlags() const { return lastFlags_; }

  [[nodiscard]] Session session() override { return Session(*this, mutex_); }

  void setSiderealMode(int mode, double t0, double ayanT0) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    siderealMode_ = mode;
    siderealT0_ = t0;
    siderealAyanT0_ = ayanT0;
  }

  Position calcUt(double, BodyId body, std::int32_t flags) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    lastFlags_ = flags;
    const auto it = positions_.find(body);
    if (it == positions_.end()) throw EphemerisError("fake ephemeris: no position for body " + std::to_string(body));
    return it->second;
  }

  HouseCusps housesEx(double, std::int32_t flags, double, double, char) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    lastFlags_ = flags;
    if (!houses_) throw EphemerisError("fake ephemeris: no houses");
    return *houses_;
  }

  NodesApsides nodApsUt(double, BodyId body, std::int32_t flags, std::int32_t) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    lastFlags_ = flags;
    const auto it = nodes_.find(body);
    if (it == nodes_.end()) throw EphemerisError("fake ephemeris: no nodes for body " + std::to_string(body));
    return it->second;
  }

  std::optional<double> riseTrans(double, BodyId body, std::int32_t ephemerisFlags, std::int32_t eventFlags,
                                  const GeoPosition&, double, double) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    lastFlags_ = ephemerisFlags;
    const auto it = events_.find({body, eventFlags});
    if (it == events_.end()) throw EphemerisError("fake ephemeris: no event for body " + std::to_string(body));
    return it->second;
  }

  double ayanamsaUt(double, std::int32_t flags) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    lastFlags_ = flags;
    if (!ayanamsa_) throw EphemerisError("fake ephemeris: no ayanamsa");
    return *ayanamsa_;
  }

  double siderealTime(double) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!siderealTime_) throw EphemerisError("fake ephemeris: no sidereal time");
    return *siderealTime_;
  }

 private:
  std::recursive_mutex mutex_;
  std::map<BodyId, Position> positions_;
  std::optional<HouseCusps> houses_;
  std::map<BodyId, NodesApsides> nodes_;
  std::map<std::pair<BodyId, std::int32_t>, std::optional<double>> events_;
  std::optional<double> ayanamsa_;
  std::optional<double> siderealTime_;
  int siderealMode_ = -1;
  double siderealT0_ = 0;
  double siderealAyanT0_ = 0;
  std::int32_t lastFlags_ = 0;
};

}  // namespace tarvano::ephemeris
