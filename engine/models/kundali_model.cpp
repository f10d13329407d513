/*
 * Creates computed charts, stores and reloads them, and answers questions about house cusps. One
 * table, visitFields, names every stored member; the visitors Validate, Write, Read and FillEmpty
 * pick their action from the member's type through overloads. A loaded chart passes through create
 * and so through Validate, which is what lets the writer and the text output dereference list
 * members without checking them. The cusp methods fall back to values derived from the ascendant
 * when no complete list is stored.
 */
#include "models/kundali_model.h"

#include <cmath>
#include <stdexcept>

#include "models/record_support.h"
#include "time/clock.h"

namespace tarvano::models {

namespace {

// Every stored field once, in field order: number, name, member.
template <class Fields, class Visit>
void visitFields(Fields& f, Visit&& visit) {
  // The member type selects the visitor's overload, so a new member of a known type needs only a
  // line here and a higher kFieldCount. The order is that of the field numbers, not of related
  // charts: navamsaHouses is 4, but its house numbers are 43.
  visit(0, "ascendantPlanets", f.ascendantPlanets);
  visit(1, "bhavChalitHouses", f.bhavChalitHouses);
  visit(2, "ascedantHouses", f.ascedantHouses);
  visit(3, "chandraHouses", f.chandraHouses);
  visit(4, "navamsaHouses", f.navamsaHouses);
  visit(5, "data", f.data);
  visit(6, "ascendantHouseNumbers", f.ascendantHouseNumbers);
  visit(7, "moonHouseNumbers", f.moonHouseNumbers);
  visit(8, "panchang", f.panchang);
  visit(9, "createdAt", f.createdAt);
  visit(10, "id", f.id);
  visit(11, "horaHouses", f.horaHouses);
  visit(12, "horaHouseNumbers", f.horaHouseNumbers);
  visit(13, "drekkanaHouses", f.drekkanaHouses);
  visit(14, "drekkanaHouseNumbers", f.drekkanaHouseNumbers);
  visit(15, "d4Houses", f.d4Houses);
  visit(16, "d4HouseNumbers", f.d4HouseNumbers);
  visit(17, "d5Houses", f.d5Houses);
  visit(18, "d5HouseNumbers", f.d5HouseNumbers);
  visit(19, "d6Houses", f.d6Houses);
  visit(20, "d6HouseNumbers", f.d6HouseNumbers);
  visit(21, "d7Houses", f.d7Houses);
  visit(22, "d7HouseNumbers", f.d7HouseNumbers);
  visit(23, "d8Houses", f.d8Houses);
  visit(24, "d8HouseNumbers", f.d8HouseNumbers);
  visit(25, "d10Houses", f.d10Houses);
  visit(26, "d10HouseNumbers", f.d10HouseNumbers);
  visit(27, "d11Houses", f.d11Houses);
  visit(28, "d11HouseNumbers", f.d11HouseNumbers);
  visit(29, "d12Houses", f.d12Houses);
  visit(30, "d12HouseNumbers", f.d12HouseNumbers);
  visit(31, "d16Houses", f.d16Houses);
  visit(32, "d16HouseNumbers", f.d16HouseNumbers);
  visit(33, "d20Houses", f.d20Houses);
  visit(34, "d20HouseNumbers", f.d20HouseNumbers);
  visit(35, "d24Houses", f.d24Houses);
  visit(36, "d24HouseNumbers", f.d24HouseNumbers);
  visit(37, "d30Houses", f.d30Houses);
  visit(38, "d30HouseNumbers", f.d30HouseNumbers);
  visit(39, "d40Houses", f.d40Houses);
  visit(40, "d40HouseNumbers", f.d40HouseNumbers);
  visit(41, "d60Houses", f.d60Houses);
  visit(42, "d60HouseNumbers", f.d60HouseNumbers);
  visit(43, "navamsaHouseNumbers", f.navamsaHouseNumbers);
  visit(44, "d2Planets", f.d2Planets);
  visit(45, "d3Planets", f.d3Planets);
  visit(46, "d4Planets", f.d4Planets);
  visit(47, "d5Planets", f.d5Planets);
  visit(48, "d6Planets", f.d6Planets);
  visit(49, "d7Planets", f.d7Planets);
  visit(50, "d8Planets", f.d8Planets);
  visit(51, "d10Planets", f.d10Planets);
  visit(52, "d11Planets", f.d11Planets);
  visit(53, "d12Planets", f.d12Planets);
  visit(54, "d16Planets", f.d16Planets);
  visit(55, "d20Planets", f.d20Planets);
  visit(56, "d24Planets", f.d24Planets);
  visit(57, "d30Planets", f.d30Planets);
  visit(58, "d40Planets", f.d40Planets);
  visit(59, "d60Planets", f.d60Planets);
  visit(60, "d9Planets", f.d9Planets);
  visit(61, "sunHouseNumbers", f.sunHouseNumbers);
  visit(62, "sunHouses", f.sunHouses);
  visit(63, "bhavaMadhyas", f.bhavaMadhyas);
  visit(64, "kpCuspStarts", f.kpCuspStarts);
}

// Numbers 0 to 64 make 65 fields. It has to grow with the table, since writeRecord puts it ahead
// of the fields.
constexpr std::uint8_t kFieldCount = 65;
constexpr std::size_t kHouses = 12;

// Refuses charts that could be written but not read back.
struct Validate {
  // A plain overload wins over an equally good template, so list members come to these three and
  // only the remaining types reach the catch-all below.
  void operator()(std::uint8_t, const char* name, const PlanetsListPtr& list) const { checkBodies(list, name); }
  void operator()(std::uint8_t, const char* name, const HouseListsPtr& houses) const {
    detail::requireMember(houses, "KundaliModel", name);
    // The outer pointer has been checked by now, so it can be dereferenced. The number of houses
    // is not checked: a chart with no houses passes, which lets a stored empty chart load again.
    for (const PlanetsListPtr& house : *houses) checkBodies(house, name);
  }
  void operator()(std::uint8_t, const char* name, const HouseSignsPtr& signs) const {
    detail::requireMember(signs, "KundaliModel", name);
  }
  // The optional members: anything goes.
  template <class T>
  void operator()(std::uint8_t, const char*, const T&) const {}

