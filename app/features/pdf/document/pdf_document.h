#pragma once

// One PDF document under construction: A4 sheets painted through QPdfWriter
// (units are points), then what QPdfWriter cannot write (the Info
// dictionary's author and producer and the page mode) appended as an
// incremental update, or written by a libqpdf pass where the writer's form
// is not the expected one. Content streams are zlib-compressed by the
// writer.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app_export.h"

class QPainter;
class QPaintDevice;
class QRectF;

namespace tarvano::pdf {

class APP_EXPORT PdfDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct APP_EXPORT PdfDocumentInfo {
  QString title;
  QString author = QStringLiteral("Dazivezaz Are");
  QString creator = QStringLiteral("Dazivezaz Are");
  QString producer = QStringLiteral("Dazivezaz Are");
  bool fullScreen = true;
};

// One line of shaped text whose glyphs were drawn as outlines: its text,
// where its baseline starts on its sheet (points from the sheet's top
// left), its width and its font size. The post-pass lays it on the sheet as
// invisible text that carries the line as written (an ActualText span), so
// a reader searches and copies conjuncts and reordered vowel signs as they
// were typed.
struct APP_EXPORT PdfTextRun {
  int page = 0;
  double x = 0;
  double baseline = 0;
  double width = 0;
  double fontSize = 0;
  QString text;
};

struct PdfEmbeddedImage;

// A4 portrait in points.
inline constexpr double kA4Width = 595.275590551181;
inline constexpr double kA4Height = 841.8897637795275;

class APP_EXPORT PdfDocument {
 public:
  explicit PdfDocument(PdfDocumentInfo info);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Starts the next sheet and returns the painter (valid until the next
  // call or finish()). Its state is reset for every sheet.
  QPainter& newPage();
  int pageCount() const { return pages_; }
  // The painter of the sheet in hand, as newPage() left it and its blocks
  // after; throws before the first sheet.
  QPainter& currentPage();

  // Where the flowing page painted last ended on the sheet in hand (points
  // from the sheet's top), so that the next one may go on there; none once
  // any other page starts.
  std::optional<double> flowEnd() const { return flowEnd_; }
  void setFlowEnd(std::optional<double> y) { flowEnd_ = y; }

  // The document that paints on `device`, or null: how a block that draws
  // outlines hands its text in.
  static PdfDocument* forDevice(const QPaintDevice* device);
  // A line on the current sheet (see PdfTextRun; `page` is filled in).
  void addTextRun(PdfTextRun run);
  // Draws the picture over `target` with `painter` (this document's): the
  // writer gets its stand-in, which finish() replaces by the picture's own
  // bytes; a picture drawn again is the same object. False, with nothing
  // visible drawn, when the writer's object could not be told: the caller
  // draws the pixels instead.
  bool drawEmbedded(QPainter& painter, const QRectF& target, const std::shared_ptr<const PdfEmbeddedImage>& image);
  const PdfDocumentInfo& info() const { return info_; }

  // Ends the document and returns its bytes after the metadata post-pass.
  // Throws PdfDocumentError when the writer or the post-pass fails. Once only.
  QByteArray finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  PdfDocumentInfo info_;
  int pages_ = 0;
  std::optional<double> flowEnd_;
};

// Writes title, author, creator and producer into the Info dictionary and
// (when asked) /PageMode /FullScreen into the catalogue of a PDF. Throws
// PdfDocumentError for bytes qpdf cannot read.
APP_EXPORT QByteArray applyPdfMetadata(const QByteArray& pdf, const PdfDocumentInfo& info);

// The same for a PDF as QPdfWriter writes it (a cross-reference table, the
// Info and the catalogue as plain objects), appended to it as an
// incremental update: nothing before is read or written anew. False, with
// `pdf` unchanged, for any other form.
APP_EXPORT bool appendPdfMetadataUpdate(QByteArray& pdf, const PdfDocumentInfo& info);

// Lays each run on its sheet as invisible text in an ActualText span (see
// PdfTextRun). Throws PdfDocumentError for bytes qpdf cannot read.
APP_EXPORT QByteArray applyPdfTextLayer(const QByteArray& pdf, const std::vector<PdfTextRun>& runs);

// Loads what the first document's finish() would otherwise wait for: the
// metadata module (libqpdf) and the writer's image encoder. Any thread;
// a module that cannot load is reported by finish(), not here.
APP_EXPORT void preparePdfWriting();

}  // namespace tarvano::pdf
