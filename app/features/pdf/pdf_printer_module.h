#pragma once

// The AppPrinting module's entry points: Qt Print Support, Qt PDF, CUPS and
// libqpdf are loaded with the first print, not with App.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace tarvano::pdf {

struct PdfPrintJob;
struct PdfPrintResult;
struct PdfPrintSettings;

// True when the desktop knows at least one printer. Any thread.
using HasPrinterFunction = bool (*)();
inline constexpr const char* kHasPrinterEntry = "tarvano_printing_has_printer";

// Shows the print dialog for the printer over the parent; answers once.
using OpenPrintDialogFunction = void (*)(QPrinter* printer, QWidget* parent, const std::function<void(bool)>* answer);
inline constexpr const char* kOpenPrintDialogEntry = "tarvano_printing_open_dialog";

// A high-resolution printer for a job of the name.
using NewPrinterFunction = void (*)(const QString* jobName, std::shared_ptr<QPrinter>* out);
inline constexpr const char* kNewPrinterEntry = "tarvano_printing_new_printer";

// What the dialog chose, read off the printer it was shown for.
using ReadPrintSettingsFunction = void (*)(const QPrinter* printer, PdfPrintSettings* out);
inline constexpr const char* kReadPrintSettingsEntry = "tarvano_printing_read_settings";

// Sends the job to its CUPS destination with the options, waiting for it;
// `progress` hears the percent sent. On a worker thread.
using SendPrintJobFunction = void (*)(const PdfPrintJob* job,
                                      const std::vector<std::pair<std::string, std::string>>* options,
                                      const std::function<void(int)>* progress, PdfPrintResult* out);
inline constexpr const char* kSendPrintJobEntry = "tarvano_printing_send_job";

// The pages of `pdf` the ranges choose (every page when none), as a PDF of
// their own; false with the reason when the document cannot be read. Any
// thread.
using SelectPdfPagesFunction = bool (*)(const QByteArray* pdf, const std::vector<std::pair<int, int>>* ranges,
                                        QByteArray* out, int* pages, QString* error);
inline constexpr const char* kSelectPdfPagesEntry = "tarvano_printing_select_pages";

}  // namespace tarvano::pdf
