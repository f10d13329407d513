#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common_widgets/create_report_widget.h"
#include "common_widgets/report_language_picker.h"
#include "computed_chart.h"
#include "pdf_test_assets.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "providers/provider_container.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "ui/kundali_details/details_inputs.h"
#include "ui/pdf/kundali_pdf_builder.h"
#include "ui/pdf/pdf_export_state.h"
#include "ui/pdf/pdf_saver.h"

namespace tarvano::pdf {
namespace {

using kundali::KundaliDetailsType;
using Outcome = PdfSaveResult::Outcome;

QString sandboxPath(const QString& name) {
  return QDir(QString::fromStdString(test::sandboxDir())).filePath(name);
}

PdfFileChooser answering(std::optional<QString> path, QString* suggested = nullptr) {
  return [path, suggested](const QString&, const QString& name) {
    if (suggested) *suggested = name;
    return path;
  };
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PdfSaverTest, OutcomeIsReportedAsItHappenedNotGuessedFromTheSuffix) {
  const QByteArray bytes("%PDF-1.4 test");
  struct Case {
    QString chosen;
    QString written;
  };
  // A missing suffix is appended; one in any letter case is kept as is.
  const Case cases[] = {{"report", "report.pdf"}, {"a.PDF", "a.PDF"}, {"b.Pdf", "b.Pdf"}, {"c.pdf.txt", "c.pdf.txt.pdf"}};
  for (const Case& c : cases) {
    const PdfSaveResult r = PDFSaver::savePDF(bytes, "Name Kundali Report", answering(sandboxPath(c.chosen)));
    const QString path = sandboxPath(c.written);
    EXPECT_EQ(r.outcome, Outcome::saved) << c.chosen.toStdString();
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.message, "PDF saved successfully at: " + path);
    EXPECT_EQ(readAll(path), bytes);
  }

  QString suggested;
  const PdfSaveResult cancelled = PDFSaver::savePDF(bytes, "Asha Kundali Report", answering(std::nullopt, &suggested));
  EXPECT_EQ(suggested, "Asha Kundali Report");
  EXPECT_EQ(cancelled.outcome, Outcome::cancelled);
  EXPECT_FALSE(cancelled.saved());
  EXPECT_EQ(cancelled.message, "User cancelled file save operation");
  EXPECT_TRUE(cancelled.path.isEmpty());

  // A path that cannot be written ends in ".pdf" yet is a failure.
  const PdfSaveResult failed =
      PDFSaver::savePDF(bytes, "x", answering(sandboxPath("no/such/folder/out.pdf")));
  EXPECT_EQ(failed.outcome, Outcome::failed);
  EXPECT_TRUE(failed.message.startsWith("Error saving PDF: ")) << failed.message.toStdString();
  EXPECT_TRUE(failed.path.isEmpty());

  const PdfSaveResult threw = PDFSaver::savePDF(
      bytes, "x", [](const QString&, const QString&) -> std::optional<QString> { throw std::runtime_error("panel"); });
  EXPECT_EQ(threw.outcome, Outcome::failed);
  EXPECT_EQ(threw.message, "Error saving PDF: panel");
}

void setUpAssets() { test_support::setUpPdfAssets(); }

struct DialogFixture {
  std::unique_ptr<providers::ProviderContainer> ref = std::make_unique<providers::ProviderContainer>();
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  widgets::CreateReportWidget* dialog = nullptr;
  std::vector<QString> opened;
  std::vector<int> steps;
  std::optional<QString> chosen;
  std::vector<QString> jobs;
  bool printAnswers = true;
  std::function<void(bool)> lateAnswer;
  providers::ProviderSubscription subscription;

  explicit DialogFixture(std::vector<KundaliDetailsType> offered) {
    setUpAssets();
    ref->overrideWith(pdfDevLogProvider, providers::Provider<PdfDevLog>("pdfDevLogProvider", [](providers::Ref&) {
                        return PdfDevLog([](const std::string&) {});
                      }));
    auto birth = test::delhiBirth();
    birth.name = "Asha Rao";
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    birth.country = "India";
    ref->notifier(kundali::personalKundaliProvider).setState(test::computeChart(birth));
    ref->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
    ref->notifier(kundali_details::selectedPagesProvider).setState(offered);
    window->resize(1400, 900);
    window->show();
    widgets::CreateReportServices services;
    services.chooser = [this](const QString&, const QString&) { return chosen; };
    services.open = [this](const QString& path) { opened.push_back(path); };
    services.print = [this](const QByteArray&, const QString& job, std::function<void(bool)> answer) {
      jobs.push_back(job);
      if (printAnswers) {
        answer(false);
      } else {
        lateAnswer = std::move(answer);
      }
    };
    dialog = widgets::showCreateReportPopUp(*ref, window.get(), offered, std::move(services));
    subscription = ref->listen(widgets::printStatusProvider, [this](const int& step) { steps.push_back(step); });
  }

