#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/mantra.h"

// What a remedy is: a suggestion with a title, a reason and steps, all as
// translation keys with parameters, translated only when shown
// (resolveRemedyText in remedies.h).
namespace tarvano::utils {

// Why a remedy applies.
enum class RemedyTrigger {
  manglik,
  ashwiniNakshatra,
  ashleshaNakshatra,
  maghaNakshatra,
  jyeshthaNakshatra,
  mulaNakshatra,
  revatiNakshatra,
  sadeSathi,
  negativeYoga,
  dusthana,
};

// How often a step is done.
enum class RemedyCadence {
  daily,
  everySunday,
  everyMonday,
  everyTuesday,
  everyWednesday,
  everyThursday,
  everyFriday,
  everySaturday,
  oneTime,
};

std::string_view valueName(RemedyTrigger trigger);
std::string_view valueName(RemedyCadence cadence);
// "RemedyTrigger.manglik"; "RemedyCadence.daily".
std::string toString(RemedyTrigger trigger);
std::string toString(RemedyCadence cadence);

// Placeholder values in their order: each a translation key or a plain text,
// several joined by "," where a placeholder lists items.
using RemedyParams = std::vector<std::pair<std::string, std::string>>;

struct RemedyAction {
  std::string titleKey;
  std::string detailKey;
  RemedyCadence cadence = RemedyCadence::oneTime;
  RemedyParams params{};
  std::optional<int> count{};    // repetitions, 108 for a mantra
  std::optional<Graha> graha{};  // whose mantra the step recites
  friend bool operator==(const RemedyAction&, const RemedyAction&) = default;
};

struct Remedy {
  std::string id;  // "manglik", "dusthana_saturn", "negative_yoga_moon"
  RemedyTrigger trigger = RemedyTrigger::manglik;
  std::string titleKey;
  std::string whyKey;
  RemedyParams params{};
  std::vector<RemedyAction> actions{};  // in display order
  friend bool operator==(const Remedy&, const Remedy&) = default;
};

// The value of a parameter, or nullptr.
const std::string* paramOf(const RemedyParams& params, std::string_view name);

// Recite the graha's beej mantra 108 times a day (params planet, day, time).
RemedyAction grahaMantraAction(Graha graha);
// Alms on the graha's weekday (param planet).
RemedyAction grahaDaanAction(Graha graha);
// A one-time shanti (param graha: the Sanskrit-name key).
RemedyAction grahaShantiAction(Graha graha);
// Mantra, alms and shanti, in this order.
std::vector<RemedyAction> grahaRemedyActions(Graha graha);

}  // namespace tarvano::utils
