#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "ephemeris/ephemeris.h"
#include "ephemeris/swiss_ephemeris.h"

namespace tarvano::test {

// The Swiss Ephemeris with a hook before every position and rise/set call:
// a test makes it fail on demand (a data file gone missing) or counts the
// calls. Sessions go through this object, so the hook sees every call.
class FailingEphemeris final : public ephemeris::Ephemeris {
 public:
  // Runs before calcUt and riseTrans; may throw.
  std::function<void()> beforeCall;

  [[nodiscard]] Session session() override { return Session(*this, mutex_); }
  void setSiderealMode(int mode, double t0, double a) override { inner_.setSiderealMode(mode, t0, a); }
  ephemeris::Position calcUt(double t, ephemeris::BodyId b, std::int32_t f) override {
    if (beforeCall) beforeCall();
    return inner_.calcUt(t, b, f);
  }
  ephemeris::HouseCusps housesEx(double t, std::int32_t f, double la, double lo, char h) override {
    return inner_.housesEx(t, f, la, lo, h);
  }
  ephemeris::NodesApsides nodApsUt(double t, ephemeris::BodyId b, std::int32_t f, std::int32_t m) override {
    return inner_.nodApsUt(t, b, f, m);
  }
  std::optional<double> riseTrans(double t, ephemeris::BodyId b, std::int32_t ef, std::int32_t ev,
                                  const ephemeris::GeoPosition& w, double p, double temp) override {
    if (beforeCall) beforeCall();
    return inner_.riseTrans(t, b, ef, ev, w, p, temp);
  }
  double ayanamsaUt(double t, std::int32_t f) override { return inner_.ayanamsaUt(t, f); }
  double siderealTime(double t) override { return inner_.siderealTime(t); }

 private:
  ephemeris::SwissEphemeris inner_;
  std::recursive_mutex mutex_;
};

}  // namespace tarvano::test
