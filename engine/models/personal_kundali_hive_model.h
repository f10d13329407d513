#pragma once

#include <memory>
#include <string>

#include "models/kundali_detail_model.h"
#include "storage/type_adapter.h"
#include "storage/value.h"
#include "time/date_time.h"

namespace tarvano::models {

// A saved personal chart: the birth data only (the chart is computed again
// when it is opened). Stored in "personal_kundali" under its id.
struct PersonalKundaliHiveModelFields {
  DateTime createdAt{};                        // 0: local time of saving
  KundaliDetailModelPtr kundaliDetailModel{};  // 1: required
  std::string id{};                            // 2: the chart's id, or ""
};

class PersonalKundaliHiveModel;
using PersonalKundaliHiveModelPtr = std::shared_ptr<const PersonalKundaliHiveModel>;

// A stored record: built once through create, never changed, shared by
// pointer and compared by identity.
class PersonalKundaliHiveModel final : public storage::Record, public PersonalKundaliHiveModelFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  // Throws std::invalid_argument when kundaliDetailModel is missing.
  static PersonalKundaliHiveModelPtr create(PersonalKundaliHiveModelFields fields);

  PersonalKundaliHiveModel(Token, PersonalKundaliHiveModelFields fields)
      : PersonalKundaliHiveModelFields(std::move(fields)) {}
  PersonalKundaliHiveModel(const PersonalKundaliHiveModel&) = delete;
  PersonalKundaliHiveModel& operator=(const PersonalKundaliHiveModel&) = delete;

  // "PersonalKundaliHiveModel(createdAt: ..., kundaliDetailModel: ..., id: ...)".
  std::string toString() const;
};

class PersonalKundaliHiveModelAdapter final : public storage::RecordAdapter<PersonalKundaliHiveModel> {
 public:
  static constexpr int kTypeId = 12;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const PersonalKundaliHiveModel& record) const override;
};

}  // namespace tarvano::models
