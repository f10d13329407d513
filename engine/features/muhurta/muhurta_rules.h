#pragma once

#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace tarvano::muhurta {

// The events a muhurta can be searched for, in declaration order (also the
// order of the rule book and of the muhurta home page's event lists).
enum class MuhurtaEventType {
  grahaPravesh,
  vastuShanti,
  mundan,
  bhoomiPujan,
  vehiclePurchase,
  shopOpening,
  namingCeremony,
  annaprashan,
  engagement,
  marriage,
  officeOpening,
};

inline constexpr std::array<MuhurtaEventType, 11> allMuhurtaEventTypes = {
    MuhurtaEventType::grahaPravesh,    MuhurtaEventType::vastuShanti,    MuhurtaEventType::mundan,
    MuhurtaEventType::bhoomiPujan,     MuhurtaEventType::vehiclePurchase, MuhurtaEventType::shopOpening,
    MuhurtaEventType::namingCeremony,  MuhurtaEventType::annaprashan,    MuhurtaEventType::engagement,
    MuhurtaEventType::marriage,        MuhurtaEventType::officeOpening};

// The page title: "Graha Pravesh" .. "Office Opening" (English, not a key).
std::string_view label(MuhurtaEventType type);
// The enum value's name: "grahaPravesh" .. "officeOpening".
std::string_view name(MuhurtaEventType type);

// Which panchang conditions at sunrise reject a day, and which raise its
// score. Tithis are numbered 1..30 (15 full moon, 30 new moon), weekdays
// 1 (Monday) .. 7 (Sunday); nakshatra names are spelled as the panchang
// engine reports them and matched exactly.
struct MuhurtaRule {
  std::vector<std::string_view> allowedNakshatras;  // when not empty, the nakshatra must be one of them
  std::vector<std::string_view> avoidNakshatras;
  std::vector<int> allowedTithis;  // when not empty, the tithi must be one of them
  std::vector<int> avoidTithis;
  std::vector<int> preferredWeekdays;  // score higher; a day off a non-empty list gets a note
  std::vector<int> avoidWeekdays;
  bool avoidPanchaka = false;  // reject a day whose nakshatra is a Panchaka nakshatra

  bool allowsNakshatra(std::string_view nakshatra) const;  // in allowedNakshatras
  bool avoidsNakshatra(std::string_view nakshatra) const;
  bool allowsTithi(int tithi) const;  // in allowedTithis
  bool avoidsTithi(int tithi) const;
  bool prefersWeekday(int weekday) const;
  bool avoidsWeekday(int weekday) const;
};

// One rule per event type, in the enum's order.
const std::map<MuhurtaEventType, MuhurtaRule>& muhurtaRuleBook();
// The event's rule, or nullptr when the book has no row for it.
const MuhurtaRule* muhurtaRuleFor(MuhurtaEventType type);

}  // namespace tarvano::muhurta
