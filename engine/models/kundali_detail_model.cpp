/*
 * Turns birth data records into JSON, text and stored fields and back. All four conversions run
 * over the single table in visitFields, each passing its own visitor, so the names, numbers and
 * order can't drift apart between them. Only the field count is kept by hand beside the table.
 */
#include "models/kundali_detail_model.h"

#include "models/record_support.h"

namespace tarvano::models {

namespace {

// Every stored field once, in field order: number, name, member.
template <class Fields, class Visit>
void visitFields(Fields& f, Visit&& visit) {
  // Fields is deduced as const for the writing side and as mutable for read, so one table serves
  // both. The numbers start at 1 and identify the fields in stored data, so an existing one must
  // not be reused for another member.
  visit(1, "name", f.name);
  visit(2, "dob", f.dob);
  visit(3, "tob", f.tob);
  visit(4, "country", f.country);
  visit(5, "city", f.city);
  visit(6, "latitude", f.latitude);
  visit(7, "longitude", f.longitude);
  visit(8, "timezone", f.timezone);
  visit(9, "time", f.time);
  visit(10, "day", f.day);
  visit(11, "month", f.month);
  visit(12, "year", f.year);
  visit(13, "hour", f.hour);
  visit(14, "minute", f.minute);
  visit(15, "isNorthHemisphere", f.isNorthHemisphere);
}

// Must equal the number of visit calls above, because it is written ahead of the fields. The
// numbers run from 1 to 15, so here the count happens to equal the last number.
constexpr std::uint8_t kFieldCount = 15;

}  // namespace

KundaliDetailModelPtr KundaliDetailModel::create(KundaliDetailModelFields fields) {
  return std::make_shared<KundaliDetailModel>(Token{}, std::move(fields));
}

nlohmann::ordered_json KundaliDetailModel::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  visitFields(*this, [&](std::uint8_t, const char* name, const auto& field) { json[name] = detail::toJson(field); });
  return json;
}

std::string KundaliDetailModel::toString() const {
  std::string out = "KundaliDetailModel(";
  // Set until the first field is out, so that the separator goes between fields and not before the
  // name.
  bool first = true;
  visitFields(*this, [&](std::uint8_t, const char* name, const auto& field) {
    if (!first) out += ", ";
    first = false;
    out += name;
    out += ": ";
    out += detail::toText(field);
  });
  out += ")";
  return out;
}

storage::RecordPtr KundaliDetailModelAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "KundaliDetailModel");
  KundaliDetailModelFields fields;
  // The fields struct is mutable here, so the visitor receives a reference to each member and
  // fills it in place.
  visitFields(fields, [&](std::uint8_t number, const char* name, auto& field) { stored.read(number, name, field); });
  return KundaliDetailModel::create(std::move(fields));
}

void KundaliDetailModelAdapter::writeRecord(storage::RecordWriter& writer, const KundaliDetailModel& record) const {
  // The count can be fixed because absent fields are visited and written too.
  writer.writeByte(kFieldCount);
  visitFields(record, [&](std::uint8_t number, const char*, const auto& field) {
    writer.writeField(number, detail::toValue(field));
  });
}

}  // namespace tarvano::models
