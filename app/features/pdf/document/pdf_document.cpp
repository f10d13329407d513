#include "features/pdf/document/pdf_document.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/modules/app_modules.h"
#include "features/pdf/document/pdf_metadata_module.h"

namespace tarvano::pdf {

namespace {

constexpr qsizetype kReservedBytes = 48 * 1024 * 1024;

}  // namespace

struct PdfDocument::Impl {
  QByteArray bytes;
  QBuffer buffer{&bytes};
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  bool finished = false;
  std::vector<PdfTextRun> textRuns;
};

namespace {

// The documents being painted, by their writer (documents are built on
// worker threads too).
std::mutex& documentsLock() {
  static std::mutex lock;
  return lock;
}
std::map<const QPaintDevice*, PdfDocument*>& documents() {
  static std::map<const QPaintDevice*, PdfDocument*> all;
  return all;
}

}  // namespace

PdfDocument* PdfDocument::forDevice(const QPaintDevice* device) {
  const std::lock_guard lock(documentsLock());
  const auto it = documents().find(device);
  return it == documents().end() ? nullptr : it->second;
}

void PdfDocument::addTextRun(PdfTextRun run) {
  run.page = std::max(0, pages_ - 1);
  impl_->textRuns.push_back(std::move(run));
}

PdfDocument::PdfDocument(PdfDocumentInfo info) : impl_(std::make_unique<Impl>()), info_(std::move(info)) {
  // Room for a long document at once: growing by doubling copies the
  // bytes so far every time, both copies resident while it does. Pages
  // not written to cost nothing.
  impl_->bytes.reserve(kReservedBytes);
  impl_->buffer.open(QIODevice::WriteOnly);
  impl_->writer = std::make_unique<QPdfWriter>(&impl_->buffer);
  impl_->writer->setResolution(72);
  impl_->writer->setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  impl_->writer->setTitle(info_.title);
  impl_->writer->setCreator(info_.creator);
  const std::lock_guard lock(documentsLock());
  documents()[impl_->writer.get()] = this;
}

PdfDocument::~PdfDocument() {
  if (impl_ && impl_->painter.isActive()) impl_->painter.end();
  if (impl_ && impl_->writer) {
    const std::lock_guard lock(documentsLock());
    documents().erase(impl_->writer.get());
  }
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

QPainter& PdfDocument::currentPage() {
  if (impl_->finished || pages_ == 0) throw PdfDocumentError("The PDF document has no sheet to go on with.");
  return impl_->painter;
}

namespace {

// A PDF string: literal for printable ASCII, else UTF-16 with its byte order
// mark, in hex.
QByteArray pdfString(const QString& text) {
  bool ascii = true;
  for (const QChar c : text) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
  if (ascii) {
    QByteArray out = "(";
    for (const char c : text.toLatin1()) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out + ')';
  }
  QByteArray utf16 = "\xfe\xff";
  for (const QChar c : text) {
    utf16 += static_cast<char>(c.unicode() >> 8);
    utf16 += static_cast<char>(c.unicode() & 0xff);
  }
  return '<' + utf16.toHex() + '>';
}

// The whole number after `key` in `text` (from `from`), or -1.
qint64 numberAfter(const QByteArray& text, const QByteArray& key, qsizetype from = 0) {
  const qsizetype at = text.indexOf(key, from);
  if (at < 0) return -1;
  qsizetype i = at + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r')) ++i;
  qint64 value = 0;
  const qsizetype start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  return i > start ? value : -1;
}

// The dictionary body of object `number` as the writer wrote it (between its
// outermost << and >>), found through the cross-reference table at `xref`.
std::optional<QByteArray> objectBody(const QByteArray& pdf, qint64 xref, qint64 number) {
  // "xref\n0 <count>\n", then one entry of 20 bytes an object.
  const qsizetype header = pdf.indexOf('\n', pdf.indexOf('\n', xref) + 1);
  if (header < 0 || !pdf.mid(xref, 5).startsWith("xref") || numberAfter(pdf, "xref", xref) != 0) return std::nullopt;
  const qint64 offset = numberAfter(pdf.mid(header + 1 + number * 20, 10), "");
  if (offset <= 0 || offset >= xref) return std::nullopt;
  const QByteArray start = QByteArray::number(number) + " 0 obj";
  if (pdf.mid(offset, start.size()) != start) return std::nullopt;
  const qsizetype end = pdf.indexOf("endobj", offset);
  const qsizetype open = pdf.indexOf("<<", offset);
  const qsizetype close = pdf.lastIndexOf(">>", end);
  if (end < 0 || open < 0 || close < open || pdf.mid(offset, end - offset).contains("stream")) return std::nullopt;
  return pdf.mid(open + 2, close - open - 2);
}

}  // namespace

bool appendPdfMetadataUpdate(QByteArray& pdf, const PdfDocumentInfo& info) {
  const qsizetype tail = pdf.lastIndexOf("startxref");
  if (tail < 0 || pdf.size() - tail > 64) return false;
  const qint64 xref = numberAfter(pdf, "startxref", tail);
  const qsizetype trailer = xref > 0 ? pdf.indexOf("trailer", xref) : -1;
  if (trailer < 0 || trailer > tail) return false;
  const QByteArray dictionary = pdf.mid(trailer, tail - trailer);
  const qint64 size = numberAfter(dictionary, "/Size");
  const qint64 infoNumber = numberAfter(dictionary, "/Info");
  const qint64 rootNumber = numberAfter(dictionary, "/Root");
  if (size <= 0 || infoNumber <= 0 || rootNumber <= 0 || infoNumber >= size || rootNumber >= size) return false;
  const std::optional<QByteArray> oldInfo = objectBody(pdf, xref, infoNumber);
  const std::optional<QByteArray> catalog = objectBody(pdf, xref, rootNumber);
  if (!oldInfo || !catalog || !catalog->contains("/Catalog")) return false;

  // The two objects again, changed, after the document: an incremental
  // update, so nothing before is read or written anew.
  QByteArray update = "\n";
  const qint64 infoAt = pdf.size() + update.size();
  update += QByteArray::number(infoNumber) + " 0 obj\n<<\n/Title " + pdfString(info.title) + "\n/Author " +
            pdfString(info.author) + "\n/Creator " + pdfString(info.creator) + "\n/Producer " +
            pdfString(info.producer) + '\n';
  if (const qsizetype date = oldInfo->indexOf("/CreationDate"); date >= 0) {
    update += oldInfo->mid(date, oldInfo->indexOf('\n', date) - date) + '\n';
  }
  update += ">>\nendobj\n";
  const qint64 rootAt = pdf.size() + update.size();
  QByteArray body = *catalog;
  if (info.fullScreen && !body.contains("/PageMode")) body += "/PageMode /FullScreen\n";
  update += QByteArray::number(rootNumber) + " 0 obj\n<<" + body + ">>\nendobj\n";
  const qint64 newXref = pdf.size() + update.size();
  const auto entry = [](qint64 offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; };
  update += "xref\n" + QByteArray::number(infoNumber) + " 1\n" + entry(infoAt) + QByteArray::number(rootNumber) +
            " 1\n" + entry(rootAt) + "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " +
            QByteArray::number(infoNumber) + " 0 R\n/Root " + QByteArray::number(rootNumber) + " 0 R\n/Prev " +
            QByteArray::number(xref) + "\n>>\nstartxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
  pdf += update;
  return true;
}

QByteArray PdfDocument::finish() {
  if (impl_->finished) throw PdfDocumentError("The PDF document is already finished.");
  impl_->finished = true;
  // A document without sheets still gets one blank page from the writer.
  if (pages_ == 0) newPage();
  if (!impl_->painter.end()) throw PdfDocumentError("The PDF writer could not finish the document.");
  {
    const std::lock_guard lock(documentsLock());
    documents().erase(impl_->writer.get());
  }
  impl_->writer.reset();
  impl_->buffer.close();
  QByteArray out = std::move(impl_->bytes);
  impl_->bytes = QByteArray();
  // The writer's own form is updated in place; anything else goes through
  // libqpdf.
  if (!impl_->textRuns.empty()) out = applyPdfTextLayer(out, impl_->textRuns);
  if (!appendPdfMetadataUpdate(out, info_)) out = applyPdfMetadata(out, info_);
  return out;
}



namespace {

// One pass of the libqpdf module: its entry called with `args`, its
// failure (or the module's absence) thrown as what could not be written.
template <class Function, class... Args>
QByteArray qpdfPass(const char* entry, const char* what, Args... args) {
  QString unavailable;
  const auto apply =
      reinterpret_cast<Function>(modules::resolveAppModule(QStringLiteral("AppPdfMetadata"), entry, &unavailable));
  const std::string failed = std::string("The PDF ") + what + " could not be written: ";
  if (!apply) throw PdfDocumentError(failed + unavailable.toStdString());
  QByteArray out;
  std::string error;
  if (!apply(args..., &out, &error)) throw PdfDocumentError(failed + error);
  return out;
}

}  // namespace

QByteArray applyPdfMetadata(const QByteArray& pdf, const PdfDocumentInfo& info) {
  return qpdfPass<ApplyPdfMetadataFunction>(kApplyPdfMetadataEntry, "metadata", &pdf, &info);
}

QByteArray applyPdfTextLayer(const QByteArray& pdf, const std::vector<PdfTextRun>& runs) {
  return qpdfPass<ApplyPdfTextLayerFunction>(kApplyPdfTextLayerEntry, "text layer", &pdf, runs.data(), runs.size());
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
