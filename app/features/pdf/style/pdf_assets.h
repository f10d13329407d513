#pragma once

// The images of the PDF documents (chart backgrounds, sign pictures, planet
// glyphs, cover, logo, QR code, strength marks), loaded once per process.
// Unlike the fonts, a failed load is kept: later calls get the same error.

#include <QByteArray>
#include <QImage>

#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "app_export.h"

namespace tarvano::pdf {

// A raster image, or the source text of an SVG file.
struct APP_EXPORT PdfAsset {
  QImage image;
  QByteArray svg;
  bool isSvg() const { return !svg.isEmpty(); }
};

// A decoded picture in the form the documents need, every pixel kept: one
// byte a pixel with a colour table when it has at most 256 colours (alpha
// included), RGB32 when it is opaque (the writer then skips its mask),
// else as it is. The PDF writer expands each to the same pixels, so the
// document does not change.
APP_EXPORT QImage compactPdfPicture(QImage image);

class APP_EXPORT PdfAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class APP_EXPORT PDFAssets {
 public:
  // The three strength marks of the chart block, read after the given paths.
  static const std::vector<std::string>& markImagePaths();
  // The kundali PDF's list (pdfAssets).
  static std::vector<std::string> kundaliPdfAssetPaths();

  // Loads the paths (then the marks) on the first call; later calls return
  // at once, or rethrow the first call's failure.
  static void initialize(const std::vector<std::string>& paths);
  static bool isInitialized();
  static void resetForTesting();

  // None (null) for an unknown key or position. The second chart style
  // ("kundali_two") is listed but never drawn: its image is null.
  static const PdfAsset* getAsset(const std::string& key);
  static const PdfAsset* getAssetByIndex(int index);
  static int count();
  // The raster image of a key, null image when absent or an SVG.
  static QImage imageOf(const std::string& key);
};

}  // namespace tarvano::pdf
