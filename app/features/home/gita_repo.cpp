/*
 * Serves a Gita verse per calendar day, from the preferences cache first and the backend's verse
 * table second. GitaRepo turns a date into a place in the calendar and asks for that verse, moving
 * on to the following places when one yields nothing. DailyGitaNotifier shows today's verse and
 * falls back to the last one that loaded; gitaVersesForDays fills a run of days one after another,
 * while cachedGitaVersesForDays answers from the cache alone. They share the day entries under
 * "gita_daily_", so a day stored by a series can later be read without a request.
 */
#include "features/home/gita_repo.h"

#include <QPointer>
#include <QUrl>

#include <functional>

#include "core/async/future_steps.h"
#include "prefs/prefs_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"
#include "time/clock.h"

namespace tarvano::home {

using Json = nlohmann::ordered_json;
using providers::AsyncValue;

namespace {

constexpr const char* kColumns = "chapter,verse,sanskrit,transliteration,translation,translator";

OptionalVerse tryDecode(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    if (!json.is_object()) throw std::invalid_argument("not a JSON object");
    return GitaVerse::fromJson(json);
  } catch (const std::exception& e) {
    homeLog("gita", std::string("Daily Gita: discarding corrupted cache entry: ") + e.what());
    return std::nullopt;
  }
}

// Compares keys as text, so it relies on day keys sorting in date order. Today's entry and those
// stored for coming days stay.
void purgePastDays(prefs::PrefsStore& store, const std::string& todayKey) {
  for (const std::string& key : store.keys()) {
    if (key.starts_with("gita_daily_") && key < todayKey) store.remove(key);
  }
}

// The cached verse under the key, removing an entry that does not decode.
OptionalVerse cachedVerse(prefs::PrefsStore* store, const std::string& key) {
  // No store, no entry and an empty entry all count as a miss; only text that fails to decode is
  // removed, so that it is not parsed and logged again on the next read.
  if (!store) return std::nullopt;
  const std::optional<std::string> text = store->getString(key);
  if (!text || text->empty()) return std::nullopt;
  OptionalVerse verse = tryDecode(*text);
  if (!verse) store->remove(key);
  return verse;
}

DateTime localNow(providers::Ref& ref) { return ref.read(kundali::clockProvider)->now().toLocal(); }

}  // namespace

GitaRepo::GitaRepo(HomeBackend backend, QObject* parent) : QObject(parent), backend_(std::move(backend)) {}

// Every failure, from a refused request to an unreadable row, is logged and becomes an empty
// result, so callers cannot tell an outage from a verse that does not exist.
QFuture<OptionalVerse> GitaRepo::fetchVerse(int chapter, int verse) {
  network::JsonRequest request;
  QUrl url(backend_.url + QStringLiteral("/rest/v1/geeta_verses"));
  url.setQuery(QStringLiteral("select=%1&chapter=eq.%2&verse=eq.%3").arg(QLatin1String(kColumns)).arg(chapter).arg(verse));
  request.url = url;
  request.timeoutMs = kTimeoutMs;
  request.headers.append({"apikey", backend_.anonKey.toUtf8()});
  request.headers.append({"Authorization", "Bearer " + backend_.anonKey.toUtf8()});
  const std::string what = "GitaRepo.fetchVerse(" + std::to_string(chapter) + ", " + std::to_string(verse) + ") failed";
  return async::then<OptionalVerse>(
      requestJson(backend_, request, this, "The verse could not be loaded."), this,
      [what](QFuture<Json> done) -> OptionalVerse {
        try {
          const Json rows = done.result();
          if (!rows.is_array()) throw std::invalid_argument("the answer is not a list of rows");
          if (rows.size() > 1) throw std::invalid_argument("more than one row");
          if (rows.empty()) return std::nullopt;
          GitaVerse verse = GitaVerse::fromSupabase(rows[0]);
          // A row without a translation counts as no verse, which sends fetchForDate on to the
          // next place.
          if (verse.translation.empty()) return std::nullopt;
          return verse;
        } catch (const std::exception& e) {
          homeLog("gita", what + ": " + e.what());
          return std::nullopt;
        }
      });
}

