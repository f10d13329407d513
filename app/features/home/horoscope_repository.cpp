/*
 * Fetches horoscope texts by sign number and day word, and publishes them through two notifiers.
 * HoroscopeNotifier loads today, tomorrow and yesterday on request and sorts them by the dates
 * inside the texts. DailyHoroscopeNotifier follows the user's moon sign and shows one text for the
 * local day, asking for tomorrow's only when today's carries another date. Both take their texts
 * from the shared repository, and each uses a generation counter to drop answers that a newer
 * request has overtaken.
 */
#include "features/home/horoscope_repository.h"

#include <QPointer>
#include <QUrl>

#include <array>
#include <cctype>

#include "core/async/future_steps.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/network/connectivity.h"
#include "core/state/provider_container.h"
#include "providers/load_recovery.h"
#include "repos/background_work.h"
#include "time/clock.h"

namespace tarvano::home {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kHoroscopeFallback = "The horoscope could not be loaded. Please try again later.";

// The order is the zodiac numbering: a sign's number is its index plus 1, and both lookups below
// depend on it.
constexpr std::array<std::string_view, 12> kSignKeys{"aries", "taurus",  "gemini",      "cancer",    "leo",      "virgo",
                                                     "libra", "scorpio", "sagittarius", "capricorn", "aquarius", "pisces"};

}  // namespace

