#include "features/pdf/document/pdf_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace tarvano::pdf {

namespace {

// qpdf's output written straight into the document's bytes, without a
// buffer of its own to copy from.
class ByteArrayPipeline final : public Pipeline {
 public:
  ByteArrayPipeline(QByteArray& out, qsizetype expected) : Pipeline("document bytes", nullptr), out_(out) {
    out_.reserve(expected);
  }
  void write(unsigned char const* data, size_t len) override {
    out_.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len));
  }
  void finish() override {}

 private:
  QByteArray& out_;
};

}  // namespace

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
  try {
    QPDF doc;
    doc.setSuppressWarnings(true);
    doc.processMemoryFile("document", pdf.constData(), static_cast<size_t>(pdf.size()));
    QPDFObjectHandle trailer = doc.getTrailer();
    QPDFObjectHandle infoDict = trailer.getKey("/Info");
    if (!infoDict.isDictionary()) {
      infoDict = doc.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", infoDict);
    }
    auto put = [&](const char* key, const QString& value) {
      infoDict.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    };
    put("/Title", info.title);
    put("/Author", info.author);
    put("/Creator", info.creator);
    put("/Producer", info.producer);
    if (info.fullScreen) doc.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/FullScreen"));
    QByteArray out;
    ByteArrayPipeline pipeline(out, pdf.size() + 4096);
    QPDFWriter writer(doc);
    writer.setOutputPipeline(&pipeline);
    writer.setCompressStreams(true);
    writer.write();
    return out;
  } catch (const std::exception& e) {
    throw PdfDocumentError(std::string("The PDF metadata could not be written: ") + e.what());
  }
}

}  // namespace tarvano::pdf
