#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "storage/type_adapter.h"
#include "storage/value.h"

namespace tarvano::models {

// A place the user defined by hand or found online. All fields required.
struct CustomPlaceFields {
  std::string name{};      // 0: as entered, trimmed
  double latitude = 0;     // 1: degrees, north positive
  double longitude = 0;    // 2: degrees, east positive
  std::string timeZone{};  // 3: IANA name
};

class CustomPlace;
using CustomPlacePtr = std::shared_ptr<const CustomPlace>;

// A stored object of the box store: once in its box ("custom_places", under
// an integer key the box assigns) it knows that box and key. Built once
// through create, never changed, shared by pointer and compared by identity.
class CustomPlace final : public storage::StoredObject, public CustomPlaceFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  static CustomPlacePtr create(CustomPlaceFields fields);
  static CustomPlacePtr create(std::string name, double latitude, double longitude, std::string timeZone);

  CustomPlace(Token, CustomPlaceFields fields) : CustomPlaceFields(std::move(fields)) {}
  CustomPlace(const CustomPlace&) = delete;
  CustomPlace& operator=(const CustomPlace&) = delete;

  // {"name": ..., "latitude": ..., "longitude": ..., "timeZone": ...}.
  nlohmann::ordered_json toJson() const;
};

class CustomPlaceAdapter final : public storage::RecordAdapter<CustomPlace> {
 public:
  static constexpr int kTypeId = 15;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const CustomPlace& record) const override;
};

}  // namespace tarvano::models