  // Runs the event loop until the run is over; the build yields, so this
  // also shows that the window stays responsive meanwhile.
  int runUntilIdle() {
    int turns = 0;
    QEventLoop loop;
    while ((ref->read(widgets::reportProvider) || turns == 0) && turns < 100000) {
      loop.processEvents(QEventLoop::AllEvents);
      ++turns;
    }
    return turns;
  }
};

TEST(CreateReportDialogTest, SelectionLanguageAndCommentReachTheSavedDocument) {
  DialogFixture f({KundaliDetailsType::basic, KundaliDetailsType::kp});
  ASSERT_TRUE(f.dialog->isVisible());
  // Unchecking and re-checking keeps the type once.
  f.dialog->checkBox(KundaliDetailsType::kp)->setChecked(false);
  EXPECT_EQ(f.ref->read(kundali_details::selectedPagesProvider), std::vector<KundaliDetailsType>{KundaliDetailsType::basic});
  f.dialog->checkBox(KundaliDetailsType::kp)->setChecked(true);
  auto pages = f.ref->read(kundali_details::selectedPagesProvider);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), KundaliDetailsType::kp), 1);
  f.dialog->languagePicker()->chip(localization::PDFLanguages::hindi)->click();
  EXPECT_EQ(f.ref->read(pdfLanguageProvider), localization::PDFLanguages::hindi);
  f.dialog->comment()->setPlainText("Blessings");

  f.chosen = sandboxPath("asha");
  f.dialog->saveButton()->click();
  EXPECT_TRUE(f.dialog->showingProgress());
  EXPECT_TRUE(f.ref->read(widgets::reportProvider));
  f.runUntilIdle();

  EXPECT_EQ(f.steps, (std::vector<int>{0, 1, 2, 3, 4, -1})) << f.dialog->errorLabel()->text().toStdString();
  EXPECT_FALSE(f.ref->read(widgets::reportProvider));
  EXPECT_EQ(f.dialog->lastSave().outcome, Outcome::saved);
  EXPECT_EQ(f.dialog->lastSave().path, sandboxPath("asha.pdf"));
  const QByteArray pdf = readAll(sandboxPath("asha.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_TRUE(f.dialog->noticeLabel()->text().contains("PDF saved successfully at: " + sandboxPath("asha.pdf")));
}

TEST(CreateReportDialogTest, ASectionWithoutItsPageIsNamedToTheUser) {
  DialogFixture f({KundaliDetailsType::basic, KundaliDetailsType::jaimini});
  f.chosen = sandboxPath("named");
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  ASSERT_EQ(f.dialog->lastSave().outcome, Outcome::saved);
  // Named only while the section has no page module.
  const bool missing = !kundaliPdfPageRegistry().find("jaimini[hybrid]");
  EXPECT_EQ(f.dialog->noticeLabel()->text().contains("Not included"), missing)
      << f.dialog->noticeLabel()->text().toStdString();
}

TEST(CreateReportDialogTest, CancelShowsNothingAndAFailedBuildKeepsTheDialogWithTheError) {
  DialogFixture f({KundaliDetailsType::basic});
  f.chosen.reset();
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  EXPECT_EQ(f.dialog->lastSave().outcome, Outcome::cancelled);
  EXPECT_FALSE(f.dialog->errorLabel()->isVisibleTo(f.dialog));
  EXPECT_FALSE(f.dialog->noticeLabel()->isVisibleTo(f.dialog));
  EXPECT_FALSE(f.dialog->showingProgress());

  // A chart that cannot be built: the dialog stays, shows why, and can run again.
  f.ref->notifier(kundali::personalKundaliProvider).setState(test::computeChart(test::delhiBirth()));
  f.chosen = sandboxPath("broken");
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  EXPECT_TRUE(f.dialog->isVisible());
  EXPECT_FALSE(f.dialog->showingProgress());
  EXPECT_TRUE(f.dialog->errorLabel()->isVisibleTo(f.dialog));
  EXPECT_TRUE(f.dialog->errorLabel()->text().contains("no date of birth")) << f.dialog->errorLabel()->text().toStdString();
  EXPECT_FALSE(QFile::exists(sandboxPath("broken.pdf")));
  EXPECT_FALSE(f.ref->read(widgets::reportProvider));
  EXPECT_EQ(f.ref->read(widgets::printStatusProvider), -1);
}

TEST(CreateReportDialogTest, PrintWithoutAPrinterOpensTheFileFromTheDocumentsFolder) {
  DialogFixture f({});
  f.dialog->printButton()->click();
  f.runUntilIdle();
  ASSERT_EQ(f.opened.size(), 1u);
  EXPECT_TRUE(f.opened.front().endsWith("/Asha_Rao_kundali_report.pdf")) << f.opened.front().toStdString();
  EXPECT_TRUE(readAll(f.opened.front()).startsWith("%PDF"));
  EXPECT_TRUE(f.dialog->noticeLabel()->text().startsWith("Opened in your PDF viewer."));
}

struct RecordingRatings : engagement::RatingPromptService {
  std::vector<std::pair<std::string, int>> moments;
  void noteRatingMoment(const std::string& trigger, int dwellMs) override { moments.emplace_back(trigger, dwellMs); }
};

TEST(CreateReportDialogTest, APrintDialogThatDoesNotAnswerInTimeOpensTheFile) {
  DialogFixture f({});
  auto ratings = std::make_shared<RecordingRatings>();
  f.ref->overrideWith(engagement::ratingPromptServiceProvider,
                      providers::Provider<std::shared_ptr<engagement::RatingPromptService>>(
                          "ratings", [ratings](providers::Ref&) -> std::shared_ptr<engagement::RatingPromptService> {
                            return ratings;
                          }));
  f.printAnswers = false;
  f.dialog->setPrintTimeoutMs(0);
  f.dialog->printButton()->click();
  f.runUntilIdle();
  for (int i = 0; i < 100 && f.opened.empty(); ++i) QCoreApplication::processEvents();
  EXPECT_EQ(f.jobs, std::vector<QString>{"Asha Rao Kundali Report"});
  ASSERT_EQ(f.opened.size(), 1u);
  EXPECT_TRUE(f.opened.front().endsWith("/Asha_Rao_kundali_report.pdf"));
  EXPECT_EQ(ratings->moments, (std::vector<std::pair<std::string, int>>{{"reportSaved", 600}}));
  // The print dialog's late answer changes nothing.
  ASSERT_TRUE(f.lateAnswer);
  f.lateAnswer(true);
  EXPECT_TRUE(f.dialog->isVisible());
  EXPECT_EQ(f.opened.size(), 1u);
  EXPECT_EQ(ratings->moments.size(), 1u);
}

TEST(CreateReportDialogTest, TheDetailsPageButtonOpensTheDialogInTheAppLanguage) {
  setUpAssets();
  providers::ProviderContainer ref;
  ref.notifier(pdfLanguageProvider).setState(localization::PDFLanguages::gujarati);
  QWidget window;
  window.resize(1400, 900);
  window.show();
  const auto& services = ref.read(kundali_details::detailsPageServicesProvider);
  ASSERT_TRUE(services.showCreateReport);
  services.showCreateReport(&window, {KundaliDetailsType::basic, KundaliDetailsType::general}, false);
  auto* dialog = window.findChild<widgets::CreateReportWidget*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(ref.read(pdfLanguageProvider), localization::PDFLanguages::english);
  EXPECT_TRUE(dialog->languagePicker()->chip(localization::PDFLanguages::english)->isChecked());
  EXPECT_FALSE(dialog->languagePicker()->chip(localization::PDFLanguages::gujarati)->isChecked());
  EXPECT_TRUE(dialog->comment()->toPlainText().isEmpty());
  EXPECT_NE(dialog->checkBox(KundaliDetailsType::general), nullptr);
  EXPECT_EQ(dialog->checkBox(KundaliDetailsType::kp), nullptr);
}

}  // namespace
}  // namespace tarvano::pdf
