#pragma once

// Printing of a built PDF. With a printer on the desktop: the print dialog
// (Qt Print Support, which reaches CUPS) for the printer, copies and pages,
// then the job sent from a thread of its own (pdf_print_job.h) while the
// window goes on. Without any printer: the file is written and opened in the
// default PDF viewer, whose own print command is the way on.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "app_export.h"
#include "features/pdf/pdf_print_job.h"

class QPrinter;
class QWidget;

namespace tarvano::storage {
class FileSystem;
}

namespace tarvano::pdf {

struct APP_EXPORT PdfPrintResult {
  enum class Outcome {
    printed,         // the printer took the job
    cancelled,       // the print dialog was closed without printing
    failed,          // the job could not be sent
    openedInViewer,  // no printer: the file was written and opened
    openFailed,      // no printer, and writing or opening the file failed
  };
  Outcome outcome = Outcome::failed;
  int pages = 0;  // pages of the document the job prints
  QString path;   // the file of the viewer fall-back
  QString error;  // why it failed, in words for the user
};

// Sends one job and answers how it went; runs on a worker thread, and may
// call `progress` (percent sent, 0 to 100) from there.
using PdfJobSender = std::function<PdfPrintResult(const PdfPrintJob& job, const std::function<void(int)>& progress)>;

// How printing reaches the desktop; each empty member is the platform's.
struct APP_EXPORT PdfPrintServices {
  // True when the desktop knows at least one printer. Asked on a worker
  // thread (the desktop's answer may take a while).
  std::function<bool()> hasPrinter;
  // Shows the print dialog for `printer` over `parent` and answers once:
  // true when the person chose to print.
  std::function<void(QPrinter& printer, QWidget* parent, std::function<void(bool accepted)> answer)> dialog;
  // Opens a written file in its default application; false when nothing
  // could open it.
  std::function<bool(const QString& path)> open;
  // Where the viewer fall-back writes its file, and a print to a file.
  std::shared_ptr<storage::FileSystem> fileSystem;
  // The platform's: the document itself to a CUPS destination that takes
  // PDF, its pages drawn onto the printer for one that does not, the chosen
  // pages into the file of a print to a file.
  PdfJobSender send;
};

// The services with every empty member set to the platform's.
APP_EXPORT PdfPrintServices platformPrintServices(PdfPrintServices services = {});

// Sends the job with `send` on a worker thread; `progress` (percent, each
// value once, rising) and then `done` (once) are called from the event
// loop of the application's thread, which never waits for the job.
APP_EXPORT void sendPdfPrintJob(PdfPrintJob job, PdfJobSender send, std::function<void(int percent)> progress,
                                std::function<void(PdfPrintResult)> done);

// The whole road, answering once from the event loop: the print dialog and
// the job when a printer exists, else the file written at `fallbackPath`
// (replacing one there) and opened in the viewer. `progress`, when set,
// hears the percent of the job sent.
APP_EXPORT void printPdf(const QByteArray& pdf, const QString& jobName, const QString& fallbackPath, QWidget* parent,
                         PdfPrintServices services, std::function<void(PdfPrintResult)> done,
                         std::function<void(int percent)> progress = {});

}  // namespace tarvano::pdf