  static void checkBodies(const PlanetsListPtr& list, const char* name) {
    detail::requireMember(list, "KundaliModel", name);
    for (const PlanetsPtr& planet : *list) detail::requireMember(planet, "KundaliModel", name);
  }
};

// Writes one field by its type. The list overloads dereference at once and rely on the chart
// having been validated by create or filled by empty.
struct Write {
  storage::RecordWriter& writer;

  void operator()(std::uint8_t number, const char*, const PlanetsListPtr& list) const {
    writer.writeField(number, detail::recordListValue(*list));
  }
  // Becomes a list of lists, one inner list for each house, with empty houses kept so that the
  // position still tells the house.
  void operator()(std::uint8_t number, const char*, const HouseListsPtr& houses) const {
    storage::ValueList list;
    list.reserve(houses->size());
    for (const PlanetsListPtr& house : *houses) list.push_back(detail::recordListValue(*house));
    writer.writeField(number, storage::Value(std::move(list)));
  }
  void operator()(std::uint8_t number, const char*, const HouseSignsPtr& signs) const {
    writer.writeField(number, storage::Value(*signs));
  }
  // Cusp lists may be absent; a default Value then stands in their place, so the field is still
  // written and the count stays right.
  void operator()(std::uint8_t number, const char*, const DegreesPtr& degrees) const {
    writer.writeField(number, degrees ? storage::Value(*degrees) : storage::Value());
  }
  // Takes the single records, data and panchang. The list pointers would fit this template too,
  // but the plain overloads above are preferred for them.
  template <class R>
  void operator()(std::uint8_t number, const char*, const std::shared_ptr<const R>& record) const {
    writer.writeField(number, storage::Value(record));
  }
  template <class T>
  void operator()(std::uint8_t number, const char*, const std::optional<T>& field) const {
    writer.writeField(number, detail::toValue(field));
  }
};

// The counterpart of Write: each overload here must read the shape that the overload for the same
// type writes. The members come in as mutable references and are assigned directly.
struct Read {
  const detail::StoredFields& stored;

