/*
 * Turns the panchang record into JSON, text and stored fields, and back from storage. One visitor
 * lists the fields with their numbers and names, and the four conversions run through it, so they
 * agree on numbering, naming and order. The controller at the end holds one such record and
 * replaces a null with an empty one.
 */
#include "models/panchang.h"

#include "models/record_support.h"

namespace tarvano::models {

namespace {

// Fields is deduced as const when a record is printed or written and as mutable when read fills a
// struct, so one list serves both. The visitor must be generic, since the members differ in type.
template <class Fields, class Visit>
void visitFields(Fields& f, Visit&& visit) {
  visit(0, "tithi", f.tithi);
  visit(1, "nakshatra", f.nakshatra);
  visit(2, "yoga", f.yoga);
  visit(3, "karan", f.karan);
  visit(4, "sunrise", f.sunrise);
  visit(5, "sunset", f.sunset);
  visit(6, "moonrise", f.moonrise);
  visit(7, "moonset", f.moonset);
  visit(8, "rahuKalam", f.rahuKalam);
  visit(9, "day", f.day);
  visit(10, "month", f.month);
  visit(11, "year", f.year);
  visit(12, "tithiName", f.tithiName);
  visit(13, "tithiPercentage", f.tithiPercentage);
  visit(14, "moonPhaseAngle", f.moonPhaseAngle);
  visit(15, "moonPhase", f.moonPhase);
  visit(16, "moonPaksha", f.moonPaksha);
}

// Must equal the number of visits above: 0 to 16 makes 17. writeRecord puts this count before the
// fields.
constexpr std::uint8_t kFieldCount = 17;

}  // namespace

PanchangPtr Panchang::create(PanchangFields fields) { return std::make_shared<Panchang>(Token{}, std::move(fields)); }

nlohmann::ordered_json Panchang::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  visitFields(*this, [&](std::uint8_t, const char* name, const auto& field) { json[name] = detail::toJson(field); });
  return json;
}

std::string Panchang::toString() const {
  std::string out = "Panchang(";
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

storage::RecordPtr PanchangAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "Panchang");
  PanchangFields fields;
  visitFields(fields, [&](std::uint8_t number, const char* name, auto& field) { stored.read(number, name, field); });
  return Panchang::create(std::move(fields));
}

void PanchangAdapter::writeRecord(storage::RecordWriter& writer, const Panchang& record) const {
  writer.writeByte(kFieldCount);
  visitFields(record, [&](std::uint8_t number, const char*, const auto& field) {
    writer.writeField(number, detail::toValue(field));
  });
}

PanchangController::PanchangController(PanchangPtr panchang) : panchang_(std::move(panchang)) {
  // The holder always has a Panchang to show; a missing one means "nothing
  // computed yet".
  if (!panchang_) panchang_ = Panchang::create();
}

}  // namespace tarvano::models
