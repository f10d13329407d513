/*
 * Keeps the saved single charts and the saved pairs as two parallel holders, each over a store on
 * its own box. A box comes either from a read that start-up runs apart or directly from the box
 * provider; while a separate read is pending the holder is loading, and the store is opened when
 * it is ready. If the opening fails, the error is remembered in unreadable_ and shown in place of
 * rows from then on. Adding and deleting first wait for the read, then publish the store's list
 * again and return any failure instead of throwing it.
 */
#include "providers/saved_kundali_providers/saved_kundali_providers.h"

#include <QDebug>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/async/box_read_apart.h"
#include "models/chart_record_adapters.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"

namespace tarvano::saved_kundalis {

namespace {

// Each box gets a registry of its own with the chart record adapters, so it can take the same
// record types as a box on disk.
std::shared_ptr<storage::Box> memoryBox(const char* name) {
  auto registry = std::make_shared<storage::TypeRegistry>();
  models::registerChartRecordAdapters(*registry);
  return storage::makeMemoryBox(name, storage::BoxKind::any(), registry);
}

// kundalis() returns a reference, so the empty answer needs an object that outlives the call.
const PersonalKundalis kNoPersonal;
const MatchMakingKundalis kNoPairs;

// The store over the box, or, with "Error: " logged, the error that the
// box could not be read.
template <class Store, class List>
providers::AsyncValue<List> openStore(std::unique_ptr<Store>& store, std::exception_ptr& unreadable,
                                      const std::function<std::shared_ptr<storage::Box>()>& box, const DevLog& log) {
  // box() is called inside the try, so an error of the separate read, rethrown by boxOf, ends up
  // here just like a failure of the store's constructor.
  try {
    store = std::make_unique<Store>(box(), log);
    // Clears the error of an earlier build, which listOr would otherwise go on showing.
    unreadable = nullptr;
    return providers::AsyncValue<List>::data(store->kundalis());
  } catch (const std::exception& e) {
    if (log) log(std::string("Error: ") + e.what());
    // A rebuild can still hold the store of the previous build; dropping it keeps lookups from
    // answering out of old rows.
    store.reset();
    // The cause goes to the log, and watchers get the exception with the text meant for the user.
    unreadable = std::make_exception_ptr(SavedChartsUnreadable());
    return providers::AsyncValue<List>::error(unreadable);
  }
}

// The list as it stands: the error of a box that could not be read, or
// these rows.
template <class List>
providers::AsyncValue<List> listOr(const std::exception_ptr& unreadable, List rows) {
  // The error goes before the rows: without a store the rows are empty, and showing them would
  // look as if nothing had ever been saved.
  if (unreadable) return providers::AsyncValue<List>::error(unreadable);
  return providers::AsyncValue<List>::data(std::move(rows));
}

// The box as start-up read it apart, or as the box provider gives it.
std::function<std::shared_ptr<storage::Box>()> boxOf(const std::shared_ptr<async::BoxReadApart>& apart,
                                                     std::function<std::shared_ptr<storage::Box>()> direct) {
  // Returns a function and reads nothing yet, so an error surfaces only where openStore calls it
  // and can catch it.
  if (!apart) return direct;
  return [apart] {
    if (apart->error()) std::rethrow_exception(apart->error());
    return apart->box();
  };
}

// Work behind a pending read runs once it has been taken in; without one,
// at once.
void afterRead(const std::shared_ptr<async::BoxReadApart>& apart, QObject* context, std::function<void()> then) {
  if (apart) {
    apart->whenReady(context, std::move(then));
  } else if (then) {
    then();
  }
}

}  // namespace

SavedChartsUnreadable::SavedChartsUnreadable()
    : std::runtime_error("Your saved kundalis could not be read. They stay on this device as they are; start the "
                         "app again to read them.") {}

const providers::Provider<std::shared_ptr<storage::Box>> personalKundaliBoxProvider(
    "personalKundaliBoxProvider", [](providers::Ref&) { return memoryBox(kPersonalKundaliBoxName); });
const providers::Provider<std::shared_ptr<storage::Box>> matchMakingKundaliBoxProvider(
    "matchMakingKundaliBoxProvider", [](providers::Ref&) { return memoryBox(kMatchMakingKundaliBoxName); });
const providers::Provider<std::shared_ptr<async::BoxReadApart>> personalKundaliBoxReadProvider(
    "personalKundaliBoxReadProvider", [](providers::Ref&) { return std::shared_ptr<async::BoxReadApart>(); });
const providers::Provider<std::shared_ptr<async::BoxReadApart>> matchMakingKundaliBoxReadProvider(
    "matchMakingKundaliBoxReadProvider", [](providers::Ref&) { return std::shared_ptr<async::BoxReadApart>(); });
const providers::Provider<DevLog> savedKundaliDevLogProvider("savedKundaliDevLogProvider", [](providers::Ref&) {
  return DevLog([](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); });
});