  void operator()(std::uint8_t number, const char* name, PlanetsListPtr& out) const {
    out = stored.recordList<Planets>(number, name);
  }
  void operator()(std::uint8_t number, const char* name, HouseListsPtr& out) const {
    out = stored.recordListList<Planets>(number, name);
  }
  void operator()(std::uint8_t number, const char* name, HouseSignsPtr& out) const {
    out = stored.integerList(number, name);
  }
  // Goes through the optional reader, so a chart without cusp lists loads, and the cusp methods
  // then derive the values.
  void operator()(std::uint8_t number, const char* name, DegreesPtr& out) const {
    out = stored.optionalRealList(number, name);
  }
  template <class R>
  void operator()(std::uint8_t number, const char* name, std::shared_ptr<const R>& out) const {
    out = stored.optionalRecord<R>(number, name);
  }
  template <class T>
  void operator()(std::uint8_t number, const char* name, std::optional<T>& out) const {
    stored.read(number, name, out);
  }
};

// Fills every list member of an empty chart with one shared empty list.
struct FillEmpty {
  // Sharing one list among many members works because the pointers are to const lists. Cusps,
  // data, panchang, createdAt and id fall to the template below, which leaves them unset.
  PlanetsListPtr bodies = std::make_shared<const PlanetsList>();
  HouseListsPtr houses = std::make_shared<const HouseLists>();
  HouseSignsPtr signs = std::make_shared<const HouseSigns>();

