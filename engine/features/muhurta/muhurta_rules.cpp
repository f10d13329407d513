#include "features/muhurta/muhurta_rules.h"

#include <algorithm>

namespace tarvano::muhurta {

namespace {

template <typename T, typename V>
bool holds(const std::vector<T>& list, const V& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Rikta tithis: the fourth, ninth and fourteenth of both halves and the new
// moon; the bright set keeps only the bright half's and the new moon.
const std::vector<int> kFullRikta = {4, 9, 14, 19, 24, 29, 30};
const std::vector<int> kBrightRikta = {4, 9, 14, 30};

// By event type, in the enum's order.
constexpr std::array<std::string_view, 11> kLabels = {
    "Graha Pravesh", "Vastu Shanti",    "Mundan",     "Bhoomi Pujan", "Vehicle Purchase", "Shop Opening",
    "Naming Ceremony", "Annaprashan", "Engagement", "Marriage",     "Office Opening"};
constexpr std::array<std::string_view, 11> kNames = {
    "grahaPravesh",   "vastuShanti", "mundan",     "bhoomiPujan", "vehiclePurchase", "shopOpening",
    "namingCeremony", "annaprashan", "engagement", "marriage",    "officeOpening"};

constexpr int monday = 1, tuesday = 2, wednesday = 3, thursday = 4, friday = 5, saturday = 6, sunday = 7;

MuhurtaRule rule(std::vector<std::string_view> allowed, const std::vector<int>& avoidTithis,
                 std::vector<int> avoidWeekdays, std::vector<int> preferredWeekdays, bool avoidPanchaka) {
  MuhurtaRule r;
  r.allowedNakshatras = std::move(allowed);
  r.avoidTithis = avoidTithis;
  r.avoidWeekdays = std::move(avoidWeekdays);
  r.preferredWeekdays = std::move(preferredWeekdays);
  r.avoidPanchaka = avoidPanchaka;
  return r;
}

std::map<MuhurtaEventType, MuhurtaRule> buildRuleBook() {
  using E = MuhurtaEventType;
  std::map<E, MuhurtaRule> book;
  book[E::grahaPravesh] = rule({"Rohini", "Mrigashira", "Pushya", "Uttara Phalguni", "Hasta", "Chitra", "Anuradha",
                                "Revati", "Uttara Ashadha", "Uttara Bhadrapada"},
                               kFullRikta, {tuesday, sunday}, {}, true);
  book[E::vastuShanti] = rule({"Rohini", "Mrigashira", "Pushya", "Hasta", "Chitra", "Anuradha", "Uttara Ashadha",
                               "Uttara Bhadrapada", "Uttara Phalguni", "Revati"},
                              kFullRikta, {sunday, tuesday}, {}, true);
  book[E::mundan] = rule({"Mrigashira", "Pushya", "Punarvasu", "Hasta", "Chitra", "Swati", "Jyeshtha", "Shravana",
                          "Dhanishta", "Shatabhisha"},
                         kBrightRikta, {saturday, tuesday}, {}, false);
  book[E::bhoomiPujan] = rule({"Rohini", "Mrigashira", "Pushya", "Uttara Phalguni", "Hasta", "Chitra", "Anuradha",
                               "Uttara Ashadha", "Uttara Bhadrapada", "Revati"},
                              kFullRikta, {tuesday}, {}, true);
  book[E::vehiclePurchase] = rule({"Ashwini", "Rohini", "Mrigashira", "Punarvasu", "Pushya", "Hasta", "Chitra",
                                   "Swati", "Anuradha", "Shravana", "Dhanishta", "Shatabhisha", "Revati"},
                                  kBrightRikta, {tuesday, saturday}, {}, false);
  book[E::shopOpening] = rule({"Ashwini", "Rohini", "Mrigashira", "Pushya", "Uttara Phalguni", "Hasta", "Chitra",
                               "Anuradha", "Uttara Ashadha", "Shravana", "Dhanishta", "Uttara Bhadrapada", "Revati"},
                              kFullRikta, {tuesday}, {monday, wednesday, thursday, friday}, false);
  book[E::namingCeremony] = rule({"Ashwini", "Rohini", "Mrigashira", "Punarvasu", "Pushya", "Hasta", "Chitra",
                                  "Swati", "Anuradha", "Shravana", "Revati"},
                                 kBrightRikta, {}, {}, true);
  book[E::annaprashan] = rule({"Ashwini", "Rohini", "Mrigashira", "Punarvasu", "Pushya", "Hasta", "Anuradha",
                               "Shravana", "Revati"},
                              kBrightRikta, {saturday, tuesday}, {}, false);
  book[E::engagement] = rule({"Rohini", "Mrigashira", "Magha", "Uttara Phalguni", "Hasta", "Swati", "Anuradha", "Mula",
                              "Uttara Ashadha", "Uttara Bhadrapada", "Revati"},
                             kFullRikta, {}, {}, false);
  book[E::marriage] = rule({"Rohini", "Mrigashira", "Magha", "Uttara Phalguni", "Hasta", "Swati", "Anuradha", "Mula",
                            "Uttara Ashadha", "Uttara Bhadrapada", "Revati"},
                           kFullRikta, {}, {}, true);
  book[E::officeOpening] = rule({"Ashwini", "Rohini", "Mrigashira", "Pushya", "Uttara Phalguni", "Hasta", "Chitra",
                                 "Anuradha", "Uttara Ashadha", "Shravana", "Dhanishta", "Uttara Bhadrapada", "Revati"},
                                kFullRikta, {tuesday, saturday}, {}, false);
  return book;
}

}  // namespace

std::string_view label(MuhurtaEventType type) { return kLabels[static_cast<std::size_t>(type)]; }

std::string_view name(MuhurtaEventType type) { return kNames[static_cast<std::size_t>(type)]; }

bool MuhurtaRule::allowsNakshatra(std::string_view n) const { return holds(allowedNakshatras, n); }
bool MuhurtaRule::avoidsNakshatra(std::string_view n) const { return holds(avoidNakshatras, n); }
bool MuhurtaRule::allowsTithi(int t) const { return holds(allowedTithis, t); }
bool MuhurtaRule::avoidsTithi(int t) const { return holds(avoidTithis, t); }
bool MuhurtaRule::prefersWeekday(int w) const { return holds(preferredWeekdays, w); }
bool MuhurtaRule::avoidsWeekday(int w) const { return holds(avoidWeekdays, w); }

const std::map<MuhurtaEventType, MuhurtaRule>& muhurtaRuleBook() {
  static const std::map<MuhurtaEventType, MuhurtaRule> book = buildRuleBook();
  return book;
}

const MuhurtaRule* muhurtaRuleFor(MuhurtaEventType type) {
  const auto& book = muhurtaRuleBook();
  const auto it = book.find(type);
  return it == book.end() ? nullptr : &it->second;
}

}  // namespace tarvano::muhurta
