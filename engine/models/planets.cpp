/*
 * Makes the records of the bodies in a chart and converts them to JSON, text and stored fields.
 * Records made together sit in one shared block, and the pointers handed out each keep that whole
 * block alive. A derived record copies numbers and short names but views the longer texts of its
 * source, so the block also holds on to source records from elsewhere. Arguments are checked
 * before a block is allocated, and originals are built before the copies that view them.
 */
#include "models/planets.h"

#include <stdexcept>
#include <optional>
#include <utility>

#include "models/record_support.h"

namespace tarvano::models {

namespace {

// Numbering starts at 1 here. JSON, reading and writing share this list; toString keeps its own
// because its order and selection differ.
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

// Must match the visits above, 1 to 20, because writeRecord announces this many fields before
// writing them.
constexpr std::uint8_t kFieldCount = 20;

}  // namespace

PlanetsPtr Planets::create(PlanetsFields fields) { return std::make_shared<Planets>(Token{}, std::move(fields)); }

namespace {

// The fields a derived record copies: the numbers and the two short names.
// Its texts are left blank here and then view those of `from`.
PlanetsFields copiedPart(const PlanetsFields& from, std::optional<std::int64_t> zodiacNumber, std::int64_t houseNumber) {
  // Designated initializers must follow the declaration order in PlanetsFields. A number field
  // added there but not here would be absent from every derived record.
  return {.id = from.id,
          .name = from.name,
          .houseNumber = houseNumber,
          .isRetrograde = from.isRetrograde,
          .zodiacNumber = zodiacNumber,
          .rawPosition = from.rawPosition,
          .adjustedPosition = from.adjustedPosition,
          .adjustedHouseNumber = from.adjustedHouseNumber,
          .adjustedZodiacNumber = from.adjustedZodiacNumber,
          .kpHouseNumber = from.kpHouseNumber};
}

// zodiacSign is left to the callers, since one constructor views the source's sign and the other
// the placement's.
void viewTexts(PlanetsFields& to, const PlanetsFields& from) {
  to.position.view(from.position);
  to.nakshatra.view(from.nakshatra);
  to.pada.view(from.pada);
  to.houseSign.view(from.houseSign);
  to.nakshtraLord.view(from.nakshtraLord);
  to.percentageTravelledInNakshatra.view(from.percentageTravelledInNakshatra);
  to.nakshtraSubLord.view(from.nakshtraSubLord);
  to.risingTime.view(from.risingTime);
  to.setingTime.view(from.setingTime);
}

}  // namespace

// Changes the house alone: the zodiac number and the sign text still come from the source.
Planets::Planets(Token, const PlanetsFields& fields, std::int64_t houseNumber)
    : PlanetsFields(copiedPart(fields, fields.zodiacNumber, houseNumber)) {
  zodiacSign.view(fields.zodiacSign);
  viewTexts(*this, fields);
}

Planets::Planets(Token, const PlanetsFields& fields, const Placement& placement)
    : PlanetsFields(copiedPart(fields, placement.zodiacNumber, placement.houseNumber)) {
  // Dereferenced without a test; withSigns rejects placements with a null sign name before it
  // builds anything.
  zodiacSign.view(*placement.zodiacSign);
  viewTexts(*this, fields);
}

namespace {

// A record's place in a block. make_shared of an array fills the places by
// copying a blank one, and a blank copies as blank. A place may also keep
// alive a record whose texts the block's records view.
struct Slot {
  std::optional<Planets> record;
  PlanetsPtr viewed;
  Slot() = default;
  // Planets deletes its copy constructor, so the optional cannot be copied and a defaulted copy
  // would be deleted too. Ignoring the source leaves both members empty.
  Slot(const Slot&) noexcept {}
  Slot& operator=(const Slot&) = delete;
};

// Compares owners, not addresses: two records in one block have different addresses but the same
// owner, and neither orders before the other.
bool sameOwner(const PlanetsPtr& a, const PlanetsPtr& b) { return !a.owner_before(b) && !b.owner_before(a); }

}  // namespace

// Allocates n places, secures the viewed records, then has make fill the places in index order.
// make must fill the slot it is given, because the slot is dereferenced straight afterwards. When
// `viewed` is given, n must be at least its size, since place i may have to keep record i.
template <class Make>
PlanetsList Planets::createShared(std::size_t n, const PlanetsList* viewed, Make&& make) {
  // A chart makes some two hundred records: one allocation for each group
  // instead of one per record.
  const std::shared_ptr<Slot[]> block = std::make_shared<Slot[]>(n);
  // An empty list has no from[0] to keep, and n may then be 0, leaving no block[0] either.
  if (viewed && !viewed->empty()) {
    // The records of a chart share one owner, which one place keeps.
    const PlanetsList& from = *viewed;
    bool oneOwner = true;
    // Compares each record with the first and stops at the first difference. A single record skips
    // the loop and counts as one owner.
    for (std::size_t i = 1; i < from.size() && oneOwner; ++i) oneOwner = sameOwner(from[i], from[0]);
    if (oneOwner) {
      block[0].viewed = from[0];
    } else {
      // With mixed owners, keeping the first record would not hold the others' texts, so each
      // place keeps the record at its own index.
      for (std::size_t i = 0; i < from.size(); ++i) block[i].viewed = from[i];
    }
  }
  PlanetsList list(n);
  // Forwards: a copy views a record of the block made before it.
  const auto made = [&](std::size_t j) -> const Planets& { return *block[j].record; };
  for (std::size_t i = 0; i < n; ++i) {
    std::optional<Planets>& slot = block[i].record;
    make(i, slot, made);
    // This pointer shares ownership of the block but points at the record inside it. Keeping one
    // record therefore keeps all its neighbours, and the texts they view, alive.
    list[i] = PlanetsPtr(block, &*slot);
  }
  return list;
}

PlanetsList Planets::createAll(std::vector<PlanetsFields> fields) { return createAll(std::move(fields), {}); }

// A copy may name one of `fields` but not another copy: with 10 fields, `of` can be 0 to 9, and 10
// throws.
PlanetsList Planets::createAll(std::vector<PlanetsFields> fields, std::span<const InHouse> copies) {
  for (const InHouse& copy : copies)
    if (copy.of >= fields.size()) throw std::invalid_argument("createAll: a copy of a record not given");
  const std::size_t n = fields.size();
  // Indexes below n are originals and the rest are copies: with n = 10, index 12 uses copies[2].
  return createShared(n + copies.size(), nullptr, [&](std::size_t i, std::optional<Planets>& slot, const auto& made) {
    if (i < n) {
      slot.emplace(Token{}, std::move(fields[i]));
    } else {
      const InHouse& copy = copies[i - n];
      // The copy views the finished record, not fields[copy.of], whose contents were moved out
      // when that record was built.
      slot.emplace(Token{}, static_cast<const PlanetsFields&>(made(copy.of)), copy.houseNumber);
    }
  });
}

PlanetsList Planets::withSigns(const PlanetsList& from, std::span<const Placement> placements) {
  if (placements.size() != from.size()) throw std::invalid_argument("withSigns: one placement per record");
  for (const Placement& to : placements)
    if (!to.zodiacSign) throw std::invalid_argument("withSigns: a placement without a sign name");
  // Passing `from` makes the new block keep the source records, so the result stays valid after
  // the caller drops its list.
  return createShared(from.size(), &from, [&](std::size_t i, std::optional<Planets>& slot, const auto&) {
    slot.emplace(Token{}, static_cast<const PlanetsFields&>(*from[i]), placements[i]);
  });
}

nlohmann::ordered_json Planets::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  visitFields(*this, [&](std::uint8_t, const char* name, const auto& field) { json[name] = detail::toJson(field); });
  return json;
}

std::string Planets::toString() const {
  std::string out = "Planets(";
  // `last` closes the bracket instead of adding a comma, so it belongs on the final call; a field
  // added at the end must take it over.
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

// Dereferences every entry, so the list must hold no null pointers. An empty list gives "[]".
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
