#include "common_widgets/svg_icon.h"

#include <QPainter>
#include <QSvgRenderer>

#include "extensions/app_assets.h"

namespace tarvano::widgets {

QImage tintImage(const QImage& image, const QColor& tint) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), tint);
  return out;
}

QImage renderSvgFile(const QString& file, const QSize& size, std::optional<QColor> tint, qreal devicePixelRatio) {
  if (file.isEmpty() || size.isEmpty()) return {};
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
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

QImage renderSvg(const QString& assetPath, const QSize& size, std::optional<QColor> tint, qreal devicePixelRatio) {
  return renderSvgFile(AppAssets::path(assetPath), size, tint, devicePixelRatio);
}

QSize svgSizeForHeight(const QString& assetPath, int height) {
  QSvgRenderer renderer(AppAssets::path(assetPath));
  const QSizeF natural = renderer.isValid() ? QSizeF(renderer.viewBoxF().size()) : QSizeF();
  if (natural.isEmpty()) return {height, height};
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
