#pragma once

#include <QImage>

#include "app_export.h"

namespace tarvano::widgets {

// A Gaussian blur of standard deviation `sigma` pixels (three box blurs),
// edges clamped. Works on a copy converted to premultiplied ARGB.
APP_EXPORT QImage blurImage(const QImage& image, double sigma);

}  // namespace tarvano::widgets
