/*
 * Gives the chart painters their shared tools: translation functions, fonts sized in pixels,
 * cached images and small vector marks. An image is loaded from disk once into one cache, and for
 * screen-like devices a copy resampled to the exact device size is kept in a second one, so
 * repeated paints only copy pixels. The marks are drawn on a 24-unit grid scaled to the target,
 * and each drawing function saves and restores the painter, so callers find its state unchanged.
 * Both caches live as long as the program and have no lock, so they belong to one thread.
 */
#include "ui/charts/chart_paint_support.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

#include "common_widgets/translate.h"
#include "extensions/app_assets.h"
#include "styles/styles.h"

namespace tarvano::charts {

ChartTranslate translatorFor(const QWidget* context) {
  // The widget is captured as a bare pointer, so it must outlive the returned function.
  return [context](const QString& keyOrText) { return widgets::translated(keyOrText, context); };
}

utils::TranslateFn engineTranslator(const ChartTranslate& translate) {
  return [translate](const std::string& key) {
    // The function object is copied into the lambda, and an empty one is allowed: the key then
    // comes back untranslated.
    return translate ? translate(QString::fromStdString(key)).toStdString() : key;
  };
}

QColor chartAccent() { return styles::accentColor(); }

QFont fontAt(const styles::TextStyle& style, double px, const QPaintDevice* device) {
  QFont font = style.font();
  // Points of the device's resolution: the size in logical units of its
  // painter, fractions included.
  const int dpi = device ? device->logicalDpiY() : 96;
  // Qt turns points back into pixels with the same resolution, so 16 px at 96 dpi is set as 12 pt
  // and drawn 16 px high. The floor of 0.5 is there because Qt refuses a point size of zero or
  // less.
  font.setPointSizeF(std::max(px, 0.5) * 72.0 / (dpi > 0 ? dpi : 96));
  return font;
}

namespace {

QHash<QString, QImage>& imageCache() {
  static QHash<QString, QImage> cache;
  return cache;
}

// One scaled copy per image and device size: the same picture drawn at 40 and at 80 pixels takes
// two entries. QHash needs both the equality here and the qHash below.
struct ScaledKey {
  QString path;
  QSize size;
  bool operator==(const ScaledKey& o) const { return path == o.path && size == o.size; }
};

size_t qHash(const ScaledKey& key, size_t seed = 0) { return qHashMulti(seed, key.path, key.size.width(), key.size.height()); }

QHash<ScaledKey, QImage>& scaledCache() {
  static QHash<ScaledKey, QImage> cache;
  return cache;
}

}  // namespace

QImage assetImage(const QString& assetPath) {
  auto& cache = imageCache();
  const auto it = cache.constFind(assetPath);
  if (it != cache.constEnd()) return *it;
  const QString file = AppAssets::path(assetPath);
  QImage image;
  if (!file.isEmpty()) image.load(file);
  // Missing files are looked up again next time: the generator may not have
  // run yet.
  if (!image.isNull()) cache.insert(assetPath, image);
  return image;
}

bool drawAssetImage(QPainter& painter, const QRectF& target, const QString& assetPath, bool contain) {
  const QImage image = assetImage(assetPath);
  if (image.isNull() || target.isEmpty()) return false;
  QRectF rect = target;
  if (contain) {
    // Fits the whole image inside the target and centres it: a 200 x 100 image in a 50 x 50 target
    // becomes 50 x 25, with 12.5 left above and below. Without contain the image is stretched to
    // fill the target.
    const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    rect = QRectF(target.center().x() - fitted.width() / 2, target.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPaintDevice* device = painter.device();
  // Other devices, such as a PDF writer, get the full image below, since pixels resampled for a
  // screen would look coarse when enlarged or printed.
  const bool raster = device && (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap ||
                                 device->devType() == QInternal::Widget);
  const QTransform& t = painter.deviceTransform();
  const bool axisAligned = t.type() <= QTransform::TxScale;
  if (raster && axisAligned) {
    // Downscaling a large image by sampling would break thin lines: resample
    // it once to the device size.
    const QRectF onDevice = t.mapRect(rect);
    // The device transform includes the pixel ratio, so a 50 unit wide target on a 2x screen asks
    // for 100 pixels. At least 1 is kept on each side, as a tiny target could round to an empty
    // size.
    const QSize px(std::max(1, static_cast<int>(std::lround(onDevice.width()))),
                   std::max(1, static_cast<int>(std::lround(onDevice.height()))));
    auto& cache = scaledCache();
    const ScaledKey key{assetPath, px};
    auto it = cache.find(key);
    if (it == cache.end()) {
      // Resizing a window asks for a new size at each step, so the cache is emptied instead of
      // growing without end; it holds at most 65 copies.
      if (cache.size() > 64) cache.clear();
      it = cache.insert(key, image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.drawImage(rect, *it);
  } else {
    painter.drawImage(rect, image);
  }
  painter.restore();
  return true;
}

DignityMark dignityMarkOf(const std::string& strengthStatus) {
  // The match is exact, letter case included; other statuses carry no mark.
  if (strengthStatus == "Exalted") return DignityMark::exalted;
  if (strengthStatus == "Debilitated") return DignityMark::debilitated;
  if (strengthStatus == "Combust") return DignityMark::combust;
  return DignityMark::none;
}

QColor dignityMarkColor(DignityMark mark) {
  switch (mark) {
    case DignityMark::exalted:
    case DignityMark::debilitated:
      return QColor(0xFF2196F3);  // blue
    case DignityMark::combust:
      return QColor(0xFFF44336);  // red
    case DignityMark::none:
      break;
  }
  return {};
}

void paintDignityMark(QPainter& painter, DignityMark mark, const QRectF& rect) {
  if (mark == DignityMark::none) return;
  const double side = std::min(rect.width(), rect.height());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
  // From here on one unit is 1/24 of the square centred in rect: in a 36 x 48 rect the square is
  // 36 wide and the scale 1.5.
  painter.scale(side / 24.0, side / 24.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dignityMarkColor(mark));
  QPainterPath path;
  if (mark == DignityMark::exalted || mark == DignityMark::debilitated) {
    // The arrow of the 24-unit icon grid: a shaft and a head.
    path.moveTo(4, 12);
    path.lineTo(5.41, 13.41);
    path.lineTo(11, 7.83);
    path.lineTo(11, 20);
    path.lineTo(13, 20);
    path.lineTo(13, 7.83);
    path.lineTo(18.58, 13.42);
    path.lineTo(20, 12);
    path.lineTo(12, 4);
    path.closeSubpath();
    // Mirrors the arrow top to bottom by y' = 24 - y, so its tip moves from (12, 4) to (12, 20)
    // and it points down within the same grid.
    if (mark == DignityMark::debilitated) path = QTransform(1, 0, 0, -1, 0, 24).map(path);
  } else {
    // A flame: an outer tongue with a hollow inner one.
    path.moveTo(13.5, 0.67);
    path.cubicTo(13.5, 0.67, 14.24, 3.32, 14.24, 5.47);
    path.cubicTo(14.24, 7.53, 12.89, 9.2, 10.83, 9.2);
    path.cubicTo(8.76, 9.2, 7.2, 7.53, 7.2, 5.47);
    path.lineTo(7.23, 5.11);
    path.cubicTo(5.21, 7.51, 4, 10.62, 4, 14);
    path.cubicTo(4, 18.42, 7.58, 22, 12, 22);
    path.cubicTo(16.42, 22, 20, 18.42, 20, 14);
    path.cubicTo(20, 8.61, 17.41, 3.8, 13.5, 0.67);
    path.closeSubpath();
    QPainterPath inner;
    inner.moveTo(11.71, 19);
    inner.cubicTo(9.93, 19, 8.49, 17.6, 8.49, 15.86);
    inner.cubicTo(8.49, 14.24, 9.54, 13.1, 11.3, 12.74);
    inner.cubicTo(13.07, 12.38, 14.9, 11.53, 15.92, 10.16);
    inner.cubicTo(16.31, 11.45, 16.51, 12.81, 16.51, 14.2);
    inner.cubicTo(16.51, 16.85, 14.36, 19, 11.71, 19);
    inner.closeSubpath();
    // Cutting the inner shape out, rather than painting over it, lets whatever lies behind the
    // mark show through the hollow.
    path = path.subtracted(inner);
  }
  painter.drawPath(path);
  painter.restore();
}

// Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, hence the
// factor 16. The arc starts at 120 degrees and runs 300 to end at 60, which leaves a gap of 60
// degrees where the arrow head has room.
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
