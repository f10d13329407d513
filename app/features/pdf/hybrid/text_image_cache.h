#pragma once

// The rasterised texts of one PDF page. Qt's text engine shapes every
// script with the installed fonts (Noto for the Indic scripts), so a page
// prints in any of the document languages although the embedded PDF fonts
// are Latin only. A page lists its texts, the cache rasterises each distinct
// one at three pixels per point, and the layout then draws the images by
// their pieces; asking for a text that was not captured is a programming
// error of the page and throws.

#include <QImage>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/pdf/document/pdf_embedded_image.h"
#include "features/pdf/text_piece.h"

namespace tarvano::pdf {

// One rasterised text: straight (not premultiplied) pixels, a palette
// where they have 256 colours or fewer (compactPdfPicture), drawn at
// width / scale by height / scale points.
struct APP_EXPORT CachedTextImage {
  QImage image;
  double scale = 3.0;
  int width = 0;
  int height = 0;
  // The part of `image` that has ink (empty for a blank text), and the same
  // pixels as an image of their own sharing `image`'s memory: the PDF gets
  // only these, since the writer compresses every pixel it is given and
  // the margins and line spacing are transparent.
  QRect ink;
  QImage inked;
  // The inked pixels as a PDF document embeds them, compressed with the
  // drawing; null for a blank text and for one of several colours (a
  // colour glyph), whose pixels the writer takes as they are.
  std::shared_ptr<const PdfEmbeddedImage> embedded;

  // Frees `image` and `inked` where `embedded` holds the same pixels (a
  // cache keeps only what the documents need).
  void keepEmbeddedOnly();

  double widthPt() const { return width / scale; }
  double heightPt() const { return height / scale; }
};

// A piece asked for that was never captured, or a text the engine could not
// draw.
class APP_EXPORT TextImageCacheError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The families that shape a text of the document languages: Noto Sans for
// Latin and one Noto family per Indic script (the text's own first when it
// is in one such script alone). Real PDF text drawn in them embeds them.
APP_EXPORT QStringList pdfShapingFamilies(const QString& text, bool bold);

class APP_EXPORT TextImageCache {
 public:
  using DevLog = std::function<void(const std::string&)>;

  TextImageCache() = default;
  TextImageCache(const TextImageCache&) = delete;
  TextImageCache& operator=(const TextImageCache&) = delete;

  // Process-wide hooks, empty unless a caller shows progress for one
  // document build: the number of texts a precapture is about to rasterise,
  // then (done, total) after each.
  static std::function<void(int total)> onCaptureStart;
  static std::function<void(int done, int total)> onCaptureProgress;
  // Where the "[TextImageCache]" lines go; Qt's debug output by default.
  static DevLog devLog;
  // How long an asynchronous capture runs before it lets events through.
  static int sliceBudgetMs;

  // Rasterises every distinct piece of the list whose key the cache does not
  // hold yet, in order of first appearance. Never yields.
  void precapture(const TextPieces& pieces);

  // The same, but it returns to the event loop (a zero-time timer) once a
  // slice has run `sliceBudgetMs`, so the window stays responsive, and with
  // a progress hook set also after every 16 texts so that progress can show;
  // `done` runs with null or the failure once all are stored. The cache
  // must outlive the run.
  void precaptureAsync(const TextPieces& pieces, std::function<void(std::exception_ptr)> done);

  // The same, rasterised on worker threads (the text engine and images
  // need no window thread): the images are stored, and `done` runs, from
  // the event loop of the application's thread, which never waits for
  // them. The progress hook runs there too, every 16 texts. The cache must
  // outlive the run.
  void precaptureInBackground(const TextPieces& pieces, std::function<void(std::exception_ptr)> done);

  // Throws TextImageCacheError with the miss message when not captured.
  const CachedTextImage& imageFor(const TextPiece& piece) const;
  bool contains(const TextPiece& piece) const;
  std::size_t size() const { return images_.size(); }

  // Draws one piece into a fresh image; throws TextImageCacheError when the
  // engine gives no pixels.
  static CachedTextImage rasterize(const TextPiece& piece);

 private:
  struct Run;
  struct BackgroundRun;
  void startRun(const TextPieces& pieces, bool mayYield, std::function<void(std::exception_ptr)> done);
  std::vector<TextPiece> pending(const TextPieces& pieces, std::size_t& uniqueCount) const;
  static void log(const std::string& line);

  std::map<std::string, CachedTextImage> images_;
};

}  // namespace tarvano::pdf