const providers::NotifierProvider<PersonalKundaliProvider> savedPersonalKundaliProvider("savedPersonalKundaliProvider");
const providers::NotifierProvider<MatchMakingKundaliProvider> savedMatchMakingKundaliProvider(
    "savedMatchMakingKundaliProvider");

// --- single charts ---

providers::AsyncValue<PersonalKundalis> PersonalKundaliProvider::build() {
  const DevLog log = ref().read(savedKundaliDevLogProvider);
  const std::shared_ptr<async::BoxReadApart> apart = ref().read(personalKundaliBoxReadProvider);
  apart_ = apart;
  // The box provider is read only if this function runs, so with a separate read it is left
  // untouched.
  auto box = boxOf(apart, [this] { return ref().read(personalKundaliBoxProvider); });
  // The loading state returned here is replaced by the callback once the read is in; this is
  // passed as its context.
  if (apart && !apart->isReady()) {
    apart->whenReady(this, [this, box, log] { setState(openStore<PersonalKundaliStore, PersonalKundalis>(store_, unreadable_, box, log)); });
    return providers::AsyncValue<PersonalKundalis>::loading();
  }
  return openStore<PersonalKundaliStore, PersonalKundalis>(store_, unreadable_, box, log);
}

// The whole stored list, also while the state shows only the matches of a search.
const PersonalKundalis& PersonalKundaliProvider::kundalis() const { return store_ ? store_->kundalis() : kNoPersonal; }

// False as well while the read is pending on a first build or after it failed, so a caller does
// not take missing rows for deleted ones.
bool PersonalKundaliProvider::isComplete() const { return store_ && store_->isComplete(); }

