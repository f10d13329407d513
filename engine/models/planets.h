#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/record_text.h"
#include "storage/type_adapter.h"
#include "storage/value.h"

namespace tarvano::models {

// One body, or the ascendant, in one chart. Every field is optional; a
// Planets with no fields stands in where a lookup finds no body.
struct PlanetsFields {
  std::optional<std::string> id{};                              // 1: only carried over
  std::optional<std::string> name{};                            // 2: "Ascendant", "Sun", ..., "Rahu", "Ketu"
  RecordText zodiacSign{};                                      // 3: "Aries" to "Pisces", "---"
  RecordText position{};                                        // 4: "d:m:s" within the sign
  RecordText nakshatra{};                                       // 5
  RecordText pada{};                                            // 6: "Pada 1" to "Pada 4"
  std::optional<std::int64_t> houseNumber{};                    // 7: 1 to 12 in this chart
  std::optional<bool> isRetrograde{};                           // 8: absent for the ascendant
  RecordText houseSign{};                                       // 9: only carried over
  std::optional<std::int64_t> zodiacNumber{};                   // 10: 1 (Aries) to 12
  std::optional<double> rawPosition{};                          // 11: sidereal longitude, 0 to below 360
  std::optional<double> adjustedPosition{};                     // 12: rawPosition minus the ascendant's
  std::optional<std::int64_t> adjustedHouseNumber{};            // 13: bhav chalit house
  std::optional<std::int64_t> adjustedZodiacNumber{};           // 14: only carried over
  RecordText nakshtraLord{};                                    // 15
  RecordText percentageTravelledInNakshatra{};                  // 16: decimal text
  RecordText nakshtraSubLord{};                                 // 17: KP sub-lord
  RecordText risingTime{};                                      // 18: "hh:mm a" or "--"
  RecordText setingTime{};                                      // 19: likewise
  std::optional<std::int64_t> kpHouseNumber{};                  // 20: 1 to 12
};

class Planets;
using PlanetsPtr = std::shared_ptr<const Planets>;
// The bodies of one chart, in the chart's order.
using PlanetsList = std::vector<PlanetsPtr>;
using PlanetsListPtr = std::shared_ptr<const PlanetsList>;

// A chart record: built once through create, never changed, shared by
// pointer and compared by identity. A chart's records are made together
// with createAll, and a divisional chart derives its records from the birth
// chart's with withSigns: one block holds the records made together and
// lives as long as any of them. A record made from another of its block
// (createAll's copies) or from the records given to withSigns views their
// texts instead of copying them; the block keeps those records alive.
class Planets final : public storage::Record, public PlanetsFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  static PlanetsPtr create(PlanetsFields fields = {});
  // One record of each of the fields, in order.
  static PlanetsList createAll(std::vector<PlanetsFields> fields);
  // A further record: a copy of fields[of] counted in another house.
  struct InHouse {
    std::size_t of = 0;
    std::int64_t houseNumber = 0;
  };
  // The records of `fields` in order, then one for each of `copies` (each
  // naming one of `fields`), all in one block.
  static PlanetsList createAll(std::vector<PlanetsFields> fields, std::span<const InHouse> copies);
  // Where withSigns puts a record. The sign's name is viewed, not copied:
  // it must outlive every record (a table's text).
  struct Placement {
    std::int64_t zodiacNumber = 0;
    const std::optional<std::string>* zodiacSign = nullptr;
    std::int64_t houseNumber = 0;
  };
  // A copy of each record of `from` standing in the sign and house of the
  // placement at its index (there must be one per record), every other
  // field the same.
  static PlanetsList withSigns(const PlanetsList& from, std::span<const Placement> placements);

  Planets(Token, PlanetsFields&& fields) : PlanetsFields(std::move(fields)) {}
  // A record that views the texts of `fields` (which must outlive it) in
  // another house, or in another sign and house.
  Planets(Token, const PlanetsFields& fields, std::int64_t houseNumber);
  Planets(Token, const PlanetsFields& fields, const Placement& placement);
  Planets(const Planets&) = delete;
  Planets& operator=(const Planets&) = delete;

  // Field name -> value in field order, absent fields as null.
  nlohmann::ordered_json toJson() const;
  // "Planets(id: null, name: Sun, ...)": the fields up to the nakshatra
  // share, with kpHouseNumber before adjustedZodiacNumber; the sub-lord and
  // the rising and setting times are left out.
  std::string toString() const;

 private:
  // n records in one block, make(i, slot) building record i into its
  // slot, the first first; the block also keeps `viewed` alive.
  template <class Make>
  static PlanetsList createShared(std::size_t n, const PlanetsList* viewed, Make&& make);
};

class PlanetsAdapter final : public storage::RecordAdapter<Planets> {
 public:
  static constexpr int kTypeId = 2;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const Planets& record) const override;
};

// "[Planets(...), Planets(...)]".
std::string toString(const PlanetsList& planets);

}  // namespace tarvano::models
