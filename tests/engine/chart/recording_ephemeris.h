/*
 * Provides an ephemeris wrapper for tests that forwards calls to another ephemeris and logs the
 * main ones with their arguments and results. Each logged method fills one EphemerisCall, asks the
 * inner ephemeris, appends the entry to calls and returns the same result, so the computation
 * under test sees no difference. Tests read the log afterwards, whole or by function name.
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/ephemeris.h"

namespace tarvano::chart::test {

// One call made through the ephemeris interface, with what it returned.
struct EphemerisCall {
  std::string function;  // "setSiderealMode", "calcUt", "housesEx", "nodApsUt", "riseTrans"
  double tjd = 0;
  // Body numbers start at 0, so -1 marks a call that has no body.
  int body = -1;
  std::int32_t flags = 0;
  int modeOrEvent = 0;  // sidereal mode, node method or rise/set event
  char houseSystem = 0;
  double latitude = 0, longitude = 0, altitude = 0, pressure = 0, temperature = 0;
  ephemeris::Position position;  // calcUt
  ephemeris::HouseCusps houses;  // housesEx
  ephemeris::NodesApsides nodes;  // nodApsUt
  std::optional<double> event;   // riseTrans
};

// Passes every call on to another ephemeris and keeps a log of it, so a
// test can check which calls a computation made and compare what they
// returned with an outside reference.
class RecordingEphemeris final : public ephemeris::Ephemeris {
 public:
  // Only a reference is kept, so the inner ephemeris has to outlive this object.
  explicit RecordingEphemeris(ephemeris::Ephemeris& inner) : inner_(inner) {}

  std::vector<EphemerisCall> calls;

  // The calls of one function, in order.
  std::vector<EphemerisCall> callsOf(const std::string& function) const {
    // Returns copies, so the result stays valid when more calls are logged. A name that was not
    // logged gives an empty list.
    std::vector<EphemerisCall> out;
    for (const auto& c : calls)
      if (c.function == function) out.push_back(c);
    return out;
  }

  // The session is built on this object and its own mutex, not on the inner ephemeris, so calls
  // made through it still reach the log.
  [[nodiscard]] Session session() override { return Session(*this, mutex_); }

  void setSiderealMode(int mode, double t0, double ayanT0) override {
    inner_.setSiderealMode(mode, t0, ayanT0);
    EphemerisCall c;
    c.function = "setSiderealMode";
    c.modeOrEvent = mode;
    // The two reference values have no fields of their own: t0 is stored in tjd and ayanT0 in
    // altitude.
    c.tjd = t0;
    c.altitude = ayanT0;
    calls.push_back(c);
  }

  ephemeris::Position calcUt(double tjd, ephemeris::BodyId body, std::int32_t flags) override {
    EphemerisCall c;
    c.function = "calcUt";
    c.tjd = tjd;
    c.body = body;
    c.flags = flags;
    // The entry is appended after the inner call returns. If that call throws, the exception
    // passes through and nothing is logged, and the same holds for the other logged methods.
    c.position = inner_.calcUt(tjd, body, flags);
    calls.push_back(c);
    return c.position;
  }

  ephemeris::HouseCusps housesEx(double tjd, std::int32_t flags, double latitude, double longitude,
                                 char system) override {
    EphemerisCall c;
    c.function = "housesEx";
    c.tjd = tjd;
    c.flags = flags;
    c.latitude = latitude;
    c.longitude = longitude;
    c.houseSystem = system;
    c.houses = inner_.housesEx(tjd, flags, latitude, longitude, system);
    calls.push_back(c);
    return c.houses;
  }

  ephemeris::NodesApsides nodApsUt(double tjd, ephemeris::BodyId body, std::int32_t flags,
                                   std::int32_t method) override {
    EphemerisCall c;
    c.function = "nodApsUt";
    c.tjd = tjd;
    c.body = body;
    c.flags = flags;
    c.modeOrEvent = method;
    c.nodes = inner_.nodApsUt(tjd, body, flags, method);
    calls.push_back(c);
    return c.nodes;
  }

  std::optional<double> riseTrans(double tjd, ephemeris::BodyId body, std::int32_t ephemerisFlags,
                                  std::int32_t eventFlags, const ephemeris::GeoPosition& where, double pressure,
                                  double temperature) override {
    EphemerisCall c;
    c.function = "riseTrans";
    c.tjd = tjd;
    c.body = body;
    c.flags = ephemerisFlags;
    // The event flags share modeOrEvent with the sidereal mode and the node method, so function
    // has to be read first to know what the number means.
    c.modeOrEvent = eventFlags;
    c.latitude = where.latitude;
    c.longitude = where.longitude;
    c.altitude = where.altitude;
    c.pressure = pressure;
    c.temperature = temperature;
    c.event = inner_.riseTrans(tjd, body, ephemerisFlags, eventFlags, where, pressure, temperature);
    calls.push_back(c);
    return c.event;
  }

  // This call and siderealTime are forwarded without a log entry, so callsOf finds nothing for
  // them.
  double ayanamsaUt(double tjd, std::int32_t flags) override { return inner_.ayanamsaUt(tjd, flags); }
  double siderealTime(double tjd) override { return inner_.siderealTime(tjd); }

 private:
  ephemeris::Ephemeris& inner_;
  std::recursive_mutex mutex_;
};

}  // namespace tarvano::chart::test