// Tries up to five consecutive calendar places, n = 0 to 4, each request starting only after the
// one before came back empty. The place wraps at the end: with first = kGitaCalendarLength - 1, n
// = 1 gives index 0.
QFuture<OptionalVerse> GitaRepo::fetchForDate(const DateTime& date) {
  const int first = gitaVerseIndexForDate(date);
  auto attempt = std::make_shared<std::function<QFuture<OptionalVerse>(int)>>();
  QPointer<GitaRepo> self(this);
  // The function refers to itself weakly, since a strong reference inside its own closure would be
  // a cycle that never frees. The final continuation below holds the strong one, and without it
  // lock() would fail after the first miss.
  const std::weak_ptr<std::function<QFuture<OptionalVerse>(int)>> weak = attempt;
  *attempt = [self, first, weak](int n) -> QFuture<OptionalVerse> {
    if (!self || n >= 5) return async::ready<OptionalVerse>(std::nullopt);
    const auto [chapter, verse] = gitaCalendar()[static_cast<std::size_t>((first + n) % kGitaCalendarLength)];
    return async::then<OptionalVerse>(self->fetchVerse(chapter, verse), self.data(),
                                      [weak, n](QFuture<OptionalVerse> done) -> QFuture<OptionalVerse> {
                                        OptionalVerse got = done.result();
                                        if (got) return async::ready<OptionalVerse>(std::move(got));
                                        const auto next = weak.lock();
                                        if (!next) return async::ready<OptionalVerse>(std::nullopt);
                                        return (*next)(n + 1);
                                      });
  };
  QFuture<OptionalVerse> result = (*attempt)(0);
  // The chain holds itself until it ends.
  return async::then<OptionalVerse>(result, this, [attempt](QFuture<OptionalVerse> done) mutable {
    attempt.reset();
    return done.result();
  });
}

const providers::Provider<std::shared_ptr<GitaRepo>> gitaRepoProvider("gitaRepoProvider", [](providers::Ref& ref) {
  return std::make_shared<GitaRepo>(ref.read(homeBackendProvider));
});

AsyncValue<OptionalVerse> DailyGitaNotifier::build() {
  // Each build takes a new number, so an answer to an earlier build is dropped instead of
  // overwriting the newer state.
  const std::uint64_t generation = ++generation_;
  const DateTime now = localNow(ref());
  const std::string key = gitaCacheKeyFor(now);
  std::shared_ptr<prefs::PrefsStore> store = ref().read(homePrefsProvider);
  if (!store) homeLog("gita", "Daily Gita: preferences store unavailable; going on without it");
  if (OptionalVerse cached = cachedVerse(store.get(), key)) return AsyncValue<OptionalVerse>::data(std::move(cached));

  const std::shared_ptr<GitaRepo> repo = ref().read(gitaRepoProvider);
  QPointer<DailyGitaNotifier> self(this);
  repos::whenSettled<OptionalVerse>(
      repo->fetchForDate(now), this,
      [self, generation, store, key, repo](std::exception_ptr, std::optional<OptionalVerse> result) {
        if (!self || generation != self->generation_) return;
        OptionalVerse verse = result ? std::move(*result) : std::nullopt;
        if (!verse) {
          // With no last good verse either, the state becomes data holding nothing, not an error.
          OptionalVerse good = cachedVerse(store.get(), kGitaLastKnownGoodKey);
          if (good) homeLog("gita", "Daily Gita: serving last-known-good (fetch failed)");
          self->setState(AsyncValue<OptionalVerse>::data(std::move(good)));
          return;
        }
        if (store) {
          const std::string text = verse->toJson().dump();
          store->setString(key, text);
          store->setString(kGitaLastKnownGoodKey, text);
          purgePastDays(*store, key);
        }
        self->setState(AsyncValue<OptionalVerse>::data(std::move(verse)));
      });
  return AsyncValue<OptionalVerse>::loading();
}

const providers::NotifierProvider<DailyGitaNotifier> dailyGitaProvider("dailyGitaProvider");

