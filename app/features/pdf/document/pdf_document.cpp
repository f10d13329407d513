#include "features/pdf/document/pdf_document.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <string>

#include "core/modules/app_modules.h"
#include "features/pdf/document/pdf_metadata_module.h"

namespace tarvano::pdf {

struct PdfDocument::Impl {
  QByteArray bytes;
  QBuffer buffer{&bytes};
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  bool finished = false;
};

PdfDocument::PdfDocument(PdfDocumentInfo info) : impl_(std::make_unique<Impl>()), info_(std::move(info)) {
  impl_->buffer.open(QIODevice::WriteOnly);
  impl_->writer = std::make_unique<QPdfWriter>(&impl_->buffer);
  impl_->writer->setResolution(72);
  impl_->writer->setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  impl_->writer->setTitle(info_.title);
  impl_->writer->setCreator(info_.creator);
}

PdfDocument::~PdfDocument() {
  if (impl_ && impl_->painter.isActive()) impl_->painter.end();
}

QPainter& PdfDocument::newPage() {
  if (impl_->finished) throw PdfDocumentError("The PDF document is already finished.");
  if (pages_ == 0) {
    if (!impl_->painter.begin(impl_->writer.get())) throw PdfDocumentError("The PDF writer could not start.");
  } else {
    impl_->painter.resetTransform();
    if (!impl_->writer->newPage()) throw PdfDocumentError("The PDF writer could not add a page.");
  }
  ++pages_;
  QPainter& p = impl_->painter;
  p.setClipping(false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::NoBrush);
  p.setOpacity(1);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  return p;
}

QByteArray PdfDocument::finish() {
  if (impl_->finished) throw PdfDocumentError("The PDF document is already finished.");
  impl_->finished = true;
  // A document without sheets still gets one blank page from the writer.
  if (pages_ == 0) newPage();
  if (!impl_->painter.end()) throw PdfDocumentError("The PDF writer could not finish the document.");
  impl_->writer.reset();
  impl_->buffer.close();
  QByteArray out = applyPdfMetadata(impl_->bytes, info_);
  impl_->bytes = QByteArray();
  return out;
}

QByteArray applyPdfMetadata(const QByteArray& pdf, const PdfDocumentInfo& info) {
  QString unavailable;
  const auto apply = reinterpret_cast<ApplyPdfMetadataFunction>(
      modules::resolveAppModule(QStringLiteral("AppPdfMetadata"), kApplyPdfMetadataEntry, &unavailable));
  if (!apply) throw PdfDocumentError("The PDF metadata could not be written: " + unavailable.toStdString());
  QByteArray out;
  std::string error;
  if (!apply(&pdf, &info, &out, &error)) throw PdfDocumentError("The PDF metadata could not be written: " + error);
  return out;
}

void preparePdfWriting() {
  modules::resolveAppModule(QStringLiteral("AppPdfMetadata"), kApplyPdfMetadataEntry);
  // The writer compresses pictures through the JPEG plugin: one tiny
  // picture loads it.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(Qt::white);
  QImageWriter(&buffer, "jpeg").write(pixel);
}

}  // namespace tarvano::pdf
