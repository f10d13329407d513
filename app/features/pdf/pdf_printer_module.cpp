// The AppPrinting module: the print dialog, the job sent to CUPS (the
// document itself where the destination takes PDF, its pages drawn onto the
// printer where it does not) and the chosen pages of a print to a file. It
// links nothing of App.

#include <cups/cups.h>
// qpdf's own smart pointers are std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <exception>

#include "features/pdf/document/qpdf_byte_array_pipeline.h"
#include "features/pdf/pdf_print_job.h"
#include "features/pdf/pdf_printer.h"
#include "features/pdf/pdf_printer_module.h"

namespace tarvano::pdf {

namespace {

// Pages are rendered at most this fine: print quality, with an A4 page
// image of about 35 MB instead of the 550 MB a 1200 dpi printer would ask.
constexpr int kMaxRenderDpi = 300;
// The document goes to the print server in pieces of this size, so the
// progress moves.
constexpr qsizetype kChunk = 64 * 1024;
// How long the print server may take to answer a connection.
constexpr int kConnectMs = 30000;
// The print dialog's own job options (pages per sheet, page set, banners)
// as the printer's engine keeps them: a list of names and values.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

PdfPrintResult failed(const QString& error) {
  PdfPrintResult r;
  r.outcome = PdfPrintResult::Outcome::failed;
  r.error = error;
  return r;
}

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }


void openDocument(QPDF& doc, const QByteArray& pdf) {
  doc.setSuppressWarnings(true);
  doc.processMemoryFile("document", pdf.constData(), static_cast<size_t>(pdf.size()));
}

QString noneChosen(int count) {
  return QStringLiteral("none of the chosen pages is in the document, which has %1 pages").arg(count);
}

// A CUPS destination, its connection and what it supports, let go together.
class Destination {
 public:
  explicit Destination(const QString& name) : name_(name) {
    const QByteArray utf8 = name.toUtf8();
    dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8.isEmpty() ? nullptr : utf8.constData(), nullptr);
    if (!dest_) {
      error_ = name.isEmpty() ? QStringLiteral("no default printer is set")
                              : QStringLiteral("the printer \u201C%1\u201D was not found").arg(name);
      return;
    }
    if (name_.isEmpty()) name_ = QString::fromUtf8(dest_->name);
    // The print server the desktop is set up for (its queues stand for
    // every printer, local or not), with a time-out of our own.
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
    if (!http_) {
      error_ = QStringLiteral("the printer \u201C%1\u201D could not be reached (%2)").arg(name_, lastCupsError());
      return;
    }
    info_ = cupsCopyDestInfo(http_, dest_);
    if (!info_) {
      error_ = QStringLiteral("the printer \u201C%1\u201D did not say what it takes (%2)").arg(name_, lastCupsError());
    }
  }
  ~Destination() {
    if (info_) cupsFreeDestInfo(info_);
    if (http_) httpClose(http_);
    if (dest_) cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // Empty when the destination is ready for a job.
  const QString& error() const { return error_; }
  const QString& name() const { return name_; }
  bool takesPdf() const { return cupsCheckDestSupported(http_, dest_, info_, "document-format", CUPS_FORMAT_PDF); }

  // Sends the document as it is; empty, or why it failed.
  QString send(const PdfPrintJob& job, const std::vector<std::pair<std::string, std::string>>& options,
               const std::function<void(int)>& progress) {
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &cupsOptions);
    const QByteArray title = job.settings.title.toUtf8();
    int id = 0;
    const ipp_status_t created = cupsCreateDestJob(http_, dest_, info_, &id, title.constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (created > IPP_STATUS_OK_CONFLICTING || id <= 0) {
      return QStringLiteral("the printer \u201C%1\u201D refused the job (%2)").arg(name_, lastCupsError());
    }
    const auto abandon = [&](const QString& why) {
      const QString error = QStringLiteral("the document could not be sent to the printer \u201C%1\u201D (%2)")
                                .arg(name_, why.isEmpty() ? lastCupsError() : why);
      cupsCancelDestJob(http_, dest_, id);
      return error;
    };
    if (cupsStartDestDocument(http_, dest_, info_, id, title.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE) {
      return abandon({});
    }
    const qsizetype total = job.pdf.size();
    for (qsizetype sent = 0; sent < total;) {
      const qsizetype piece = std::min(kChunk, total - sent);
      if (cupsWriteRequestData(http_, job.pdf.constData() + sent, static_cast<size_t>(piece)) != HTTP_STATUS_CONTINUE) {
        return abandon({});
      }
      sent += piece;
      progress(static_cast<int>(sent * 99 / total));
    }
    if (cupsFinishDestDocument(http_, dest_, info_) > IPP_STATUS_OK_CONFLICTING) return abandon({});
    progress(100);
    return {};
  }

 private:
  QString name_;
  QString error_;
  cups_dest_t* dest_ = nullptr;
  http_t* http_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
};

// The page at its size on the paper: as large as the printable area
// allows, proportions kept, centred.
QRectF paperRect(const QPrinter& printer, const QSizeF& points) {
  const QSizeF area = printer.pageRect(QPrinter::DevicePixel).size();
  const double perPoint = printer.resolution() / 72.0;
  const QSizeF natural = points * perPoint;
  const double scale = std::min(area.width() / natural.width(), area.height() / natural.height());
  const QSizeF size = natural * scale;
  return QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

// For a destination that takes no PDF: the chosen pages rendered and drawn
// onto the printer, which makes what the destination takes. On the
// sending thread, where the document is read too.
PdfPrintResult drawOnPrinter(const PdfPrintJob& job, const std::vector<int>& pages,
                             const std::function<void(int)>& progress) {
  if (!job.printer) return failed(QStringLiteral("the printer could not be started"));
  QPrinter& printer = *job.printer;
  QByteArray bytes = job.pdf;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return failed(QStringLiteral("the document could not be read"));
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() == QPdfDocument::Status::Loading) {
    QEventLoop loop;
    QObject::connect(&document, &QPdfDocument::statusChanged, &loop, [&] {
      if (document.status() != QPdfDocument::Status::Loading) loop.quit();
    });
    loop.exec();
  }
  if (document.status() != QPdfDocument::Status::Ready) {
    return failed(QStringLiteral("the document could not be read for printing"));
  }
  // The pages are chosen here; the printer prints what it is given.
  printer.setPrintRange(QPrinter::AllPages);
  QPainter painter;
  if (!painter.begin(&printer)) return failed(QStringLiteral("the printer could not be started"));
  const auto stop = [&](const QString& error) {
    printer.abort();
    painter.end();
    return failed(error);
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = pages[i];
    if (i > 0 && !printer.newPage()) return stop(QStringLiteral("the printer did not take a new page"));
    const QSizeF points = document.pagePointSize(page);
    if (points.isEmpty()) return stop(QStringLiteral("page %1 of the document cannot be read").arg(page + 1));
    const int dpi = std::min(printer.resolution(), kMaxRenderDpi);
    const QSize pixels(int(std::ceil(points.width() * dpi / 72.0)), int(std::ceil(points.height() * dpi / 72.0)));
    const QImage image = document.render(page, pixels);
    if (image.isNull()) return stop(QStringLiteral("page %1 of the document could not be rendered").arg(page + 1));
    painter.drawImage(paperRect(printer, points), image);
    progress(static_cast<int>((i + 1) * 99 / pages.size()));
  }
  if (!painter.end()) return failed(QStringLiteral("the printer did not take the last page"));
  progress(100);
  PdfPrintResult r;
  r.outcome = PdfPrintResult::Outcome::printed;
  r.pages = static_cast<int>(pages.size());
  return r;
}

PdfPrintResult sendJob(const PdfPrintJob& job, const std::vector<std::pair<std::string, std::string>>& options,
                       const std::function<void(int)>& progress) {
  int count = 0;
  {
    QPDF doc;
    openDocument(doc, job.pdf);
    count = static_cast<int>(QPDFPageDocumentHelper(doc).getAllPages().size());
  }
  const std::vector<int> pages = selectedPdfPages(job.settings.pageRanges, count);
  if (pages.empty()) return failed(noneChosen(count));
  Destination destination(job.settings.printerName);
  if (!destination.error().isEmpty()) return failed(destination.error());
  if (!destination.takesPdf()) return drawOnPrinter(job, pages, progress);
  const QString error = destination.send(job, options, progress);
  if (!error.isEmpty()) return failed(error);
  PdfPrintResult r;
  r.outcome = PdfPrintResult::Outcome::printed;
  r.pages = static_cast<int>(pages.size());
  return r;
}

}  // namespace

}  // namespace tarvano::pdf

