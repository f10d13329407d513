/*
 * Builds one adapter for each chart, saved-chart and place record kind and hands them to a
 * registry or a store. The list in chartRecordAdapters is the only source: the lookup by type id
 * and both registration functions walk a fresh copy of it, so a kind added there reaches all
 * three.
 */
#include "models/chart_record_adapters.h"

#include "models/custom_place.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/match_making_kundali_hive_model.h"
#include "models/panchang.h"
#include "models/personal_kundali_hive_model.h"
#include "models/planets.h"
#include "models/saved_chat_report_model.h"
#include "models/user_kundali.h"
#include "storage/store.h"
#include "storage/type_registry.h"

namespace tarvano::models {

std::vector<std::shared_ptr<const storage::TypeAdapter>> chartRecordAdapters() {
  return {
      std::make_shared<PlanetsAdapter>(),
      std::make_shared<PanchangAdapter>(),
      std::make_shared<KundaliDetailModelAdapter>(),
      std::make_shared<KundaliModelAdapter>(),
      std::make_shared<PersonalKundaliHiveModelAdapter>(),
      std::make_shared<MatchMakingKundaliHiveModelAdapter>(),
      std::make_shared<CustomPlaceAdapter>(),
      std::make_shared<SavedChatReportModelAdapter>(),
      std::make_shared<UserKundaliAdapter>(),
  };
}

// The lookup builds the whole list and returns a copy of the matching pointer, which keeps that
// adapter alive after the list is gone. Id 15, for example, yields the CustomPlace adapter, while
// id 5 matches none.
std::shared_ptr<const storage::TypeAdapter> chartRecordAdapter(int typeId) {
  for (auto& adapter : chartRecordAdapters()) {
    if (adapter->typeId() == typeId) return adapter;
  }
  return nullptr;
}

void registerChartRecordAdapters(storage::TypeRegistry& registry) {
  // Each pointer is moved out of the temporary list. An exception ends the loop at that adapter,
  // and nothing here takes back the ones handed over before it.
  for (auto& adapter : chartRecordAdapters()) registry.registerAdapter(std::move(adapter));
}

void registerChartRecordAdapters(storage::Store& store) {
  for (auto& adapter : chartRecordAdapters()) store.registerAdapter(std::move(adapter));
}

}  // namespace tarvano::models