  void operator()(std::uint8_t, const char*, PlanetsListPtr& out) const { out = bodies; }
  void operator()(std::uint8_t, const char*, HouseListsPtr& out) const { out = houses; }
  void operator()(std::uint8_t, const char*, HouseSignsPtr& out) const { out = signs; }
  template <class T>
  void operator()(std::uint8_t, const char*, T&) const {}
};

}  // namespace

KundaliModelPtr KundaliModel::create(KundaliModelFields fields) {
  // Runs before the move, while the fields are still whole. The const view makes the visitor see
  // const members, which its overloads take.
  visitFields(std::as_const(fields), Validate{});
  return std::make_shared<KundaliModel>(Token{}, std::move(fields));
}

KundaliModelPtr KundaliModel::empty(const Clock& clock) {
  KundaliModelFields fields;
  // Sets every member that Validate would insist on, so this path can skip create.
  visitFields(fields, FillEmpty{});
  fields.createdAt = clock.now().toLocal();
  fields.id = "";
  return std::make_shared<KundaliModel>(Token{}, std::move(fields));
}

// Tells whether both cusp methods would return stored values. They decide separately, so one may
// return a stored list while the other derives its own.
bool KundaliModel::hasStoredCusps() const {
  return bhavaMadhyas && kpCuspStarts && bhavaMadhyas->size() == kHouses && kpCuspStarts->size() == kHouses;
}

Degrees KundaliModel::bhavaMadhyaDegrees() const {
  // A list of any other length, such as 11 values, is ignored as a whole and not padded.
  if (bhavaMadhyas && bhavaMadhyas->size() == kHouses) return *bhavaMadhyas;
  return _equalCuspsFromAscendant();
}

Degrees KundaliModel::kpCuspDegrees() const {
  if (kpCuspStarts && kpCuspStarts->size() == kHouses) return *kpCuspStarts;
  return _equalCuspsFromAscendant();
}

Degrees KundaliModel::_equalCuspsFromAscendant() const {
  double ascendant = 0;
  // The ascendant is the first entry of ascendantPlanets. With an empty list or no raw position it
  // stays 0, and the cusps become 0, 30, 60 and so on up to 330.
  if (!ascendantPlanets->empty() && ascendantPlanets->front()->rawPosition) {
    ascendant = *ascendantPlanets->front()->rawPosition;
  }
  Degrees cusps;
  cusps.reserve(kHouses);
  for (std::size_t i = 0; i < kHouses; ++i) {
    // An ascendant of 350 gives 350, then 380 wrapped to 20, and ends with 680 wrapped to 320.
    // fmod keeps the sign of its first argument, so -10 stays -10 and needs the 360 added next to
    // become 350.
    double degrees = std::fmod(ascendant + 30.0 * static_cast<double>(i), 360.0);
    if (degrees < 0) degrees += 360.0;
    // A tiny negative remainder rounds up to 360, and -0.0 prints as such:
    // both are 0 here.
    if (degrees >= 360.0 || degrees == 0) degrees = 0;
    cusps.push_back(degrees);
  }
  return cusps;
}

HouseListsPtr KundaliModel::cuspChartHouses() const {
  std::vector<PlanetsList> byHouse(kHouses);
  bool placed = false;
  // Starts at 1 to leave out the ascendant; an empty list gives no pass at all. Bodies in the same
  // house keep their order from ascendantPlanets.
  for (std::size_t i = 1; i < ascendantPlanets->size(); ++i) {
    const PlanetsPtr& planet = (*ascendantPlanets)[i];
    const auto& house = planet->kpHouseNumber;
    // House 1 goes to index 0 and house 12 to index 11. An absent number, 0 or 13 is skipped,
    // which also keeps the index in range.
    if (house && *house >= 1 && *house <= static_cast<std::int64_t>(kHouses)) {
      byHouse[static_cast<std::size_t>(*house - 1)].push_back(planet);
      placed = true;
    }
  }
  // Hands back the shared list itself, so in an empty chart the result has no houses, not twelve.
  // Callers must not assume twelve entries.
  if (!placed) return bhavChalitHouses;
  auto houses = std::make_shared<HouseLists>();
  houses->reserve(kHouses);
  // Houses without a body get an empty list and not null, so this path gives exactly twelve
  // entries that can be dereferenced.
  for (PlanetsList& list : byHouse) houses->push_back(std::make_shared<const PlanetsList>(std::move(list)));
  return houses;
}

std::string toString(const HouseLists& houses) {
  std::string out = "[";
  for (std::size_t i = 0; i < houses.size(); ++i) {
    if (i > 0) out += ", ";
    out += toString(*houses[i]);
  }
  out += "]";
  return out;
}

// Prints only the main charts, the birth data and the panchang; the divisional charts, sun houses
// and cusps are left out. The free functions are called as models::toString because the member of
// the same name hides them here.
std::string KundaliModel::toString() const {
  std::string out = "KundaliModel(ID: ";
  out += detail::toText(id);
  out += ", CreatedAt: ";
  out += detail::toText(createdAt);
  out += " ascendantPlanets: ";
  out += models::toString(*ascendantPlanets);
  out += ", bhavChalitHouses: ";
  out += models::toString(*bhavChalitHouses);
  out += ", ascedantHouses: ";
  out += models::toString(*ascedantHouses);
  out += ", chandraHouses: ";
  out += models::toString(*chandraHouses);
  out += ", navamsaHouses: ";
  out += models::toString(*navamsaHouses);
  out += ", data: ";
  out += data ? data->toString() : "null";
  out += ", ascendantHouseNumbers: ";
  out += detail::toText(*ascendantHouseNumbers);
  out += ", moonHouseNumbers: ";
  out += detail::toText(*moonHouseNumbers);
  out += ", panchang: ";
  out += panchang ? panchang->toString() : "null";
  out += ")";
  return out;
}

storage::RecordPtr KundaliModelAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "KundaliModel");
  KundaliModelFields fields;
  // Fills the members in table order; create then validates them, so a missing list or entry is
  // refused before a chart exists.
  visitFields(fields, Read{stored});
  return KundaliModel::create(std::move(fields));
}

void KundaliModelAdapter::writeRecord(storage::RecordWriter& writer, const KundaliModel& record) const {
  // The count comes first, then one field for each line of the table, absent optional members
  // included.
  writer.writeByte(kFieldCount);
  visitFields(static_cast<const KundaliModelFields&>(record), Write{writer});
}

}  // namespace tarvano::models
