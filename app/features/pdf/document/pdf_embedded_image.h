#pragma once

// A text's picture as a PDF document embeds it (PdfDocument::drawEmbedded).

#include <QByteArray>
#include <QImage>

#include <memory>

#include "app_export.h"

namespace tarvano::pdf {

// A picture of one colour over transparency (a text's), its alpha
// compressed for the PDF already: made on the thread that draws the
// picture, so the thread that writes the document only copies its bytes
// (the writer would expand every pixel to four bytes, encode the colour
// and compress the alpha itself, one picture after the other).
struct APP_EXPORT PdfEmbeddedImage {
  int width = 0;
  int height = 0;
  // The text's colour (opaque), and the same as the writer's own encoding
  // of the colour printed it, which the document shows.
  QRgb ownColor = 0;
  QRgb color = 0;
  // The alpha, one byte a pixel, row after row, as a zlib stream.
  QByteArray alpha;
  // What the writer is given in its place (see PdfDocument::drawEmbedded):
  // one transparent pixel of its own, whose cache key names this picture.
  QImage standIn;

  // From a picture whose pixels are their alpha (one byte each, the
  // index of an Indexed8 picture whose palette is `color` at every alpha);
  // null for an empty one.
  static std::shared_ptr<const PdfEmbeddedImage> ofAlpha(const QImage& alpha, QRgb color);
  // The pixels again, for a device that is no PDF document: Indexed8, the
  // text's colour at every alpha.
  QImage pixels() const;
};

}  // namespace tarvano::pdf
