#pragma once

// The app-wide holders of the saved charts: they load their box once,
// publish its list, and add, delete and search through the engine's stores.
// The box writes are synchronous, so each operation has published its final
// state when it returns. While start-up still reads the box on a worker, a
// write waits for that read; `whenOpen` queues work behind it instead.

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app_export.h"
#include "features/saved_kundalis/saved_kundali_store.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}
namespace tarvano::async {
class BoxReadApart;
}

namespace tarvano::saved_kundalis {

// The open boxes. Start-up overrides them with the boxes it opened; until
// then in-memory boxes, so saving works but is not kept across runs.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> personalKundaliBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> matchMakingKundaliBoxProvider;
// Start-up reads the saved charts' boxes on a worker thread and sets these;
// while a read runs, the holders are loading (the lists show their progress
// ring) and then take the box it read. Null (the default): the box
// providers above, at once.
extern APP_EXPORT const providers::Provider<std::shared_ptr<async::BoxReadApart>> personalKundaliBoxReadProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<async::BoxReadApart>> matchMakingKundaliBoxReadProvider;
// Where "Error: ..." and "Kundali Added" go; Qt's debug output by default.
extern APP_EXPORT const providers::Provider<DevLog> savedKundaliDevLogProvider;

// The saved charts' box could not be read at the start (another running
// copy of the app holds it, a disk error): the list says so rather than
// showing none. what() is the English sentence.
class APP_EXPORT SavedChartsUnreadable : public std::runtime_error {
 public:
  SavedChartsUnreadable();
};

class APP_EXPORT PersonalKundaliProvider : public providers::Notifier<providers::AsyncValue<PersonalKundalis>> {
 public:
  // Reads the box (loading while start-up still reads it); a failure is
  // logged and publishes SavedChartsUnreadable, which stays.
  providers::AsyncValue<PersonalKundalis> build() override;

  // The full list as last read from the box.
  const PersonalKundalis& kundalis() const;
  // Whether that read took every entry of the box (false when the box could
  // not be read or held an entry that is no chart).
  bool isComplete() const;
  // Loading, then the full list, also after a failed write, whose error is
  // returned (null on success).
  std::exception_ptr addKundali(const models::PersonalKundaliHiveModelPtr& entry);
  // Loading, then the full list, also after a failed delete, whose error is
  // returned (null on success): the list stays on screen and the caller
  // tells the user.
  std::exception_ptr deleteKundali(const models::PersonalKundaliHiveModelPtr& entry);
  // Loading, then the entries whose name contains the query.
  void searchKundalis(const std::string& query);
  // Whether the full saved list holds the candidate's birth data (never only
  // the matches of a search); false while nothing is loaded.
  bool isKundaliPresent(const models::PersonalKundaliHiveModel& candidate) const;
  // Runs `then` on the window's thread once the box start-up reads apart has
  // been taken in (at once when no read is pending), unless this holder has
  // gone by then. A save made during the read goes there, so it neither
  // blocks the window nor finds the box not yet open.
  void whenOpen(std::function<void()> then);

 private:
  // Waits here for a pending read, for a write that cannot be queued.
  void awaitRead();

  std::unique_ptr<PersonalKundaliStore> store_;
  std::shared_ptr<async::BoxReadApart> apart_;
  // Why the box could not be read; the list stays in this error.
  std::exception_ptr unreadable_;
};

class APP_EXPORT MatchMakingKundaliProvider
    : public providers::Notifier<providers::AsyncValue<MatchMakingKundalis>> {
 public:
  providers::AsyncValue<MatchMakingKundalis> build() override;

  const MatchMakingKundalis& kundalis() const;
  // Loading, then the full list, also after a failed write, whose error is
  // returned (null on success).
  std::exception_ptr addKundali(const models::MatchMakingKundaliHiveModelPtr& pair);
  // Loading, then the full list, also after a failed delete, whose error is
  // returned (null on success): the list stays on screen and the caller
  // tells the user.
  std::exception_ptr deleteKundali(const models::MatchMakingKundaliHiveModelPtr& pair);
  // Publishes the matches at once, with no loading state.
  void search(const std::string& query);
  bool isKundaliPresent(const models::MatchMakingKundaliHiveModel& candidate) const;
  // As PersonalKundaliProvider::whenOpen.
  void whenOpen(std::function<void()> then);

 private:
  void awaitRead();

  std::unique_ptr<MatchMakingKundaliStore> store_;
  std::shared_ptr<async::BoxReadApart> apart_;
  std::exception_ptr unreadable_;
};

extern APP_EXPORT const providers::NotifierProvider<PersonalKundaliProvider> savedPersonalKundaliProvider;
extern APP_EXPORT const providers::NotifierProvider<MatchMakingKundaliProvider> savedMatchMakingKundaliProvider;

}  // namespace tarvano::saved_kundalis
