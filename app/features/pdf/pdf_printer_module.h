#pragma once

// The AppPrinting module's entry points: Qt Print Support and Qt PDF are
// loaded with the first print, not with App.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tarvano::pdf {

struct PdfPrintResult;

// True when the desktop knows at least one printer.
using HasPrinterFunction = bool (*)();
inline constexpr const char* kHasPrinterEntry = "tarvano_printing_has_printer";

// Shows the print dialog for the printer over the parent; answers once.
using OpenPrintDialogFunction = void (*)(QPrinter* printer, QWidget* parent, const std::function<void(bool)>* answer);
inline constexpr const char* kOpenPrintDialogEntry = "tarvano_printing_open_dialog";

// A high-resolution printer for a job of the name.
using NewPrinterFunction = void (*)(const QString* jobName, std::shared_ptr<QPrinter>* out);
inline constexpr const char* kNewPrinterEntry = "tarvano_printing_new_printer";

// printPdfPages, in the module.
using PrintPagesFunction = void (*)(const QByteArray* pdf, const std::shared_ptr<QPrinter>* printer,
                                    const std::function<void(PdfPrintResult)>* done);
inline constexpr const char* kPrintPagesEntry = "tarvano_printing_print_pages";

}  // namespace tarvano::pdf
