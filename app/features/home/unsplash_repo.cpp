#include "features/home/unsplash_repo.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/async/future_steps.h"
#include "extensions/app_folders.h"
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

QString UnsplashRepo::photoCacheFolder() { return AppFolders::cache() + QStringLiteral("/day_photos"); }

QNetworkDiskCache* UnsplashRepo::photoCache() {
  if (photoCache_) return photoCache_;
  // Qt's disk cache, used directly: a photo's address names one picture,
  // so a kept copy is that picture whatever the server said of freshness.
  const QString folder = photoCacheFolder();
  if (!QDir().mkpath(folder)) {
    homeLog("Unsplash", "the photo cache folder cannot be made: photos are not kept");
    return nullptr;
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  photoCache_ = new QNetworkDiskCache(this);
  photoCache_->setCacheDirectory(folder);
  photoCache_->setMaximumCacheSize(kPhotoCacheBytes);
  return photoCache_;
}

namespace {

// The kept copy of a photo, read through a disk cache of the worker's own:
// Qt's disk cache is not to be shared across threads, and each photo the
// window's thread keeps is written aside and then renamed into place, so
// this reader finds a photo whole or not at all.
OptionalBytes readKeptPhoto(const QString& folder, const QUrl& url) {
  if (folder.isEmpty() || !QDir(folder).exists()) return std::nullopt;
  QNetworkDiskCache reader;
  reader.setCacheDirectory(folder);
  const std::unique_ptr<QIODevice> kept{reader.data(url)};
  if (!kept) return std::nullopt;
  QByteArray bytes = kept->readAll();
  if (bytes.isEmpty() || bytes.size() > UnsplashRepo::kPhotoCap) return std::nullopt;
  return bytes;
}

template <class T>
void settle(const std::shared_ptr<QPromise<T>>& promise, T value) {
  promise->addResult(std::move(value));
  promise->finish();
}

}  // namespace

QImage decodePhotoAtWidth(const QByteArray& bytes, int width) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid() && full.width() > width && width > 0) {
    // The decoder scales while it reads (JPEG at a power of two, then the
    // rest), so the full-size photo is never held.
    reader.setScaledSize(QSize(width, std::max(1, int(std::lround(double(full.height()) * width / full.width())))));
  }
  return reader.read();
}

QFuture<OptionalBytes> UnsplashRepo::downloadBytes(const QString& address) {
  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
      !backend_.http) {
    return async::ready<OptionalBytes>(std::nullopt);
  }
  if (const auto running = downloading_.find(address); running != downloading_.end()) return running->second;
  auto promise = std::make_shared<QPromise<OptionalBytes>>();
  promise->start();
  downloading_[address] = promise->future();
  // Made here, on the window's thread, with the folder's permissions.
  const QString folder = photoCache() ? photoCacheFolder() : QString();
  QPointer<UnsplashRepo> self(this);
  repos::whenSettled<OptionalBytes>(
      repos::runInBackground<OptionalBytes>([folder, url] { return readKeptPhoto(folder, url); }), this,
      [self, address, promise](std::exception_ptr, std::optional<OptionalBytes> kept) {
        if (kept && *kept) {
          self->downloading_.erase(address);
          settle(promise, std::move(*kept));
          return;
        }
        repos::whenSettled<OptionalBytes>(self->fetchBytes(address), self,
                                          [self, address, promise](std::exception_ptr, std::optional<OptionalBytes> bytes) {
                                            self->downloading_.erase(address);
                                            settle(promise, bytes ? std::move(*bytes) : std::nullopt);
                                          });
      });
  return promise->future();
}

QFuture<OptionalBytes> UnsplashRepo::fetchBytes(const QString& address) {
  auto promise = std::make_shared<QPromise<OptionalBytes>>();
  promise->start();
  QNetworkRequest request{QUrl(address)};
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
  QPointer<UnsplashRepo> self(this);
  QObject::connect(reply, &QNetworkReply::finished, reply, [self, address, reply, bytes, tooLarge, promise] {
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
      if (QNetworkDiskCache* cache = self ? self->photoCache() : nullptr) {
        QNetworkCacheMetaData kept;
        kept.setUrl(QUrl(address));
        kept.setSaveToDisk(true);
        if (QIODevice* out = cache->prepare(kept)) {
          out->write(*bytes);
          cache->insert(out);
        }
      }
    }
    settle(promise, std::move(result));
  });
  return promise->future();
}

std::optional<QImage> UnsplashRepo::keptPhoto(const QString& url, int width) const {
  for (const auto& [key, image] : decoded_) {
    if (key.first == url && key.second == width) return image;
  }
  return std::nullopt;
}

QFuture<QImage> UnsplashRepo::photo(const QString& url, int width) {
  if (std::optional<QImage> kept = keptPhoto(url, width)) return async::ready<QImage>(*kept);
  const PhotoKey key{url, width};
  if (const auto running = decoding_.find(key); running != decoding_.end()) return running->second;
  auto promise = std::make_shared<QPromise<QImage>>();
  promise->start();
  decoding_[key] = promise->future();
  QPointer<UnsplashRepo> self(this);
  repos::whenSettled<OptionalBytes>(
      downloadBytes(url), this, [self, key, promise](std::exception_ptr, std::optional<OptionalBytes> bytes) {
        if (!bytes || !*bytes) {
          self->decoding_.erase(key);
          settle(promise, QImage());
          return;
        }
        const QByteArray data = std::move(**bytes);
        const int width = key.second;
        repos::whenSettled<QImage>(
            repos::runInBackground<QImage>([data, width] { return decodePhotoAtWidth(data, width); }), self,
            [self, key, promise](std::exception_ptr, std::optional<QImage> image) {
              QImage decoded = image ? std::move(*image) : QImage();
              self->decoding_.erase(key);
              // A photo that failed is asked for afresh next time.
              if (!decoded.isNull()) {
                if (self->decoded_.size() >= kDecodedPhotos) self->decoded_.erase(self->decoded_.begin());
                self->decoded_.emplace_back(key, decoded);
              }
              settle(promise, std::move(decoded));
            });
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
