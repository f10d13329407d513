#include "models/planets.h"

#include <stdexcept>
#include <optional>
#include <utility>

#include "models/record_support.h"

namespace tarvano::models {

namespace {

template <class Fields, class Visit>
void visitFields(Fields& f, Visit&& visit) {
  visit(1, "id", f.id);
  visit(2, "name", f.name);
  visit(3, "zodiacSign", f.zodiacSign);
  visit(4, "position", f.position);
  visit(5, "nakshatra", f.nakshatra);
  visit(6, "pada", f.pada);
  visit(7, "houseNumber", f.houseNumber);
  visit(8, "isRetrograde", f.isRetrograde);
  visit(9, "houseSign", f.houseSign);
  visit(10, "zodiacNumber", f.zodiacNumber);
  visit(11, "rawPosition", f.rawPosition);
  visit(12, "adjustedPosition", f.adjustedPosition);
  visit(13, "adjustedHouseNumber", f.adjustedHouseNumber);
  visit(14, "adjustedZodiacNumber", f.adjustedZodiacNumber);
  visit(15, "nakshtraLord", f.nakshtraLord);
  visit(16, "percentageTravelledInNakshatra", f.percentageTravelledInNakshatra);
  visit(17, "nakshtraSubLord", f.nakshtraSubLord);
  visit(18, "risingTime", f.risingTime);
  visit(19, "setingTime", f.setingTime);
  visit(20, "kpHouseNumber", f.kpHouseNumber);
}

constexpr std::uint8_t kFieldCount = 20;

}  // namespace

PlanetsPtr Planets::create(PlanetsFields fields) { return std::make_shared<Planets>(Token{}, std::move(fields)); }

// Each field built once: the placement's three straight from it, the others
// copied.
Planets::Planets(Token, const PlanetsFields& f, std::int64_t zodiacNumber, std::string_view zodiacSign,
                 std::int64_t houseNumber)
    : PlanetsFields{.id = f.id,
                    .name = f.name,
                    .zodiacSign = std::string(zodiacSign),
                    .position = f.position,
                    .nakshatra = f.nakshatra,
                    .pada = f.pada,
                    .houseNumber = houseNumber,
                    .isRetrograde = f.isRetrograde,
                    .houseSign = f.houseSign,
                    .zodiacNumber = zodiacNumber,
                    .rawPosition = f.rawPosition,
                    .adjustedPosition = f.adjustedPosition,
                    .adjustedHouseNumber = f.adjustedHouseNumber,
                    .adjustedZodiacNumber = f.adjustedZodiacNumber,
                    .nakshtraLord = f.nakshtraLord,
                    .percentageTravelledInNakshatra = f.percentageTravelledInNakshatra,
                    .nakshtraSubLord = f.nakshtraSubLord,
                    .risingTime = f.risingTime,
                    .setingTime = f.setingTime,
                    .kpHouseNumber = f.kpHouseNumber} {}

Planets::Planets(Token, const PlanetsFields& fields, std::int64_t houseNumber) : PlanetsFields(fields) {
  this->houseNumber = houseNumber;
}

namespace {

// A record's place in a block. make_shared of an array fills the places by
// copying a blank one, and a blank copies as blank.
struct Slot {
  std::optional<Planets> record;
  Slot() = default;
  Slot(const Slot&) noexcept {}
  Slot& operator=(const Slot&) = delete;
};

}  // namespace

template <class Make>
PlanetsList Planets::createShared(std::size_t n, Make&& make) {
  // A chart makes some two hundred records: one allocation for each group
  // instead of one per record.
  const std::shared_ptr<Slot[]> block = std::make_shared<Slot[]>(n);
  PlanetsList list(n);
  // Backwards: copies placed after their originals are made before those
  // are moved in.
  for (std::size_t i = n; i-- > 0;) {
    std::optional<Planets>& slot = block[i].record;
    make(i, slot);
    list[i] = PlanetsPtr(block, &*slot);
  }
  return list;
}

PlanetsList Planets::createAll(std::vector<PlanetsFields> fields) { return createAll(std::move(fields), {}); }

PlanetsList Planets::createAll(std::vector<PlanetsFields> fields, std::span<const InHouse> copies) {
  for (const InHouse& copy : copies)
    if (copy.of >= fields.size()) throw std::invalid_argument("createAll: a copy of a record not given");
  const std::size_t n = fields.size();
  return createShared(n + copies.size(), [&](std::size_t i, std::optional<Planets>& slot) {
    if (i < n) {
      slot.emplace(Token{}, std::move(fields[i]));
    } else {
      const InHouse& copy = copies[i - n];
      slot.emplace(Token{}, std::as_const(fields[copy.of]), copy.houseNumber);
    }
  });
}

PlanetsList Planets::withSigns(const PlanetsList& from, std::span<const Placement> placements) {
  if (placements.size() != from.size()) throw std::invalid_argument("withSigns: one placement per record");
  return createShared(from.size(), [&](std::size_t i, std::optional<Planets>& slot) {
    const Placement& to = placements[i];
    slot.emplace(Token{}, static_cast<const PlanetsFields&>(*from[i]), to.zodiacNumber, to.zodiacSign,
                 to.houseNumber);
  });
}

nlohmann::ordered_json Planets::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  visitFields(*this, [&](std::uint8_t, const char* name, const auto& field) { json[name] = detail::toJson(field); });
  return json;
}

std::string Planets::toString() const {
  std::string out = "Planets(";
  const auto add = [&out](const char* name, const auto& field, bool last = false) {
    out += name;
    out += ": ";
    out += detail::toText(field);
    out += last ? ")" : ", ";
  };
  add("id", id);
  add("name", name);
  add("zodiacSign", zodiacSign);
  add("position", position);
  add("nakshatra", nakshatra);
  add("pada", pada);
  add("houseNumber", houseNumber);
  add("isRetrograde", isRetrograde);
  add("houseSign", houseSign);
  add("zodiacNumber", zodiacNumber);
  add("rawPosition", rawPosition);
  add("adjustedPosition", adjustedPosition);
  add("adjustedHouseNumber", adjustedHouseNumber);
  add("kpHouseNumber", kpHouseNumber);
  add("adjustedZodiacNumber", adjustedZodiacNumber);
  add("nakshtraLord", nakshtraLord);
  add("percentageTravelledInNakshatra", percentageTravelledInNakshatra, true);
  return out;
}

std::string toString(const PlanetsList& planets) {
  std::string out = "[";
  for (std::size_t i = 0; i < planets.size(); ++i) {
    if (i > 0) out += ", ";
    out += planets[i]->toString();
  }
  out += "]";
  return out;
}

storage::RecordPtr PlanetsAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "Planets");
  PlanetsFields fields;
  visitFields(fields, [&](std::uint8_t number, const char* name, auto& field) { stored.read(number, name, field); });
  return Planets::create(std::move(fields));
}

void PlanetsAdapter::writeRecord(storage::RecordWriter& writer, const Planets& record) const {
  writer.writeByte(kFieldCount);
  visitFields(record, [&](std::uint8_t number, const char*, const auto& field) {
    writer.writeField(number, detail::toValue(field));
  });
}

}  // namespace tarvano::models
