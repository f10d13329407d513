/*
 * Finds, downloads, decodes and keeps background photos. A keyword's address comes from the
 * preferences store or the backend, and PhotoUrlNotifier publishes it as state. photo() then looks
 * for the image in memory, among the asks still running, on disk and last on the network, while
 * decoding and disk work run on background workers. The maps of running downloads and decodes let
 * simultaneous asks share one future; an entry goes in before the work starts and comes out before
 * its promise is settled. Writers of the disk folder share one process-wide lock.
 */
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

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "core/async/future_steps.h"
#include "extensions/app_folders.h"
#include "features/home/daily_content.h"
#include "prefs/prefs_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/network/connectivity.h"
#include "core/state/provider_container.h"
#include "providers/load_recovery.h"
#include "repos/background_work.h"
#include "storage/file_system.h"
#include "storage/replace_file.h"

namespace tarvano::home {

using Json = nlohmann::ordered_json;
using providers::AsyncValue;

// The clock must not be null, as fetchPhotoUrl() uses it unchecked. The store may be null, which
// only turns the address cache off.
UnsplashRepo::UnsplashRepo(HomeBackend backend, std::shared_ptr<prefs::PrefsStore> store,
                           std::shared_ptr<const Clock> clock, QObject* parent,
                           std::shared_ptr<storage::FileSystem> files)
    : QObject(parent),
      backend_(std::move(backend)),
      files_(files ? std::move(files) : storage::localFileSystem()),
      store_(std::move(store)),
      clock_(std::move(clock)) {}

// The key is made from the local day at the time of asking. An answer that arrives after midnight
// is therefore still filed under the day it was asked for.
QFuture<OptionalText> UnsplashRepo::fetchPhotoUrl(const std::string& query) {
  const std::string day = dayKey(clock_->now().toLocal());
  const std::string key = photoCacheKey(day, query);
  if (store_) {
    const std::optional<std::string> cached = store_->getString(key);
    // An empty stored text counts as a miss, so it leads to a new request instead of an empty
    // address.
    if (cached && !cached->empty()) {
      homeLog("Unsplash", "cache hit for \"" + query + "\" on " + day);
      return async::ready<OptionalText>(QString::fromStdString(*cached));
    }
    // Other days' entries are pruned only on a miss, so a cache hit costs one lookup and no pass
    // over the keys.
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
  // The callback holds the store itself, so saving the address does not go through the
  // repository's members.
  std::shared_ptr<prefs::PrefsStore> store = store_;
  QFuture<Json> answer = requestJson(backend_, request, this, "The photo could not be found.");
  // There are three outcomes: a non-empty "url" is stored and returned, a HomeFetchError is passed
  // on to the caller, and an answer of another shape or another standard exception ends as no
  // address. Nothing is stored in the last two cases, so the next ask makes a new request.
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

// Everything in this folder is subject to pruneKeptPhotos(), which deletes files and subfolders it
// does not recognise, so nothing else may be stored here.
QString UnsplashRepo::photoCacheFolder() { return AppFolders::cache() + QStringLiteral("/day_photos"); }

namespace {

// One kept photo is a file named by its address's digest and the width it
// was decoded at ("<sha-256>-<width>.photo"), holding that decoded image
// encoded again.
constexpr char kKeptSuffix[] = ".photo";

// The digest gives a fixed-length name without characters a file system would refuse, whatever the
// address holds. The dash separates it from the width.
QString keptPrefix(const QString& url) {
  return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex()) +
         QLatin1Char('-');
}

// The width a kept photo's name gives, or 0 when the name is not of one of
// the address.
int keptWidth(const QString& fileName, const QString& prefix) {
  if (!fileName.startsWith(prefix) || !fileName.endsWith(QLatin1String(kKeptSuffix))) return 0;
  bool ok = false;
  // The number is what stands between prefix and suffix: "<digest>-1080.photo" gives 1080. sizeof
  // counts the closing null of the suffix, hence the minus one. An empty or non-numeric middle
  // part fails the conversion and gives 0.
  const int width =
      fileName.mid(prefix.size(), fileName.size() - prefix.size() - qsizetype(sizeof(kKeptSuffix) - 1)).toInt(&ok);
  return ok && width > 0 ? width : 0;
}

// A worker's: the kept photo of the address at the width, decoded from the
// copy of that width or of the narrowest wider one; null when there is none.
QImage readKeptPhoto(const QString& folder, const QString& url, int width) {
  const QString prefix = keptPrefix(url);
  QString best;
  int bestWidth = 0;
  for (const QString& name : QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files)) {
    const int w = keptWidth(name, prefix);
    // Narrower copies are passed over, since enlarging them would lose detail. With copies at 640,
    // 1080 and 1440 and a width of 720, 1080 is taken first or replaces 1440, whatever order the
    // folder lists them in.
    if (w >= width && (bestWidth == 0 || w < bestWidth)) {
      best = name;
      bestWidth = w;
    }
  }
  if (best.isEmpty()) return {};
  QFile file(folder + QLatin1Char('/') + best);
  // The size is checked before anything is read into memory. A null image here makes photo() go on
  // to the download.
  if (file.size() > UnsplashRepo::kKeptPhotoCap || !file.open(QIODevice::ReadOnly)) return {};
  return decodePhotoAtWidth(file.readAll(), width);
}

// The kept photos are written and pruned one at a time: a prune never
// takes a copy that is still being written.
std::mutex& keptPhotosLock() {
  static std::mutex lock;
  return lock;
}

// Keeps the newest kept photos up to the folder's cap and removes what
// else stands in the folder: copies over the cap, a write left half done,
// the whole downloads an earlier version kept there.
void pruneKeptPhotos(const QString& folder) {
  // The caller must hold keptPhotosLock(), because an unfinished file of another writer would be
  // removed here as a leftover.
  QDir dir(folder);
  // Linked folders are left out, so the recursive removal does not start from a link that leads
  // elsewhere.
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
    QDir(sub.absoluteFilePath()).removeRecursively();
  }
  qint64 total = 0;
  // QDir::Time lists the newest first, so the cap is filled by recent photos. A file that does not
  // fit is removed without ending the walk: at 39 MB kept, a 2 MB file goes, but an older one of
  // half a megabyte still fits under 40 MB.
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Time)) {
    const bool ours = !file.fileName().startsWith(QLatin1Char('.')) && file.fileName().endsWith(QLatin1String(kKeptSuffix));
    if (ours && total + file.size() <= UnsplashRepo::kPhotoCacheBytes) {
      total += file.size();
      continue;
    }
    QFile::remove(file.absoluteFilePath());
  }
}

