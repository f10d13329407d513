#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

#include "app_export.h"

namespace tarvano::widgets {

// An SVG asset drawn at a size. With a tint every pixel takes the tint's
// colour and keeps its own coverage (alpha): the tinting of monochrome icons.
// `assetPath` is resolved by AppAssets ("assets/icons/search.svg"); a missing
// or invalid file gives a null image.
APP_EXPORT QImage renderSvg(const QString& assetPath, const QSize& size, std::optional<QColor> tint = {},
                            qreal devicePixelRatio = 1.0);
// The same for a file path or a Qt resource.
APP_EXPORT QImage renderSvgFile(const QString& file, const QSize& size, std::optional<QColor> tint = {},
                                qreal devicePixelRatio = 1.0);
// The size of the SVG scaled to the given height, keeping its aspect ratio
// (square when the file has no size).
APP_EXPORT QSize svgSizeForHeight(const QString& assetPath, int height);
// Tints an image as above.
APP_EXPORT QImage tintImage(const QImage& image, const QColor& tint);

// A fixed-size widget showing an SVG asset, tinted when a colour is set.
class APP_EXPORT SvgIcon : public QWidget {
 public:
  explicit SvgIcon(const QString& assetPath, const QSize& size, std::optional<QColor> tint = {},
                   QWidget* parent = nullptr);
  void setTint(std::optional<QColor> tint);
  const QString& assetPath() const { return path_; }
  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString path_;
  QSize size_;
  std::optional<QColor> tint_;
};

}  // namespace tarvano::widgets
