#pragma once

// The sheet of a shown domain report: the document language, then Print or
// Save as PDF. It builds the report's PDF, hands it to the save panel or to
// printing (opening the file in the default viewer when printing does not
// answer), and tells the user what happened on the page under it.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "localization/pdf_languages.h"
#include "features/reports/report_records.h"
#include "models/kundali_model.h"
#include "features/pdf/pdf_printer.h"
#include "features/pdf/pdf_saver.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class BottomSheetOverlay;
class CommonButton;
class ReportLanguagePicker;
}  // namespace tarvano::widgets

namespace tarvano::pdf {

// How a finished document leaves the sheet; the platform's by default.
struct APP_EXPORT ReportPdfServices {
  PdfFileChooser chooser;
  // The printers, the print dialog, the viewer of the fall-back (used when
  // no printer exists) and the disk every file is written to.
  PdfPrintServices printing;
  // Where the print fall-back writes the file; the documents folder when empty.
  QString documentsDir;
  // Where the developer log lines go; Qt's debug output when empty.
  std::function<void(const std::string&)> log;
  // The pause before a build starts, so the busy state paints first.
  int buildDelayMs = 250;
};

class APP_EXPORT ReportPdfSheet : public QWidget {
 public:
  ReportPdfSheet(providers::ProviderContainer& ref, models::KundaliModelPtr chart, reports::GeneratedReport report,
                 ReportPdfServices services, QWidget* messageHost, QWidget* parent = nullptr);

  widgets::ReportLanguagePicker* languagePicker() const { return language_; }
  widgets::CommonButton* printButton() const { return print_; }
  widgets::CommonButton* saveButton() const { return save_; }
  bool isBusy() const { return busy_; }

  void startSave();
  void startPrint();

 private:
  void setBusy(bool busy);
  void build(std::function<void(QByteArray)> next);
  void save(const QByteArray& pdf);
  void print(const QByteArray& pdf);
  void notify(const std::string& key);
  void closeSheet();
  void log(const std::string& line) const;

  providers::ProviderContainer& ref_;
  models::KundaliModelPtr chart_;
  reports::GeneratedReport report_;
  ReportPdfServices services_;
  QPointer<QWidget> messageHost_;
  widgets::ReportLanguagePicker* language_ = nullptr;
  widgets::CommonButton* print_ = nullptr;
  widgets::CommonButton* save_ = nullptr;
  QWidget* busyRow_ = nullptr;
  QWidget* buttons_ = nullptr;
  bool busy_ = false;
};

// The document language for a screen language code ("hi", "de_DE", ...);
// English for any other.
APP_EXPORT localization::PDFLanguages pdfLanguageFromLocale(const std::string& code);

// Sets the document language to the screen language of `page`, then shows
// the sheet over its window. Returns the sheet's overlay (it deletes itself
// when closed).
APP_EXPORT widgets::BottomSheetOverlay* showReportPdfSheet(QWidget* page, providers::ProviderContainer& ref,
                                                           models::KundaliModelPtr chart,
                                                           const reports::GeneratedReport& report,
                                                           ReportPdfServices services = {});

}  // namespace tarvano::pdf
