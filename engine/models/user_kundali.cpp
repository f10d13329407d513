/*
 * Builds the user's saved chart record and moves it to and from storage as three numbered entries.
 * Reading ends in create too, so a stored record missing either nested record is refused just like
 * one built by hand.
 */
#include "models/user_kundali.h"

#include "models/record_support.h"

namespace tarvano::models {

UserKundaliPtr UserKundali::create(UserKundaliFields fields) {
  detail::requireMember(fields.kundaliDetailModel, "UserKundali", "kundaliDetailModel");
  detail::requireMember(fields.kundaliModel, "UserKundali", "kundaliModel");
  return std::make_shared<UserKundali>(Token{}, std::move(fields));
}

// Dereferences kundaliDetailModel without a null test, relying on create having refused a missing
// one.
std::string UserKundali::toString() const {
  return "UserKundali(createdAt: " + createdAt.toString() + ", name: " + detail::toText(kundaliDetailModel->name) + ")";
}

storage::RecordPtr UserKundaliAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "UserKundali");
  UserKundaliFields fields;
  fields.createdAt = stored.required<DateTime>(0, "createdAt");
  fields.kundaliDetailModel = stored.requiredRecord<KundaliDetailModel>(1, "kundaliDetailModel");
  // The chart's own reading has applied its rules by now: a malformed
  // nested chart has already failed.
  fields.kundaliModel = stored.requiredRecord<KundaliModel>(2, "kundaliModel");
  return UserKundali::create(std::move(fields));
}

void UserKundaliAdapter::writeRecord(storage::RecordWriter& writer, const UserKundali& record) const {
  // The numbers are the stored format: they must stay those that read asks for, or records already
  // saved stop loading.
  writer.writeFields({
      {0, record.createdAt},
      {1, record.kundaliDetailModel},
      {2, record.kundaliModel},
  });
}

}  // namespace tarvano::models
