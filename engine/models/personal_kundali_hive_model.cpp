/*
 * Builds, prints and stores the record of one saved chart's birth data. Loading collects the
 * fields by number and ends in create, so stored data without a chart is refused just as a new
 * record would be.
 */
#include "models/personal_kundali_hive_model.h"

#include "models/record_support.h"

namespace tarvano::models {

PersonalKundaliHiveModelPtr PersonalKundaliHiveModel::create(PersonalKundaliHiveModelFields fields) {
  detail::requireMember(fields.kundaliDetailModel, "PersonalKundaliHiveModel", "kundaliDetailModel");
  return std::make_shared<PersonalKundaliHiveModel>(Token{}, std::move(fields));
}

std::string PersonalKundaliHiveModel::toString() const {
  // The chart pointer needs no null test: the constructor's Token is private, and create checks
  // the pointer before building.
  return "PersonalKundaliHiveModel(createdAt: " + createdAt.toString() +
         ", kundaliDetailModel: " + kundaliDetailModel->toString() + ", id: " + id + ")";
}

storage::RecordPtr PersonalKundaliHiveModelAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "PersonalKundaliHiveModel");
  PersonalKundaliHiveModelFields fields;
  fields.createdAt = stored.required<DateTime>(0, "createdAt");
  fields.kundaliDetailModel = stored.requiredRecord<KundaliDetailModel>(1, "kundaliDetailModel");
  fields.id = stored.required<std::string>(2, "id");
  return PersonalKundaliHiveModel::create(std::move(fields));
}

void PersonalKundaliHiveModelAdapter::writeRecord(storage::RecordWriter& writer,
                                                  const PersonalKundaliHiveModel& record) const {
  // These numbers are the ones read asks for, so both lists must change together.
  writer.writeFields({
      {0, record.createdAt},
      {1, record.kundaliDetailModel},
      {2, record.id},
  });
}

}  // namespace tarvano::models
