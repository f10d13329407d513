#pragma once

#include <gtest/gtest.h>

#include <string>

#include "time/date_time.h"

namespace tarvano::test {

// Sets the device zone for one test and puts "UTC" back afterwards, so that
// no test leaks its zone into the next.
class DeviceZone {
 public:
  explicit DeviceZone(const std::string& name) { DateTime::setDeviceZone(name); }
  ~DeviceZone() { DateTime::setDeviceZone("UTC"); }
  DeviceZone(const DeviceZone&) = delete;
  DeviceZone& operator=(const DeviceZone&) = delete;
};

}  // namespace tarvano::test