using namespace tarvano::pdf;

extern "C" __attribute__((visibility("default"))) bool tarvano_printing_has_printer() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(count, dests);
  return count > 0;
}

extern "C" __attribute__((visibility("default"))) void tarvano_printing_open_dialog(
    QPrinter* printer, QWidget* parent, const std::function<void(bool)>* answer) {
  auto* dialog = new QPrintDialog(printer, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [answer = *answer](int result) { answer(result == QDialog::Accepted); });
  dialog->open();
}

extern "C" __attribute__((visibility("default"))) void tarvano_printing_new_printer(const QString* jobName,
                                                                                    std::shared_ptr<QPrinter>* out) {
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(*jobName);
  *out = std::move(printer);
}

extern "C" __attribute__((visibility("default"))) void tarvano_printing_read_settings(const QPrinter* printer,
                                                                                      PdfPrintSettings* out) {
  PdfPrintSettings s;
  s.printerName = printer->printerName();
  if (printer->outputFormat() == QPrinter::PdfFormat) {
    s.outputFile = printer->outputFileName();
    // A print to a file without a file name has nowhere to go: the
    // document's name beside the working folder, as Qt would.
    if (s.outputFile.isEmpty()) s.outputFile = printer->docName() + QStringLiteral(".pdf");
  }
  s.title = printer->docName();
  s.copies = std::max(1, printer->copyCount());
  s.collate = printer->collateCopies();
  if (printer->printRange() == QPrinter::PageRange) {
    for (const QPageRanges::Range& range : printer->pageRanges().toRangeList()) s.pageRanges.emplace_back(range.from, range.to);
    if (s.pageRanges.empty() && printer->fromPage() > 0) {
      s.pageRanges.emplace_back(printer->fromPage(), printer->toPage() > 0 ? printer->toPage() : 1 << 30);
    }
  }
  const bool landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
  switch (printer->duplex()) {
    case QPrinter::DuplexNone: s.sides = PdfPrintSettings::Sides::oneSided; break;
    case QPrinter::DuplexAuto:
      s.sides = landscape ? PdfPrintSettings::Sides::shortEdge : PdfPrintSettings::Sides::longEdge;
      break;
    case QPrinter::DuplexLongSide: s.sides = PdfPrintSettings::Sides::longEdge; break;
    case QPrinter::DuplexShortSide: s.sides = PdfPrintSettings::Sides::shortEdge; break;
  }
  s.grayscale = printer->colorMode() == QPrinter::GrayScale;
  s.landscape = landscape;
  s.media = printer->pageLayout().pageSize().key();
  if (QPrintEngine* engine = printer->printEngine()) {
    const QStringList pairs = engine->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) s.dialogOptions.emplace_back(pairs[i], pairs[i + 1]);
  }
  *out = std::move(s);
}

