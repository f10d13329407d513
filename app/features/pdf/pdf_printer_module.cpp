// The AppPrinting module: the print dialog and the pages rendered onto the
// printer. It links nothing of App.

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "features/pdf/pdf_printer.h"
#include "features/pdf/pdf_printer_module.h"

namespace tarvano::pdf {

namespace {

// Pages are rendered at most this fine: print quality, with an A4 page
// image of about 35 MB instead of the 550 MB a 1200 dpi printer would ask.
constexpr int kMaxRenderDpi = 300;

struct PrintJob {
  QByteArray bytes;
  QBuffer buffer;
  QPdfDocument document;
  std::shared_ptr<QPrinter> printer;
  QPainter painter;
  int page = 0;  // the next page, from 0
  int last = -1;
  int printed = 0;
  bool started = false;
  std::function<void(PdfPrintResult)> done;

  void finish(PdfPrintResult result) {
    if (painter.isActive()) {
      if (result.outcome == PdfPrintResult::Outcome::failed) printer->abort();
      if (!painter.end() && result.outcome == PdfPrintResult::Outcome::printed) {
        result.outcome = PdfPrintResult::Outcome::failed;
        result.error = QStringLiteral("the printer did not take the last page");
      }
    }
    result.pages = printed;
    auto answer = std::move(done);
    done = {};
    if (answer) answer(std::move(result));
  }

  void fail(const QString& error) {
    PdfPrintResult r;
    r.outcome = PdfPrintResult::Outcome::failed;
    r.error = error;
    finish(std::move(r));
  }

  // The page at its size on the paper: as large as the printable area
  // allows, proportions kept, centred.
  QRectF target(const QSizeF& points) const {
    const QSizeF area = printer->pageRect(QPrinter::DevicePixel).size();
    const double perPoint = printer->resolution() / 72.0;
    const QSizeF natural = points * perPoint;
    const double scale = std::min(area.width() / natural.width(), area.height() / natural.height());
    const QSizeF size = natural * scale;
    return QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
  }

  void begin() {
    const int count = document.pageCount();
    if (count <= 0) return fail(QStringLiteral("the document has no pages"));
    int first = 0;
    last = count - 1;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
      first = std::clamp(printer->fromPage() - 1, 0, count - 1);
      last = std::clamp(printer->toPage() > 0 ? printer->toPage() - 1 : count - 1, first, count - 1);
    }
    page = first;
    if (!painter.begin(printer.get())) return fail(QStringLiteral("the printer could not be started"));
    started = true;
  }

  // One page; false when the job has ended.
  bool step() {
    if (page > last) {
      PdfPrintResult r;
      r.outcome = PdfPrintResult::Outcome::printed;
      finish(std::move(r));
      return false;
    }
    if (printed > 0 && !printer->newPage()) {
      fail(QStringLiteral("the printer did not take a new page"));
      return false;
    }
    const QSizeF points = document.pagePointSize(page);
    if (points.isEmpty()) {
      fail(QStringLiteral("page %1 of the document cannot be read").arg(page + 1));
      return false;
    }
    const int dpi = std::min(printer->resolution(), kMaxRenderDpi);
    const QSize pixels(int(std::ceil(points.width() * dpi / 72.0)), int(std::ceil(points.height() * dpi / 72.0)));
    const QImage image = document.render(page, pixels);
    if (image.isNull()) {
      fail(QStringLiteral("page %1 of the document could not be rendered").arg(page + 1));
      return false;
    }
    painter.drawImage(target(points), image);
    ++printed;
    ++page;
    return true;
  }
};

void runSteps(const std::shared_ptr<PrintJob>& job) {
  try {
    if (!job->step()) return;
  } catch (const std::exception& e) {
    job->fail(QString::fromUtf8(e.what()));
    return;
  }
  // The next page on the next turn, so the window keeps painting.
  QTimer::singleShot(0, qApp, [job] { runSteps(job); });
}

void startWhenLoaded(const std::shared_ptr<PrintJob>& job) {
  switch (job->document.status()) {
    case QPdfDocument::Status::Ready:
      job->begin();
      if (job->started) runSteps(job);
      return;
    case QPdfDocument::Status::Error:
      job->fail(QStringLiteral("the document could not be read for printing"));
      return;
    default: {
      // Still loading: go on once it is read.
      auto connection = std::make_shared<QMetaObject::Connection>();
      *connection = QObject::connect(&job->document, &QPdfDocument::statusChanged, qApp, [job, connection] {
        const auto status = job->document.status();
        if (status != QPdfDocument::Status::Ready && status != QPdfDocument::Status::Error) return;
        QObject::disconnect(*connection);
        startWhenLoaded(job);
      });
    }
  }
}

}  // namespace

void startPrintJob(const QByteArray& pdf, std::shared_ptr<QPrinter> printer, std::function<void(PdfPrintResult)> done) {
  auto job = std::make_shared<PrintJob>();
  job->bytes = pdf;
  job->printer = std::move(printer);
  job->done = std::move(done);
  job->buffer.setBuffer(&job->bytes);
  if (!job->buffer.open(QIODevice::ReadOnly)) return job->fail(QStringLiteral("the document could not be read"));
  job->document.load(&job->buffer);
  startWhenLoaded(job);
}

}  // namespace tarvano::pdf

using namespace tarvano::pdf;

extern "C" __attribute__((visibility("default"))) bool tarvano_printing_has_printer() {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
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

extern "C" __attribute__((visibility("default"))) void tarvano_printing_print_pages(
    const QByteArray* pdf, const std::shared_ptr<QPrinter>* printer, const std::function<void(PdfPrintResult)>* done) {
  startPrintJob(*pdf, *printer, *done);
}
