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
#include "ui/pdf/pdf_saver.h"

class QComboBox;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class BottomSheetOverlay;
class CommonButton;
}  // namespace tarvano::widgets

namespace tarvano::pdf {

// How a finished document leaves the sheet; the platform's by default.
struct APP_EXPORT ReportPdfServices {
  PdfFileChooser chooser;
  // Starts a print job (name given) and calls `answered` once it is done or
  // failed (true: printed). Empty: no print service, the file is opened.
  std::function<void(const QByteArray& pdf, const QString& jobName, std::function<void(bool printed)> answered)> print;
  // Opens a written file in its default application.
  std::function<void(const QString& path)> open;
  // Where the print fall-back writes the file; the documents folder when empty.
  QString documentsDir;
  // Where the developer log lines go; Qt's debug output when empty.
  std::function<void(const std::string&)> log;
  // How long printing may stay unanswered before the file is opened.
  int printTimeoutMs = 20000;
  // The pause before a build starts, so the busy state paints first.
  int buildDelayMs = 250;
};

class APP_EXPORT ReportPdfSheet : public QWidget {
 public:
  ReportPdfSheet(providers::ProviderContainer& ref, models::KundaliModelPtr chart, reports::GeneratedReport report,
                 ReportPdfServices services, QWidget* messageHost, QWidget* parent = nullptr);

  QComboBox* languagePicker() const { return language_; }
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
  QComboBox* language_ = nullptr;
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
