/*
 * Creates place records and converts them to JSON and to and from the stored form. Both create
 * overloads end in one make_shared call, and the adapter's read goes through create as well, so a
 * loaded place is built the same way as a new one.
 */
#include "models/custom_place.h"

#include "models/record_support.h"

namespace tarvano::models {

CustomPlacePtr CustomPlace::create(CustomPlaceFields fields) {
  // Token is private to the class, so code outside can't name it and has to come through create.
  return std::make_shared<CustomPlace>(Token{}, std::move(fields));
}

CustomPlacePtr CustomPlace::create(std::string name, double latitude, double longitude, std::string timeZone) {
  return create(CustomPlaceFields{std::move(name), latitude, longitude, std::move(timeZone)});
}

nlohmann::ordered_json CustomPlace::toJson() const {
  // The ordered variant keeps the keys in the order they are inserted below.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["name"] = name;
  json["latitude"] = latitude;
  json["longitude"] = longitude;
  json["timeZone"] = timeZone;
  return json;
}

storage::RecordPtr CustomPlaceAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "CustomPlace");
  CustomPlaceFields fields;
  // Fields are found by number, and the name is only passed along. The numbers 0 to 3 must stay
  // equal to those in writeRecord, or places already stored would load into the wrong members.
  fields.name = stored.required<std::string>(0, "name");
  fields.latitude = stored.required<double>(1, "latitude");
  fields.longitude = stored.required<double>(2, "longitude");
  fields.timeZone = stored.required<std::string>(3, "timeZone");
  return CustomPlace::create(std::move(fields));
}

void CustomPlaceAdapter::writeRecord(storage::RecordWriter& writer, const CustomPlace& record) const {
  writer.writeFields({
      {0, record.name},
      {1, record.latitude},
      {2, record.longitude},
      {3, record.timeZone},
  });
}

}  // namespace tarvano::models