namespace {

// The state of one run over several days, kept alive by the callback of the fetch in progress.
struct VerseSeries {
  std::shared_ptr<GitaRepo> repo;
  std::shared_ptr<prefs::PrefsStore> store;
  std::shared_ptr<const Clock> clock;
  DateTime day0;
  int count = 0;
  // Failed days since the last cached or fetched verse.
  int misses = 0;
  std::map<std::string, GitaVerse> result;
  QPromise<std::map<std::string, GitaVerse>> promise;

  // Runs once, as it moves the result out. The purge goes by the clock's today, not day0, so past
  // days can be in the answer yet leave the cache.
  void finish() {
    if (store) purgePastDays(*store, gitaCacheKeyFor(clock->now().toLocal()));
    promise.addResult(std::move(result));
    promise.finish();
  }

  // Walks through cached days in the loop; the first day needing a fetch leaves it, and the
  // callback resumes at i + 1.
  static void step(const std::shared_ptr<VerseSeries>& s, int i) {
    for (; i < s->count; ++i) {
      // Steps by calendar day, not by 24 hours, and needs DateTime to carry the overflow: 30
      // January with i = 3 is day 33, meaning 2 February.
      const DateTime day(s->day0.year(), s->day0.month(), s->day0.day() + i);
      const std::string dk = dayKey(day);
      if (OptionalVerse cached = cachedVerse(s->store.get(), "gita_daily_" + dk)) {
        s->result.emplace(dk, std::move(*cached));
        s->misses = 0;
        continue;
      }
      // After two misses in a row only the cache is consulted, which caps an outage at ten
      // requests instead of five per day. A cached day resets the count: if days 0 and 1 fail and
      // day 4 is cached, day 5 is fetched again.
      if (s->misses >= 2) continue;
      repos::whenSettled<OptionalVerse>(
          s->repo->fetchForDate(day), s->repo.get(),
          [s, i, dk](std::exception_ptr error, std::optional<OptionalVerse> verse) {
            if (error) homeLog("gita", "Daily Gita: fetch failed for " + dk + ": " + repos::describeError(error));
            if (verse && *verse) {
              if (s->store) s->store->setString("gita_daily_" + dk, (*verse)->toJson().dump());
              s->result.emplace(dk, std::move(**verse));
              s->misses = 0;
            } else {
              ++s->misses;
            }
            step(s, i + 1);
          });
      return;
    }
    s->finish();
  }
};

}  // namespace

// Days without a verse are absent from the map. If all days are cached, the future is already
// finished on return.
QFuture<std::map<std::string, GitaVerse>> gitaVersesForDays(providers::ProviderContainer& container, int count,
                                                            const DateTime& start) {
  if (count <= 0) return async::ready(std::map<std::string, GitaVerse>());
  auto series = std::make_shared<VerseSeries>();
  series->repo = container.read(gitaRepoProvider);
  series->store = container.read(homePrefsProvider);
  series->clock = container.read(kundali::clockProvider);
  const DateTime local = start.toLocal();
  series->day0 = DateTime(local.year(), local.month(), local.day());
  series->count = count;
  series->promise.start();
  QFuture<std::map<std::string, GitaVerse>> future = series->promise.future();
  VerseSeries::step(series, 0);
  return future;
}

// Sends no request and purges no past days, though entries that do not decode are still removed.
std::map<std::string, GitaVerse> cachedGitaVersesForDays(providers::ProviderContainer& container, int count,
                                                         const DateTime& start) {
  std::map<std::string, GitaVerse> result;
  const std::shared_ptr<prefs::PrefsStore> store = container.read(homePrefsProvider);
  if (!store) return result;
  const DateTime local = start.toLocal();
  for (int i = 0; i < count; ++i) {
    const std::string dk = dayKey(DateTime(local.year(), local.month(), local.day() + i));
    if (OptionalVerse cached = cachedVerse(store.get(), "gita_daily_" + dk)) result.emplace(dk, std::move(*cached));
  }
  return result;
}

}  // namespace tarvano::home
