/*
 * Builds, prints and stores the record that pairs the birth data of two charts. Loading gathers
 * the numbered fields into a plain struct and passes it to create, so a stored record meets the
 * same check for a first chart as a new one. Writing lists the same numbers by hand, and read must
 * agree with it.
 */
#include "models/match_making_kundali_hive_model.h"

#include "models/record_support.h"

namespace tarvano::models {

MatchMakingKundaliHiveModelPtr MatchMakingKundaliHiveModel::create(MatchMakingKundaliHiveModelFields fields) {
  detail::requireMember(fields.maleKundaliDetails, "MatchMakingKundaliHiveModel", "maleKundaliDetails");
  return std::make_shared<MatchMakingKundaliHiveModel>(Token{}, std::move(fields));
}

std::string MatchMakingKundaliHiveModel::toString() const {
  // The first chart is dereferenced untested because create has refused a null one; the second may
  // be null and needs the test.
  return "MatchMakingKundaliHiveModel(createdAt: " + createdAt.toString() +
         ", maleKundaliDetails: " + maleKundaliDetails->toString() +
         ", femaleKundaliDetails: " + (femaleKundaliDetails ? femaleKundaliDetails->toString() : "null") +
         ", id: " + id + ")";
}

storage::RecordPtr MatchMakingKundaliHiveModelAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "MatchMakingKundaliHiveModel");
  MatchMakingKundaliHiveModelFields fields;
  fields.createdAt = stored.required<DateTime>(0, "createdAt");
  fields.maleKundaliDetails = stored.requiredRecord<KundaliDetailModel>(1, "maleKundaliDetails");
  fields.femaleKundaliDetails = stored.optionalRecord<KundaliDetailModel>(2, "femaleKundaliDetails");
  fields.id = stored.required<std::string>(3, "id");
  return MatchMakingKundaliHiveModel::create(std::move(fields));
}

void MatchMakingKundaliHiveModelAdapter::writeRecord(storage::RecordWriter& writer,
                                                     const MatchMakingKundaliHiveModel& record) const {
  // Changing a number here without changing read would load a value into the wrong member.
  writer.writeFields({
      {0, record.createdAt},
      {1, record.maleKundaliDetails},
      {2, record.femaleKundaliDetails},
      {3, record.id},
  });
}

}  // namespace tarvano::models
