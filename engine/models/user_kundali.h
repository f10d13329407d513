#pragma once

#include <memory>
#include <string>

#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "storage/type_adapter.h"
#include "storage/value.h"
#include "time/date_time.h"

namespace tarvano::models {

// The user's own chart: the birth data and the whole computed chart.
// Stored in "user_kundali" under "primary".
struct UserKundaliFields {
  DateTime createdAt{};                        // 0: local time of saving
  KundaliDetailModelPtr kundaliDetailModel{};  // 1: required
  KundaliModelPtr kundaliModel{};              // 2: required
};

class UserKundali;
using UserKundaliPtr = std::shared_ptr<const UserKundali>;

// A stored record: built once through create, never changed, shared by
// pointer and compared by identity.
class UserKundali final : public storage::Record, public UserKundaliFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  // Throws std::invalid_argument when a record member is missing.
  static UserKundaliPtr create(UserKundaliFields fields);

  UserKundali(Token, UserKundaliFields fields) : UserKundaliFields(std::move(fields)) {}
  UserKundali(const UserKundali&) = delete;
  UserKundali& operator=(const UserKundali&) = delete;

  // "UserKundali(createdAt: ..., name: <name of the birth data>)".
  std::string toString() const;
};

class UserKundaliAdapter final : public storage::RecordAdapter<UserKundali> {
 public:
  static constexpr int kTypeId = 17;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const UserKundali& record) const override;
};

}  // namespace tarvano::models
