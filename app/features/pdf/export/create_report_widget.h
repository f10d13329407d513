#pragma once

// The create-report dialog: the PDF language, the pages to include as check
// boxes, the astrologer's comment, and Print / Save as PDF. A run builds the
// kundali PDF without blocking the window (the build yields between texts)
// and shows its five steps in the dialog; a failed build keeps the dialog
// open with the error, and sections that could not be added are named.

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

#include "app_export.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider.h"
#include "features/pdf/pdf_printer.h"
#include "features/pdf/pdf_saver.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {

class MultilingualCommentField;
class ReportLanguagePicker;
class TypedTextGuard;

// True while a Print or Save run of the kundali PDF is in progress.
extern APP_EXPORT const providers::StateProvider<bool> reportProvider;
// The step of the progress card: -1 idle, 0 to 4 the five steps.
extern APP_EXPORT const providers::StateProvider<int> printStatusProvider;

// The labels of the five progress steps, in order.
APP_EXPORT const std::vector<QString>& printProgressLabels();

// How a finished document leaves the dialog; the platform's by default.
struct APP_EXPORT CreateReportServices {
  pdf::PdfFileChooser chooser;
  // The printers, the print dialog, the viewer of the fall-back and the
  // disk every file is written to.
  pdf::PdfPrintServices printing;
};

class APP_EXPORT CreateReportWidget : public QDialog {
  Q_OBJECT

 public:
  CreateReportWidget(providers::ProviderContainer& ref, std::vector<kundali::KundaliDetailsType> offered,
                     CreateReportServices services, QWidget* parent);
  ~CreateReportWidget() override;

  bool isPhoneLayout() const { return phone_; }

  QCheckBox* checkBox(kundali::KundaliDetailsType type) const;
  ReportLanguagePicker* languagePicker() const { return language_; }
  MultilingualCommentField* commentField() const { return commentField_; }
  QPlainTextEdit* comment() const { return comment_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* noticeLabel() const { return notice_; }
  bool showingProgress() const;
  // The last run's outcome for the save, when one ran.
  const pdf::PdfSaveResult& lastSave() const { return lastSave_; }

  void startSave();
  void startPrint();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  // `phone`: the phone sheet's arrangement and page order.
  CreateReportWidget(providers::ProviderContainer& ref, std::vector<kundali::KundaliDetailsType> offered,
                     CreateReportServices services, QWidget* parent, bool phone);

 private:
  void start(bool print);
  void phase(int step);
  void finished(bool print, struct CreatePdfOutcome outcome);
  // Prints the document, or opens it in the viewer when no printer exists.
  void printDocument(const QByteArray& pdf, const QString& omitted);
  void printed(const pdf::PdfPrintResult& result, const QString& omitted);
  void endRun();
  QString omittedText(const std::vector<std::string>& labels) const;
  // Shows an outcome below the choices and scrolls it into view: the body
  // may be scrolled up to the languages when the run ends.
  void say(QLabel* label, const QString& text);
  void noteReportSaved();

  providers::ProviderContainer& ref_;
  std::vector<kundali::KundaliDetailsType> offered_;
  CreateReportServices services_;
  std::vector<std::pair<kundali::KundaliDetailsType, QCheckBox*>> boxes_;
  QStackedWidget* stack_ = nullptr;
  ReportLanguagePicker* language_ = nullptr;
  MultilingualCommentField* commentField_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* error_ = nullptr;
  QLabel* notice_ = nullptr;
  QScrollArea* body_ = nullptr;
  std::vector<QLabel*> stepLabels_;
  QProgressBar* bar_ = nullptr;
  QLabel* detail_ = nullptr;
  pdf::PdfSaveResult lastSave_;
  bool phone_ = false;
  bool running_ = false;
  // Escape asks before it throws away a typed comment.
  TypedTextGuard* guard_ = nullptr;
  // Cleared on destruction so a build that ends later finds no dialog.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The phone twin: language segments above a close row, no title, wider
// buttons, and the phone's page order.
class APP_EXPORT CreateReportWidgetMobile : public CreateReportWidget {
  Q_OBJECT

 public:
  CreateReportWidgetMobile(providers::ProviderContainer& ref, std::vector<kundali::KundaliDetailsType> offered,
                           CreateReportServices services, QWidget* parent);
};

// What holds the dialog at a window width: below 1100 a bottom sheet of at
// most 90 % of the height; from 1100 up to 1800 a sheet as wide as the
// window of at most 95 %; from 1800 a centred dialog. The panel inside is
// half the window wide from 1300 on.
enum class CreateReportContainer { sheet, wideSheet, dialog };
APP_EXPORT CreateReportContainer createReportContainerFor(int width);

// Sets the PDF language to the app's, then opens the dialog over the
// window of `context` (modal to it, not blocking) in the container of the
// window's width, and returns it.
APP_EXPORT CreateReportWidget* showCreateReportPopUp(providers::ProviderContainer& ref, QWidget* context,
                                                     const std::vector<kundali::KundaliDetailsType>& pages,
                                                     CreateReportServices services = {});

// The phone's sheet (at most 90 % of the height) over the window of
// `context`, after the same language sync.
APP_EXPORT CreateReportWidgetMobile* showCreateReportPopUpMobile(providers::ProviderContainer& ref, QWidget* context,
                                                                 const std::vector<kundali::KundaliDetailsType>& pages,
                                                                 CreateReportServices services = {});

}  // namespace tarvano::widgets
