#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/kundali_detail_model.h"
#include "models/panchang.h"
#include "models/planets.h"
#include "storage/type_adapter.h"
#include "storage/value.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}

namespace tarvano::models {

// Twelve lists of bodies, house 1 first (an empty chart has none at all).
using HouseLists = std::vector<PlanetsListPtr>;
using HouseListsPtr = std::shared_ptr<const HouseLists>;
// The sign number (1 to 12) of houses 1 to 12.
using HouseSigns = std::vector<std::int64_t>;
using HouseSignsPtr = std::shared_ptr<const HouseSigns>;
// Twelve longitudes in degrees, house 1 first.
using Degrees = std::vector<double>;
using DegreesPtr = std::shared_ptr<const Degrees>;

// The fields of one computed chart, in field order. The list members are
// shared pointers to immutable lists, so that a chart derived from another
// (the present-moment chart from the birth chart) shares the lists it does
// not recompute. Every list member (fields 0 to 62 but 5, 8, 9, 10) must be
// set; data, panchang, createdAt, id and the cusp lists may be absent.
struct KundaliModelFields {
  PlanetsListPtr ascendantPlanets{};      // 0: Ascendant, Sun ... Pluto, Rahu, Ketu
  HouseListsPtr bhavChalitHouses{};       // 1
  HouseListsPtr ascedantHouses{};         // 2
  HouseListsPtr chandraHouses{};          // 3
  HouseListsPtr navamsaHouses{};          // 4
  KundaliDetailModelPtr data{};           // 5: optional
  HouseSignsPtr ascendantHouseNumbers{};  // 6
  HouseSignsPtr moonHouseNumbers{};       // 7
  PanchangPtr panchang{};                 // 8: optional
  std::optional<DateTime> createdAt{};    // 9
  std::optional<std::string> id{};        // 10: UUID v4, "" in an empty chart
  HouseListsPtr horaHouses{};             // 11
  HouseSignsPtr horaHouseNumbers{};       // 12
  HouseListsPtr drekkanaHouses{};         // 13
  HouseSignsPtr drekkanaHouseNumbers{};   // 14
  HouseListsPtr d4Houses{};               // 15
  HouseSignsPtr d4HouseNumbers{};         // 16
  HouseListsPtr d5Houses{};               // 17
  HouseSignsPtr d5HouseNumbers{};         // 18
  HouseListsPtr d6Houses{};               // 19
  HouseSignsPtr d6HouseNumbers{};         // 20
  HouseListsPtr d7Houses{};               // 21
  HouseSignsPtr d7HouseNumbers{};         // 22
  HouseListsPtr d8Houses{};               // 23
  HouseSignsPtr d8HouseNumbers{};         // 24
  HouseListsPtr d10Houses{};              // 25
  HouseSignsPtr d10HouseNumbers{};        // 26
  HouseListsPtr d11Houses{};              // 27
  HouseSignsPtr d11HouseNumbers{};        // 28
  HouseListsPtr d12Houses{};              // 29
  HouseSignsPtr d12HouseNumbers{};        // 30
  HouseListsPtr d16Houses{};              // 31
  HouseSignsPtr d16HouseNumbers{};        // 32
  HouseListsPtr d20Houses{};              // 33
  HouseSignsPtr d20HouseNumbers{};        // 34
  HouseListsPtr d24Houses{};              // 35
  HouseSignsPtr d24HouseNumbers{};        // 36
  HouseListsPtr d30Houses{};              // 37
  HouseSignsPtr d30HouseNumbers{};        // 38
  HouseListsPtr d40Houses{};              // 39
  HouseSignsPtr d40HouseNumbers{};        // 40
  HouseListsPtr d60Houses{};              // 41
  HouseSignsPtr d60HouseNumbers{};        // 42
  HouseSignsPtr navamsaHouseNumbers{};    // 43
  PlanetsListPtr d2Planets{};             // 44: Sun's hora, then Moon's; no Uranus, Neptune, Pluto
  PlanetsListPtr d3Planets{};             // 45
  PlanetsListPtr d4Planets{};             // 46
  PlanetsListPtr d5Planets{};             // 47
  PlanetsListPtr d6Planets{};             // 48
  PlanetsListPtr d7Planets{};             // 49
  PlanetsListPtr d8Planets{};             // 50
  PlanetsListPtr d10Planets{};            // 51
  PlanetsListPtr d11Planets{};            // 52
  PlanetsListPtr d12Planets{};            // 53
  PlanetsListPtr d16Planets{};            // 54
  PlanetsListPtr d20Planets{};            // 55
  PlanetsListPtr d24Planets{};            // 56
  PlanetsListPtr d30Planets{};            // 57
  PlanetsListPtr d40Planets{};            // 58
  PlanetsListPtr d60Planets{};            // 59
  PlanetsListPtr d9Planets{};             // 60
  HouseSignsPtr sunHouseNumbers{};        // 61
  HouseListsPtr sunHouses{};              // 62
  DegreesPtr bhavaMadhyas{};              // 63: optional
  DegreesPtr kpCuspStarts{};              // 64: optional
};

class KundaliModel;
using KundaliModelPtr = std::shared_ptr<const KundaliModel>;

// One computed chart. A chart record: built once through create, never
// changed, shared by pointer and compared by identity. To derive a chart,
// copy its fields (KundaliModelFields f = *chart; the lists stay shared),
// replace what changes and create anew.
class KundaliModel final : public storage::Record, public KundaliModelFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  // Throws std::invalid_argument naming the field when a list member is
  // missing or holds a missing entry: such a chart could be written but
  // never read back.
  static KundaliModelPtr create(KundaliModelFields fields);
  // The chart held before any computation: every list empty (no houses at
  // all), no data or panchang, createdAt now (local), id "", no cusps.
  static KundaliModelPtr empty(const Clock& clock);

  KundaliModel(Token, KundaliModelFields fields) : KundaliModelFields(std::move(fields)) {}
  KundaliModel(const KundaliModel&) = delete;
  KundaliModel& operator=(const KundaliModel&) = delete;

  // Both cusp lists are present with exactly 12 values each.
  bool hasStoredCusps() const;
  // The stored list when it holds exactly 12 values, else the equal cusps
  // from the ascendant.
  Degrees bhavaMadhyaDegrees() const;
  Degrees kpCuspDegrees() const;
  // The bodies after the ascendant in twelve lists by kpHouseNumber (those
  // without a valid one left out); bhavChalitHouses itself when no body has
  // a KP house.
  HouseListsPtr cuspChartHouses() const;

  // "KundaliModel(ID: ..., CreatedAt: ... ascendantPlanets: [...], ...)".
  std::string toString() const;

 private:
  // (A + 30 i) mod 360 for i = 0 .. 11, A the ascendant's rawPosition (0
  // when unknown).
  Degrees _equalCuspsFromAscendant() const;
};

class KundaliModelAdapter final : public storage::RecordAdapter<KundaliModel> {
 public:
  static constexpr int kTypeId = 4;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const KundaliModel& record) const override;
};

// "[[Planets(...)], [], ...]".
std::string toString(const HouseLists& houses);

}  // namespace tarvano::models
