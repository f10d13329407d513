#pragma once

// Printing of a built PDF. With a printer on the desktop: the print dialog
// (Qt Print Support, which reaches CUPS), then the chosen pages of the
// document rendered (Qt PDF) onto the printer, one page per turn of the
// event loop. Without any printer: the file is written and opened in the
// default PDF viewer, whose own print command is the way on.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "app_export.h"

class QPrinter;
class QWidget;

namespace tarvano::storage {
class FileSystem;
}

namespace tarvano::pdf {

// How printing reaches the desktop; each empty member is the platform's.
struct APP_EXPORT PdfPrintServices {
  // True when the desktop knows at least one printer.
  std::function<bool()> hasPrinter;
  // Shows the print dialog for `printer` over `parent` and answers once:
  // true when the person chose to print.
  std::function<void(QPrinter& printer, QWidget* parent, std::function<void(bool accepted)> answer)> dialog;
  // Opens a written file in its default application; false when nothing
  // could open it.
  std::function<bool(const QString& path)> open;
  // Where the viewer fall-back writes its file.
  std::shared_ptr<storage::FileSystem> fileSystem;
};

// The services with every empty member set to the platform's.
APP_EXPORT PdfPrintServices platformPrintServices(PdfPrintServices services = {});

struct APP_EXPORT PdfPrintResult {
  enum class Outcome {
    printed,         // the pages went to the printer
    cancelled,       // the print dialog was closed without printing
    failed,          // the document could not be rendered onto the printer
    openedInViewer,  // no printer: the file was written and opened
    openFailed,      // no printer, and writing or opening the file failed
  };
  Outcome outcome = Outcome::failed;
  int pages = 0;  // pages sent to the printer
  QString path;   // the file of the viewer fall-back
  QString error;  // why it failed, in words for the user
};

// Renders the pages of `pdf` (the printer's page range when one is set) onto
// `printer`, one per turn of the event loop, then answers once.
APP_EXPORT void printPdfPages(const QByteArray& pdf, std::shared_ptr<QPrinter> printer,
                              std::function<void(PdfPrintResult)> done);

// The whole road, answering once: the print dialog and the pages when a
// printer exists, else the file written at `fallbackPath` (replacing one
// there) and opened in the viewer.
APP_EXPORT void printPdf(const QByteArray& pdf, const QString& jobName, const QString& fallbackPath, QWidget* parent,
                         PdfPrintServices services, std::function<void(PdfPrintResult)> done);

}  // namespace tarvano::pdf
