#pragma once

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvano::models {
class KundaliModel;
class Planets;
using PlanetsPtr = std::shared_ptr<const Planets>;
using PlanetsList = std::vector<PlanetsPtr>;
}  // namespace tarvano::models

// The whole-sign view of one chart that yoga rules and report rules are
// written against. Signs are numbered 1 (Aries) to 12 (Pisces); houses are
// whole signs counted from the lagna sign (house 1 is the lagna sign).
namespace tarvano::yoga {

// The nine grahas in scan order; the first seven are the seven planets.
// Every scan runs in this order and every list of grahas keeps it.
inline constexpr std::array<std::string_view, 9> kGrahaNames = {"Sun",   "Moon",   "Mars", "Mercury", "Jupiter",
                                                                "Venus", "Saturn", "Rahu", "Ketu"};
inline constexpr std::array<std::string_view, 7> kSevenPlanets = {"Sun",     "Moon",  "Mars",  "Mercury",
                                                                  "Jupiter", "Venus", "Saturn"};

struct YogaPlanet {
  std::string name;
  int sign = 1;            // 1..12
  int house = 1;           // 1..12, counted from the lagna sign
  double longitude = 0.0;  // sidereal, degrees, as the chart record gives it
};

// The questions a rule may ask of a chart. Graha names are the nine texts of
// kGrahaNames. A query that reads the position of a name the view does not
// hold throws std::invalid_argument("Unknown graha \"X\" in yoga chart");
// has, planetsInHouse, lordOfHouse, housesOwnedBy, inOwnSign, parivartana,
// isBenefic, isMalefic, isCombust("Sun") and the pair queries given one name
// twice never throw.
class YogaChartView {
 public:
  virtual ~YogaChartView() = default;

  virtual int lagnaSign() const = 0;

  // Position.
  virtual bool has(std::string_view graha) const = 0;
  virtual int signOf(std::string_view graha) const = 0;
  virtual int houseOf(std::string_view graha) const = 0;
  // b stands in the n-th house counted from a's sign (a's own sign is 1).
  virtual int houseFrom(std::string_view a, std::string_view b) const = 0;
  // In graha order; empty for a house outside 1..12.
  virtual std::vector<std::string> planetsInHouse(int house) const = 0;

  // Lordship. lordOfHouse takes any integer (house 13 is house 1).
  virtual std::string lordOfHouse(int house) const = 0;
  virtual std::string dispositorOf(std::string_view graha) const = 0;
  // Ascending; empty for Rahu, Ketu and any other name.
  virtual std::vector<int> housesOwnedBy(std::string_view planet) const = 0;

  // Placement: kendra 1, 4, 7, 10; trikona 1, 5, 9; dusthana 6, 8, 12.
  virtual bool inKendra(std::string_view graha) const = 0;
  virtual bool inTrikona(std::string_view graha) const = 0;
  virtual bool inDusthana(std::string_view graha) const = 0;

  // Dignity, by whole signs.
  virtual bool isExalted(std::string_view graha) const = 0;
  virtual bool isDebilitated(std::string_view graha) const = 0;
  virtual bool inOwnSign(std::string_view graha) const = 0;
  virtual bool inMoolatrikona(std::string_view graha) const = 0;
  virtual bool isStrongByDignity(std::string_view graha) const = 0;
  // The sign lord is a natural friend (never the graha itself).
  virtual bool inFriendlySign(std::string_view graha) const = 0;

  // Relations; every one is false for a graha with itself.
  virtual bool conjunct(std::string_view a, std::string_view b) const = 0;
  virtual bool aspects(std::string_view a, std::string_view b) const = 0;
  virtual bool aspectsHouse(std::string_view graha, int house) const = 0;
  virtual bool mutualAspect(std::string_view a, std::string_view b) const = 0;
  virtual bool parivartana(std::string_view a, std::string_view b) const = 0;
  virtual bool related(std::string_view a, std::string_view b) const = 0;

  // Nature and combustion.
  virtual bool isBenefic(std::string_view graha) const = 0;
  virtual bool isMalefic(std::string_view graha) const = 0;
  virtual bool isCombust(std::string_view graha) const = 0;
};

class YogaChart;
using YogaChartPtr = std::shared_ptr<const YogaChart>;

// The view of one chart: the lagna sign and the nine grahas. Immutable; keeps
// nothing of the record it was built from.
class YogaChart final : public YogaChartView {
  struct Token {
    explicit Token() = default;
  };

 public:
  // The view of a planet list whose first row is the ascendant, or nullptr
  // when the list is empty, the ascendant's sign number is missing or outside
  // 1..12, a graha row's sign number is, or one of the nine grahas has no
  // row. Rows of other names (the ascendant, outer planets) are passed over;
  // a later row of a graha replaces an earlier one. Never throws.
  static YogaChartPtr fromPlanets(const models::PlanetsList& rows);
  // fromPlanets of the record's birth-chart planet list.
  static YogaChartPtr fromKundali(const models::KundaliModel& chart);

  // The sign distances a graha aspects, its own sign counted as 1: Mars 4,
  // 7, 8; Jupiter, Rahu and Ketu 5, 7, 9; Saturn 3, 7, 10; any other 7.
  static std::span<const int> _aspectDistances(std::string_view graha);

  YogaChart(Token, int lagnaSign, std::array<YogaPlanet, 9> planets);

  // All nine grahas, by name.
  const std::map<std::string, YogaPlanet, std::less<>>& planetsByName() const { return planetsByName_; }

  int lagnaSign() const override { return lagnaSign_; }
  bool has(std::string_view graha) const override;
  int signOf(std::string_view graha) const override;
  int houseOf(std::string_view graha) const override;
  int houseFrom(std::string_view a, std::string_view b) const override;
  std::vector<std::string> planetsInHouse(int house) const override;
  std::string lordOfHouse(int house) const override;
  std::string dispositorOf(std::string_view graha) const override;
  std::vector<int> housesOwnedBy(std::string_view planet) const override;
  bool inKendra(std::string_view graha) const override;
  bool inTrikona(std::string_view graha) const override;
  bool inDusthana(std::string_view graha) const override;
  bool isExalted(std::string_view graha) const override;
  bool isDebilitated(std::string_view graha) const override;
  bool inOwnSign(std::string_view graha) const override;
  bool inMoolatrikona(std::string_view graha) const override;
  bool isStrongByDignity(std::string_view graha) const override;
  bool inFriendlySign(std::string_view graha) const override;
  bool conjunct(std::string_view a, std::string_view b) const override;
  bool aspects(std::string_view a, std::string_view b) const override;
  bool aspectsHouse(std::string_view graha, int house) const override;
  bool mutualAspect(std::string_view a, std::string_view b) const override;
  bool parivartana(std::string_view a, std::string_view b) const override;
  bool related(std::string_view a, std::string_view b) const override;
  bool isBenefic(std::string_view graha) const override;
  bool isMalefic(std::string_view graha) const override;
  bool isCombust(std::string_view graha) const override;

 private:
  // The graha's entry; throws std::invalid_argument for a name not held.
  const YogaPlanet& _p(std::string_view graha) const;

  int lagnaSign_;
  std::array<YogaPlanet, 9> planets_;  // graha order
  std::map<std::string, YogaPlanet, std::less<>> planetsByName_;
};

}  // namespace tarvano::yoga
