/*
 * Offers one report as a PDF from a bottom sheet: the user picks a document language, then saves
 * or prints. Both buttons take the same path, in which build swaps them for a spinner, waits for
 * the document and hands its bytes to save or print, with an empty array standing for a failed
 * build. Once there is a document the sheet closes, so messages about the outcome go to the page
 * beneath it, the message host. Callbacks that can outlive the sheet therefore hold guarded
 * pointers and their own copy of the services.
 */
#include "features/pdf/report/report_pdf_sheet.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/timed_snack_bar.h"
#include "common_widgets/progress_ring.h"
#include "features/pdf/export/report_language_picker.h"
#include "common_widgets/translate.h"
#include "features/pdf/report_pdf_texts.h"
#include "observability/logged_error.h"
#include "core/state/provider_container.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "common_widgets/muhurta_widgets.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/report/report_pdf.h"

namespace tarvano::pdf {

using localization::PDFLanguages;

// Only the part before the first '-' or '_' counts, so "hi_IN" and "hi-IN" both give "hi" and
// Hindi. A code without a separator is compared whole. The match is case-sensitive, and an empty
// or unlisted code, such as "pt-BR", gives English.
PDFLanguages pdfLanguageFromLocale(const std::string& code) {
  static const std::pair<const char*, PDFLanguages> table[] = {
      {"hi", PDFLanguages::hindi},   {"mr", PDFLanguages::marathi}, {"bn", PDFLanguages::bengali},
      {"gu", PDFLanguages::gujarati}, {"ta", PDFLanguages::tamil},   {"te", PDFLanguages::telugu},
      {"kn", PDFLanguages::kannada}, {"de", PDFLanguages::german},  {"nl", PDFLanguages::dutch},
      {"es", PDFLanguages::spanish}, {"fr", PDFLanguages::french}};
  const std::string lang = code.substr(0, code.find_first_of("-_"));
  for (const auto& [c, l] : table) {
    if (lang == c) return l;
  }
  return PDFLanguages::english;
}

namespace {

const QColor kSheetBrand{0x63, 0x1A, 0x25};

QString sheetText(const std::string& key, const QWidget* context) {
  return widgets::translated(QString::fromStdString(key), context);
}

// Some exceptions carry no message; their type is used then, so the log line still says something.
std::string errorText(const std::exception_ptr& error) {
  const observability::LoggedError e = observability::LoggedError::fromException(error);
  return e.text.empty() ? e.type : e.text;
}

}  // namespace

ReportPdfSheet::ReportPdfSheet(providers::ProviderContainer& ref, models::KundaliModelPtr chart,
                               reports::GeneratedReport report, ReportPdfServices services, QWidget* messageHost,
                               QWidget* parent)
    : QWidget(parent),
      ref_(ref),
      chart_(std::move(chart)),
      report_(std::move(report)),
      services_(std::move(services)),
      messageHost_(messageHost) {
  setObjectName(QStringLiteral("ReportPdfSheet"));
  // A chooser supplied by the caller is kept, and the system's panel is only the default.
  if (!services_.chooser) services_.chooser = PDFSaver::systemChooser(this);
  services_.printing = platformPrintServices(std::move(services_.printing));
  auto* c = new QVBoxLayout(this);
  c->setContentsMargins(20, 20, 20, 28);
  c->setSpacing(0);
  // The host page is preferred for looking up translations because the sheet may be created
  // without a parent, as showReportPdfSheet does, and has no surroundings of its own yet.
  const QWidget* context = messageHost ? messageHost : this;
  c->addWidget(muhurta::styledLabel(sheetText(reports::titleKey(report_.type), context), styles::AppText::value(this), this, true));
  c->addSpacing(6);
  c->addWidget(muhurta::styledLabel(sheetText("report_pdf_blurb", context), styles::AppText::body(this), this, true));
  c->addSpacing(18);
  c->addWidget(muhurta::styledLabel(sheetText("report_pdf_language", context), styles::AppText::labelSmall(this), this, true));
  c->addSpacing(8);

  // The picker of the kundali dialog: the choice is also kept in the
  // profile as the preferred document language.
  language_ = new widgets::ReportLanguagePicker(ref_, this);
  c->addWidget(language_);
  c->addSpacing(20);

  // Shares its place with the buttons below: setBusy shows one of the two and hides the other, and
  // the sheet starts with the spinner hidden.
  busyRow_ = new QWidget(this);
  auto* busy = new QHBoxLayout(busyRow_);
  busy->setContentsMargins(0, 12, 0, 12);
  busy->addWidget(new widgets::ProgressRing(28, kSheetBrand, busyRow_), 0, Qt::AlignCenter);
  busyRow_->hide();
  c->addWidget(busyRow_);

  buttons_ = new QWidget(this);
  auto* b = new QHBoxLayout(buttons_);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(12);
  print_ = new widgets::CommonButton(sheetText("print", context), [this] { startPrint(); }, buttons_);
  print_->setObjectName(QStringLiteral("reportPdfPrint"));
  save_ = new widgets::CommonButton(sheetText("save_as_pdf", context), [this] { startSave(); }, buttons_);
  save_->setObjectName(QStringLiteral("reportPdfSave"));
  for (widgets::CommonButton* button : {print_, save_}) {
    button->setBackgroundColor(kSheetBrand);
    b->addWidget(button, 1);
  }
  c->addWidget(buttons_);
}

// The flag is also what startSave and startPrint test, so a second click cannot start another job
// while one is running.
void ReportPdfSheet::setBusy(bool busy) {
  busy_ = busy;
  busyRow_->setVisible(busy);
  buttons_->setVisible(!busy);
}

// Builds with default options, so without the cover, promotion and thank-you pages. The build is
// not stopped when the sheet goes away; the guarded pointer makes its result drop silently. That
// check also protects next, whose lambdas hold a plain pointer to the sheet.
void ReportPdfSheet::build(std::function<void(QByteArray)> next) {
  setBusy(true);
  QPointer<ReportPdfSheet> self(this);
  // The pause hands control back to the event loop, so the spinner can appear before the build
  // starts its work.
  QTimer::singleShot(services_.buildDelayMs, this, [self, next] {
    if (!self) return;
    buildReportPdf(self->ref_, self->chart_, self->report_, {}, [self, next](ReportPdfResult result) {
      if (!self) return;
      if (!result.ok()) self->log("Report PDF build failed: " + errorText(result.error));
      // Must come before next, because save turns the busy state on again for the writing of the
      // file.
      self->setBusy(false);
      next(result.ok() ? result.pdf : QByteArray());
    });
  });
}

void ReportPdfSheet::startSave() {
  if (busy_) return;
  build([this](QByteArray pdf) { save(pdf); });
}

void ReportPdfSheet::startPrint() {
  if (busy_) return;
  build([this](QByteArray pdf) { print(pdf); });
}

namespace {

// A free function taking the services, so that callbacks still running after the sheet is gone can
// log through their own copy. Without a log function the line goes to Qt's debug output.
void logLine(const ReportPdfServices& services, const std::string& line) {
  if (services.log) {
    services.log(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

// Takes a translation key, while notifyText below takes finished text. Both do nothing once the
// host page is gone.
void notifyOn(QWidget* host, const std::string& key) {
  if (!host) return;
  widgets::CommonSnackBar::show(host, sheetText(key, host));
}

void notifyText(QWidget* host, const QString& text, int displayMs = widgets::CommonSnackBar::kDisplayMs) {
  if (host) widgets::showSnackBarFor(host, text, displayMs);
}

// Long enough to read both sentences before looking for the viewer.
constexpr int kOpenedExternallyMs = 6000;

}  // namespace

// After a failed build the sheet stays open with its buttons back, so the user can try again.
// Otherwise it closes first and the job goes on without it.
void ReportPdfSheet::print(const QByteArray& pdf) {
  if (pdf.isEmpty()) {
    notify("report_pdf_failed");
    return;
  }
  const QString fileName = QString::fromStdString(reportPdfFileName(report_));
  // A directory set in the services takes precedence over the system's Documents folder.
  QString dir = services_.documentsDir;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString fallback = QDir(dir).filePath(fileName);
  // The sheet closes before the print dialog shows; what follows keeps its
  // own copy of what it needs.
  QPointer<QWidget> host = messageHost_;
  const ReportPdfServices services = services_;
  // Taken from the host page and not from the sheet, since the window has to remain after the
  // sheet is closed. It is null when there is no host.
  QWidget* window = host ? host->window() : nullptr;
  closeSheet();
  // The page under the closed sheet says the job is on its way once it
  // starts, and again when the printer has it.
  auto told = std::make_shared<bool>(false);
  // The flag sits behind a shared pointer so that all copies of this callback see the same value;
  // however often it is called, the message shows once.
  const auto sending = [host, told](int) {
    if (*told) return;
    *told = true;
    notifyOn(host, "pdf_sending_to_printer");
  };
  printPdf(pdf, fileName, fallback, window, services.printing, [services, host](const PdfPrintResult& result) {
    using Outcome = PdfPrintResult::Outcome;
    // Cancelling is the user's own choice and is passed over in silence. Both failures are logged
    // even when the host page is gone, and shown only while it is there.
    switch (result.outcome) {
      case Outcome::printed:
        notifyOn(host, "pdf_sent_to_printer");
        return;
      case Outcome::cancelled:
        return;
      case Outcome::openedInViewer:
        // Checked here although notifyText checks as well, because the translated text is put
        // together first and takes its language from the host.
        if (host) {
          notifyText(host,
                     sheetText("report_pdf_opened_externally", host) + QStringLiteral(" ") +
                         sheetText("report_pdf_press_ctrl_p", host),
                     kOpenedExternallyMs);
        }
        return;
      case Outcome::openFailed:
        logLine(services, "Report PDF open-as-file failed: " + result.error.toStdString());
        if (host) {
          notifyText(host, sheetText("pdf_open_in_viewer_failed", host).replace(QStringLiteral("{error}"), result.error));
        }
        return;
      case Outcome::failed:
        logLine(services, "Report PDF print call failed: " + result.error.toStdString());
        if (host) notifyText(host, sheetText("pdf_print_failed", host).replace(QStringLiteral("{error}"), result.error));
        return;
    }
  }, sending);
}

void ReportPdfSheet::notify(const std::string& key) { notifyOn(messageHost_, key); }

void ReportPdfSheet::save(const QByteArray& pdf) {
  if (pdf.isEmpty()) {
    notify("report_pdf_failed");
    return;
  }
  // The panel names the report being saved, in the sheet's language.
  const QWidget* context = messageHost_ ? messageHost_.data() : this;
  // The translated title has a {report} placeholder, filled with the report's own translated name.
  const QString title = sheetText("pdf_save_report_title", context)
                            .replace(QStringLiteral("{report}"), sheetText(reports::titleKey(report_.type), context));
  // The spinner turns while the file is written on a worker.
  setBusy(true);
  QPointer<ReportPdfSheet> self(this);
  QPointer<QWidget> host = messageHost_;
  const ReportPdfServices services = services_;
  // The answer is tied to the application object and not to the sheet, and the lambda touches the
  // sheet only through the guarded pointer, so the outcome can still be logged and shown if the
  // sheet has gone in the meantime.
  PDFSaver::savePDFInBackground(
      pdf, QString::fromStdString(reportPdfFileName(report_)), services_.chooser, QCoreApplication::instance(),
      [self, host, services](const PdfSaveResult& result) {
        // Logs every outcome without a file, a cancelled panel included, whereas the user sees a
        // message only for a save or a real failure.
        if (!result.saved()) logLine(services, "Report PDF save did not produce a file: " + result.message.toStdString());
        // Closing the sheet deletes it; the page under it keeps the message.
        if (self) {
          self->setBusy(false);
          self->closeSheet();
        }
        if (result.saved()) notifyOn(host, "report_saved_successfully");
        // A write that failed says why (the disk is full, no permission); a
        // cancelled panel says nothing.
        if (result.outcome == PdfSaveResult::Outcome::failed) notifyText(host, result.message);
      },
      services_.printing.fileSystem, title);
}


// Closes the overlay only if this sheet is its content or lies inside it, so an overlay showing
// something else is left open. The second test is needed because isAncestorOf is false for the
// widget itself.
void ReportPdfSheet::closeSheet() {
  if (auto* overlay = widgets::BottomSheetOverlay::openOver(this)) {
    if (overlay->content() && overlay->content()->isAncestorOf(this)) overlay->close();
    else if (overlay->content() == this) overlay->close();
  }
}

void ReportPdfSheet::log(const std::string& line) const { logLine(services_, line); }

widgets::BottomSheetOverlay* showReportPdfSheet(QWidget* page, providers::ProviderContainer& ref,
                                                models::KundaliModelPtr chart, const reports::GeneratedReport& report,
                                                ReportPdfServices services) {
  // The document language follows the page's language each time the sheet is opened, replacing an
  // earlier choice. It is set before the sheet exists, so the picker is created with the new
  // value, and only when it differs, which avoids a needless state change.
  const PDFLanguages language = pdfLanguageFromLocale(styles::AppFonts::languageOf(page));
  if (ref.read(pdfLanguageProvider) != language) ref.notifier(pdfLanguageProvider).setState(language);
  QWidget* window = page ? page->window() : nullptr;
  // Without a page there is no window to cover, so no overlay is made and the caller gets null.
  if (!window) return nullptr;
  auto* overlay = new widgets::BottomSheetOverlay(window, {});
  if (styles::Styles::current().brightness == styles::Brightness::dark) {
    overlay->setPanelColor(QColor(0x1E, 0x1D, 0x1B));
  } else {
    overlay->setPanelColor(Qt::white);
  }
  // The page is passed as the message host, so it supplies the sheet's language and shows the
  // messages that come after the sheet has closed.
  overlay->setContent(new ReportPdfSheet(ref, std::move(chart), report, std::move(services), page));
  overlay->show();
  return overlay;
}

}  // namespace tarvano::pdf
