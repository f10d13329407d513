#include "common_widgets/charts/chart_paint_support.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

#include "common_widgets/translate.h"
#include "extensions/app_assets.h"
#include "repos/background_work.h"
#include "styles/styles.h"

namespace tarvano::charts {

ChartTranslate translatorFor(const QWidget* context) {
  return [context](const QString& keyOrText) { return widgets::translated(keyOrText, context); };
}

utils::TranslateFn engineTranslator(const ChartTranslate& translate) {
  return [translate](const std::string& key) {
    return translate ? translate(QString::fromStdString(key)).toStdString() : key;
  };
}

QColor chartAccent() { return styles::accentColor(); }

QFont fontAt(const styles::TextStyle& style, double px, const QPaintDevice* device) {
  QFont font = style.font();
  // Points of the device's resolution: the size in logical units of its
  // painter, fractions included.
  const int dpi = device ? device->logicalDpiY() : 96;
  font.setPointSizeF(std::max(px, 0.5) * 72.0 / (dpi > 0 ? dpi : 96));
  return font;
}

namespace {

// One decode per asset, whoever asks first: a worker started by
// preloadAssetImages or the thread that paints. A painter that comes while
// the worker decodes waits for that decode instead of starting another.
struct DecodedAsset {
  std::once_flag once;
  QImage image;
  // Set once the decode (or the finding that the file is missing) is over.
  std::atomic<bool> done{false};
};

std::mutex& cacheMutex() {
  static std::mutex mutex;
  return mutex;
}

// Guarded by cacheMutex().
QHash<QString, std::shared_ptr<DecodedAsset>>& imageCache() {
  static QHash<QString, std::shared_ptr<DecodedAsset>> cache;
  return cache;
}

struct ScaledKey {
  QString path;
  QSize size;
  bool operator==(const ScaledKey& o) const { return path == o.path && size == o.size; }
};

size_t qHash(const ScaledKey& key, size_t seed = 0) { return qHashMulti(seed, key.path, key.size.width(), key.size.height()); }

// Guarded by cacheMutex(); PDF pages paint on workers too.
QHash<ScaledKey, QImage>& scaledCache() {
  static QHash<ScaledKey, QImage> cache;
  return cache;
}

std::shared_ptr<DecodedAsset> entryFor(const QString& assetPath) {
  const std::lock_guard<std::mutex> lock(cacheMutex());
  std::shared_ptr<DecodedAsset>& entry = imageCache()[assetPath];
  if (!entry) entry = std::make_shared<DecodedAsset>();
  return entry;
}

QImage decoded(const QString& assetPath, const std::shared_ptr<DecodedAsset>& entry) {
  std::call_once(entry->once, [&] {
    const QString file = AppAssets::path(assetPath);
    if (file.isEmpty() || !entry->image.load(file)) return;
    // Kept in the format the smooth resampling and the raster painter work
    // in: otherwise the first paint of a size copies and converts the whole
    // large picture again on the window's thread.
    QImage& image = entry->image;
    switch (image.format()) {
      case QImage::Format_RGB32:
      case QImage::Format_ARGB32_Premultiplied:
      case QImage::Format_RGBX8888:
      case QImage::Format_RGBA8888_Premultiplied:
        break;
      default:
        // Deeper formats resample as they are.
        if (image.depth() > 32) break;
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
  });
  entry->done.store(true, std::memory_order_release);
  if (entry->image.isNull()) {
    // Missing files are looked up again next time: the generator may not
    // have run yet.
    const std::lock_guard<std::mutex> lock(cacheMutex());
    auto& cache = imageCache();
    const auto it = cache.constFind(assetPath);
    if (it != cache.constEnd() && *it == entry) cache.erase(it);
  }
  return entry->image;
}

}  // namespace

QImage assetImage(const QString& assetPath) { return decoded(assetPath, entryFor(assetPath)); }

void preloadAssetImages(const QStringList& assetPaths) {
  for (const QString& path : assetPaths) {
    {
      const std::lock_guard<std::mutex> lock(cacheMutex());
      if (imageCache().contains(path)) continue;
    }
    std::shared_ptr<DecodedAsset> entry = entryFor(path);
    QThreadPool::globalInstance()->start([path, entry] { decoded(path, entry); });
  }
}

bool assetImageReady(const QString& assetPath) {
  const std::lock_guard<std::mutex> lock(cacheMutex());
  const auto it = imageCache().constFind(assetPath);
  return it != imageCache().constEnd() && (*it)->done.load(std::memory_order_acquire);
}

void whenAssetImageReady(const QString& assetPath, QObject* context, std::function<void()> then) {
  if (assetImageReady(assetPath)) {
    then();
    return;
  }
  // The worker joins a decode already under way rather than start another.
  repos::whenSettled<bool>(repos::runInBackground<bool>([assetPath] {
                             assetImage(assetPath);
                             return true;
                           }),
                           context, [then = std::move(then)](std::exception_ptr, std::optional<bool>) { then(); });
}

bool drawAssetImage(QPainter& painter, const QRectF& target, const QString& assetPath, bool contain) {
  const QImage image = assetImage(assetPath);
  if (image.isNull() || target.isEmpty()) return false;
  QRectF rect = target;
  if (contain) {
    const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    rect = QRectF(target.center().x() - fitted.width() / 2, target.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPaintDevice* device = painter.device();
  const bool raster = device && (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap ||
                                 device->devType() == QInternal::Widget);
  const QTransform& t = painter.deviceTransform();
  const bool axisAligned = t.type() <= QTransform::TxScale;
  if (raster && axisAligned) {
    // Downscaling a large image by sampling would break thin lines: resample
    // it once to the device size.
    const QRectF onDevice = t.mapRect(rect);
    const QSize px(std::max(1, static_cast<int>(std::lround(onDevice.width()))),
                   std::max(1, static_cast<int>(std::lround(onDevice.height()))));
    const ScaledKey key{assetPath, px};
    QImage scaled;
    {
      const std::lock_guard<std::mutex> lock(cacheMutex());
      scaled = scaledCache().value(key);
    }
    if (scaled.isNull()) {
      scaled = image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const std::lock_guard<std::mutex> lock(cacheMutex());
      auto& cache = scaledCache();
      if (cache.size() > 64) cache.clear();
      cache.insert(key, scaled);
    }
    painter.drawImage(rect, scaled);
  } else {
    painter.drawImage(rect, image);
  }
  painter.restore();
  return true;
}

DignityMark dignityMarkOf(const std::string& strengthStatus) {
  if (strengthStatus == "Exalted") return DignityMark::exalted;
  if (strengthStatus == "Debilitated") return DignityMark::debilitated;
  if (strengthStatus == "Combust") return DignityMark::combust;
  return DignityMark::none;
}

void paintRestartGlyph(QPainter& painter, const QRectF& rect, const QColor& color) {
  const double side = std::min(rect.width(), rect.height());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
  painter.scale(side / 24.0, side / 24.0);
  QPen pen(color, 2.0);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Most of a circle, open at the top left, with an arrow head at its start.
  painter.drawArc(QRectF(5, 5, 14, 14), 120 * 16, 300 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  QPainterPath head;
  head.moveTo(3.2, 6.2);
  head.lineTo(9.6, 4.6);
  head.lineTo(7.6, 10.6);
  head.closeSubpath();
  painter.drawPath(head);
  painter.restore();
}

}  // namespace tarvano::charts
