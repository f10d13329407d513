/*
 * Serves images by url from a folder of files and downloads those that are missing or stale. Loads
 * of one url share a waiter list: the first starts a decode or a queued download, and deliver
 * hands the result to the whole list. The maps, queue and counter have no lock, so load must be
 * called on the object's own thread; the worker gets just a file name.
 */
#include "repos/saravo_repo/app_image_cache.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include "extensions/app_folders.h"
#include "core/network/resilient_http.h"
#include "repos/background_work.h"
#include "text/ids.h"

namespace tarvano::store {

namespace {

constexpr const char* kIndexName = "index.json";

QImage readImage(const QString& file) {
  QImage image;
  if (!image.load(file)) return {};
  return image;
}

}  // namespace

AppImageCache& AppImageCache::instance() {
  static AppImageCache* cache = [] {
    const QString base = AppFolders::cache();
    return new AppImageCache(base + QStringLiteral("/saravoImageCache"));
  }();
  return *cache;
}

AppImageCache::AppImageCache(QString folder, QNetworkAccessManager* http, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), http_(http) {
  if (!http_) http_ = network::ResilientHttp::createHttpClient(this);
  QDir().mkpath(folder_);
  QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  readIndex();
}

// A missing or malformed index leaves the map empty, and entries with an unreadable date are
// skipped, so those images are fetched again.
void AppImageCache::readIndex() {
  QFile file(folder_ + "/" + kIndexName);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = json.begin(); it != json.end(); ++it) {
    const QDateTime at = QDateTime::fromString(it.value().toString(), Qt::ISODate);
    if (at.isValid()) index_.insert(it.key(), at);
  }
}

void AppImageCache::writeIndex() {
  QJsonObject json;
  for (auto it = index_.begin(); it != index_.end(); ++it) json.insert(it.key(), it.value().toString(Qt::ISODate));
  QSaveFile file(folder_ + "/" + kIndexName);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
  file.commit();
}

QString AppImageCache::fileFor(const QString& url) const {
  return folder_ + "/" + QString::fromStdString(text::sha256Hex(url.toStdString()));
}

void AppImageCache::load(const QString& url, QObject* context, std::function<void(const QImage&)> done) {
  if (url.isEmpty()) {
    // Queued, so done does not run inside load and is dropped if context is destroyed first.
    QMetaObject::invokeMethod(
        context, [done] { done({}); }, Qt::QueuedConnection);
    return;
  }
  auto& waiters = waiting_[url];
  waiters.push_back({context, std::move(done)});
  if (waiters.size() > 1) return;  // already on its way
  const auto it = index_.find(url);
  // An age of 5183999 seconds is fresh, 5184000 is stale. The file is checked too, since it may
  // have gone from the folder.
  const bool fresh = it != index_.end() && it.value().secsTo(QDateTime::currentDateTimeUtc()) < kStaleSeconds;
  if (fresh && QFile::exists(fileFor(url))) {
    decode(url, fileFor(url), true);
  } else {
    fetch(url);
  }
}

// A stored file that cannot be decoded is fetched once more. After a download the flag is false,
// so a url without a readable image ends in a null image and not in a loop.
void AppImageCache::decode(const QString& url, const QString& file, bool fetchOnFailure) {
  repos::whenSettled<QImage>(repos::runInBackground<QImage>([file] { return readImage(file); }), this,
                             [this, url, fetchOnFailure](std::exception_ptr, std::optional<QImage> image) {
                               if ((!image || image->isNull()) && fetchOnFailure) {
                                 fetch(url);
                                 return;
                               }
                               deliver(url, image ? *image : QImage());
                             });
}

void AppImageCache::fetch(const QString& url) {
  queue_.push_back(url);
  startDownloads();
}

void AppImageCache::startDownloads() {
  while (active_ < kMaxDownloads && !queue_.empty() && http_) {
    const QString url = queue_.front();
    // Removed before deliver runs, because a waiter's done may call load and re-enter this loop,
    // which must not meet the same url again.
    queue_.pop_front();
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http")) {
      deliver(url, {});
      continue;
    }
    ++active_;
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
    network::ResilientHttp::setDeadline(request, kTimeoutMs);
    QNetworkReply* reply = http_->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
      // The abort leads to the finished handler with an error set, which frees the slot and
      // delivers a null image.
      if (received > kMaxImageBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
      reply->deleteLater();
      --active_;
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        deliver(url, {});
      } else {
        const QString file = fileFor(url);
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(reply->readAll()) >= 0 && out.commit()) {
          // Dated after the commit, so a failed write does not make the url fresh. Trimming comes
          // before writeIndex to keep removed entries out of the saved index.
          index_.insert(url, QDateTime::currentDateTimeUtc());
          trim();
          writeIndex();
          decode(url, file, false);
        } else {
          deliver(url, {});
        }
      }
      startDownloads();
    });
  }
}

void AppImageCache::trim() {
  while (index_.size() > kMaxEntries) {
    // A QHash iterator yields its value, so min_element compares the dates and not the urls.
    auto oldest = std::min_element(index_.begin(), index_.end());
    QFile::remove(fileFor(oldest.key()));
    index_.erase(oldest);
  }
}

void AppImageCache::deliver(const QString& url, const QImage& image) {
  // The list is taken out before the callbacks run, so a load of the same url from inside done
  // starts anew instead of joining a list already served.
  const std::vector<Waiter> waiters = waiting_.take(url);
  for (const Waiter& w : waiters) {
    if (w.context) w.done(image);
  }
}

}  // namespace tarvano::store
