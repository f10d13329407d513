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
#include "providers/provider.h"
#include "ui/pdf/pdf_saver.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {

// True while a Print or Save run of the kundali PDF is in progress.
extern APP_EXPORT const providers::StateProvider<bool> reportProvider;
// The step of the progress card: -1 idle, 0 to 4 the five steps.
extern APP_EXPORT const providers::StateProvider<int> printStatusProvider;

// The labels of the five progress steps, in order.
APP_EXPORT const std::vector<QString>& printProgressLabels();

// How a finished document leaves the dialog; the platform's by default.
struct APP_EXPORT CreateReportServices {
  pdf::PdfFileChooser chooser;
  // Hands the document to printing (job name given); false when it could
  // not, and the file is then opened in the default viewer.
  std::function<bool(const QByteArray& pdf, const QString& jobName)> print;
  // Opens a written file in its default application.
  std::function<void(const QString& path)> open;
};

class APP_EXPORT CreateReportWidget : public QDialog {
  Q_OBJECT

 public:
  CreateReportWidget(providers::ProviderContainer& ref, std::vector<kundali::KundaliDetailsType> offered,
                     CreateReportServices services, QWidget* parent);
  ~CreateReportWidget() override;

  QCheckBox* checkBox(kundali::KundaliDetailsType type) const;
  QComboBox* languagePicker() const { return language_; }
  QPlainTextEdit* comment() const { return comment_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* noticeLabel() const { return notice_; }
  bool showingProgress() const;
  // The last run's outcome for the save, when one ran.
  const pdf::PdfSaveResult& lastSave() const { return lastSave_; }

  void startSave();
  void startPrint();

 private:
  void start(bool print);
  void phase(int step);
  void finished(bool print, struct CreatePdfOutcome outcome);
  void endRun();
  QString omittedText(const std::vector<std::string>& labels) const;

  providers::ProviderContainer& ref_;
  std::vector<kundali::KundaliDetailsType> offered_;
  CreateReportServices services_;
  std::vector<std::pair<kundali::KundaliDetailsType, QCheckBox*>> boxes_;
  QStackedWidget* stack_ = nullptr;
  QComboBox* language_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* error_ = nullptr;
  QLabel* notice_ = nullptr;
  std::vector<QLabel*> stepLabels_;
  QProgressBar* bar_ = nullptr;
  QLabel* detail_ = nullptr;
  pdf::PdfSaveResult lastSave_;
  // Cleared on destruction so a build that ends later finds no dialog.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Sets the PDF language to the app's, then opens the dialog over the
// window of `context` (modal to it, not blocking) and returns it.
APP_EXPORT CreateReportWidget* showCreateReportPopUp(providers::ProviderContainer& ref, QWidget* context,
                                                     const std::vector<kundali::KundaliDetailsType>& pages,
                                                     CreateReportServices services = {});

}  // namespace tarvano::widgets
