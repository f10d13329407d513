#include "features/pdf/document/pdf_document.h"
#include "features/pdf/document/pdf_embedded_image.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/modules/app_modules.h"
#include "features/pdf/document/pdf_metadata_module.h"

namespace tarvano::pdf {

namespace {

constexpr qsizetype kReservedBytes = 48 * 1024 * 1024;

}  // namespace

// A picture drawn through its stand-in: the writer's object that finish()
// replaces.
// Its alpha is copied into the document's own buffer of them: held by the
// pictures themselves until the document's end, thousands of small arrays
// made on the rasterising threads pinned their heaps' pages, and each
// build left the process bigger.
struct EmbeddedObject {
  qint64 number = 0;
  int width = 0;
  int height = 0;
  QRgb color = 0;
  qsizetype at = 0;
  qsizetype size = 0;
};

// Room for the alphas of a long document at once, mapped on its own (the
// pages not written to cost nothing).
constexpr qsizetype kReservedAlphaBytes = 40 * 1024 * 1024;

struct PdfDocument::Impl {
  QByteArray bytes;
  QBuffer buffer{&bytes};
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  bool finished = false;
  std::vector<PdfTextRun> textRuns;
  std::vector<EmbeddedObject> embedded;
  QByteArray alphas;
  // By their stand-ins' cache keys, which no other picture of the process
  // gets.
  std::unordered_map<qint64, qint64> embeddedNumbers;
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

namespace {

// The colour as the writer printed a text's picture: it encodes the colour
// of every pixel as JPEG (quality 94), which gives one colour back for a
// picture of one colour; that colour, so the sheets print as they did.
QRgb printedColor(QRgb color) {
  static std::mutex lock;
  static std::unordered_map<QRgb, QRgb> known;
  color |= 0xff000000u;
  {
    const std::lock_guard guard(lock);
    if (const auto it = known.find(color); it != known.end()) return it->second;
  }
  QImage square(16, 16, QImage::Format_RGB32);
  square.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(94);
  QImage back;
  const QRgb printed = writer.write(square) && back.loadFromData(bytes, "jpeg") ? (back.pixel(8, 8) | 0xff000000u) : color;
  const std::lock_guard guard(lock);
  known.emplace(color, printed);
  return printed;
}

}  // namespace

std::shared_ptr<const PdfEmbeddedImage> PdfEmbeddedImage::ofAlpha(const QImage& alpha, QRgb color) {
  if (alpha.isNull() || alpha.depth() != 8) return nullptr;
  const int width = alpha.width(), height = alpha.height();
  QByteArray plane(qsizetype(width) * height, Qt::Uninitialized);
  for (int y = 0; y < height; ++y) std::memcpy(plane.data() + qsizetype(y) * width, alpha.constScanLine(y), width);
  auto image = std::make_shared<PdfEmbeddedImage>();
  image->width = width;
  image->height = height;
  image->ownColor = color | 0xff000000u;
  image->color = printedColor(color);
  // The writer's own compression of an alpha (qCompress's level), without
  // qCompress's length in front; copied out, since qCompress's array keeps
  // the room of the uncompressed pixels, which the document holds until
  // its end.
  const QByteArray compressed = qCompress(plane);
  image->alpha = QByteArray(compressed.constData() + 4, compressed.size() - 4);
  image->standIn = QImage(1, 1, QImage::Format_ARGB32);
  image->standIn.fill(Qt::transparent);
  return image;
}

QImage PdfEmbeddedImage::pixels() const {
  const qsizetype count = qsizetype(width) * height;
  if (count <= 0) return QImage();
  // qUncompress's framing: the uncompressed length, big-endian, in front.
  QByteArray framed(4, Qt::Uninitialized);
  for (int i = 0; i < 4; ++i) framed[i] = static_cast<char>((count >> (8 * (3 - i))) & 0xff);
  const QByteArray plane = qUncompress(framed + alpha);
  if (plane.size() != count) return QImage();
  QImage out(width, height, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int a = 0; a < 256; ++a) table[a] = qRgba(qRed(ownColor), qGreen(ownColor), qBlue(ownColor), a);
  out.setColorTable(table);
  for (int y = 0; y < height; ++y) std::memcpy(out.scanLine(y), plane.constData() + qsizetype(y) * width, width);
  return out;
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

namespace {

// The number of the picture object the writer wrote into `pdf` after
// `from` (the last one: a picture with a mask writes the mask first), or 0.
qint64 pictureWrittenSince(const QByteArray& pdf, qsizetype from) {
  const qsizetype picture = pdf.lastIndexOf("/Subtype /Image");
  if (picture < from) return 0;
  const qsizetype object = pdf.lastIndexOf(" 0 obj", picture);
  if (object < from || object == 0) return 0;
  qsizetype start = object;
  while (start > from && pdf[start - 1] >= '0' && pdf[start - 1] <= '9') --start;
  if (start == object || (start > 0 && pdf[start - 1] != '\n')) return 0;
  // The stand-in's own size, where the writer names it.
  if (pdf.indexOf("/Width 1\n/Height 1\n", picture) < 0) return 0;
  return pdf.mid(start, object - start).toLongLong();
}

}  // namespace

bool PdfDocument::drawEmbedded(QPainter& painter, const QRectF& target,
                               const std::shared_ptr<const PdfEmbeddedImage>& image) {
  if (!image || impl_->finished || &painter != &impl_->painter) return false;
  const qint64 key = image->standIn.cacheKey();
  const bool known = impl_->embeddedNumbers.count(key) > 0;
  const qsizetype before = impl_->bytes.size();
  painter.save();
  // The stand-in's pixel unencoded: a few bytes, never shown.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.drawImage(target, image->standIn);
  painter.restore();
  if (known) return true;
  const qint64 number = pictureWrittenSince(impl_->bytes, before);
  if (number <= 0) return false;
  impl_->embeddedNumbers.emplace(key, number);
  if (impl_->alphas.capacity() == 0) impl_->alphas.reserve(kReservedAlphaBytes);
  impl_->embedded.push_back(
      {number, image->width, image->height, image->color, impl_->alphas.size(), image->alpha.size()});
  impl_->alphas += image->alpha;
  return true;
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

namespace {

// The picture objects of an incremental update: `number` again, the
// picture's colour (one entry of a palette, so its pixels are one bit of
// zeros), with its alpha as the soft mask `mask`, a new object.
QByteArray embeddedObjects(const EmbeddedObject& image, qint64 mask) {
  const qsizetype rowBytes = (image.width + 7) / 8;
  QByteArray colour = qCompress(QByteArray(rowBytes * image.height, '\0'), 1);
  colour.remove(0, 4);
  const QByteArray rgb = QByteArray::number(qRed(image.color), 16).rightJustified(2, '0') +
                         QByteArray::number(qGreen(image.color), 16).rightJustified(2, '0') +
                         QByteArray::number(qBlue(image.color), 16).rightJustified(2, '0');
  const QByteArray size = "/Width " + QByteArray::number(image.width) + "\n/Height " + QByteArray::number(image.height);
  QByteArray out = QByteArray::number(image.number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n" + size +
                   "\n/BitsPerComponent 1\n/ColorSpace [/Indexed /DeviceRGB 0 <" + rgb + ">]\n/SMask " +
                   QByteArray::number(mask) + " 0 R\n/Filter /FlateDecode\n/Length " +
                   QByteArray::number(colour.size()) + "\n>>\nstream\n" + colour + "\nendstream\nendobj\n";
  return out;
}

void appendMaskObject(QByteArray& update, const EmbeddedObject& image, const QByteArray& alphas, qint64 mask) {
  update += QByteArray::number(mask) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width " +
            QByteArray::number(image.width) + "\n/Height " + QByteArray::number(image.height) +
            "\n/BitsPerComponent 8\n/ColorSpace /DeviceGray\n/Filter /FlateDecode\n/Length " +
            QByteArray::number(image.size) + "\n>>\nstream\n";
  update += QByteArrayView(alphas.constData() + image.at, image.size);
  update += "\nendstream\nendobj\n";
}

// appendPdfMetadataUpdate, with the pictures drawn through stand-ins in the
// same update.
bool appendPdfUpdate(QByteArray& pdf, const PdfDocumentInfo& info, const std::vector<EmbeddedObject>& embedded,
                     const QByteArray& alphas) {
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
  const auto entry = [](qint64 offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; };
  // The pictures straight after the document, whose room is reserved:
  // megabytes built up apart would stay in the heap of the writer's
  // thread. Each replaces the writer's stand-in; its mask is a new object
  // after the document's last.
  pdf += update;
  update.clear();
  QByteArray replaced, masks;
  for (std::size_t i = 0; i < embedded.size(); ++i) {
    const qint64 mask = size + static_cast<qint64>(i);
    replaced += QByteArray::number(embedded[i].number) + " 1\n" + entry(pdf.size());
    pdf += embeddedObjects(embedded[i], mask);
    masks += entry(pdf.size());
    appendMaskObject(pdf, embedded[i], alphas, mask);
  }
  const qint64 newSize = size + static_cast<qint64>(embedded.size());
  const qint64 newXref = pdf.size();
  update += "xref\n" + QByteArray::number(infoNumber) + " 1\n" + entry(infoAt) + QByteArray::number(rootNumber) +
            " 1\n" + entry(rootAt) + replaced;
  if (!embedded.empty()) update += QByteArray::number(size) + " " + QByteArray::number(embedded.size()) + "\n" + masks;
  update += "trailer\n<<\n/Size " + QByteArray::number(newSize) + "\n/Info " +
            QByteArray::number(infoNumber) + " 0 R\n/Root " + QByteArray::number(rootNumber) + " 0 R\n/Prev " +
            QByteArray::number(xref) + "\n>>\nstartxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
  pdf += update;
  return true;
}

}  // namespace

bool appendPdfMetadataUpdate(QByteArray& pdf, const PdfDocumentInfo& info) {
  return appendPdfUpdate(pdf, info, {}, QByteArray());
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
  // The writer's own form is updated in place, the pictures drawn through
  // stand-ins with it; anything else goes through libqpdf, which keeps
  // what the update wrote.
  if (!appendPdfUpdate(out, info_, impl_->embedded, impl_->alphas)) {
    if (!impl_->embedded.empty()) throw PdfDocumentError("The PDF document's pictures could not be written.");
    out = applyPdfMetadata(out, info_);
  }
  impl_->embedded.clear();
  impl_->alphas = QByteArray();
  impl_->embeddedNumbers.clear();
  if (!impl_->textRuns.empty()) out = applyPdfTextLayer(out, impl_->textRuns);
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
