#include "features/pdf/pdf_printer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "core/modules/app_modules.h"
#include "features/pdf/pdf_printer_module.h"
#include "features/pdf/pdf_saver.h"
#include "storage/file_system.h"

namespace tarvano::pdf {

namespace {

const QString kModule = QStringLiteral("AppPrinting");

// The module's entry point, loading the module on the first call; null
// (with the reason) when the module cannot be loaded.
template <class Function>
Function printingEntry(const char* name, QString* error = nullptr) {
  return reinterpret_cast<Function>(modules::resolveAppModule(kModule, name, error));
}

PdfPrintResult printingUnavailable(const QString& reason) {
  PdfPrintResult r;
  r.outcome = PdfPrintResult::Outcome::failed;
  r.error = QStringLiteral("printing is not available (%1)").arg(reason);
  return r;
}

}  // namespace

PdfPrintServices platformPrintServices(PdfPrintServices s) {
  if (!s.hasPrinter) {
    // Without the module no printer can be reached: the viewer road stays.
    s.hasPrinter = [] {
      const auto hasPrinter = printingEntry<HasPrinterFunction>(kHasPrinterEntry);
      return hasPrinter && hasPrinter();
    };
  }
  if (!s.dialog) {
    s.dialog = [](QPrinter& printer, QWidget* parent, std::function<void(bool)> answer) {
      const auto open = printingEntry<OpenPrintDialogFunction>(kOpenPrintDialogEntry);
      if (!open) return answer(false);
      open(&printer, parent, &answer);
    };
  }
  if (!s.open) s.open = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  if (!s.fileSystem) s.fileSystem = storage::localFileSystem();
  return s;
}

void printPdfPages(const QByteArray& pdf, std::shared_ptr<QPrinter> printer, std::function<void(PdfPrintResult)> done) {
  QString error;
  const auto print = printingEntry<PrintPagesFunction>(kPrintPagesEntry, &error);
  if (!print) return done(printingUnavailable(error));
  print(&pdf, &printer, &done);
}

void printPdf(const QByteArray& pdf, const QString& jobName, const QString& fallbackPath, QWidget* parent,
              PdfPrintServices services, std::function<void(PdfPrintResult)> done) {
  services = platformPrintServices(std::move(services));
  if (!services.hasPrinter()) {
    PdfPrintResult r;
    r.path = fallbackPath;
    QDir().mkpath(QFileInfo(fallbackPath).absolutePath());
    if (const std::optional<QString> failure = writePdfFile(fallbackPath, pdf, *services.fileSystem)) {
      r.outcome = PdfPrintResult::Outcome::openFailed;
      r.error = *failure;
    } else if (!services.open(fallbackPath)) {
      r.outcome = PdfPrintResult::Outcome::openFailed;
      r.error = QStringLiteral("no PDF viewer could open %1").arg(QDir::toNativeSeparators(fallbackPath));
    } else {
      r.outcome = PdfPrintResult::Outcome::openedInViewer;
    }
    done(std::move(r));
    return;
  }
  QString error;
  const auto newPrinter = printingEntry<NewPrinterFunction>(kNewPrinterEntry, &error);
  if (!newPrinter) return done(printingUnavailable(error));
  std::shared_ptr<QPrinter> printer;
  newPrinter(&jobName, &printer);
  services.dialog(*printer, parent, [printer, pdf, done](bool accepted) {
    if (!accepted) {
      PdfPrintResult r;
      r.outcome = PdfPrintResult::Outcome::cancelled;
      done(std::move(r));
      return;
    }
    printPdfPages(pdf, printer, done);
  });
}

}  // namespace tarvano::pdf
