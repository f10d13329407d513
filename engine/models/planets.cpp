#include "models/planets.h"

#include <stdexcept>
#include <tuple>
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

Planets::Planets(Token, const PlanetsFields& fields, std::int64_t zodiacNumber, std::string_view zodiacSign,
                 std::int64_t houseNumber)
    : PlanetsFields(fields) {
  this->zodiacNumber = zodiacNumber;
  this->zodiacSign.emplace(zodiacSign);
  this->houseNumber = houseNumber;
}

template <class Make>
PlanetsList Planets::createShared(std::size_t n, Make&& make) {
  // A chart makes some two hundred records: two allocations for each group
  // instead of one per record.
  const auto block = std::make_shared<std::vector<std::optional<Planets>>>(n);
  PlanetsList list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::optional<Planets>& slot = (*block)[i];
    std::apply([&](auto&&... args) { slot.emplace(Token{}, std::forward<decltype(args)>(args)...); }, make(i));
    list.emplace_back(block, &*slot);
  }
  return list;
}

PlanetsList Planets::createAll(std::vector<PlanetsFields> fields) {
  return createShared(fields.size(), [&](std::size_t i) { return std::forward_as_tuple(std::move(fields[i])); });
}

PlanetsList Planets::withSigns(const PlanetsList& from, const std::vector<Placement>& placements) {
  if (placements.size() != from.size()) throw std::invalid_argument("withSigns: one placement per record");
  return createShared(from.size(), [&](std::size_t i) {
    const Placement& to = placements[i];
    return std::forward_as_tuple(static_cast<const PlanetsFields&>(*from[i]), to.zodiacNumber, to.zodiacSign,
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
