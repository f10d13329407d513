#include "providers/saved_kundali_providers/saved_kundali_providers.h"

#include <QDebug>
#include <exception>
#include <stdexcept>

#include "models/chart_record_adapters.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"

namespace tarvano::saved_kundalis {

namespace {

std::shared_ptr<storage::Box> memoryBox(const char* name) {
  auto registry = std::make_shared<storage::TypeRegistry>();
  models::registerChartRecordAdapters(*registry);
  return storage::makeMemoryBox(name, storage::BoxKind::any(), registry);
}

const PersonalKundalis kNoPersonal;
const MatchMakingKundalis kNoPairs;

}  // namespace

const providers::Provider<std::shared_ptr<storage::Box>> personalKundaliBoxProvider(
    "personalKundaliBoxProvider", [](providers::Ref&) { return memoryBox(kPersonalKundaliBoxName); });
const providers::Provider<std::shared_ptr<storage::Box>> matchMakingKundaliBoxProvider(
    "matchMakingKundaliBoxProvider", [](providers::Ref&) { return memoryBox(kMatchMakingKundaliBoxName); });
const providers::Provider<DevLog> savedKundaliDevLogProvider("savedKundaliDevLogProvider", [](providers::Ref&) {
  return DevLog([](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); });
});

const providers::NotifierProvider<PersonalKundaliProvider> savedPersonalKundaliProvider("savedPersonalKundaliProvider");
const providers::NotifierProvider<MatchMakingKundaliProvider> savedMatchMakingKundaliProvider(
    "savedMatchMakingKundaliProvider");

// --- single charts ---

providers::AsyncValue<PersonalKundalis> PersonalKundaliProvider::build() {
  const DevLog log = ref().read(savedKundaliDevLogProvider);
  try {
    store_ = std::make_unique<PersonalKundaliStore>(ref().read(personalKundaliBoxProvider), log);
    return providers::AsyncValue<PersonalKundalis>::data(store_->kundalis());
  } catch (const std::exception& e) {
    if (log) log(std::string("Error: ") + e.what());
    store_.reset();
    return providers::AsyncValue<PersonalKundalis>::data({});
  }
}

const PersonalKundalis& PersonalKundaliProvider::kundalis() const { return store_ ? store_->kundalis() : kNoPersonal; }

bool PersonalKundaliProvider::isComplete() const { return store_ && store_->isComplete(); }

std::exception_ptr PersonalKundaliProvider::addKundali(const models::PersonalKundaliHiveModelPtr& entry) {
  setState(providers::AsyncValue<PersonalKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the personal_kundali box is not open");
    store_->addKundali(entry);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed save leaves the list as it was; the caller tells the user.
  setState(providers::AsyncValue<PersonalKundalis>::data(kundalis()));
  return failure;
}

std::exception_ptr PersonalKundaliProvider::deleteKundali(const models::PersonalKundaliHiveModelPtr& entry) {
  setState(providers::AsyncValue<PersonalKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the personal_kundali box is not open");
    store_->deleteKundali(entry);
  } catch (...) {
    failure = std::current_exception();
  }
  setState(providers::AsyncValue<PersonalKundalis>::data(kundalis()));
  return failure;
}

void PersonalKundaliProvider::searchKundalis(const std::string& query) {
  setState(providers::AsyncValue<PersonalKundalis>::loading());
  setState(providers::AsyncValue<PersonalKundalis>::data(filterByName(kundalis(), query)));
}

bool PersonalKundaliProvider::isKundaliPresent(const models::PersonalKundaliHiveModel& candidate) const {
  return store_ && store_->isKundaliPresent(candidate);
}

// --- pairs ---

providers::AsyncValue<MatchMakingKundalis> MatchMakingKundaliProvider::build() {
  const DevLog log = ref().read(savedKundaliDevLogProvider);
  try {
    store_ = std::make_unique<MatchMakingKundaliStore>(ref().read(matchMakingKundaliBoxProvider), log);
    return providers::AsyncValue<MatchMakingKundalis>::data(store_->kundalis());
  } catch (const std::exception& e) {
    if (log) log(std::string("Error: ") + e.what());
    store_.reset();
    return providers::AsyncValue<MatchMakingKundalis>::data({});
  }
}

const MatchMakingKundalis& MatchMakingKundaliProvider::kundalis() const {
  return store_ ? store_->kundalis() : kNoPairs;
}

std::exception_ptr MatchMakingKundaliProvider::addKundali(const models::MatchMakingKundaliHiveModelPtr& pair) {
  setState(providers::AsyncValue<MatchMakingKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the match_making_kundali box is not open");
    store_->addKundali(pair);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed save leaves the list as it was; the caller tells the user.
  setState(providers::AsyncValue<MatchMakingKundalis>::data(kundalis()));
  return failure;
}

std::exception_ptr MatchMakingKundaliProvider::deleteKundali(const models::MatchMakingKundaliHiveModelPtr& pair) {
  setState(providers::AsyncValue<MatchMakingKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the match_making_kundali box is not open");
    store_->deleteKundali(pair);
  } catch (...) {
    failure = std::current_exception();
  }
  setState(providers::AsyncValue<MatchMakingKundalis>::data(kundalis()));
  return failure;
}

void MatchMakingKundaliProvider::search(const std::string& query) {
  setState(providers::AsyncValue<MatchMakingKundalis>::data(filterByName(kundalis(), query)));
}

bool MatchMakingKundaliProvider::isKundaliPresent(const models::MatchMakingKundaliHiveModel& candidate) const {
  return store_ && store_->isKundaliPresent(candidate);
}

}  // namespace tarvano::saved_kundalis
