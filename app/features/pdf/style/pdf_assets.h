#pragma once

// The images of the PDF documents (chart backgrounds, sign pictures, planet
// glyphs, cover, logo, QR code, strength marks), loaded once per process;
// the big pictures a single page draws are decoded for that page only.
// Unlike the fonts, a failed load is kept: later calls get the same error.

#include <QByteArray>
#include <QImage>

#include <exception>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app_export.h"

namespace tarvano::pdf {

// A raster picture of the documents. The small ones and the chart
// background, which many pages draw, stay decoded once loaded; the big
// ones a single page draws are kept as their files, decoded (on a worker)
// once a page that draws them is assembled, and freed with the last block
// that holds them. Every copy of a handle shares one QImage: the PDF
// writer embeds an image once per document by its cache key, so pages
// that hold the picture at the same time print one copy.
class APP_EXPORT PdfPicture {
 public:
  PdfPicture() = default;
  explicit PdfPicture(QImage decoded);
  // From the file's bytes, decoded when first asked; `size` from its header.
  PdfPicture(QByteArray file, QSize size);

  bool isNull() const;
  QSize size() const;
  int width() const { return size().width(); }
  int height() const { return size().height(); }
  // The pixels in their compact form (compactPdfPicture); decoded here, on
  // any thread, unless done already (a caller that comes while a worker
  // decodes waits for it). Null when the file cannot be decoded.
  QImage image() const;
  // Starts the decoding on a worker; returns at once.
  void decodeSoon() const;
  bool isDecoded() const;

  // Shared by the copies of a handle.
  struct Slot;

 private:
  std::shared_ptr<Slot> slot_;
  friend class PDFAssets;
};

// A raster picture, or the source text of an SVG file.
struct APP_EXPORT PdfAsset {
  // Null for an SVG and for the pictures decoded per page, which keep
  // their file and its size (PDFAssets::pictureOf decodes them).
  QImage image;
  QByteArray file;
  QSize fileSize;
  QByteArray svg;
  bool isSvg() const { return !svg.isEmpty(); }
};

// A decoded picture in the form the documents need, every pixel kept: one
// byte a pixel with a colour table when it has at most 256 colours (alpha
// included), RGB32 when it is opaque (the writer then skips its mask),
// else as it is. The PDF writer expands each to the same pixels, so the
// document does not change.
APP_EXPORT QImage compactPdfPicture(QImage image);

// A fresh image (its pixels not set) of a quarter of a megabyte and more,
// its pixels in pages of their own, mapped from the system and given back
// when the image goes; null for a smaller one (or without such pages).
// From the heap, the freed pixels of each document's big pictures and
// texts (tens of MB) stayed resident in the arena of the thread that made
// them.
APP_EXPORT QImage mappedPdfImage(QSize size, QImage::Format format);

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

  // None (null) for an unknown key or position.
  static const PdfAsset* getAsset(const std::string& key);
  static const PdfAsset* getAssetByIndex(int index);
  static int count();
  // The picture of a key or position, null when absent or an SVG. A picture
  // decoded per page is shared with every holder of it still alive, else
  // a fresh handle whose decoding starts on a worker.
  static PdfPicture pictureOf(const std::string& key);
  static PdfPicture pictureByIndex(int index);
  // The pixels of a key's picture (decoded now when it is one decoded per
  // page), null image when absent or an SVG.
  static QImage imageOf(const std::string& key);
  // How many pictures decoded per page have their pixels in memory.
  static int picturesInMemory();
};

}  // namespace tarvano::pdf