// A worker's: keeps the decoded photo as a private file (written aside,
// synced and renamed into place), then prunes the folder.
void keepPhoto(storage::FileSystem& files, const QString& folder, const QString& url, int width, const QImage& image) {
  // Failing to keep a photo is only logged. The caller already has the decoded image and returns
  // it either way.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  // A photo with transparency keeps it; any other is a JPEG, as it came.
  if (!image.save(&buffer, image.hasAlphaChannel() ? "PNG" : "JPG", 90)) {
    homeLog("Unsplash", "the photo could not be encoded to be kept");
    return;
  }
  // This is the same limit readKeptPhoto() applies, so a copy that would be refused on reading is
  // not written at all.
  if (encoded.size() > UnsplashRepo::kKeptPhotoCap) {
    homeLog("Unsplash", "the photo is not kept: " + std::to_string(encoded.size()) + " bytes at its width");
    return;
  }
  const std::string path =
      QFile::encodeName(folder + QLatin1Char('/') + keptPrefix(url) + QString::number(width) + QLatin1String(kKeptSuffix))
          .toStdString();
  try {
    // Encoding is done before the lock is taken, so workers wait for each other only while they
    // touch the folder. The lock covers the write and the prune together.
    const std::lock_guard<std::mutex> held(keptPhotosLock());
    const std::string where = QFile::encodeName(folder).toStdString();
    files.createDirectories(where);
    // The folder is made private before the photo is put into it.
    files.makePrivate(where);
    storage::replaceFile(files, path, std::string_view(encoded.constData(), std::size_t(encoded.size())));
    pruneKeptPhotos(folder);
  } catch (const std::exception& e) {
    homeLog("Unsplash", std::string("the photo could not be kept: ") + e.what());
  }
}

// Ends a started promise with its one value. It must be called once per promise, after any
// bookkeeping that code waiting on the future may rely on.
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
  // Applies the orientation stored in the photo's metadata when the image is read.
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  // Photos are only scaled down. When the reader cannot tell the size beforehand, or the width is
  // not positive, the photo is read at full size. A 4000 x 6000 photo at width 1080 becomes 1080 x
  // 1620, and the lower bound of 1 keeps a very flat photo from getting a height of 0.
  if (full.isValid() && full.width() > width && width > 0) {
    // The decoder scales while it reads (JPEG at a power of two, then the
    // rest), so the full-size photo is never held.
    reader.setScaledSize(QSize(width, std::max(1, int(std::lround(double(full.height()) * width / full.width())))));
  }
  return reader.read();
}

// An unusable address or a missing network manager gives none at once. The caller learns nothing
// of the reason, as fetch failures end in none too.
QFuture<OptionalBytes> UnsplashRepo::downloadBytes(const QString& address) {
  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
      !backend_.http) {
    return async::ready<OptionalBytes>(std::nullopt);
  }
  if (const auto running = downloading_.find(address); running != downloading_.end()) return running->second;
  auto promise = std::make_shared<QPromise<OptionalBytes>>();
  promise->start();
  // Filed before the fetch starts, so later asks find it and the callback has an entry to erase.
  downloading_[address] = promise->future();
  QPointer<UnsplashRepo> self(this);
  repos::whenSettled<OptionalBytes>(fetchBytes(address), this,
                                    [self, address, promise](std::exception_ptr, std::optional<OptionalBytes> bytes) {
                                      // Erased before the promise is settled, so an ask made in
                                      // response to the result starts a new download instead of
                                      // getting this finished one.
                                      self->downloading_.erase(address);
                                      settle(promise, bytes ? std::move(*bytes) : std::nullopt);
                                    });
  return promise->future();
}

