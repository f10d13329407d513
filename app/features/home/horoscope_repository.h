#pragma once

// The daily horoscope texts of a sign from the backend's "horoscope/day"
// function, the horoscope pages' state (three texts filed under the local
// days their dates name) and the home page's horoscope of the user's Moon
// sign.

#include <QFuture>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app_export.h"
#include "features/home/daily_content.h"
#include "features/home/home_backend.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::home {

class APP_EXPORT HoroscopeRepository : public QObject {
  Q_OBJECT

 public:
  // The backend sets no bound; ours, so a stalled server ends in a message.
  static constexpr int kTimeoutMs = 15000;

  explicit HoroscopeRepository(HomeBackend backend, QObject* parent = nullptr);

  // The text of one day ("today", "tomorrow", "yesterday") of a sign number
  // "1" .. "12". Fails with HomeFetchError.
  QFuture<std::string> getHoroscope(const std::string& sign, const char* day);
  QFuture<std::string> getTodaysHoroscope(const std::string& sign) { return getHoroscope(sign, "today"); }
  QFuture<std::string> getTomorrowsHoroscope(const std::string& sign) { return getHoroscope(sign, "tomorrow"); }
  QFuture<std::string> getYesterdaysHoroscope(const std::string& sign) { return getHoroscope(sign, "yesterday"); }
  const HomeBackend& backend() const { return backend_; }

 private:
  QFuture<std::string> askHoroscope(const std::string& sign, const char* day);

  HomeBackend backend_;
  // By sign and day ("5/today"); finished ones are asked again.
  std::map<std::string, QFuture<std::string>> underWay_;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<HoroscopeRepository>> horoscopeRepositoryProvider;

using HoroscopeValue = providers::AsyncValue<HoroscopeTexts>;

// Starts with three empty texts; each fetch goes to loading, then to the
// bucketed texts or the first request's failure. A fetch started later
// wins over one still running.
class APP_EXPORT HoroscopeNotifier : public providers::Notifier<HoroscopeValue> {
  Q_OBJECT

 public:
  HoroscopeValue build() override { return HoroscopeValue::data({}); }
  // Sign number 1 .. 12; the future ends once the state is set.
  QFuture<void> fetchHoroscope(int sign);

 private:
  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<HoroscopeNotifier> horoscopeProvider;
// 0 yesterday, 1 today, 2 tomorrow.
extern APP_EXPORT const providers::StateProvider<int> horoscopeTabProvider;

struct APP_EXPORT DailyHoroscope {
  std::string sign;  // the natal Moon's sign as the chart writes it
  std::string text;
  bool operator==(const DailyHoroscope&) const = default;
};

// Today's text for the user's natal Moon sign (falling back to tomorrow's
// answer when that is the one dated today), cleaned; none without a sign,
// without a server set up or for an empty text. A fetch that found no
// connection, no answer or a server error is the error state
// (providers::LoadFailedError) and loads again by itself when the
// connection or the server is back. Dropped when unwatched. The chart
// published again (saved, then computed) with the same Moon sign on the
// same day asks nothing again: the text fetched, or on its way, stands.
class APP_EXPORT DailyHoroscopeNotifier : public providers::Notifier<providers::AsyncValue<std::optional<DailyHoroscope>>> {
  Q_OBJECT

 public:
  providers::AsyncValue<std::optional<DailyHoroscope>> build() override;

 private:
  std::uint64_t generation_ = 0;
  // The sign and day of the last fetch.
  std::optional<std::pair<int, LocalDate>> asked_;
};

extern APP_EXPORT const providers::NotifierProvider<DailyHoroscopeNotifier> dailyHoroscopeProvider;

// 1 .. 12 for the English sign names in any case, none otherwise.
APP_EXPORT std::optional<int> signNumberOf(std::string_view sign);
// "aries" .. "pisces" for 1 .. 12.
APP_EXPORT std::string_view signKeyOf(int number);

}  // namespace tarvano::home
