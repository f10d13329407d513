#pragma once

#include <memory>
#include <string>

#include "models/kundali_detail_model.h"
#include "storage/type_adapter.h"
#include "storage/value.h"
#include "time/date_time.h"

namespace tarvano::models {

// A saved match-making pair: the birth data of both charts. Stored in
// "match_making_kundali" under its id.
struct MatchMakingKundaliHiveModelFields {
  DateTime createdAt{};                          // 0: local time of saving
  KundaliDetailModelPtr maleKundaliDetails{};    // 1: required, the first chart
  KundaliDetailModelPtr femaleKundaliDetails{};  // 2: the second chart; may be absent
  std::string id{};                              // 3: the first chart's id, or ""
};

class MatchMakingKundaliHiveModel;
using MatchMakingKundaliHiveModelPtr = std::shared_ptr<const MatchMakingKundaliHiveModel>;

// A stored record: built once through create, never changed, shared by
// pointer and compared by identity.
class MatchMakingKundaliHiveModel final : public storage::Record, public MatchMakingKundaliHiveModelFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  // Throws std::invalid_argument when maleKundaliDetails is missing.
  static MatchMakingKundaliHiveModelPtr create(MatchMakingKundaliHiveModelFields fields);

  MatchMakingKundaliHiveModel(Token, MatchMakingKundaliHiveModelFields fields)
      : MatchMakingKundaliHiveModelFields(std::move(fields)) {}
  MatchMakingKundaliHiveModel(const MatchMakingKundaliHiveModel&) = delete;
  MatchMakingKundaliHiveModel& operator=(const MatchMakingKundaliHiveModel&) = delete;

  // "MatchMakingKundaliHiveModel(createdAt: ..., maleKundaliDetails: ...,
  // femaleKundaliDetails: ..., id: ...)"; an absent second chart is "null".
  std::string toString() const;
};

class MatchMakingKundaliHiveModelAdapter final : public storage::RecordAdapter<MatchMakingKundaliHiveModel> {
 public:
  static constexpr int kTypeId = 13;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const MatchMakingKundaliHiveModel& record) const override;
};

}  // namespace tarvano::models
