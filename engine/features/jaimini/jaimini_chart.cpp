/*
 * Turns the rows of a kundali's ascendant chart into a Jaimini reading. forKundali reduces each
 * body's longitude to a sign and a degree, derives its avasthas from them, then ranks the seven
 * eligible grahas by degree to hand out the karakas. The top-ranked graha fixes the atmakaraka
 * and, through navamsaSign, the karakamsa; the ascendant row gives the navamsa lagna the same way.
 * karakamsaHouses later groups a chart's rows around that stored karakamsa. The tables at the top
 * are indexed by enum value or by sign, so their order is part of the logic.
 */
#include "features/jaimini/jaimini_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "models/kundali_model.h"
#include "text/number_text.h"
#include "time/calendar.h"
#include "utils/ac_helpers.h"
#include "utils/planet_dignity.h"

namespace tarvano::jaimini {

namespace {

// Indexed by the CharaKaraka value, so the rows must stay in the order of the enum. The size also
// caps how many karakas forKundali hands out.
constexpr std::array<CharaKarakaInfo, 7> kKarakas = {{
    {"atma", "Atma", "Atmakaraka", "AK", "Sun"},
    {"amatya", "Amatya", "Amatyakaraka", "AmK", "Mercury"},
    {"bhratru", "Bhratru", "Bhratrukaraka", "BK", "Mars"},
    {"matru", "Matru", "Matrukaraka", "MK", "Moon"},
    {"putra", "Putra", "Putrakaraka", "PK", "Jupiter"},
    {"gnati", "Gnati", "Gnatikaraka", "GK", "Saturn"},
    {"dara", "Dara", "Darakaraka", "DK", "Venus"},
}};

constexpr std::array<AvasthaInfo, 3> kJagradadi = {{
    {"jagrat", "Jagrat", "Awake"},
    {"swapna", "Swapna", "Dreaming"},
    {"sushupta", "Sushupta", "Sleeping"},
}};

constexpr std::array<AvasthaInfo, 5> kBaladi = {{
    {"bala", "Bala", "Infant"},
    {"kumara", "Kumara", "Child"},
    {"yuva", "Yuva", "Youth"},
    {"vriddha", "Vriddha", "Old"},
    {"mrita", "Mrita", "Dead"},
}};

// The order follows the DeeptadiAvastha enum, not the order in which deeptadiOf tries the states.
constexpr std::array<AvasthaInfo, 7> kDeeptadi = {{
    {"deepta", "Deepta", "Exalted"},
    {"swastha", "Swastha", "In its own sign"},
    {"mudita", "Mudita", "In a friend's sign"},
    {"shanta", "Shanta", "In a neutral sign"},
    {"deena", "Deena", "In an enemy's sign"},
    {"vikala", "Vikala", "Combust"},
    {"khala", "Khala", "Debilitated"},
}};

// Indexed by sign number minus one: sign 8 reads entry 7, Mars.
constexpr std::array<std::string_view, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",
                                                         "Sun",     "Mercury", "Venus",  "Mars",
                                                         "Jupiter", "Saturn", "Saturn", "Jupiter"};

// The grahas that can hold a chara karaka; the nodes never do.
constexpr std::array<std::string_view, 7> kKarakaCandidates = {"Sun",     "Moon",  "Mars",  "Mercury",
                                                                "Jupiter", "Venus", "Saturn"};

template <std::size_t N>
std::string qualified(std::string_view enumName, const std::array<AvasthaInfo, N>& table, std::size_t index) {
  return std::string(enumName) + "." + std::string(table[index].value);
}

// Brings a longitude into [0, 360): 725 becomes 5 and -30 becomes 330. A tiny negative remainder
// can round to exactly 360 when 360 is added, which would otherwise land past the twelfth sign, so
// it is turned into 0.
double reduce(double longitude) {
  double r = std::fmod(longitude, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r = 0.0;
  return r;
}

bool isNode(std::string_view name) { return name == "Rahu" || name == "Ketu"; }

// Gives the first row with that name as a borrowed pointer, which must not outlive the list's hold
// on the record.
const models::Planets* rowNamed(const models::PlanetsList& rows, std::string_view name) {
  for (const auto& row : rows) {
    if (row && row->name && *row->name == name) return row.get();
  }
  return nullptr;
}

}  // namespace

// These lookups do no range check; the argument must be a declared enumerator.
const CharaKarakaInfo& karakaInfo(CharaKaraka karaka) { return kKarakas[static_cast<std::size_t>(karaka)]; }
const AvasthaInfo& avasthaInfo(JagradadiAvastha avastha) { return kJagradadi[static_cast<std::size_t>(avastha)]; }
const AvasthaInfo& avasthaInfo(BaladiAvastha avastha) { return kBaladi[static_cast<std::size_t>(avastha)]; }
const AvasthaInfo& avasthaInfo(DeeptadiAvastha avastha) { return kDeeptadi[static_cast<std::size_t>(avastha)]; }

std::string toString(CharaKaraka karaka) { return "CharaKaraka." + std::string(karakaInfo(karaka).value); }
std::string toString(JagradadiAvastha a) {
  return qualified("JagradadiAvastha", kJagradadi, static_cast<std::size_t>(a));
}
std::string toString(BaladiAvastha a) { return qualified("BaladiAvastha", kBaladi, static_cast<std::size_t>(a)); }
std::string toString(DeeptadiAvastha a) {
  return qualified("DeeptadiAvastha", kDeeptadi, static_cast<std::size_t>(a));
}

std::string JaiminiPlanet::toString() const {
  return name + " " + text::toStringAsFixed(degree, 2) + "\u00b0 " +
         (karaka ? std::string(karakaInfo(*karaka).code) : std::string("\u2014"));
}

DeeptadiAvastha deeptadiOf(const models::PlanetsFields& planet, const models::PlanetsFields* sun) {
  // The first match wins, so the order of the tests is a ranking: a planet both exalted and
  // combust is deepta, and a combust one in its own sign is vikala. Combustion can only be tested
  // when a Sun row was found.
  if (utils::isExalted(planet)) return DeeptadiAvastha::deepta;
  if (utils::isDebilitated(planet)) return DeeptadiAvastha::khala;
  if (sun && utils::isCombust(planet, *sun)) return DeeptadiAvastha::vikala;
  if (!planet.zodiacNumber || !planet.name) return DeeptadiAvastha::shanta;
  // A sign number outside the zodiac has no lord: neither own nor related.
  if (*planet.zodiacNumber < 1 || *planet.zodiacNumber > 12) return DeeptadiAvastha::shanta;
  const std::string_view lord = kSignLords[static_cast<std::size_t>(*planet.zodiacNumber - 1)];
  if (lord == *planet.name) return DeeptadiAvastha::swastha;
  // Any relation other than the two texts compared below counts as neutral.
  const std::string relation = utils::getPlanetSignRelation(*planet.name, lord);
  if (relation == "Friendly") return DeeptadiAvastha::mudita;
  if (relation == "Enemy") return DeeptadiAvastha::deena;
  return DeeptadiAvastha::shanta;
}

int JaiminiChart::navamsaSign(int sign, double degree) {
  if (sign < 1 || sign > 12) throw std::invalid_argument("navamsaSign: sign " + std::to_string(sign));
  // Must come before the cast below, since clamp lets a NaN through and converting one to int is
  // undefined.
  if (!std::isfinite(degree)) throw std::invalid_argument("navamsaSign: the degree is not a number");
  // Each navamsa part spans 3°20', numbered 0 to 8. The clamp puts a degree of exactly 30 into the
  // last part rather than a tenth.
  const int part = static_cast<int>(std::clamp(std::floor(degree / (10.0 / 3.0)), 0.0, 8.0));
  // Movable signs start from themselves, fixed ones from their ninth, dual
  // ones from their fifth.
  int first = sign;
  if (sign % 3 == 2) first = (sign + 7) % 12 + 1;
  if (sign % 3 == 0) first = (sign + 3) % 12 + 1;
  // Sign 2 at 15 degrees: part is 4, the fixed sign starts from 10, and (10 + 4 - 1) % 12 + 1
  // gives sign 2.
  return (first + part - 1) % 12 + 1;
}

std::optional<JaiminiChart> JaiminiChart::forKundali(const models::KundaliModel& chart) {
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return std::nullopt;
  const models::PlanetsList& rows = *chart.ascendantPlanets;
  const models::Planets* ascendant = rowNamed(rows, "Ascendant");
  // Looked up before the loop because every body's combustion test needs the Sun, wherever its row
  // stands in the list.
  const models::Planets* sun = rowNamed(rows, "Sun");

  JaiminiChart result;
  for (const auto& row : rows) {
    // A longitude that is not a finite number has no sign to read.
    if (!row || !row->name || !row->rawPosition || !std::isfinite(*row->rawPosition)) continue;
    if (*row->name == "Ascendant") continue;
    const double lambda = reduce(*row->rawPosition);
    // Longitude 95.5 gives f = 3 and d = 5.5, that is sign 4 at 5.5 degrees.
    const int f = std::clamp(static_cast<int>(std::floor(lambda / 30.0)), 0, 11);
    const double d = lambda - 30.0 * f;
    // f counts from zero, so an even f is an odd-numbered sign.
    const bool oddSign = f % 2 == 0;

    JaiminiPlanet p;
    p.name = *row->name;
    p.sign = f + 1;
    p.degree = d;
    p.karakaDegree = isNode(p.name) ? 30.0 - d : d;
    const int m = std::clamp(static_cast<int>(std::floor(d / 10.0)), 0, 2);
    // Thirds of the sign run forwards in odd signs and backwards in even ones: 5.5 degrees is
    // jagrat in sign 1 but sushupta in sign 4. The baladi fifths below, 6 degrees each, mirror in
    // the same way.
    p.jagradadi = static_cast<JagradadiAvastha>(oddSign ? m : 2 - m);
    const int o = std::clamp(static_cast<int>(std::floor(d / 6.0)), 0, 4);
    p.baladi = static_cast<BaladiAvastha>(oddSign ? o : 4 - o);
    // Reads the row's own zodiacNumber, not the sign worked out above from the longitude.
    p.deeptadi = deeptadiOf(*row, sun);
    result.planets_.push_back(std::move(p));
  }
  if (result.planets_.empty()) return std::nullopt;

  // Holds pointers into planets_, so it is filled only once that vector has stopped growing; a
  // later push_back could leave them dangling.
  std::vector<JaiminiPlanet*> candidates;
  for (JaiminiPlanet& p : result.planets_) {
    if (std::find(kKarakaCandidates.begin(), kKarakaCandidates.end(), p.name) != kKarakaCandidates.end()) {
      candidates.push_back(&p);
    }
  }
  // Highest degree first. The stable sort leaves bodies with equal degrees in the order of the
  // chart's rows.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const JaiminiPlanet* a, const JaiminiPlanet* b) { return a->karakaDegree > b->karakaDegree; });
  // With fewer than seven candidates the last karakas get no entry. The second bound keeps the
  // cast within the enum if names repeat in the rows.
  for (std::size_t i = 0; i < candidates.size() && i < kKarakas.size(); ++i) {
    const auto karaka = static_cast<CharaKaraka>(i);
    candidates[i]->karaka = karaka;
    result.karakas_[karaka] = candidates[i]->name;
  }

  if (!candidates.empty()) {
    const JaiminiPlanet& atma = *candidates.front();
    result.atmakaraka_ = atma.name;
    result.karakamsaSign_ = navamsaSign(atma.sign, atma.degree);
  }
  // A missing or non-finite ascendant only leaves the navamsa lagna unset; the rest of the reading
  // stands. At longitude 105 it is sign 4, degree 15, which gives navamsa sign 8.
  if (ascendant && ascendant->rawPosition && std::isfinite(*ascendant->rawPosition)) {
    const double lambda = reduce(*ascendant->rawPosition);
    const int sign = std::clamp(static_cast<int>(std::floor(lambda / 30.0)), 0, 11) + 1;
    result.navamsaLagnaSign_ = navamsaSign(sign, lambda - 30.0 * (sign - 1));
  }
  return result;
}

std::vector<int> JaiminiChart::karakamsaHouseNumbers() const {
  if (!karakamsaSign_) return {};
  return utils::ACHelpers::generatePersonalAstrologyHouseNumbers(*karakamsaSign_);
}

std::vector<models::PlanetsList> JaiminiChart::karakamsaHouses(const models::KundaliModel& chart) const {
  if (!karakamsaSign_) return {};
  // Always twelve lists once there is a karakamsa, even for a chart with no rows, so an empty
  // result means only that the karakamsa is missing.
  std::vector<models::PlanetsList> houses(12);
  if (!chart.ascendantPlanets) return houses;
  for (const auto& row : *chart.ascendantPlanets) {
    if (!row || !row->zodiacNumber) continue;
    if (row->name && *row->name == "Ascendant") continue;
    // floorMod keeps the index in 0..11 when the difference is negative: sign 2 from karakamsa 11
    // is -9, which becomes index 3, the fourth house. A plain remainder would stay negative and
    // index far outside the vector.
    const auto house = calendar::floorMod(*row->zodiacNumber - *karakamsaSign_, 12);
    houses[static_cast<std::size_t>(house)].push_back(row);
  }
  return houses;
}

}  // namespace tarvano::jaimini