extern "C" __attribute__((visibility("default"))) void tarvano_printing_send_job(
    const PdfPrintJob* job, const std::vector<std::pair<std::string, std::string>>* options,
    const std::function<void(int)>* progress, PdfPrintResult* out) {
  try {
    *out = sendJob(*job, *options, *progress);
  } catch (const std::exception& e) {
    *out = failed(QStringLiteral("the document could not be read for printing (%1)").arg(QString::fromUtf8(e.what())));
  } catch (...) {
    *out = failed(QStringLiteral("the document could not be sent to the printer"));
  }
}

extern "C" __attribute__((visibility("default"))) bool tarvano_printing_select_pages(
    const QByteArray* pdf, const std::vector<std::pair<int, int>>* ranges, QByteArray* out, int* pages,
    QString* error) {
  try {
    QPDF doc;
    openDocument(doc, *pdf);
    QPDFPageDocumentHelper helper(doc);
    const std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
    const std::vector<int> chosen = selectedPdfPages(*ranges, static_cast<int>(all.size()));
    if (chosen.empty()) {
      *error = noneChosen(static_cast<int>(all.size()));
      return false;
    }
    *pages = static_cast<int>(chosen.size());
    if (chosen.size() == all.size()) {
      *out = *pdf;
      return true;
    }
    // The pages left out are taken off the document, which is written anew
    // with its streams as they are.
    for (std::size_t i = all.size(); i-- > 0;) {
      if (!std::binary_search(chosen.begin(), chosen.end(), static_cast<int>(i))) helper.removePage(all[i]);
    }
    *out = writeQpdfBytes(doc);
    return true;
  } catch (const std::exception& e) {
    *error = QStringLiteral("the document could not be read for printing (%1)").arg(QString::fromUtf8(e.what()));
  } catch (...) {
    *error = QStringLiteral("the document could not be read for printing");
  }
  return false;
}
