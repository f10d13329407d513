#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "storage/type_adapter.h"
#include "storage/value.h"
#include "time/date_time.h"

namespace tarvano::models {

// One saved AI report. Stored in "saved_chat_reports" under its id.
struct SavedChatReportModelFields {
  std::string id{};           // 0: "report_<ms>" or "detailed_<kundaliKey>_<ms>"
  std::string kundaliKey{};   // 1: owner's name, "|", birth date-time text
  std::string name{};         // 2: the chart owner's name
  std::string title{};        // 3
  std::string content{};      // 4
  DateTime createdAt{};       // 5: local time of saving
  bool isComplete = true;     // 6: false for an interrupted generation
  std::int64_t reserved = 0;  // 7: always 0, unused
};

class SavedChatReportModel;
using SavedChatReportModelPtr = std::shared_ptr<const SavedChatReportModel>;

// A stored record: built once through create, never changed, shared by
// pointer and compared by identity.
class SavedChatReportModel final : public storage::Record, public SavedChatReportModelFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  static SavedChatReportModelPtr create(SavedChatReportModelFields fields);

  SavedChatReportModel(Token, SavedChatReportModelFields fields) : SavedChatReportModelFields(std::move(fields)) {}
  SavedChatReportModel(const SavedChatReportModel&) = delete;
  SavedChatReportModel& operator=(const SavedChatReportModel&) = delete;
};

// Reads records of earlier versions without fields 6 and 7 as complete
// reports with reserved 0.
class SavedChatReportModelAdapter final : public storage::RecordAdapter<SavedChatReportModel> {
 public:
  static constexpr int kTypeId = 16;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const SavedChatReportModel& record) const override;
};

}  // namespace tarvano::models
