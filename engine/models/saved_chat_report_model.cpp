/*
 * Creates saved chat report records and converts them to and from their numbered stored fields.
 * Reading fills a plain field struct first and passes it to create, so a record is complete before
 * it is shared as const.
 */
#include "models/saved_chat_report_model.h"

#include "models/record_support.h"

namespace tarvano::models {

SavedChatReportModelPtr SavedChatReportModel::create(SavedChatReportModelFields fields) {
  // make_shared needs a public constructor; the private Token type keeps code outside the class
  // from calling it.
  return std::make_shared<SavedChatReportModel>(Token{}, std::move(fields));
}

storage::RecordPtr SavedChatReportModelAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "SavedChatReportModel");
  SavedChatReportModelFields fields;
  fields.id = stored.required<std::string>(0, "id");
  fields.kundaliKey = stored.required<std::string>(1, "kundaliKey");
  fields.name = stored.required<std::string>(2, "name");
  fields.title = stored.required<std::string>(3, "title");
  fields.content = stored.required<std::string>(4, "content");
  fields.createdAt = stored.required<DateTime>(5, "createdAt");
  // Fields 6 and 7 may also be stored as null and then take these defaults, but a value of another
  // kind still throws.
  std::optional<bool> isComplete;
  stored.read(6, "isComplete", isComplete);
  fields.isComplete = isComplete.value_or(true);
  std::optional<std::int64_t> reserved;
  stored.read(7, "reserved", reserved);
  fields.reserved = reserved.value_or(0);
  return SavedChatReportModel::create(std::move(fields));
}

void SavedChatReportModelAdapter::writeRecord(storage::RecordWriter& writer, const SavedChatReportModel& record) const {
  writer.writeFields({
      {0, record.id},
      {1, record.kundaliKey},
      {2, record.name},
      {3, record.title},
      {4, record.content},
      {5, record.createdAt},
      {6, record.isComplete},
      {7, record.reserved},
  });
}

}  // namespace tarvano::models
