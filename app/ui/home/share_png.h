#pragma once

// The share pictures' PNG encoding: the rows are filtered and compressed in
// strips on several cores at once, each strip its own piece of one zlib
// stream, so a 2160 by 3840 picture encodes in a fraction of the time of
// the one-core encoder. Lossless: the file decodes to the same pixels.

#include <QByteArray>
#include <QImage>

#include "app_export.h"

namespace tarvano::home_ui {

// The image as an 8-bit PNG: RGB for an opaque image, RGBA (straight
// alpha) for one with an alpha channel. Empty for a null image.
APP_EXPORT QByteArray encodeSharePng(const QImage& image);

}  // namespace tarvano::home_ui
