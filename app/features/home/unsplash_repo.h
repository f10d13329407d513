#pragma once

// Today's background photo of a keyword: its address from the backend's
// "unsplash_photo" function, cached per keyword and local day in the
// preferences store (other days' entries pruned), the photo's bytes, and the
// photo decoded at the width it is drawn, kept at that width on disk.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_export.h"
#include "features/home/home_backend.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "time/clock.h"

namespace tarvano::storage {
class FileSystem;
}

namespace tarvano::home {

using OptionalText = std::optional<QString>;
using OptionalBytes = std::optional<QByteArray>;

// Decodes encoded photo bytes straight at `width` pixels wide (never wider
// than the photo itself), so a large photo is never held whole; null when
// the bytes are not an image.
APP_EXPORT QImage decodePhotoAtWidth(const QByteArray& bytes, int width);

class APP_EXPORT UnsplashRepo : public QObject {
  Q_OBJECT

 public:
  static constexpr int kAddressTimeoutMs = 8000;
  static constexpr int kPhotoTimeoutMs = 15000;
  // A portrait photo of the size asked for is a few hundred kilobytes.
  static constexpr qint64 kPhotoCap = 12 * 1024 * 1024;
  // The decoded photos held in memory: the day's two, each at a width or two.
  static constexpr std::size_t kDecodedPhotos = 4;
  // The kept photos: a few weeks of days.
  static constexpr qint64 kPhotoCacheBytes = 40 * 1024 * 1024;
  // One kept photo, encoded again at the width it is drawn (1440 pixels
  // wide at most): a few hundred kilobytes; a larger one is not kept.
  static constexpr qint64 kKeptPhotoCap = 3 * 1024 * 1024;

  // `files` writes the kept photos (the local file system when none).
  UnsplashRepo(HomeBackend backend, std::shared_ptr<prefs::PrefsStore> store, std::shared_ptr<const Clock> clock,
               QObject* parent = nullptr, std::shared_ptr<storage::FileSystem> files = nullptr);

  // The address of today's photo for the query, or none (no address in
  // the answer). Fails with HomeFetchError when no answer or an error came.
  QFuture<OptionalText> fetchPhotoUrl(const std::string& query);
  // The photo's bytes as downloaded, or none; only http and https
  // addresses are fetched. Asks made while it downloads share the download.
  QFuture<OptionalBytes> downloadBytes(const QString& url);
  // The photo decoded `width` pixels wide, or a null image when it cannot
  // be fetched or decoded. It is decoded once per address and width, on a
  // worker, and kept: later asks get the same image. A decoded photo is
  // also kept on disk at that width (the download itself is not), written
  // on a worker as a private file; a later ask, in this run or a later one,
  // reads the copy of that width, or of a wider one, instead of
  // downloading again.
  QFuture<QImage> photo(const QString& url, int width);
  // The decoded photo already kept for the address and width, if any.
  std::optional<QImage> keptPhoto(const QString& url, int width) const;
  const HomeBackend& backend() const { return backend_; }

  // Where fetched photos are kept.
  static QString photoCacheFolder();

 private:
  QFuture<OptionalBytes> fetchBytes(const QString& address);

  HomeBackend backend_;
  std::shared_ptr<storage::FileSystem> files_;
  std::map<QString, QFuture<OptionalBytes>> downloading_;
  using PhotoKey = std::pair<QString, int>;
  std::map<PhotoKey, QFuture<QImage>> decoding_;
  // The latest last.
  std::vector<std::pair<PhotoKey, QImage>> decoded_;
  std::shared_ptr<prefs::PrefsStore> store_;
  std::shared_ptr<const Clock> clock_;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<UnsplashRepo>> unsplashRepoProvider;

// One member per keyword, fetched once and kept for the application's life;
// a fetch that found no connection or server is the error state and runs
// again by itself when they are back.
class APP_EXPORT PhotoUrlNotifier : public providers::Notifier<providers::AsyncValue<OptionalText>> {
  Q_OBJECT

 public:
  explicit PhotoUrlNotifier(std::string keyword) : keyword_(std::move(keyword)) {}
  providers::AsyncValue<OptionalText> build() override;

 private:
  std::string keyword_;
  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<PhotoUrlNotifier>, std::string>
    unsplashPhotoUrlProvider;

}  // namespace tarvano::home
