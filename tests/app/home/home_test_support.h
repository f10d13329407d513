#pragma once

// The home content's state for app tests: a container whose clock stands
// still, whose backend is a fake on 127.0.0.1 with short time-outs, whose
// preferences store the test holds, and whose ephemeris reads the build's
// data files.

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringList>

#include <memory>
#include <string>

#include "../accounts/fake_backend.h"
#include "computed_chart.h"
#include "features/home/home_backend.h"
#include "prefs/prefs_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "time/clock.h"

namespace tarvano::home::test {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using startup::test::waitUntil;

// An HTTP client that counts the requests it was handed.
class CountingHttp : public QNetworkAccessManager {
 public:
  int sent = 0;
  QStringList paths;  // of each request, in order

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
    ++sent;
    paths << request.url().path();
    return QNetworkAccessManager::createRequest(op, request, data);
  }
};

struct HomeRun {
  explicit HomeRun(FakeBackend* backend, DateTime now, std::shared_ptr<prefs::PrefsStore> prefsStore = nullptr)
      : prefs(prefsStore ? std::move(prefsStore) : std::make_shared<prefs::MemoryPrefsStore>()),
        clock(std::make_shared<FixedClock>(now)) {
    ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp");
    HomeBackend home;
    if (backend) home.url = backend->url();
    home.anonKey = "anon";
    http = std::make_shared<CountingHttp>();
    home.http = http;
    // Short for the cases that never answer, yet long enough that a busy
    // machine's slow page build does not outlast a prompt fake answer.
    home.timeoutMs = 1500;
    container.overrideWith(homeBackendProvider, providers::Provider<HomeBackend>("homeBackendProvider",
                                                                                 [home](providers::Ref&) { return home; }));
    container.overrideWith(homePrefsProvider,
                           providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                               "homePrefsProvider", [p = prefs](providers::Ref&) { return p; }));
    container.overrideWith(kundali::clockProvider,
                           providers::Provider<std::shared_ptr<const Clock>>(
                               "clockProvider", [c = clock](providers::Ref&) -> std::shared_ptr<const Clock> { return c; }));
  }

  // Saves Asha's chart (New Delhi, 5 January 1990) as the user's own.
  models::KundaliModelPtr saveOwnChart() {
    const models::KundaliDetailModelFields birth = [] {
      auto f = tarvano::test::delhiBirth();
      f.city = "New Delhi";
      f.country = "IN";
      f.dob = "05/01/1990";
      return f;
    }();
    const models::KundaliModelPtr chart = tarvano::test::computeChart(birth);
    container.notifier(user_kundali::userKundaliProvider).save(models::KundaliDetailModel::create(birth), chart);
    return chart;
  }

  std::shared_ptr<prefs::PrefsStore> prefs;
  std::shared_ptr<FixedClock> clock;
  // Every request of the home content goes through it.
  std::shared_ptr<CountingHttp> http;
  providers::ProviderContainer container;
};

// A verse row as the table answers it.
inline QByteArray verseRow(int chapter, int verse, const std::string& translation = "A translation.") {
  return QByteArray::fromStdString(R"([{"chapter":)" + std::to_string(chapter) + R"(,"verse":)" +
                                   std::to_string(verse) +
                                   R"(,"sanskrit":"श्लोक","transliteration":"","translation":")" + translation +
                                   R"(","translator":"T"}])");
}

// The verses table answering every calendar entry, but none for the
// chapters and verses in `missing`.
inline void serveVerses(FakeBackend& backend, std::vector<std::pair<int, int>> missing = {}) {
  backend.on("GET /rest/v1/geeta_verses", [missing](const FakeRequest& r) {
    const int chapter = r.query.queryItemValue("chapter").mid(3).toInt();
    const int verse = r.query.queryItemValue("verse").mid(3).toInt();
    for (const auto& m : missing) {
      if (m == std::pair{chapter, verse}) return FakeReply{200, "[]"};
    }
    return FakeReply{200, verseRow(chapter, verse)};
  });
}

template <class P>
bool settled(providers::ProviderContainer& c, const P& provider) {
  return waitUntil([&] { return !c.read(provider).isLoading(); });
}

}  // namespace tarvano::home::test
