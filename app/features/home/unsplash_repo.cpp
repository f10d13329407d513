#include "features/home/unsplash_repo.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUrl>

#include "core/async/future_steps.h"
#include "features/home/daily_content.h"
#include "prefs/prefs_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/network/connectivity.h"
#include "core/state/provider_container.h"
#include "providers/load_recovery.h"
#include "repos/background_work.h"

namespace tarvano::home {

using Json = nlohmann::ordered_json;
using providers::AsyncValue;

UnsplashRepo::UnsplashRepo(HomeBackend backend, std::shared_ptr<prefs::PrefsStore> store,
                           std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent), backend_(std::move(backend)), store_(std::move(store)), clock_(std::move(clock)) {}

QFuture<OptionalText> UnsplashRepo::fetchPhotoUrl(const std::string& query) {
  const std::string day = dayKey(clock_->now().toLocal());
  const std::string key = photoCacheKey(day, query);
  if (store_) {
    const std::optional<std::string> cached = store_->getString(key);
    if (cached && !cached->empty()) {
      homeLog("Unsplash", "cache hit for \"" + query + "\" on " + day);
      return async::ready<OptionalText>(QString::fromStdString(*cached));
    }
    for (const std::string& k : store_->keys()) {
      if (isStalePhotoKey(k, day)) store_->remove(k);
    }
  }
  homeLog("Unsplash", "fetching a photo for \"" + query + "\"");
  network::JsonRequest request;
  request.verb = "POST";
  request.url = QUrl(functionAddress(backend_, QStringLiteral("unsplash_photo")));
  Json body = Json::object();
  body["query"] = query;
  body["orientation"] = "portrait";
  request.body = body;
  request.timeoutMs = kAddressTimeoutMs;
  std::shared_ptr<prefs::PrefsStore> store = store_;
  QFuture<Json> answer = requestJson(backend_, request, this, "The photo could not be found.");
  return async::then<OptionalText>(answer, this, [store, key, query, day](QFuture<Json> done) -> OptionalText {
    try {
      const Json json = done.result();
      if (json.is_object() && json.contains("url") && json["url"].is_string() &&
          !json["url"].get<std::string>().empty()) {
        const std::string url = json["url"].get<std::string>();
        if (store) store->setString(key, url);
        homeLog("Unsplash", "cached \"" + query + "\" on " + day + ": " + url);
        return QString::fromStdString(url);
      }
      homeLog("Unsplash", "the answer for \"" + query + "\" has no address");
    } catch (const HomeFetchError& e) {
      homeLog("Unsplash", "fetching \"" + query + "\" failed: " + e.what());
      // No answer or the server's error: the caller may wait for it to pass.
      throw;
    } catch (const std::exception& e) {
      homeLog("Unsplash", "fetching \"" + query + "\" failed: " + e.what());
    }
    return std::nullopt;
  });
}

QFuture<OptionalBytes> UnsplashRepo::downloadBytes(const QString& address) {
  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
      !backend_.http) {
    return async::ready<OptionalBytes>(std::nullopt);
  }
  auto promise = std::make_shared<QPromise<OptionalBytes>>();
  promise->start();
  QNetworkRequest request(url);
  request.setTransferTimeout(kPhotoTimeoutMs);
  QNetworkReply* reply = backend_.http->get(request);
  auto bytes = std::make_shared<QByteArray>();
  auto tooLarge = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, bytes, tooLarge] {
    bytes->append(reply->readAll());
    if (bytes->size() > kPhotoCap) {
      *tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, bytes, tooLarge, promise] {
    reply->deleteLater();
    if (reply->isOpen() && !*tooLarge) bytes->append(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    OptionalBytes result;
    if (*tooLarge) {
      homeLog("Unsplash", "downloadBytes failed: the photo is too large");
    } else if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
      homeLog("Unsplash", "downloadBytes failed: " + reply->errorString().toStdString());
    } else if (!bytes->isEmpty()) {
      homeLog("Unsplash", "downloadBytes len=" + std::to_string(bytes->size()));
      result = *bytes;
    }
    promise->addResult(std::move(result));
    promise->finish();
  });
  return promise->future();
}

const providers::Provider<std::shared_ptr<UnsplashRepo>> unsplashRepoProvider(
    "unsplashRepoProvider", [](providers::Ref& ref) {
      return std::make_shared<UnsplashRepo>(ref.read(homeBackendProvider), ref.read(homePrefsProvider),
                                            ref.read(kundali::clockProvider));
    });

AsyncValue<OptionalText> PhotoUrlNotifier::build() {
  const std::uint64_t generation = ++generation_;
  const std::shared_ptr<UnsplashRepo> repo = ref().read(unsplashRepoProvider);
  QPointer<PhotoUrlNotifier> self(this);
  const std::string keyword = keyword_;
  repos::whenSettled<OptionalText>(
      repo->fetchPhotoUrl(keyword_), this,
      [self, generation, repo, keyword](std::exception_ptr error, std::optional<OptionalText> url) {
        if (!self || generation != self->generation_) return;
        providers::ProviderContainer& container = self->ref().container();
        const std::exception_ptr failure =
            asLoadFailure(error, repo->backend(), container.read(network::connectionProvider));
        if (providers::loadFailureOf(failure)) {
          // The card shows its design without a photo meanwhile.
          self->setState(AsyncValue<OptionalText>::error(failure));
          providers::ProviderContainer* owner = &container;
          providers::reloadWhenBack(container, self, failure,
                                    [owner, keyword] { owner->invalidate(unsplashPhotoUrlProvider(keyword)); });
          return;
        }
        container.read(providers::loadRecoveryProvider)->forget(self);
        self->setState(AsyncValue<OptionalText>::data(url ? *url : std::nullopt));
      });
  return AsyncValue<OptionalText>::loading();
}

const providers::ProviderFamily<providers::NotifierProvider<PhotoUrlNotifier>, std::string> unsplashPhotoUrlProvider(
    "unsplashPhotoUrlProvider", [](const std::string& keyword) {
      return providers::NotifierProvider<PhotoUrlNotifier>(
          "unsplashPhotoUrlProvider", [keyword] { return std::make_unique<PhotoUrlNotifier>(keyword); });
    });

}  // namespace tarvano::home
