/*
 * Turns a planet list into a fixed chart of nine grahas and answers rule queries about it by
 * arithmetic on sign numbers. fromPlanets checks the rows and fills one slot per graha in
 * kGrahaNames order; the queries then turn a name into that slot, mostly through _p, and compare
 * signs, houses and sign lords. The broader relations and dignities are built from the simpler
 * ones. Longitudes matter only to the nature of the Moon and to combustion.
 */
#include "features/yoga/domain/yoga_chart.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "models/kundali_model.h"
#include "models/planets.h"
#include "utils/planet_dignity.h"

namespace tarvano::yoga {

namespace {

// Lords of the signs Aries .. Pisces.
constexpr std::array<std::string_view, 12> kSignLords = {"Mars",  "Venus", "Mercury", "Moon",   "Sun",    "Mercury",
                                                         "Venus", "Mars",  "Jupiter", "Saturn", "Saturn", "Jupiter"};

// Moolatrikona signs of the seven planets in graha order (whole signs, no
// degree ranges); the nodes have none.
constexpr std::array<int, 7> kMoolatrikona = {5, 2, 1, 6, 9, 7, 11};

// Distances count the starting sign as 1, so 7 is the opposite sign, which all four lists contain.
constexpr std::array<int, 3> kMarsAspects = {4, 7, 8};
constexpr std::array<int, 3> kTrineAspects = {5, 7, 9};  // Jupiter, Rahu, Ketu
constexpr std::array<int, 3> kSaturnAspects = {3, 7, 10};
constexpr std::array<int, 1> kSeventhAspect = {7};

// The values index planets_ and must match the order of kGrahaNames; those below 7 also index
// kMoolatrikona.
enum Graha : int { kSun, kMoon, kMars, kMercury, kJupiter, kVenus, kSaturn, kRahu, kKetu };

// Degrees of separation from the Sun, one limit for all grahas.
constexpr double kCombustionOrb = 5.0;

// Index in graha order, or -1.
int grahaIndex(std::string_view name) {
  for (int i = 0; i < 9; ++i) {
    if (kGrahaNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

// False for the nodes and for unknown names, without throwing; inOwnSign, housesOwnedBy and
// parivartana rely on that.
bool isSevenPlanet(std::string_view name) {
  const int index = grahaIndex(name);
  return index >= 0 && index < 7;
}

// The Moon and Mercury are left out because their nature depends on the chart. A Moon that
// isBenefic rejects therefore does not spoil a Mercury in the same sign.
bool isNaturalMalefic(int index) {
  return index == kSun || index == kMars || index == kSaturn || index == kRahu || index == kKetu;
}

// The % operator keeps the sign of the dividend, so -8 % 12 is -8 and needs 12 added. Counting
// from sign 10 to sign 2 thus gives 4, plus 1, a distance of 5; in reverse, house 5 from lagna 10
// is (10 + 5 - 2) mod 12 + 1 = 2.
int floorMod12(long long value) {
  const long long m = value % 12;
  return static_cast<int>(m < 0 ? m + 12 : m);
}

// Sign b counted from sign a, a itself being 1.
int distance(int fromSign, int toSign) { return floorMod12(static_cast<long long>(toSign) - fromSign) + 1; }

// The sign of house n for any integer n (house 13 is house 1).
int signOfHouse(int lagnaSign, int house) { return floorMod12(static_cast<long long>(lagnaSign) + house - 2) + 1; }

// The filler text equals no graha name, so comparing it with one is simply false.
std::string_view signLord(int sign) {
  return sign >= 1 && sign <= 12 ? kSignLords[static_cast<std::size_t>(sign - 1)] : std::string_view("---");
}

bool contains(std::span<const int> values, int value) {
  for (int v : values) {
    if (v == value) return true;
  }
  return false;
}

bool isKendraHouse(int house) { return house == 1 || house == 4 || house == 7 || house == 10; }
bool isTrikonaHouse(int house) { return house == 1 || house == 5 || house == 9; }
bool isDusthanaHouse(int house) { return house == 6 || house == 8 || house == 12; }

}  // namespace

YogaChartPtr YogaChart::fromPlanets(const models::PlanetsList& rows) {
  if (rows.empty() || !rows.front()) return nullptr;
  const auto& lagnaNumber = rows.front()->zodiacNumber;
  // The range is tested before the cast to int, so a wild value cannot be narrowed into a valid
  // sign. The ascendant is known by its position in the list; its name is not checked.
  if (!lagnaNumber || *lagnaNumber < 1 || *lagnaNumber > 12) return nullptr;
  const int lagna = static_cast<int>(*lagnaNumber);

  std::array<YogaPlanet, 9> planets{};
  std::array<bool, 9> seen{};
  for (const models::PlanetsPtr& row : rows) {
    if (!row || !row->name) continue;
    const int index = grahaIndex(*row->name);
    if (index < 0) continue;
    // One bad graha row rejects the whole chart, even if a later row of that graha would be good.
    // Names outside the nine were skipped above, so their sign numbers do not matter.
    if (!row->zodiacNumber || *row->zodiacNumber < 1 || *row->zodiacNumber > 12) return nullptr;
    const int sign = static_cast<int>(*row->zodiacNumber);
    // The house follows from the signs: lagna 4 and sign 1 give house 10. A row without a raw
    // position gets longitude 0.0, which affects neither sign nor house.
    planets[static_cast<std::size_t>(index)] =
        YogaPlanet{*row->name, sign, distance(lagna, sign), row->rawPosition.value_or(0.0)};
    seen[static_cast<std::size_t>(index)] = true;
  }
  // Rows may come in any order and may repeat, so completeness can be judged only after the loop.
  for (bool present : seen) {
    if (!present) return nullptr;
  }
  return std::make_shared<const YogaChart>(Token{}, lagna, std::move(planets));
}

YogaChartPtr YogaChart::fromKundali(const models::KundaliModel& chart) {
  if (!chart.ascendantPlanets) return nullptr;
  return fromPlanets(*chart.ascendantPlanets);
}

// An unknown name falls to the plain seventh aspect here; aspects and aspectsHouse still throw for
// it, through _p.
std::span<const int> YogaChart::_aspectDistances(std::string_view graha) {
  switch (grahaIndex(graha)) {
    case kMars:
      return kMarsAspects;
    case kJupiter:
    case kRahu:
    case kKetu:
      return kTrineAspects;
    case kSaturn:
      return kSaturnAspects;
    default:
      return kSeventhAspect;
  }
}

// Public so that make_shared can reach it, while the private Token keeps other code from calling
// it and bypassing the checks in fromPlanets.
YogaChart::YogaChart(Token, int lagnaSign, std::array<YogaPlanet, 9> planets)
    : lagnaSign_(lagnaSign), planets_(std::move(planets)) {
  // The map holds copies; neither container changes afterwards, so the two stay in agreement.
  for (const YogaPlanet& planet : planets_) planetsByName_.emplace(planet.name, planet);
}

const YogaPlanet& YogaChart::_p(std::string_view graha) const {
  const int index = grahaIndex(graha);
  if (index < 0) {
    throw std::invalid_argument("Unknown graha \"" + std::string(graha) + "\" in yoga chart");
  }
  return planets_[static_cast<std::size_t>(index)];
}

bool YogaChart::has(std::string_view graha) const { return grahaIndex(graha) >= 0; }

int YogaChart::signOf(std::string_view graha) const { return _p(graha).sign; }

int YogaChart::houseOf(std::string_view graha) const { return _p(graha).house; }

// Not symmetric: for signs 2 and 5 it gives 4 one way and 10 the other.
int YogaChart::houseFrom(std::string_view a, std::string_view b) const { return distance(_p(a).sign, _p(b).sign); }

std::vector<std::string> YogaChart::planetsInHouse(int house) const {
  std::vector<std::string> names;
  for (const YogaPlanet& planet : planets_) {
    if (planet.house == house) names.push_back(planet.name);
  }
  return names;
}

std::string YogaChart::lordOfHouse(int house) const { return std::string(signLord(signOfHouse(lagnaSign_, house))); }

std::string YogaChart::dispositorOf(std::string_view graha) const { return std::string(signLord(_p(graha).sign)); }

// Walking the houses in order makes the result ascending. With lagna 1, Mars owns houses 1 and 8,
// and the Sun owns only house 5.
std::vector<int> YogaChart::housesOwnedBy(std::string_view planet) const {
  std::vector<int> houses;
  if (!isSevenPlanet(planet)) return houses;
  for (int house = 1; house <= 12; ++house) {
    if (signLord(signOfHouse(lagnaSign_, house)) == planet) houses.push_back(house);
  }
  return houses;
}

bool YogaChart::inKendra(std::string_view graha) const { return isKendraHouse(_p(graha).house); }

bool YogaChart::inTrikona(std::string_view graha) const { return isTrikonaHouse(_p(graha).house); }

bool YogaChart::inDusthana(std::string_view graha) const { return isDusthanaHouse(_p(graha).house); }

bool YogaChart::isExalted(std::string_view graha) const { return utils::isExalted(graha, _p(graha).sign); }

bool YogaChart::isDebilitated(std::string_view graha) const { return utils::isDebilitated(graha, _p(graha).sign); }

bool YogaChart::inOwnSign(std::string_view graha) const {
  if (!isSevenPlanet(graha)) return false;
  return signLord(_p(graha).sign) == graha;
}

// _p runs first and throws for an unknown name, so the index cannot be negative; the test against
// 7 keeps the nodes from reading past the table.
bool YogaChart::inMoolatrikona(std::string_view graha) const {
  const YogaPlanet& planet = _p(graha);
  const int index = grahaIndex(graha);
  return index < 7 && planet.sign == kMoolatrikona[static_cast<std::size_t>(index)];
}

// Of the moolatrikona signs, only that of the Moon, sign 2, is not also the planet's own sign.
bool YogaChart::isStrongByDignity(std::string_view graha) const {
  return inOwnSign(graha) || isExalted(graha) || inMoolatrikona(graha);
}

bool YogaChart::inFriendlySign(std::string_view graha) const {
  const std::string_view lord = signLord(_p(graha).sign);
  // A graha in its own sign has no other lord to befriend, so it is answered before the relation
  // is looked up.
  if (lord == graha) return false;
  return utils::getPlanetSignRelation(graha, lord) == "Friendly";
}

// Sharing a sign is enough, however many degrees apart. The equality test comes first so that one
// name given twice returns false without a lookup.
bool YogaChart::conjunct(std::string_view a, std::string_view b) const {
  if (a == b) return false;
  return _p(a).sign == _p(b).sign;
}

// One-directional: Saturn in sign 10 aspects the Moon in sign 12 at distance 3, while the Moon
// sees Saturn at distance 11 and does not aspect it.
bool YogaChart::aspects(std::string_view a, std::string_view b) const {
  if (a == b) return false;
  return contains(_aspectDistances(a), distance(_p(a).sign, _p(b).sign));
}

bool YogaChart::aspectsHouse(std::string_view graha, int house) const {
  return contains(_aspectDistances(graha), distance(_p(graha).sign, signOfHouse(lagnaSign_, house)));
}

// Not limited to opposition: Mars in sign 1 and Saturn in sign 4 stand at distances 4 and 10, and
// each aspects the other.
bool YogaChart::mutualAspect(std::string_view a, std::string_view b) const { return aspects(a, b) && aspects(b, a); }

// An exchange of signs, such as Mars in sign 2, ruled by Venus, with Venus in sign 1, ruled by
// Mars.
bool YogaChart::parivartana(std::string_view a, std::string_view b) const {
  if (a == b || !isSevenPlanet(a) || !isSevenPlanet(b)) return false;
  return signLord(_p(a).sign) == b && signLord(_p(b).sign) == a;
}

// A one-sided aspect is not enough to relate two grahas.
bool YogaChart::related(std::string_view a, std::string_view b) const {
  if (a == b) return false;
  return conjunct(a, b) || mutualAspect(a, b) || parivartana(a, b);
}

bool YogaChart::isBenefic(std::string_view graha) const {
  switch (grahaIndex(graha)) {
    case kJupiter:
    case kVenus:
      return true;
    case kMercury: {
      // Mercury takes on the nature of a malefic sharing its sign.
      const int sign = planets_[kMercury].sign;
      for (int i = 0; i < 9; ++i) {
        if (i != kMercury && planets_[static_cast<std::size_t>(i)].sign == sign && isNaturalMalefic(i)) return false;
      }
      return true;
    }
    case kMoon: {
      // A waxing or waning Moon far enough from the Sun: elongation strictly
      // between 72 and 288 degrees.
      const double x = planets_[kMoon].longitude - planets_[kSun].longitude + 360.0;
      // Brings the difference into one turn: Moon 10 and Sun 350 give 20, so not benefic, while
      // Moon 200 and Sun 20 give 180, which is.
      const double elongation = x - 360.0 * std::floor(x / 360.0);
      return elongation > 72.0 && elongation < 288.0;
    }
    default:
      return false;
  }
}

// The exact complement, with no neutral class, so a name that is not a graha counts as malefic.
bool YogaChart::isMalefic(std::string_view graha) const { return !isBenefic(graha); }

bool YogaChart::isCombust(std::string_view graha) const {
  if (graha == "Sun") return false;
  double d = std::fabs(_p(graha).longitude - planets_[kSun].longitude);
  // Takes the shorter way round the circle: longitudes 358 and 2 differ by 356, hence 4 degrees,
  // which is within the orb. A separation of exactly 5 counts too.
  if (d > 180.0) d = 360.0 - d;
  return d <= kCombustionOrb;
}

}  // namespace tarvano::yoga
