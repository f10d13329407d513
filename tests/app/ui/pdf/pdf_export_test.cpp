/*
 * Tests PDF export at two levels: the saver on its own, fed ready-made bytes and a scripted file
 * chooser, and the report dialog, driven through its real buttons. Dialog tests share a fixture
 * that puts a computed chart into a provider container, opens the dialog with a scripted chooser,
 * printer and print-side disk, and records progress steps and log lines. A dialog test usually
 * sets the chooser's answer or the printer's behaviour first, then clicks save or print. It then
 * pumps the event loop until the busy provider drops, and only after that reads the outcome, the
 * labels and the files on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QFileInfo>

#include "typed_text_question.h"
#include "features/pdf/export/create_report_widget.h"
#include "features/pdf/export/report_language_picker.h"
#include "computed_chart.h"
#include "pdf_test_assets.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/engagement/engagement_hooks.h"
#include "core/state/provider_container.h"
#include "../../../engine/storage/storage_test_support.h"
#include "file_printer.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/pdf_saver.h"

namespace tarvano::pdf {
namespace {

using kundali::KundaliDetailsType;
using Outcome = PdfSaveResult::Outcome;

// Only joins the name to the sandbox directory and creates nothing: a test that needs a subfolder
// calls mkpath first, and paths under "no/such" stay missing on purpose.
QString sandboxPath(const QString& name) {
  return QDir(QString::fromStdString(test::sandboxDir())).filePath(name);
}

// Builds a chooser that answers at once without showing a panel; std::nullopt plays the user
// cancelling. The path is captured by value, but `suggested` is a raw pointer, so the string it
// points to must outlive each call of the chooser.
PdfFileChooser answering(std::optional<QString> path, QString* suggested = nullptr) {
  return [path, suggested](const QString&, const QString& name) {
    if (suggested) *suggested = name;
    return path;
  };
}

// A file that cannot be opened reads as empty, the same as an empty file. Comparing the result
// with non-empty bytes therefore also proves that the file exists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PdfSaverTest, OutcomeIsReportedAsItHappenedNotGuessedFromTheSuffix) {
  const QByteArray bytes("%PDF-1.4 test");
  // `chosen` is what the chooser answers; `written` is the name expected on disk, in the result's
  // path and in the message. Only the last suffix counts: "c.pdf.txt" ends in ".txt", so it
  // becomes "c.pdf.txt.pdf".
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
  // Cancelling has an outcome of its own, apart from failure, with an empty path. The dialog
  // relies on that difference to show no error after a cancel.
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

  // An exception from the chooser does not escape savePDF: it comes back as a failed result whose
  // message ends with the exception's text.
  const PdfSaveResult threw = PDFSaver::savePDF(
      bytes, "x", [](const QString&, const QString&) -> std::optional<QString> { throw std::runtime_error("panel"); });
  EXPECT_EQ(threw.outcome, Outcome::failed);
  EXPECT_EQ(threw.message, "Error saving PDF: panel");
}

// A full disk or a folder that cannot be written: the older file stays as
// it was, no temporary file is left beside it, and the message names why.
TEST(PdfSaverTest, AFailedWriteKeepsTheOlderFileAndNamesTheCause) {
  const QString folder = sandboxPath("kept");
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath("report.pdf");
  const QByteArray older("%PDF-1.4 the older report");
  {
    // The enclosing block destroys the QFile, which flushes and closes it, so the older bytes are
    // on disk before the first save attempt.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(older);
  }
  // A 9-byte header and 65536 bytes of filler make 65545 bytes, far more than the 4096 free bytes
  // of the first case, so that write cannot fit.
  const QByteArray newer = "%PDF-1.4 " + QByteArray(64 * 1024, 'x');
  struct Case {
    const char* what;
    // Prepares a fresh file system for one case. The inner callback gets the name of the operation
    // and returns the errno to fail with, or 0 to let it pass, so the cases break the write at
    // open, sync and rename separately.
    std::function<void(storage_test::FaultyFileSystem&)> fault;
    QString message;
  };
  const Case cases[] = {
      {"a full disk", [](auto& fs) { fs.freeBytes = 4096; }, "Error saving PDF: the disk is full"},
      {"a folder without permission",
       [](auto& fs) { fs.fault = [](const std::string& op, const std::string&) { return op == "open" ? EACCES : 0; }; },
       "Error saving PDF: no permission to write in " + folder},
      {"a failed sync", [](auto& fs) { fs.fault = [](const std::string& op, const std::string&) { return op == "sync" ? ENOSPC : 0; }; },
       "Error saving PDF: the disk is full"},
      {"a read-only disk",
       [](auto& fs) { fs.fault = [](const std::string& op, const std::string&) { return op == "rename" ? EROFS : 0; }; },
       "Error saving PDF: the disk is read-only"},
  };
  // Each case gets its own file system, so no fault carries over to the next. They can share one
  // target path because every failure must leave the older report there untouched.
  for (const Case& c : cases) {
    auto fs = std::make_shared<storage_test::FaultyFileSystem>();
    c.fault(*fs);
    const PdfSaveResult r = PDFSaver::savePDF(newer, "x", answering(path), fs);
    EXPECT_EQ(r.outcome, Outcome::failed) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(readAll(path), older) << c.what;
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also
    // break the comparison.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"}) << c.what;
  }
  // The disk itself: a folder that does not exist.
  const PdfSaveResult missing = PDFSaver::savePDF(newer, "x", answering(sandboxPath("no/such/out.pdf")));
  EXPECT_EQ(missing.message, "Error saving PDF: the folder " + sandboxPath("no/such") + " does not exist");
  // And a write that succeeds replaces the file, readable by its owner only.
  const PdfSaveResult saved = PDFSaver::savePDF(newer, "x", answering(path));
  ASSERT_TRUE(saved.saved()) << saved.message.toStdString();
  EXPECT_EQ(readAll(path), newer);
  // The mask keeps only the read bits for group and others; comparing with an empty set proves
  // that neither is granted.
  EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

// The suggested name comes from the chart's name without control or bidi
// characters or folders, and fits the file system; accepted as suggested,
// the file is saved inside the chosen folder.
TEST(PdfSaverTest, TheSuggestedNameIsMadeSafeAndStaysInTheChosenFolder) {
  const QString folder = sandboxPath("chosen");
  QDir().mkpath(folder);
  struct Case {
    std::string name;
    QString suggested;  // empty: only checked for its length
  };
  // Bidi and control characters vanish, slashes become underscores and leading dots are dropped.
  // So "../../up" first turns into ".._.._up" and then, without its leading dots, into "_.._up";
  // the dots in the middle are harmless once no slash is left.
  const Case cases[] = {
      {"Asha\u202E\x07 Rao\u2066 Kundali Report", "Asha Rao Kundali Report"},
      {"/etc/cron.d/job Kundali Report", "_etc_cron.d_job Kundali Report"},
      {"../../up Kundali Report", "_.._up Kundali Report"},
      {std::string(10000, 'n') + " Kundali Report", {}},
  };
  for (const Case& c : cases) {
    QString suggested;
    // Plays a user who accepts the suggestion: it joins the offered name to the folder unchanged,
    // so a slash left in the name would lead out of that folder. Capturing `suggested` by
    // reference is fine because the chooser is used only within this iteration.
    const PdfFileChooser inFolder = [&](const QString&, const QString& name) -> std::optional<QString> {
      suggested = name;
      return QDir(folder).filePath(name);
    };
    const PdfSaveResult r = PDFSaver::savePDF("%PDF-1.4", QString::fromStdString(c.name), inFolder);
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    if (!c.suggested.isEmpty()) EXPECT_EQ(suggested, c.suggested);
    // The limit is measured in UTF-8 bytes, not characters, and on the final name, so the suffix
    // that the saver appends has to fit within the 255 as well.
    EXPECT_LE(QFileInfo(r.path).fileName().toUtf8().size(), 255);
    EXPECT_EQ(QFileInfo(r.path).absolutePath(), folder) << r.path.toStdString();
    EXPECT_FALSE(suggested.contains('/'));
  }
}

void setUpAssets() { test_support::setUpPdfAssets(); }

// Holds everything one dialog run needs. Members are destroyed in reverse order, so the
// subscription goes first and the window, with the dialog under it, goes before the container the
// dialog was given; keep `ref` declared first. The chooser and the step listener capture `this`,
// so a fixture must stay where it was built.
struct DialogFixture {
  std::unique_ptr<providers::ProviderContainer> ref = std::make_unique<providers::ProviderContainer>();
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // Turns null by itself when the dialog is deleted, which lets tests tell a dialog that is gone
  // from one that is merely hidden.
  QPointer<widgets::CreateReportWidget> dialog;
  // Each value printStatusProvider takes after the dialog has opened, in order; -1 means that no
  // run is in progress.
  std::vector<int> steps;
  // The chooser's answer, read when the panel is asked for, so a test can set it after
  // construction. Left empty, it plays a cancel.
  std::optional<QString> chosen;
  QString suggested;
  QString panelTitle;
  test::FilePrinter printer;
  // Shared with the dialog's printing services, so a test can still take away free space after the
  // dialog has opened.
  std::shared_ptr<storage_test::FaultyFileSystem> disk = std::make_shared<storage_test::FaultyFileSystem>();
  providers::ProviderSubscription subscription;
  // Shared rather than owned, because the logging callback keeps its own reference and can go on
  // appending whatever the order of teardown.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

  // The log override, the chart and the selected pages are all in place before the dialog opens,
  // and the step listener comes last, so `steps` holds only what a run changes.
  explicit DialogFixture(std::vector<KundaliDetailsType> offered, std::string name = "Asha Rao") {
    setUpAssets();
    ref->overrideWith(pdfDevLogProvider, providers::Provider<PdfDevLog>("pdfDevLogProvider", [log = log](providers::Ref&) {
                        return PdfDevLog([log](const std::string& line) { log->push_back(line); });
                      }));
    // The test chart does not carry these texts by itself. Without the date of birth the build
    // stops with an error, which the failed-build test uses by storing a chart made from the bare
    // birth data.
    auto birth = test::delhiBirth();
    birth.name = name;
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    birth.country = "India";
    ref->notifier(kundali::personalKundaliProvider).setState(test::computeChart(birth));
    ref->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
    ref->notifier(kundali_details::selectedPagesProvider).setState(offered);
    window->resize(1400, 900);
    window->show();
    printer.outputPath = sandboxPath("printer_output.pdf");
    // Removes what an earlier test printed, so that a missing file or a page count speaks only for
    // this run.
    QFile::remove(printer.outputPath);
    widgets::CreateReportServices services;
    services.chooser = [this](const QString& title, const QString& name) {
      panelTitle = title;
      suggested = name;
      return chosen;
    };
    services.printing = printer.services();
    services.printing.fileSystem = disk;
    dialog = widgets::showCreateReportPopUp(*ref, window.get(), offered, std::move(services));
    keepAfterSave();
    subscription = ref->listen(widgets::printStatusProvider, [this](const int& step) { steps.push_back(step); });
  }

  // Keeps the dialog after a save ends it, so a test can read how the run
  // ended: at this window's width it sits in a bottom sheet, which deletes
  // itself and its content once closed, whatever the dialog's own flag.
  void keepAfterSave() {
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Moving the dialog out of the sheet while it is being accepted saves it from being deleted
    // together with the sheet. Only `accepted` is handled: a dialog closed without finishing still
    // goes away with its sheet, and the mid-build test depends on that. The window is the
    // connection's context, so the hook ends with it.
    QObject::connect(dialog, &QDialog::accepted, window.get(), [this] {
      if (!dialog) return;
      dialog->hide();
      dialog->setParent(window.get(), Qt::Dialog);
    });
  }

  // Runs the event loop until the run is over (at most a minute: the
  // fonts, pictures and pages are worked on by other threads meanwhile);
  // the build yields, so this also shows that the window stays responsive.
  int runUntilIdle() {
    int turns = 0;
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    // At least one turn runs even if the busy flag is not set yet. Each turn waits up to 5 ms for
    // events. Reaching the 60 second limit is no failure in itself; the caller's checks after it
    // have to notice an unfinished run.
    while ((ref->read(widgets::reportProvider) || turns == 0) && waited.elapsed() < 60000) {
      loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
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
  // The check boxes write straight through to the shared selection, so the provider can be read
  // without starting a run.
  EXPECT_EQ(f.ref->read(kundali_details::selectedPagesProvider), std::vector<KundaliDetailsType>{KundaliDetailsType::basic});
  f.dialog->checkBox(KundaliDetailsType::kp)->setChecked(true);
  auto pages = f.ref->read(kundali_details::selectedPagesProvider);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), KundaliDetailsType::kp), 1);
  f.dialog->languagePicker()->chip(localization::PDFLanguages::hindi)->click();
  EXPECT_EQ(f.ref->read(pdfLanguageProvider), localization::PDFLanguages::hindi);
  f.dialog->comment()->setPlainText("Blessings");

  f.chosen = sandboxPath("asha");
  f.dialog->saveButton()->click();
  // Both checks come before the event loop turns again: the click itself must switch to the
  // progress view and raise the busy flag, not some later event.
  EXPECT_TRUE(f.dialog->showingProgress());
  EXPECT_TRUE(f.ref->read(widgets::reportProvider));
  f.runUntilIdle();

  // The steps 0 to 4 must each be reported once and in order, and then -1 for idle. The error
  // label is printed on a mismatch because a failed run would cut the list short.
  EXPECT_EQ(f.steps, (std::vector<int>{0, 1, 2, 3, 4, -1})) << f.dialog->errorLabel()->text().toStdString();
  EXPECT_FALSE(f.ref->read(widgets::reportProvider));
  EXPECT_EQ(f.dialog->lastSave().outcome, Outcome::saved);
  EXPECT_EQ(f.dialog->lastSave().path, sandboxPath("asha.pdf"));
  const QByteArray pdf = readAll(sandboxPath("asha.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_TRUE(f.dialog->noticeLabel()->text().contains("PDF saved successfully at: " + sandboxPath("asha.pdf")));
  // A saved report ends the dialog.
  EXPECT_FALSE(f.dialog->isVisible());
  // The success message's OK closes it and opens nothing.
  QAbstractButton* ok = nullptr;
  // The message box may appear only after the run has ended, so this keeps looking for a visible
  // button with that object name rather than expecting it at once.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QAbstractButton* b : f.window->findChildren<QAbstractButton*>(QStringLiteral("dialogButton")))
      if (b->isVisible()) ok = b;
    return ok != nullptr;
  }));
  ok->click();
  // Gives a delayed attempt to open the file time to happen before the next line checks that there
  // was none.
  QTest::qWait(50);
  EXPECT_TRUE(f.printer.opened.empty());
}

// In a German window the progress steps and the save panel read German.
TEST(CreateReportDialogTest, TheProgressStepsAndTheSavePanelSpeakTheWindowsLanguage) {
  // As the app sets it for the screen language: the sheet is a window of
  // its own and takes the default locale.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Puts the default locale back even if the test returns early, so later tests are not run in
  // German. It is declared before the fixture, so the dialog is destroyed while the German locale
  // is still set.
  const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
  DialogFixture f({KundaliDetailsType::basic});
  QStringList steps;
  for (QLabel* label : f.dialog->findChildren<QLabel*>()) {
    // The step labels are recognised by their "stepText" property, which other labels lack. The
    // comparison below also fixes their order.
    if (label->property("stepText").isValid()) steps << label->property("stepText").toString();
  }
  EXPECT_EQ(steps, (QStringList{QString::fromUtf8("Bericht wird vorbereitet"),
                                QString::fromUtf8("Schriften und Bilder werden geladen"),
                                QString::fromUtf8("Seiten werden erstellt"),
                                QString::fromUtf8("PDF wird erzeugt (das dauert einige Sekunden)"),
                                QString::fromUtf8("Wird abgeschlossen")}));
  f.chosen = sandboxPath("asha_de");
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  EXPECT_EQ(f.dialog->lastSave().outcome, Outcome::saved);
  EXPECT_EQ(f.panelTitle, QString::fromUtf8("Ihren Kundali-Bericht speichern"));
}

TEST(CreateReportDialogTest, ASectionWithoutItsPageIsNamedToTheUser) {
  DialogFixture f({KundaliDetailsType::basic, KundaliDetailsType::jaimini});
  f.chosen = sandboxPath("named");
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  ASSERT_EQ(f.dialog->lastSave().outcome, Outcome::saved);
  // Named only while the section has no page module.
  const bool missing = !kundaliPdfPageRegistry().find("jaimini[hybrid]");
  EXPECT_EQ(f.dialog->noticeLabel()->text().contains("could not be built and were left out of this report"), missing)
      << f.dialog->noticeLabel()->text().toStdString();
}

TEST(CreateReportDialogTest, CancelShowsNothingAndAFailedBuildKeepsTheDialogWithTheError) {
  DialogFixture f({KundaliDetailsType::basic});
  f.chosen.reset();
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  EXPECT_EQ(f.dialog->lastSave().outcome, Outcome::cancelled);
  // isVisibleTo asks whether the label would show if the dialog did, so the result does not depend
  // on the state of the windows above it.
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

// Closing the dialog while its document builds stops the build: no file is
// asked for or written, the busy state ends, and the next dialog builds.
TEST(CreateReportDialogTest, ClosingTheDialogMidBuildStopsTheBuildAndTheNextOneRuns) {
  std::vector<KundaliDetailsType> all;
  // Collects each section value from 0 up to `remedies`, so that the build has many pages and is
  // still under way when the close button is clicked.
  for (int i = 0; i <= static_cast<int>(KundaliDetailsType::remedies); ++i) all.push_back(static_cast<KundaliDetailsType>(i));
  DialogFixture f(all);
  f.chosen = sandboxPath("closed");
  QFile::remove(sandboxPath("closed.pdf"));
  f.dialog->saveButton()->click();
  const auto logged = [&f](const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    return std::any_of(f.log->begin(), f.log->end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  // Like runUntilIdle it stops after a minute, but it waits for any condition and also delivers
  // deferred deletions. Processing events by hand can leave those queued, and the closed dialog
  // would then never turn null.
  const auto runUntil = [](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  // Until pages are being painted.
  runUntil([&] { return logged("[CreateReport]   + basic[hybrid]"); });
  // Separates a build that never reached its first page from one that was stopped midway; without
  // it a timeout above would make the rest meaningless.
  ASSERT_TRUE(logged("[CreateReport]   + basic[hybrid]"));
  QTest::mouseClick(f.dialog->closeButton(), Qt::LeftButton);
  // Waits for both the dialog's deletion and the build's own report that it was cancelled, since
  // the two may come in either order.
  runUntil([&] { return !f.dialog && logged("[CreateReport] createPDF: cancelled"); });
  EXPECT_FALSE(f.dialog);
  EXPECT_TRUE(logged("[CreateReport] createPDF: cancelled"));
  EXPECT_FALSE(logged("[CreateReport] createPDF: done"));
  EXPECT_FALSE(f.ref->read(widgets::reportProvider));
  EXPECT_EQ(f.ref->read(widgets::printStatusProvider), -1);
  // The chooser records the name it is offered, so an empty value shows that the save panel was
  // never asked for.
  EXPECT_TRUE(f.suggested.isEmpty());
  EXPECT_FALSE(QFile::exists(sandboxPath("closed.pdf")));

  f.ref->notifier(kundali_details::selectedPagesProvider).setState({KundaliDetailsType::basic});
  widgets::CreateReportServices services;
  services.chooser = [&f](const QString&, const QString&) { return f.chosen; };
  f.dialog = widgets::showCreateReportPopUp(*f.ref, f.window.get(), {KundaliDetailsType::basic}, std::move(services));
  // The hook set by the constructor belongs to the first dialog, so the new one needs its own, or
  // its result would be gone before it can be read.
  f.keepAfterSave();
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  EXPECT_EQ(f.dialog->lastSave().outcome, Outcome::saved) << f.dialog->errorLabel()->text().toStdString();
  EXPECT_TRUE(readAll(sandboxPath("closed.pdf")).startsWith("%PDF"));
}

// A chart without a panchang, a birth date or a known zone still makes its
// kundali PDF: the basic details page prints "---" for what is absent.
TEST(CreateReportDialogTest, AChartWithoutPanchangDateOrZoneStillMakesThePdf) {
  DialogFixture f({KundaliDetailsType::basic});
  // Works on copies of the fields and stores a newly created model, leaving the chart the fixture
  // put in the provider unchanged until then.
  models::KundaliModelFields chart = *f.ref->read(kundali::personalKundaliProvider);
  models::KundaliDetailModelFields birth = *chart.data;
  birth.year.reset();
  birth.month.reset();
  birth.day.reset();
  birth.timezone = "Mars/Olympus";
  chart.data = models::KundaliDetailModel::create(birth);
  chart.panchang = nullptr;
  f.ref->notifier(kundali::personalKundaliProvider).setState(models::KundaliModel::create(chart));
  f.chosen = sandboxPath("dashes");
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  ASSERT_EQ(f.dialog->lastSave().outcome, Outcome::saved) << f.dialog->errorLabel()->text().toStdString();
  // Cover, app promotion, basic details, thank-you.
  EXPECT_EQ(test::pdfFilePageCount(sandboxPath("dashes.pdf")), 4);
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR"); dir && *dir) {
    // QFile::copy refuses to overwrite, so the earlier copy is removed first. The copy is made
    // only when the environment variable names a folder.
    QFile::remove(QDir(QString::fromLocal8Bit(dir)).filePath("basic_dashes.pdf"));
    QFile::copy(sandboxPath("dashes.pdf"), QDir(QString::fromLocal8Bit(dir)).filePath("basic_dashes.pdf"));
  }
}

// A chart whose name is a path with a bidi mark saves under a safe name in
// the folder chosen, and prints under a clean job name.
TEST(CreateReportDialogTest, AChartNamedLikeAPathSavesInsideTheChosenFolder) {
  DialogFixture f({}, "/home/other/Asha\u202E");
  const QString folder = sandboxPath("picked");
  QDir().mkpath(folder);
  f.chosen = QDir(folder).filePath("_home_other_Asha Kundali Report");
  f.dialog->saveButton()->click();
  f.runUntilIdle();
  EXPECT_EQ(f.suggested, "_home_other_Asha Kundali Report");
  ASSERT_EQ(f.dialog->lastSave().outcome, Outcome::saved) << f.dialog->lastSave().message.toStdString();
  EXPECT_EQ(QFileInfo(f.dialog->lastSave().path).absolutePath(), folder);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"_home_other_Asha Kundali Report.pdf"});

  // The save closed the dialog; the next one prints.
  EXPECT_FALSE(f.dialog->isVisible());
  DialogFixture next({}, "/home/other/Asha\u202E");
  next.dialog->printButton()->click();
  next.runUntilIdle();
  // The job name is not a file name: it loses the bidi mark but keeps its slashes, unlike the
  // suggested name above, where they become underscores.
  EXPECT_EQ(next.printer.jobNames, std::vector<QString>{"/home/other/Asha Kundali Report"});
}

struct RecordingRatings : engagement::RatingMoments {
  std::vector<std::pair<std::string, int>> moments;
  void note(QWidget*, engagement::RatingTrigger trigger, int dwellMs) override {
    // Any other trigger is stored as "other", so an unexpected rating moment breaks the comparison
    // in the test instead of going unnoticed.
    moments.emplace_back(trigger == engagement::RatingTrigger::reportSaved ? "reportSaved" : "other", dwellMs);
  }
};

// The returned object is the very one the provider hands out, so the test can read what the dialog
// noted. It is installed before the print click, ahead of the moment that gets recorded.
std::shared_ptr<RecordingRatings> recordRatings(providers::ProviderContainer& ref) {
  auto ratings = std::make_shared<RecordingRatings>();
  ref.overrideWith(engagement::ratingMomentsProvider,
                   providers::Provider<std::shared_ptr<engagement::RatingMoments>>(
                       "ratings", [ratings](providers::Ref&) -> std::shared_ptr<engagement::RatingMoments> {
                         return ratings;
                       }));
  return ratings;
}

// Print goes through the print dialog to the printer: every page of the
// document (cover, app promotion and thank-you without sections), or the
// range chosen in the dialog.
TEST(CreateReportDialogTest, PrintSendsThePagesToThePrinterChosenInThePrintDialog) {
  struct Case {
    std::optional<std::pair<int, int>> range;
    int pages;
  };
  // The document has 3 pages. No range prints all 3, the range 2 to 3 prints 2, and 3 to 9 is cut
  // off at the last page, so it prints 1.
  for (const Case& c : {Case{std::nullopt, 3}, Case{std::make_pair(2, 3), 2}, Case{std::make_pair(3, 9), 1}}) {
    DialogFixture f({});
    auto ratings = recordRatings(*f.ref);
    f.printer.range = c.range;
    f.dialog->printButton()->click();
    f.runUntilIdle();
    EXPECT_EQ(f.printer.jobNames, std::vector<QString>{"Asha Rao Kundali Report"});
    EXPECT_EQ(test::pdfFilePageCount(f.printer.outputPath), c.pages);
    if (const char* dir = std::getenv("TARVANO_SCREENS_DIR"); dir && *dir && !c.range) {
      QFile::remove(QDir(QString::fromLocal8Bit(dir)).filePath("printed.pdf"));
      QFile::copy(f.printer.outputPath, QDir(QString::fromLocal8Bit(dir)).filePath("printed.pdf"));
    }
    EXPECT_TRUE(f.printer.opened.empty());
    // Carries out any deletion still queued, so that the next check would catch a dialog that was
    // only waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(f.dialog) << "kept after it ended";
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted) << "the dialog closes once printed";
    EXPECT_FALSE(f.dialog->isVisible());
    // Printing counts as a saved report for the rating prompt: exactly one moment is noted, with a
    // dwell of 600 ms.
    EXPECT_EQ(ratings->moments, (std::vector<std::pair<std::string, int>>{{"reportSaved", 600}}));
    EXPECT_FALSE(f.ref->read(widgets::reportProvider));
    EXPECT_EQ(f.ref->read(widgets::printStatusProvider), -1);
  }
}

TEST(CreateReportDialogTest, ACancelledPrintDialogPrintsAndOpensNothing) {
  DialogFixture f({});
  f.printer.accept = false;
  f.dialog->printButton()->click();
  f.runUntilIdle();
  // One job name is recorded because the print dialog was reached; refusing it must leave no
  // output file and keep the report dialog open for another try.
  EXPECT_EQ(f.printer.jobNames.size(), 1u);
  EXPECT_FALSE(QFile::exists(f.printer.outputPath));
  EXPECT_TRUE(f.printer.opened.empty());
  ASSERT_TRUE(f.dialog);
  EXPECT_TRUE(f.dialog->isVisible());
  EXPECT_FALSE(f.dialog->showingProgress());
  EXPECT_FALSE(f.dialog->errorLabel()->isVisibleTo(f.dialog));
  EXPECT_FALSE(f.dialog->noticeLabel()->isVisibleTo(f.dialog));
}

// Without any printer the file is written to the documents folder and
// opened in the viewer, whose Ctrl+P prints it; a viewer that does not open
// is a failure the person reads, and so is a full disk, which leaves the
// file of an earlier run as it was.
TEST(CreateReportDialogTest, WithoutAPrinterTheFileOpensInTheViewerOrTheFailureIsShown) {
  // The viewer's file joins the words with underscores, unlike the name suggested for saving. The
  // three blocks below share this path, and the last one needs the file the earlier ones wrote, so
  // their order matters.
  const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                               .filePath("Asha_Rao_kundali_report.pdf");
  {
    DialogFixture f({});
    f.printer.printerExists = false;
    f.dialog->printButton()->click();
    f.runUntilIdle();
    EXPECT_TRUE(f.printer.jobNames.empty()) << "no print dialog without a printer";
    ASSERT_EQ(f.printer.opened, std::vector<QString>{expected});
    EXPECT_EQ(test::pdfFilePageCount(expected), 3);
    EXPECT_TRUE(f.dialog->noticeLabel()->text().startsWith("Opened in your PDF viewer. Press Ctrl+P"))
        << f.dialog->noticeLabel()->text().toStdString();
    EXPECT_FALSE(f.dialog->errorLabel()->isVisibleTo(f.dialog));
  }
  {
    // A low window: the choices scroll, and the failure, below them, is
    // scrolled into view rather than left under the fold.
    DialogFixture f({});
    f.window->resize(1200, 560);
    f.printer.printerExists = false;
    f.printer.viewerOpens = false;
    f.dialog->printButton()->click();
    f.runUntilIdle();
    EXPECT_EQ(f.printer.opened.size(), 1u);
    EXPECT_FALSE(f.dialog->noticeLabel()->isVisibleTo(f.dialog));
    ASSERT_TRUE(f.dialog->errorLabel()->isVisibleTo(f.dialog));
    EXPECT_TRUE(f.dialog->errorLabel()->text().contains("no PDF viewer could open"))
        << f.dialog->errorLabel()->text().toStdString();
    auto* body = f.dialog->findChild<QScrollArea*>("createReportBody");
    ASSERT_NE(body, nullptr);
    QLabel* error = f.dialog->errorLabel();
    // Waits until the layout makes the content taller than the viewport. Without something to
    // scroll, the next check would pass without showing that the dialog scrolled to the error.
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->verticalScrollBar()->maximum() > 0; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          // Maps the label into the viewport's coordinates and requires its whole rectangle
          // inside, so a message that is partly cut off does not count as shown.
          return body->viewport()->rect().contains(QRect(error->mapTo(body->viewport(), QPoint(0, 0)), error->size()));
        },
        3000));
  }
  {
    const QByteArray earlier = readAll(expected);
    // readAll gives empty bytes for a missing file, so without this check the comparison at the
    // end could pass with no earlier report at all.
    ASSERT_TRUE(earlier.startsWith("%PDF"));
    DialogFixture f({KundaliDetailsType::basic});
    f.printer.printerExists = false;
    // A report does not fit in 1000 bytes, so the write fails after the viewer's path has been
    // worked out but before anything is opened.
    f.disk->freeBytes = 1000;
    f.dialog->printButton()->click();
    f.runUntilIdle();
    EXPECT_TRUE(f.printer.opened.empty());
    ASSERT_TRUE(f.dialog->errorLabel()->isVisibleTo(f.dialog));
    EXPECT_TRUE(f.dialog->errorLabel()->text().contains("the disk is full")) << f.dialog->errorLabel()->text().toStdString();
    EXPECT_EQ(readAll(expected), earlier);
    // Hidden files are included in the search for "*.part", so an unfinished temporary file left
    // beside the report would be found.
    EXPECT_EQ(QDir(QFileInfo(expected).absolutePath()).entryList({"*.part"}, QDir::Files | QDir::Hidden),
              QStringList());
  }
}

TEST(CreateReportDialogTest, TheDetailsPageButtonOpensTheDialogInTheAppLanguage) {
  // This test goes through the services of the details page instead of the fixture, so it has to
  // load the assets itself. The container is declared before the window, so it outlives the dialog
  // inside it.
  setUpAssets();
  providers::ProviderContainer ref;
  // Starts from a language other than the expected one, so that finding English afterwards proves
  // that opening the dialog reset it.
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
  // A section that was not offered has no check box at all, rather than a disabled one.
  EXPECT_EQ(dialog->checkBox(KundaliDetailsType::kp), nullptr);
}

// Escape in the dialog asks before it throws a typed comment away; the
// dialog without one closes at once.
TEST(CreateReportDialogTest, ATypedCommentIsNotThrownAwayByOneKey) {
  DialogFixture f({KundaliDetailsType::basic});
  // Key presses go to the focused widget of the active window, so the window is activated, the
  // comment gets the focus and pending events are handled before any typing.
  QApplication::setActiveWindow(f.window.get());
  f.dialog->comment()->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClicks(f.dialog->comment(), "Blessings");
  tarvano::test::pressEscape();
  ASSERT_NE(tarvano::test::typedTextQuestion(f.window.get()), nullptr);
  EXPECT_TRUE(f.dialog && f.dialog->isVisible());
  // The answer `false` keeps the dialog: both it and the typed text must survive the question.
  tarvano::test::answerTypedTextQuestion(f.window.get(), false);
  ASSERT_TRUE(f.dialog);
  EXPECT_TRUE(f.dialog->isVisible());
  EXPECT_EQ(f.dialog->comment()->toPlainText(), "Blessings");
  f.dialog->comment()->clear();
  f.dialog->comment()->setFocus();
  tarvano::test::pressEscape();
  EXPECT_EQ(tarvano::test::typedTextQuestion(f.window.get()), nullptr);
  // Once the comment is empty, Escape closes the dialog without asking. It may by then be deleted
  // or only hidden, and both count as closed.
  EXPECT_TRUE(!f.dialog || !f.dialog->isVisible());
}

}  // namespace
}  // namespace tarvano::pdf
