/*
 * Gives the trigger and cadence enums their names and builds the standard mantra, alms and shanti
 * steps of a graha. Each builder looks up the graha's mantra entry and puts its keys into the
 * params, so the step can be translated later without going back to the graha.
 */
#include "utils/remedy.h"

#include <array>

namespace tarvano::utils {

namespace {

// The enum value is the index here and in the two tables below, so a change to the order of an
// enum must be made in its table too.
constexpr std::array<std::string_view, 10> kTriggerNames = {
    "manglik",         "ashwiniNakshatra", "ashleshaNakshatra", "maghaNakshatra", "jyeshthaNakshatra",
    "mulaNakshatra",   "revatiNakshatra",  "sadeSathi",         "negativeYoga",   "dusthana"};
constexpr std::array<std::string_view, 9> kCadenceNames = {
    "daily",          "everySunday", "everyMonday",   "everyTuesday", "everyWednesday",
    "everyThursday",  "everyFriday", "everySaturday", "oneTime"};

// Alms day of each graha, Graha order: Rahu shares Saturn's, Ketu Mars's.
constexpr std::array<RemedyCadence, 9> kDaanCadence = {
    RemedyCadence::everySunday,   RemedyCadence::everyMonday,   RemedyCadence::everyTuesday,
    RemedyCadence::everyWednesday, RemedyCadence::everyThursday, RemedyCadence::everyFriday,
    RemedyCadence::everySaturday, RemedyCadence::everySaturday, RemedyCadence::everyTuesday};

// A string_view does not turn into a std::string by itself, so the params and the joined keys
// below need this copy.
std::string str(std::string_view v) { return std::string(v); }

}  // namespace

// The lookup has no range check: the value must be one of the named enumerators.
std::string_view valueName(RemedyTrigger trigger) { return kTriggerNames[static_cast<int>(trigger)]; }
std::string_view valueName(RemedyCadence cadence) { return kCadenceNames[static_cast<int>(cadence)]; }
std::string toString(RemedyTrigger trigger) { return "RemedyTrigger." + str(valueName(trigger)); }
std::string toString(RemedyCadence cadence) { return "RemedyCadence." + str(valueName(cadence)); }

// With a repeated name the first pair wins. The pointer leads into params and holds only while
// that vector lives unchanged.
const std::string* paramOf(const RemedyParams& params, std::string_view name) {
  for (const auto& [k, v] : params) {
    if (k == name) return &v;
  }
  return nullptr;
}

RemedyAction grahaMantraAction(Graha graha) {
  const MantraEntry& e = mantraForGraha(graha);
  return RemedyAction{"remedy_graha_mantra_title",
                      "remedy_graha_mantra_detail",
                      RemedyCadence::daily,
                      {{"planet", str(e.key)}, {"day", str(e.day)}, {"time", str(e.timeKey)}},
                      108,
                      graha};
}

// The title is shared, but the detail key is the graha's own, as in
// "remedy_graha_daan_detail_saturn". Count and graha stay empty because no mantra is recited.
RemedyAction grahaDaanAction(Graha graha) {
  const MantraEntry& e = mantraForGraha(graha);
  return RemedyAction{"remedy_graha_daan_title",
                      "remedy_graha_daan_detail_" + str(valueName(graha)),
                      kDaanCadence[static_cast<int>(graha)],
                      {{"planet", str(e.key)}},
                      std::nullopt,
                      std::nullopt};
}

RemedyAction grahaShantiAction(Graha graha) {
  const MantraEntry& e = mantraForGraha(graha);
  return RemedyAction{"remedy_graha_shanti_title",
                      "remedy_graha_shanti_detail_" + str(valueName(graha)),
                      RemedyCadence::oneTime,
                      {{"graha", str(e.sanskritKey)}},
                      std::nullopt,
                      std::nullopt};
}

std::vector<RemedyAction> grahaRemedyActions(Graha graha) {
  return {grahaMantraAction(graha), grahaDaanAction(graha), grahaShantiAction(graha)};
}

}  // namespace tarvano::utils