// Ignores case and outer blanks: " Leo " becomes "leo", found at index 4, so the result is 5. The
// casts to unsigned char are needed because the character functions are undefined for negative
// values, which non-ASCII bytes can be.
std::optional<int> signNumberOf(std::string_view sign) {
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.front()))) sign.remove_prefix(1);
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.back()))) sign.remove_suffix(1);
  std::string lower(sign);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < kSignKeys.size(); ++i) {
    if (lower == kSignKeys[i]) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

// Gives an empty view outside 1 to 12, so callers can pass a 0 that stands for no sign.
std::string_view signKeyOf(int number) {
  return number >= 1 && number <= 12 ? kSignKeys[static_cast<std::size_t>(number - 1)] : std::string_view();
}

HoroscopeRepository::HoroscopeRepository(HomeBackend backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

// Requests are keyed by sign and day, such as "5/today". Only a request still running is shared; a
// finished one, failed or not, is replaced by a new request, so this is no cache of texts and a
// retry does reach the server.
QFuture<std::string> HoroscopeRepository::getHoroscope(const std::string& sign, const char* day) {
  // A text on its way is not asked for again: holders that start at once
  // (a screen built twice as it opens) share its answer.
  const std::string key = sign + "/" + day;
  if (const auto going = underWay_.find(key); going != underWay_.end() && !going->second.isFinished()) {
    return going->second;
  }
  QFuture<std::string> asked = askHoroscope(sign, day);
  underWay_[key] = asked;
  return asked;
}

QFuture<std::string> HoroscopeRepository::askHoroscope(const std::string& sign, const char* day) {
  network::JsonRequest request;
  // The sign is percent-encoded but the day is inserted as it is, so it must be a plain word. Sign
  // 5 today ends in "?sign=5&day=today".
  request.url = QUrl(functionAddress(backend_, QStringLiteral("horoscope/day")) + QStringLiteral("?sign=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(sign))) +
                     QStringLiteral("&day=") + QLatin1String(day));
  request.timeoutMs = kTimeoutMs;
  // Compared as a string_view because == on two char pointers would compare addresses. The bool is
  // worked out now so the later step need not hold on to the caller's pointer.
  const bool today = std::string_view(day) == "today";
  return async::then<std::string>(requestJson(backend_, request, this, kHoroscopeFallback), this,
                                  [today](QFuture<Json> done) -> std::string {
                                    // result() rethrows a failed request, so the catch sees both
                                    // request failures and answers of the wrong shape. Only
                                    // today's are logged here, and the rethrow keeps the error for
                                    // the caller.
                                    try {
                                      const Json json = done.result();
                                      if (!json.is_object() || !json.contains("horoscope") ||
                                          !json["horoscope"].is_string()) {
                                        // Status 200, because the server did answer and only the
                                        // content is unusable; 0 would mean no answer.
                                        throw HomeFetchError(kHoroscopeFallback, 200);
                                      }
                                      return json["horoscope"].get<std::string>();
                                    } catch (const std::exception& e) {
                                      if (today) homeLog("horoscope", e.what());
                                      throw;
                                    }
                                  });
}

const providers::Provider<std::shared_ptr<HoroscopeRepository>> horoscopeRepositoryProvider(
    "horoscopeRepositoryProvider",
    [](providers::Ref& ref) { return std::make_shared<HoroscopeRepository>(ref.read(homeBackendProvider)); });

// Asks for the three days one after another, and the first failure ends the chain with an error
// state. The returned future only tells that the work is over: it finishes without an exception
// even on failure, so the outcome has to be read from the state.
QFuture<void> HoroscopeNotifier::fetchHoroscope(int sign) {
  const std::uint64_t generation = ++generation_;
  setState(HoroscopeValue::loading());
  const std::shared_ptr<HoroscopeRepository> repo = ref().read(horoscopeRepositoryProvider);
  const std::shared_ptr<const Clock> clock = ref().read(kundali::clockProvider);
  const std::string number = std::to_string(sign);
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QPointer<HoroscopeNotifier> self(this);
  // An overtaken call leaves the state alone but still finishes its own promise, so whoever waits
  // on it is released.
  const auto fail = [self, generation, promise](std::exception_ptr error) {
    if (self && generation == self->generation_) self->setState(HoroscopeValue::error(error));
    promise->finish();
  };
  repos::whenSettled<std::string>(
      repo->getTodaysHoroscope(number), this,
      [self, generation, repo, clock, number, promise, fail](std::exception_ptr error, std::optional<std::string> today) {
        if (error || !today) return fail(error);
        repos::whenSettled<std::string>(
            repo->getTomorrowsHoroscope(number), repo.get(),
            [self, generation, repo, clock, number, promise, fail, today](std::exception_ptr error,
                                                                          std::optional<std::string> tomorrow) {
              if (error || !tomorrow) return fail(error);
              repos::whenSettled<std::string>(
                  repo->getYesterdaysHoroscope(number), repo.get(),
                  [self, generation, clock, promise, fail, today, tomorrow](std::exception_ptr error,
                                                                            std::optional<std::string> yesterday) {
                    if (error || !yesterday) return fail(error);
                    if (self && generation == self->generation_) {
                      // The clock is asked only once all three texts are in, so a fetch that runs
                      // past midnight is sorted against the new day.
                      self->setState(HoroscopeValue::data(
                          bucketByEmbeddedDate(localDateOf(clock->now()), *today, *tomorrow, *yesterday)));
                    }
                    promise->finish();
                  });
            });
      });
  return promise->future();
}

const providers::NotifierProvider<HoroscopeNotifier> horoscopeProvider("horoscopeProvider");
const providers::StateProvider<int> horoscopeTabProvider("horoscopeTabProvider", [](providers::Ref&) { return 1; });

// Runs again when the moon planet changes. It returns the standing state, an empty value when the
// sign is unknown, or loading while a fetch runs whose callbacks set the state later.
providers::AsyncValue<std::optional<DailyHoroscope>> DailyHoroscopeNotifier::build() {
  using Value = providers::AsyncValue<std::optional<DailyHoroscope>>;
  const models::PlanetsPtr moon = ref().watch(user_kundali::userMoonPlanetProvider);
  // Only the ends are trimmed and the case is kept, because this text is stored in the published
  // DailyHoroscope; the number alone is used for the request.
  std::string sign = moon && moon->zodiacSign ? *moon->zodiacSign : std::string();
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.back()))) sign.pop_back();
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.front()))) sign.erase(sign.begin());
  const std::optional<int> number = signNumberOf(sign);
  const std::shared_ptr<const Clock> clock = ref().read(kundali::clockProvider);
  // Sign and local day together identify a request. A rebuild on the same day with the same sign
  // fetches nothing, while one after midnight gives a different pair and asks again.
  const std::pair<int, LocalDate> asking{number.value_or(0), localDateOf(clock->now())};
  // A failure is asked again (the retry, the recovery); anything else for
  // this sign and day stands, a fetch on its way going on.
  if (number && asked_ == asking && hasState() && !state().isError()) return state();
  const std::uint64_t generation = ++generation_;
  // Cleared before the sign check, so losing the sign also forgets the last request. The
  // generation was raised just before, so a fetch for the former sign cannot replace the empty
  // value.
  asked_.reset();
  if (!number) return Value::data(std::nullopt);
  asked_ = asking;
  const std::shared_ptr<HoroscopeRepository> repo = ref().read(horoscopeRepositoryProvider);
  const std::string text = std::to_string(*number);
  QPointer<DailyHoroscopeNotifier> self(this);
  // The leading date is stripped before cleaning. A text with nothing left is published as no
  // horoscope rather than as a blank one.
  const auto publish = [self, generation, sign](std::string shown) {
    if (!self || generation != self->generation_) return;
    shown = sanitizeHoroscope(stripLeadingHoroscopeDate(shown));
    self->setState(Value::data(shown.empty() ? std::nullopt : std::optional(DailyHoroscope{sign, shown})));
  };
  repos::whenSettled<std::string>(
      repo->getTodaysHoroscope(text), this,
      [self, generation, repo, clock, text, publish](std::exception_ptr error, std::optional<std::string> today) {
        if (!self || generation != self->generation_) return;
        if (error || !today) {
          homeLog("horoscope", "dailyHoroscopeProvider fetch failed: " + repos::describeError(error));
          providers::ProviderContainer& container = self->ref().container();
          // Turns a request failure into the app's failed-load form, which decides what follows: a
          // recognised one becomes an error state with a reload arranged, another becomes an empty
          // value.
          const std::exception_ptr failure =
              asLoadFailure(error, repo->backend(), container.read(network::connectionProvider));
          if (!providers::loadFailureOf(failure)) {
            // No server set up, or nothing a wait could mend: no card.
            self->setState(Value::data(std::nullopt));
            return;
          }
          // Set before the reload is arranged, because build() returns the standing state for the
          // same sign and day unless it is an error; the invalidation would otherwise fetch
          // nothing.
          self->setState(Value::error(failure));
          providers::ProviderContainer* owner = &container;
          providers::reloadWhenBack(container, self, failure, [owner] { owner->invalidate(dailyHoroscopeProvider); });
          return;
        }
        // Withdraws a reload that an earlier failure registered for this notifier, now that a text
        // has arrived.
        self->ref().container().read(providers::loadRecoveryProvider)->forget(self);
        const LocalDate day = localDateOf(clock->now());
        // The server's day can differ from the user's. If it is the 5th here and today's text is
        // dated the 4th, tomorrow's text is fetched and the one dated the 5th is chosen. A
        // matching date saves the second request.
        if (parseLeadingHoroscopeDate(*today) == day) return publish(*today);
        repos::whenSettled<std::string>(
            repo->getTomorrowsHoroscope(text), repo.get(),
            [publish, today, day](std::exception_ptr error, std::optional<std::string> tomorrow) {
              if (error || !tomorrow) {
                homeLog("horoscope",
                        "dailyHoroscopeProvider tomorrow fallback failed: " + repos::describeError(error));
                // Today's text is already in hand, so a failed second request is only logged and
                // never becomes an error state.
                return publish(*today);
              }
              // If neither text carries the local date, today's is shown all the same.
              publish(pickHoroscopeForDate({*today, *tomorrow}, day).value_or(*today));
            });
      });
  return Value::loading();
}

const providers::NotifierProvider<DailyHoroscopeNotifier> dailyHoroscopeProvider("dailyHoroscopeProvider",
                                                                                 providers::Lifetime::autoDispose);

}  // namespace tarvano::home
