#pragma once

// The verse of the day: fetched from the backend's "geeta_verses" table by
// the verse calendar, cached per local day in the preferences store with the
// last verse fetched as a fallback, and past days' entries removed.

#include <QFuture>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/home/home_backend.h"
#include "features/home/daily_content.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::home {

using OptionalVerse = std::optional<GitaVerse>;

class APP_EXPORT GitaRepo : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimeoutMs = 10000;

  explicit GitaRepo(HomeBackend backend, QObject* parent = nullptr);

  // The verse, or none: no row, more than one, no translation, or any
  // failure (written to the developer log).
  QFuture<OptionalVerse> fetchVerse(int chapter, int verse);
  // The verse of a date's calendar entry, trying the next four entries when
  // one gives none.
  QFuture<OptionalVerse> fetchForDate(const DateTime& date);

 private:
  HomeBackend backend_;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<GitaRepo>> gitaRepoProvider;

// Today's verse: the cached one of the local day, else fetched (and cached,
// and kept as the last known good), else the last known good, else none.
class APP_EXPORT DailyGitaNotifier : public providers::Notifier<providers::AsyncValue<OptionalVerse>> {
  Q_OBJECT

 public:
  providers::AsyncValue<OptionalVerse> build() override;

 private:
  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<DailyGitaNotifier> dailyGitaProvider;

// The verses of `count` days from the local day of `start`, by day key,
// each from the cache or fetched and cached; after two days without a verse
// in a row only cached days are read until one is found.
APP_EXPORT QFuture<std::map<std::string, GitaVerse>> gitaVersesForDays(providers::ProviderContainer& container,
                                                                        int count, const DateTime& start);

// The verses already cached for `count` days from the local day of `start`,
// by day key; nothing is fetched, so it can answer at once.
APP_EXPORT std::map<std::string, GitaVerse> cachedGitaVersesForDays(providers::ProviderContainer& container,
                                                                     int count, const DateTime& start);

}  // namespace tarvano::home