std::exception_ptr PersonalKundaliProvider::addKundali(const models::PersonalKundaliHiveModelPtr& entry) {
  // On a first build store_ is still null until the pending read has been taken in, and the entry
  // would be refused below.
  awaitRead();
  setState(providers::AsyncValue<PersonalKundalis>::loading());
  std::exception_ptr failure;
  try {
    // Thrown inside the try so that a missing store is reported the same way as a failed write,
    // through the return value.
    if (!store_) throw std::runtime_error("the personal_kundali box is not open");
    store_->addKundali(entry);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed save leaves the list as it was; the caller tells the user.
  setState(listOr(unreadable_, kundalis()));
  return failure;
}

std::exception_ptr PersonalKundaliProvider::deleteKundali(const models::PersonalKundaliHiveModelPtr& entry) {
  awaitRead();
  setState(providers::AsyncValue<PersonalKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the personal_kundali box is not open");
    store_->deleteKundali(entry);
  } catch (...) {
    failure = std::current_exception();
  }
  // Published on success and on failure alike, so the holder never stays in the loading state set
  // above. It is the full list, which also ends a search.
  setState(listOr(unreadable_, kundalis()));
  return failure;
}

// Narrows only the published state; the store keeps its rows, and the next add or delete publishes
// all of them again.
void PersonalKundaliProvider::searchKundalis(const std::string& query) {
  setState(providers::AsyncValue<PersonalKundalis>::loading());
  setState(listOr(unreadable_, store_ ? store_->search(query) : PersonalKundalis()));
}

// Also false without a store, so before the read is in the answer does not prove that the chart is
// new.
bool PersonalKundaliProvider::isKundaliPresent(const models::PersonalKundaliHiveModel& candidate) const {
  return store_ && store_->isKundaliPresent(candidate);
}

// Goes by the read that the last build remembered in apart_; with none, the work runs before this
// call returns.
void PersonalKundaliProvider::whenOpen(std::function<void()> then) { afterRead(apart_, this, std::move(then)); }

void PersonalKundaliProvider::awaitRead() {
  if (apart_) apart_->waitForReady();
}

// --- pairs ---

providers::AsyncValue<MatchMakingKundalis> MatchMakingKundaliProvider::build() {
  const DevLog log = ref().read(savedKundaliDevLogProvider);
  const std::shared_ptr<async::BoxReadApart> apart = ref().read(matchMakingKundaliBoxReadProvider);
  apart_ = apart;
  // As for single charts, the box is fetched only when openStore asks for it, within its try.
  auto box = boxOf(apart, [this] { return ref().read(matchMakingKundaliBoxProvider); });
  if (apart && !apart->isReady()) {
    apart->whenReady(this, [this, box, log] {
      setState(openStore<MatchMakingKundaliStore, MatchMakingKundalis>(store_, unreadable_, box, log));
    });
    return providers::AsyncValue<MatchMakingKundalis>::loading();
  }
  return openStore<MatchMakingKundaliStore, MatchMakingKundalis>(store_, unreadable_, box, log);
}

const MatchMakingKundalis& MatchMakingKundaliProvider::kundalis() const {
  return store_ ? store_->kundalis() : kNoPairs;
}

std::exception_ptr MatchMakingKundaliProvider::addKundali(const models::MatchMakingKundaliHiveModelPtr& pair) {
  // Same order as for single charts: wait for the read, show loading, write, then publish the list
  // or the remembered error.
  awaitRead();
  setState(providers::AsyncValue<MatchMakingKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the match_making_kundali box is not open");
    store_->addKundali(pair);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed save leaves the list as it was; the caller tells the user.
  setState(listOr(unreadable_, kundalis()));
  return failure;
}

std::exception_ptr MatchMakingKundaliProvider::deleteKundali(const models::MatchMakingKundaliHiveModelPtr& pair) {
  awaitRead();
  setState(providers::AsyncValue<MatchMakingKundalis>::loading());
  std::exception_ptr failure;
  try {
    if (!store_) throw std::runtime_error("the match_making_kundali box is not open");
    store_->deleteKundali(pair);
  } catch (...) {
    failure = std::current_exception();
  }
  // Rows come from the store after the attempt, so a pair that could not be deleted stays visible.
  setState(listOr(unreadable_, kundalis()));
  return failure;
}

void MatchMakingKundaliProvider::search(const std::string& query) {
  // Goes straight to the result, with no loading state in between as the single charts' search
  // has; an unreadable box still shows its error and not an empty result.
  setState(listOr(unreadable_, store_ ? store_->search(query) : MatchMakingKundalis()));
}

bool MatchMakingKundaliProvider::isKundaliPresent(const models::MatchMakingKundaliHiveModel& candidate) const {
  return store_ && store_->isKundaliPresent(candidate);
}

void MatchMakingKundaliProvider::whenOpen(std::function<void()> then) { afterRead(apart_, this, std::move(then)); }

void MatchMakingKundaliProvider::awaitRead() {
  // Without a separate read there is nothing to wait for, as build has already opened the store or
  // recorded why it could not.
  if (apart_) apart_->waitForReady();
}

}  // namespace tarvano::saved_kundalis
