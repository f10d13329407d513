#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "storage/type_adapter.h"
#include "storage/value.h"

namespace tarvano::models {

// The birth data a chart is computed from. Every field is optional; the
// engine reads year, month, day, time, latitude, longitude and timezone, the
// texts are for display.
struct KundaliDetailModelFields {
  std::optional<std::string> name{};        // 1: "---" when none was given
  std::optional<std::string> dob{};         // 2: "dd/mm/yyyy" as shown
  std::optional<std::string> tob{};         // 3: birth time as shown
  std::optional<std::string> country{};     // 4: "---" when empty
  std::optional<std::string> city{};        // 5
  std::optional<double> latitude{};         // 6: degrees, north positive
  std::optional<double> longitude{};        // 7: degrees, east positive
  std::optional<std::string> timezone{};    // 8: IANA name of the place
  std::optional<double> time{};             // 9: UTC hour + UTC minute / 60
  std::optional<std::int64_t> day{};        // 10: UTC
  std::optional<std::int64_t> month{};      // 11: UTC, 1 to 12
  std::optional<std::int64_t> year{};       // 12: UTC
  std::optional<std::int64_t> hour{};       // 13: UTC, 0 to 23
  std::optional<std::int64_t> minute{};     // 14: UTC
  std::optional<bool> isNorthHemisphere{};  // 15: latitude > 0
};

class KundaliDetailModel;
using KundaliDetailModelPtr = std::shared_ptr<const KundaliDetailModel>;

// A chart record: built once through create, never changed, shared by
// pointer and compared by identity. To derive a record, copy its fields
// (KundaliDetailModelFields f = *record), change them and create anew.
class KundaliDetailModel final : public storage::Record, public KundaliDetailModelFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  static KundaliDetailModelPtr create(KundaliDetailModelFields fields = {});

  KundaliDetailModel(Token, KundaliDetailModelFields fields) : KundaliDetailModelFields(std::move(fields)) {}
  KundaliDetailModel(const KundaliDetailModel&) = delete;
  KundaliDetailModel& operator=(const KundaliDetailModel&) = delete;

  // Field name -> value in field order, absent fields as null.
  nlohmann::ordered_json toJson() const;
  // "KundaliDetailModel(name: Asha, dob: 05/01/1990, ..., isNorthHemisphere: true)".
  std::string toString() const;
};

class KundaliDetailModelAdapter final : public storage::RecordAdapter<KundaliDetailModel> {
 public:
  static constexpr int kTypeId = 1;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const KundaliDetailModel& record) const override;
};

}  // namespace tarvano::models
