/*
 * Renders SVG files to images and keeps the results in a cache shared by the whole process.
 * renderSvg resolves an asset path and passes it to renderSvgFile, which looks in the cache, draws
 * on a miss and stores what it drew; SvgIcon takes this path at each paint. One mutex guards the
 * cache, held for the lookup and for the insertion but not for the drawing between them.
 */
#include "common_widgets/svg_icon.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

#include "extensions/app_assets.h"

namespace tarvano::widgets {

QImage tintImage(const QImage& image, const QColor& tint) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  // SourceIn scales the fill by the alpha already in the image: an opaque red over a pixel of
  // alpha 128 gives red at alpha 128, and over a clear pixel nothing.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), tint);
  return out;
}

namespace {

// Icons are drawn again at every paint of the tables and wheels that show
// them, and each draw parsed the file anew: the drawings are kept, per file,
// size, tint and resolution. Failures are not kept.
struct RenderKey {
  QString file;
  QSize size;
  QRgb tint;
  // Tells an icon without a tint from one tinted with a colour whose rgba() is 0, as both store 0
  // in `tint`.
  bool tinted;
  qreal ratio;
  bool operator==(const RenderKey&) const = default;
};

size_t qHash(const RenderKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.file, key.size.width(), key.size.height(), key.tint, key.tinted, key.ratio);
}

std::mutex& renderedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Guarded by renderedMutex().
QHash<RenderKey, QImage>& rendered() {
  static QHash<RenderKey, QImage> cache;
  return cache;
}

// A screen shows a few dozen icons at a few sizes; a cache that grows past
// this starts again.
constexpr qsizetype kRenderedLimit = 512;

QImage drawSvg(const QString& file, const QSize& size, std::optional<QColor> tint, qreal devicePixelRatio) {
  QSvgRenderer renderer(file);
  if (!renderer.isValid()) return {};
  QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  if (tint) image = tintImage(image, *tint);
  // Set only after the painting, so that the painter's units are the image's own pixels until
  // here. A 24x24 icon at ratio 2 is drawn as 48x48 pixels and then shows at 24x24.
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

}  // namespace

QImage renderSvgFile(const QString& file, const QSize& size, std::optional<QColor> tint, qreal devicePixelRatio) {
  if (file.isEmpty() || size.isEmpty()) return {};
  const RenderKey key{file, size, tint ? tint->rgba() : 0u, tint.has_value(), devicePixelRatio};
  {
    const std::lock_guard<std::mutex> lock(renderedMutex());
    const auto found = rendered().constFind(key);
    if (found != rendered().constEnd()) return *found;
  }
  // Two threads that miss the same key may both draw it; the later insertion just replaces an
  // equal image.
  QImage image = drawSvg(file, size, tint, devicePixelRatio);
  if (image.isNull()) return image;
  const std::lock_guard<std::mutex> lock(renderedMutex());
  QHash<RenderKey, QImage>& cache = rendered();
  if (cache.size() >= kRenderedLimit) cache.clear();
  cache.insert(key, image);
  return image;
}

QImage renderSvg(const QString& assetPath, const QSize& size, std::optional<QColor> tint, qreal devicePixelRatio) {
  return renderSvgFile(AppAssets::path(assetPath), size, tint, devicePixelRatio);
}

QSize svgSizeForHeight(const QString& assetPath, int height) {
  QSvgRenderer renderer(AppAssets::path(assetPath));
  const QSizeF natural = renderer.isValid() ? QSizeF(renderer.viewBoxF().size()) : QSizeF();
  if (natural.isEmpty()) return {height, height};
  // A natural size of 48x24 at height 20 gives 48 * 20 / 24 = 40, so 40x20.
  return {qRound(natural.width() * height / natural.height()), height};
}

SvgIcon::SvgIcon(const QString& assetPath, const QSize& size, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), path_(assetPath), size_(size), tint_(tint) {
  setFixedSize(size);
}

void SvgIcon::setTint(std::optional<QColor> tint) {
  tint_ = tint;
  update();
}

void SvgIcon::paintEvent(QPaintEvent*) {
  const QImage image = renderSvg(path_, size_, tint_, devicePixelRatioF());
  if (image.isNull()) return;
  QPainter p(this);
  p.drawImage(QPointF(0, 0), image);
}

}  // namespace tarvano::widgets