// Expects downloadBytes() to have checked the address and the network manager. The two handlers
// share the byte buffer and the size flag, which live as long as the handlers do.
QFuture<OptionalBytes> UnsplashRepo::fetchBytes(const QString& address) {
  auto promise = std::make_shared<QPromise<OptionalBytes>>();
  promise->start();
  QNetworkRequest request{QUrl(address)};
  // The limit is on time without progress, so a slow download that keeps moving is not cut off.
  request.setTransferTimeout(kPhotoTimeoutMs);
  QNetworkReply* reply = backend_.http->get(request);
  auto bytes = std::make_shared<QByteArray>();
  auto tooLarge = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, bytes, tooLarge] {
    bytes->append(reply->readAll());
    // The limit is checked as data arrives, so an oversized photo is dropped midway without
    // trusting an announced length.
    if (bytes->size() > kPhotoCap) {
      *tooLarge = true;
      // abort() leads to the finished signal, which can run before this call returns. The flag
      // must already be set by then.
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, bytes, tooLarge, promise] {
    // The reply is the sender of the signal being handled, so its deletion is left to the event
    // loop.
    reply->deleteLater();
    if (reply->isOpen() && !*tooLarge) bytes->append(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    OptionalBytes result;
    // Size is tested first, because an aborted reply also carries a network error and would be
    // logged as one. A successful reply with an empty body ends as none.
    if (*tooLarge) {
      homeLog("Unsplash", "downloadBytes failed: the photo is too large");
    } else if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
      homeLog("Unsplash", "downloadBytes failed: " + reply->errorString().toStdString());
    } else if (!bytes->isEmpty()) {
      homeLog("Unsplash", "downloadBytes len=" + std::to_string(bytes->size()));
      result = *bytes;
    }
    settle(promise, std::move(result));
  });
  return promise->future();
}

// Needs the exact width; unlike the disk lookup, a wider image in memory is not used. The list
// holds at most kDecodedPhotos entries, so a plain walk is enough.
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
  // Ends the ask with the decoded photo, kept in memory unless it failed
  // (then it is asked for afresh next time).
  const auto done = [self, key, promise](std::exception_ptr, std::optional<QImage> image) {
    QImage decoded = image ? std::move(*image) : QImage();
    self->decoding_.erase(key);
    if (!decoded.isNull()) {
      // Drops the oldest entry once four are held, so adding one brings the list back to four.
      // Using an image does not move it, so age counts from decoding.
      if (self->decoded_.size() >= kDecodedPhotos) self->decoded_.erase(self->decoded_.begin());
      self->decoded_.emplace_back(key, decoded);
    }
    // Settled last, so whoever reacts to the image already finds it through keptPhoto().
    settle(promise, std::move(decoded));
  };
  const QString folder = photoCacheFolder();
  // The worker gets its own share of the file system, so it does not reach into the repository
  // from another thread.
  const std::shared_ptr<storage::FileSystem> files = files_;
  repos::whenSettled<QImage>(
      repos::runInBackground<QImage>([folder, url, width] { return readKeptPhoto(folder, url, width); }), this,
      [self, url, width, folder, files, done](std::exception_ptr, std::optional<QImage> kept) {
        if (kept && !kept->isNull()) return done(nullptr, std::move(kept));
        repos::whenSettled<OptionalBytes>(
            self->downloadBytes(url), self,
            [self, url, width, folder, files, done](std::exception_ptr, std::optional<OptionalBytes> bytes) {
              if (!bytes || !*bytes) return done(nullptr, std::nullopt);
              const QByteArray data = std::move(**bytes);
              // Decoding and keeping run in one job, so the image is delivered only after the disk
              // write has ended, whether it succeeded or not.
              repos::whenSettled<QImage>(repos::runInBackground<QImage>([data, width, folder, url, files] {
                                           QImage decoded = decodePhotoAtWidth(data, width);
                                           if (!decoded.isNull()) keepPhoto(*files, folder, url, width, decoded);
                                           return decoded;
                                         }),
                                         self, done);
            });
      });
  return promise->future();
}

const providers::Provider<std::shared_ptr<UnsplashRepo>> unsplashRepoProvider(
    "unsplashRepoProvider", [](providers::Ref& ref) {
      // No file system is passed, so the kept photos go through storage::localFileSystem().
      return std::make_shared<UnsplashRepo>(ref.read(homeBackendProvider), ref.read(homePrefsProvider),
                                            ref.read(kundali::clockProvider));
    });

AsyncValue<OptionalText> PhotoUrlNotifier::build() {
  // Each build takes a new number, and a callback that carries an older one returns without
  // touching the state.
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
          // The reload names its provider by keyword instead of calling this notifier, so what
          // runs later is an invalidation of that keyword's member.
          providers::ProviderContainer* owner = &container;
          providers::reloadWhenBack(container, self, failure,
                                    [owner, keyword] { owner->invalidate(unsplashPhotoUrlProvider(keyword)); });
          return;
        }
        container.read(providers::loadRecoveryProvider)->forget(self);
        // An error that is not a load failure arrives here with no value, so it shows as "no
        // photo" and sets up no reload.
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
