#pragma once

#include <memory>
#include <vector>

#include "storage/type_adapter.h"

namespace tarvano::storage {
class Store;
class TypeRegistry;
}  // namespace tarvano::storage

namespace tarvano::models {

// The adapters of the chart, saved-chart and place records, in the order
// the start-up registers them: Planets (2), Panchang (3),
// KundaliDetailModel (1), KundaliModel (4), PersonalKundaliHiveModel (12),
// MatchMakingKundaliHiveModel (13), CustomPlace (15), SavedChatReportModel
// (16), UserKundali (17). Each call makes new adapters.
std::vector<std::shared_ptr<const storage::TypeAdapter>> chartRecordAdapters();

// The adapter of one of those type ids, or null for any other id, so that
// the start-up can interleave them with the record kinds of other modules.
std::shared_ptr<const storage::TypeAdapter> chartRecordAdapter(int typeId);

// Registers every adapter of chartRecordAdapters, in that order. Throws the
// registry's error when one of the type ids is taken already.
void registerChartRecordAdapters(storage::TypeRegistry& registry);
void registerChartRecordAdapters(storage::Store& store);

}  // namespace tarvano::models
