#pragma once

// The product images: fetched at most ten at a time, kept as files in the
// cache folder ("saravoImageCache") with a JSON index of when each was
// fetched, stale after 60 days, at most 1000 entries (the oldest go first).
// Files are read and decoded on a worker thread; the window's thread only
// receives the finished image.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

#include "app_export.h"

class QNetworkAccessManager;

namespace tarvano::store {

class APP_EXPORT AppImageCache : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kStaleSeconds = 5184000;
  static constexpr int kMaxEntries = 1000;
  static constexpr int kMaxDownloads = 10;
  static constexpr int kTimeoutMs = 20000;
  static constexpr qint64 kMaxImageBytes = 8 << 20;

  // The app-wide cache in the user's cache folder.
  static AppImageCache& instance();

  // `folder` holds the files and "index.json"; the cache does not own `http`
  // (its own client when null).
  explicit AppImageCache(QString folder, QNetworkAccessManager* http = nullptr, QObject* parent = nullptr);

  // Calls done on `context`'s thread with the image, or a null image when it
  // could not be had; not when context went first.
  void load(const QString& url, QObject* context, std::function<void(const QImage&)> done);

  const QString& folder() const { return folder_; }
  int entryCount() const { return static_cast<int>(index_.size()); }
  int activeDownloads() const { return active_; }

 private:
  struct Waiter {
    QPointer<QObject> context;
    std::function<void(const QImage&)> done;
  };
  void readIndex();
  void writeIndex();
  QString fileFor(const QString& url) const;
  void decode(const QString& url, const QString& file, bool fetchOnFailure);
  void fetch(const QString& url);
  void startDownloads();
  void deliver(const QString& url, const QImage& image);
  void trim();

  QString folder_;
  QPointer<QNetworkAccessManager> http_;
  QHash<QString, QDateTime> index_;  // url -> when fetched
  QHash<QString, std::vector<Waiter>> waiting_;
  std::deque<QString> queue_;
  int active_ = 0;
};

}  // namespace tarvano::store
