#pragma once

#include <string>
#include <utility>

namespace tarvano::models {

// The selected ayanamsa: its display name and the ephemeris sidereal mode
// number (0 to 46). Held in memory only; "Lahiri", mode 1, at every start.
class AyanmasModel {
 public:
  AyanmasModel() = default;
  AyanmasModel(std::string name, int siderealMode) : name_(std::move(name)), siderealMode_(siderealMode) {}

  const std::string& name() const { return name_; }
  int siderealMode() const { return siderealMode_; }

 private:
  std::string name_ = "Lahiri";
  int siderealMode_ = 1;
};

}  // namespace tarvano::models
