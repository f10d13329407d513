#include <gtest/gtest.h>

#include "common_widgets/common_snack_bar.h"

#include <QPointer>
#include <QPushButton>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "features/pdf/export/report_language_picker.h"
#include "computed_chart.h"
#include "features/reports/generated_report_store.h"
#include "features/reports/report_service.h"
#include "models/user_records.h"
#include "file_printer.h"
#include "pdf_test_assets.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "features/pdf/common/fixed_pages.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/report/report_pdf.h"
#include "features/pdf/report/report_pdf_sheet.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_text_styles.h"

namespace tarvano::pdf {
namespace {

using localization::PDFLanguages;
using reports::GeneratedReport;
using reports::ReportType;

// Computed on first use and then shared by the tests of this process. The id is set on a copy of
// the computed fields, so a changed variant needs its own copy too, as `savedChart` makes.
const models::KundaliModelPtr& delhiChart() {
  static const models::KundaliModelPtr chart = [] {
    models::KundaliModelFields f = *test::computeChart(test::delhiBirth());
    f.id = "chart-1";
    return models::KundaliModel::create(std::move(f));
  }();
  return chart;
}

// Each call has its own service and store, with the clock fixed at 2026-03-02 10:00 UTC, so the
// report does not depend on the day the tests run. A failed generation is recorded as a test
// failure and yields a default report, since the test body goes on after an EXPECT.
GeneratedReport generated(ReportType type) {
  auto clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
  reports::ReportService service(
      std::make_shared<reports::GeneratedReportStore>(storage::makeMemoryBox("generated_reports")), clock);
  const reports::ReportResult result = service.generate(delhiChart(), type, nullptr);
  EXPECT_TRUE(result.ok());
  return result.ok() ? *result.report() : GeneratedReport{};
}

// An `exception_ptr` gives no direct access to its message, so it is rethrown and caught again. A
// null pointer, as in a build without an error, gives an empty string; the exception is expected
// to derive from `std::exception`.
std::string whatOf(const std::exception_ptr& e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  }
  return {};
}

// gtest makes a new fixture for each test, so a language, chart or profile set in `ref` does not
// carry over to the next one. The assets load once per process, while the theme is applied again
// before each test.
class ReportPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::setUpPdfAssets();
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }
  providers::ProviderContainer ref;
};

TEST_F(ReportPdfTest, CareerAndNextTwelveMonthsBuildInEnglishAndHindi) {
  for (const ReportType type : {ReportType::career, ReportType::nextTwelveMonths}) {
    const GeneratedReport report = generated(type);
    for (const PDFLanguages language : {PDFLanguages::english, PDFLanguages::hindi}) {
      // The build takes no language argument; it reads this provider, so the state must change
      // before the call.
      ref.notifier(pdfLanguageProvider).setState(language);
      const ReportPdfResult result = buildReportPdfAndWait(ref, delhiChart(), report);
      ASSERT_TRUE(result.ok());
      // The report part and the chart page.
      EXPECT_GE(result.pageCount, 2);
      EXPECT_TRUE(result.pdf.startsWith("%PDF"));
      EXPECT_TRUE(result.pdf.contains("Dazivezaz Are"));
    }
  }
}

TEST_F(ReportPdfTest, TimingWindowsPrintTheirFactorsInEveryScript) {
  GeneratedReport report = generated(ReportType::career);
  reports::ReportTimelineEntry w;
  w.category = "career_growth";
  w.start = DateTime::utc(2026, 3, 1);
  w.end = DateTime::utc(2026, 8, 31);
  w.strength = reports::PredictionStrength::strong;
  w.interpretation = {"report_timing_career_growth_title", {}};
  // One factor carries a parameter and one is a plain text with a comma and no parameters, so both
  // forms pass through the build.
  w.supporting = {{"Jupiter", {{"planet", "Jupiter"}}}, {"Sun, Moon", {}}};
  w.challenging = {{"Saturn", {{"planet", "Saturn"}}}};
  // Replaces whatever timeline the generator made, so two windows with both supporting and
  // challenging factors are sure to be printed.
  report.timeline = {w, w};
  for (const PDFLanguages language : {PDFLanguages::english, PDFLanguages::hindi, PDFLanguages::tamil}) {
    ref.notifier(pdfLanguageProvider).setState(language);
    const ReportPdfResult result = buildReportPdfAndWait(ref, delhiChart(), report);
    ASSERT_TRUE(result.ok()) << whatOf(result.error);
  }
}

TEST_F(ReportPdfTest, EveryTextOfThePagesWasCapturedAndFixedPagesFrameTheReport) {
  const GeneratedReport report = generated(ReportType::career);
  // The page builders are called directly here, so the text styles and assets are set up by hand
  // before anything is captured.
  PDFPoppinsTextStyles::initialize();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  TextImageCache cache;
  // Capture comes before building: the builders take their text images from this cache. A text
  // used on a page but left out of `reportSpecs` should show up as an exception in the next check.
  cache.precapture(reportSpecs(ref, report, *delhiChart()));
  EXPECT_NO_THROW(buildReportPages(cache, ref, report));
  EXPECT_TRUE(buildChartPages(cache, *delhiChart(), ref, report));

  const ReportPdfResult plain = buildReportPdfAndWait(ref, delhiChart(), report);
  // The promotion and thank-you pages frame the report (the cover needs a
  // saved chart's birth record, which its own tests cover).
  const ReportPdfResult framed = buildReportPdfAndWait(ref, delhiChart(), report, {false, true, true});
  ASSERT_TRUE(plain.ok());
  ASSERT_TRUE(framed.ok()) << whatOf(framed.error);
  EXPECT_EQ(framed.pageCount, plain.pageCount + 2);
  // Without a chart there is no chart page.
  const ReportPdfResult noChart = buildReportPdfAndWait(ref, nullptr, report);
  ASSERT_TRUE(noChart.ok());
  // With a plain report of 3 pages, the framed one has 5 and the one without a chart has 2.
  EXPECT_EQ(noChart.pageCount, plain.pageCount - 1);
}

// A chart as the saved-charts list keeps it: the birth record with the
// texts the form stored.
models::KundaliModelPtr savedChart() {
  models::KundaliDetailModelFields birth = test::delhiBirth();
  // Day first: 5 January 1990, a Friday, which is the weekday the cover test expects. Read month
  // first it would be 1 May, a Tuesday.
  birth.dob = "05/01/1990";
  birth.tob = "10:00 AM";
  birth.city = "New Delhi";
  birth.country = "India";
  models::KundaliModelFields f = *test::computeChart(birth);
  f.id = "saved-1";
  return models::KundaliModel::create(std::move(f));
}

// Returns the text of one page, counted from 1, or an empty string if the file can't be written.
// Each call overwrites the same sandbox file.
QString pdfPageText(const QByteArray& pdf, int page) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/cover_report.pdf";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(pdf);
  f.close();
  QProcess p;
  // Equal first and last page numbers limit the output to that page, and the final "-" sends the
  // text to standard output instead of a file.
  p.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The cover of a report shows the saved chart in session, its weekday and
// the local profile's lines, in the document language; it opens the
// document, and a chart without a birth record cannot have one.
TEST_F(ReportPdfTest, TheCoverShowsTheSavedChartsBirthAndTheAstrologer) {
  const models::KundaliModelPtr chart = savedChart();
  // The cover takes its chart from this provider, not from the chart passed to the build; the
  // failing build at the end of this test depends on that difference.
  ref.notifier(kundali::personalKundaliProvider).setState(chart);
  models::UserModelChanges astrologer;
  astrologer.officeName = "Jyoti Kendra";
  astrologer.name = "Pandit Ravi Sharma";
  astrologer.phone = "+91 98100 00000";
  // Stored before the first `readCover`, which takes the profile lines from the signed-in user's
  // record.
  ref.read(accounts::userBoxProvider)
      ->put(storage::BoxKey(accounts::kUserKey), storage::Value(models::UserModel::empty()->copyWith(astrologer)));
  const GeneratedReport report = generated(ReportType::career);

  for (const PDFLanguages language : {PDFLanguages::english, PDFLanguages::hindi}) {
    ref.notifier(pdfLanguageProvider).setState(language);
    // Taken after the language is set, so the expected labels below are in the same language as
    // the cover.
    const utils::TranslateFn tr = pdfTranslator(ref);
    PdfBuildContext ctx{ref, tr, {}, kundali::KundaliType::personal};
    const CoverData cover = readCover(ctx);
    EXPECT_EQ(cover.title, tr("kundali"));
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CoverRow& r : cover.rows) {
      EXPECT_FALSE(r.second) << r.label;
      rows.emplace_back(r.label, r.value);
    }
    // 5 January 1990 was a Friday, also at 10:00 in New Delhi.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {tr("name"), "Asha"},      {tr("dob"), "05/01/1990"}, {tr("day"), tr("Friday")},
        {tr("time"), "10:00 AM"}, {tr("city"), "New Delhi"}, {tr("country"), "India"}};
    // Compares order as well as content: name, date, weekday, time, city, country. The date and
    // time stay as the form stored them, while labels and weekday are translated.
    EXPECT_EQ(rows, expected);
    // Three profile fields were set and three lines come back, office first; fields left unset add
    // no blank lines.
    EXPECT_EQ(coverProfileLines(cover.profile),
              (std::vector<std::string>{"Jyoti Kendra", "Pandit Ravi Sharma", "+91 98100 00000"}));
    const TextPieces pieces = coverPieces(ctx);
    // The pieces list the texts the cover needs as images, so a profile line and a birth value
    // must both be among them.
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), coverProfilePiece("Pandit Ravi Sharma")), pieces.end());
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), coverValuePiece("New Delhi")), pieces.end());
  }
  // The loop ends in Hindi. The builds below share one language so that their page counts differ
  // just by the fixed pages.
  ref.notifier(pdfLanguageProvider).setState(PDFLanguages::english);

  const ReportPdfResult plain = buildReportPdfAndWait(ref, chart, report);
  const ReportPdfResult covered = buildReportPdfAndWait(ref, chart, report, {true, false, false});
  ASSERT_TRUE(plain.ok()) << whatOf(plain.error);
  ASSERT_TRUE(covered.ok()) << whatOf(covered.error);
  EXPECT_EQ(covered.pageCount, plain.pageCount + 1);
  // The brand line is the cover's one real text; the report follows.
  EXPECT_TRUE(pdfPageText(covered.pdf, 1).contains(pdfCoverBrandLine()));
  EXPECT_FALSE(pdfPageText(covered.pdf, 2).contains(pdfCoverBrandLine()));
  const ReportPdfResult all = buildReportPdfAndWait(ref, chart, report, {true, true, true});
  ASSERT_TRUE(all.ok()) << whatOf(all.error);
  EXPECT_EQ(all.pageCount, plain.pageCount + 3);
  // Writes the full document for viewing by eye when the variable names a folder; unset or empty,
  // nothing is written.
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR"); dir && *dir) {
    QFile out(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("report_with_cover.pdf")));
    if (out.open(QIODevice::WriteOnly)) out.write(all.pdf);
  }

  // A chart held without its birth record fails the build with the cover
  // and nothing else.
  models::KundaliModelFields bare = *chart;
  // `bare` is a copy of the fields, so `chart` keeps its birth record. The next build still
  // receives the whole chart and fails because the provider now holds the bare one.
  bare.data = nullptr;
  ref.notifier(kundali::personalKundaliProvider).setState(models::KundaliModel::create(std::move(bare)));
  const ReportPdfResult failed = buildReportPdfAndWait(ref, chart, report, {true, false, false});
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(failed.pdf.isEmpty());
  EXPECT_FALSE(whatOf(failed.error).empty());
  // The provider still holds the bare chart here: without a cover the missing birth record does
  // not matter.
  EXPECT_TRUE(buildReportPdfAndWait(ref, chart, report).ok());
}

// What one sheet did through its services. The callbacks from `servicesFor` hold a reference to
// it, so it must outlive the sheet that uses them.
struct SheetRun {
  std::vector<std::string> log;
  std::vector<QString> opened;
  int chooserCalls = 0;
  QString panelTitle;
};

// `chosen` is the save panel's answer: a path, or `nullopt` for a cancelled panel. It is captured
// by value, while `run` is captured by reference.
ReportPdfServices servicesFor(SheetRun& run, std::optional<QString> chosen) {
  ReportPdfServices s;
  s.chooser = [&run, chosen](const QString& title, const QString&) {
    ++run.chooserCalls;
    run.panelTitle = title;
    return chosen;
  };
  // No printer, so Print takes the fallback of writing the file and handing it to `open`, which
  // records the path and starts no viewer.
  s.printing.hasPrinter = [] { return false; };
  s.printing.open = [&run](const QString& path) {
    run.opened.push_back(path);
    return true;
  };
  s.log = [&run](const std::string& line) { run.log.push_back(line); };
  // A folder under the temp directory, so the print fallback writes nothing to the user's own
  // documents.
  s.documentsDir = QDir::temp().filePath(QStringLiteral("docs"));
  s.buildDelayMs = 0;
  return s;
}

// Runs the event loop until `done` holds (builds and zero timers finish
// in far less than the bound).
void waitUntil(const std::function<bool()>& done) {
  // Running out of time is not reported here; the function just returns after about 30 s. Callers
  // therefore check the condition again afterwards.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // `processEvents` does not carry out `deleteLater` when no event loop is running, as in these
    // tests. Without this line a closed sheet would stay alive and a wait for its `QPointer` to
    // clear would run to the time limit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ReportPdfTest, TheSheetOpensInTheScreenLanguageSavesAndFallsBackToOpeningTheFile) {
  QWidget window;
  window.resize(900, 700);
  // Set before the page is made and the sheet opened: child widgets inherit the locale, and the
  // sheet takes its first language from it.
  window.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  auto* page = new QWidget(&window);
  window.show();
  const GeneratedReport report = generated(ReportType::career);

  // The sheet starts in the screen language whatever was chosen before.
  ref.notifier(pdfLanguageProvider).setState(PDFLanguages::english);
  SheetRun saved;
  const QString target = QDir::temp().filePath(QStringLiteral("mine"));
  // The `QPointer` becomes null when the overlay is destroyed, which is how the waits below notice
  // that the sheet has closed.
  QPointer<widgets::BottomSheetOverlay> sheet = showReportPdfSheet(page, ref, delhiChart(), report,
                                                                   servicesFor(saved, target));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(ref.read(pdfLanguageProvider), PDFLanguages::hindi);
  auto* content = qobject_cast<QWidget*>(sheet->content());
  auto* view = static_cast<ReportPdfSheet*>(content);
  view->startSave();
  // `startSave` returns while the work is still pending, so the sheet must already count as busy
  // here.
  EXPECT_TRUE(view->isBusy());
  waitUntil([&] { return !sheet; });
  EXPECT_FALSE(sheet);
  EXPECT_EQ(saved.chooserCalls, 1);
  // The save panel names the career report, in Hindi.
  EXPECT_EQ(saved.panelTitle, QString::fromUtf8("अपनी करियर रिपोर्ट सहेजें"));
  // The panel returned a path ending in "mine"; the saved file is "mine.pdf", so the extension was
  // added on the way.
  EXPECT_TRUE(QFile::exists(target + ".pdf"));

  // A cancelled panel closes the sheet silently.
  SheetRun cancelled;
  sheet = showReportPdfSheet(page, ref, delhiChart(), report, servicesFor(cancelled, std::nullopt));
  static_cast<ReportPdfSheet*>(sheet->content())->startSave();
  waitUntil([&] { return !sheet; });
  EXPECT_FALSE(sheet);
  ASSERT_EQ(cancelled.log.size(), 1u);
  // `rfind` with position 0 can match just at the start, so this checks the prefix and leaves the
  // rest of the line free.
  EXPECT_EQ(cancelled.log[0].rfind("Report PDF save did not produce a file: ", 0), 0u);

  // Without a printer the file is written to the documents folder and
  // opened; a second run replaces it.
  for (int i = 0; i < 2; ++i) {
    SheetRun printed;
    ReportPdfServices s = servicesFor(printed, std::nullopt);
    sheet = showReportPdfSheet(page, ref, delhiChart(), report, s);
    static_cast<ReportPdfSheet*>(sheet->content())->startPrint();
    waitUntil([&] { return !printed.opened.empty(); });
    ASSERT_EQ(printed.opened.size(), 1u);
    EXPECT_EQ(printed.opened[0], QDir(s.documentsDir).filePath(QStringLiteral("Asha_career_report.pdf")));
    // Nothing waits for the sheet separately. `waitUntil` sends deferred deletes before it looks
    // at `opened` again, so a sheet closed in the same turn as the file was opened is already
    // gone.
    EXPECT_FALSE(sheet);
    // The message that the file opened in the viewer stays 6 s, longer
    // than an ordinary one.
    waitUntil([&] { return widgets::CommonSnackBar::current() != nullptr; });
    ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
    EXPECT_GT(widgets::CommonSnackBar::remainingMs(), 5000);
    // Otherwise the second run would find this message still showing and its wait would end before
    // its own message appeared.
    widgets::CommonSnackBar::dismiss();
  }
}

// The sheet fits the window at every size with both buttons whole.
TEST_F(ReportPdfTest, TheSheetFitsTheWindowAtEverySize) {
  const GeneratedReport report = generated(ReportType::career);
  for (const auto& [width, height] : {std::pair{500, 800}, {1100, 800}, {1280, 800}, {1440, 900}}) {
    QWidget window;
    window.resize(width, height);
    auto* page = new QWidget(&window);
    window.show();
    SheetRun run;
    QPointer<widgets::BottomSheetOverlay> sheet =
        showReportPdfSheet(page, ref, delhiChart(), report, servicesFor(run, std::nullopt));
    ASSERT_TRUE(sheet);
    // Lets pending show and layout events run, so the positions measured below are the final ones.
    QCoreApplication::processEvents();
    auto* view = static_cast<ReportPdfSheet*>(sheet->content());
    // Panel and buttons are mapped to window coordinates so they can be compared. Buttons inside a
    // panel that is inside the window are inside the window as well.
    const QRect panel(sheet->panel()->mapTo(&window, QPoint(0, 0)), sheet->panel()->size());
    EXPECT_TRUE(window.rect().contains(panel)) << width;
    for (QWidget* button : {static_cast<QWidget*>(view->printButton()), static_cast<QWidget*>(view->saveButton())}) {
      const QRect r(button->mapTo(&window, QPoint(0, 0)), button->size());
      EXPECT_TRUE(panel.contains(r)) << width;
    }
    if (const char* dir = std::getenv("TARVANO_SCREENS_DIR"); dir && *dir) {
      window.grab().save(
          QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("report_pdf_sheet_%1x%2.png").arg(width).arg(height)));
    }
    sheet->close();
    // Sends the deferred deletion now, while `window` and `run`, which the sheet's callbacks refer
    // to, still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// With a printer, Print shows the print dialog and every page of the
// report reaches the printer; the language is the report language picker,
// whose choice the profile keeps; the chart page has no border.
TEST_F(ReportPdfTest, TheSheetPrintsThroughThePrintDialogInThePickedLanguage) {
  QWidget window;
  window.resize(1440, 900);
  auto* page = new QWidget(&window);
  window.show();
  const GeneratedReport report = generated(ReportType::career);

  SheetRun run;
  test::FilePrinter printer;
  printer.outputPath = QDir(QString::fromStdString(test::sandboxDir())).filePath(QStringLiteral("report_printed.pdf"));
  ReportPdfServices s = servicesFor(run, std::nullopt);
  // Replaces the whole printing part, including the recording `open` from `servicesFor`, so opened
  // files would now appear in `printer.opened` and not in `run.opened`.
  s.printing = printer.services();
  QPointer<widgets::BottomSheetOverlay> sheet = showReportPdfSheet(page, ref, delhiChart(), report, s);
  ASSERT_TRUE(sheet);
  auto* view = static_cast<ReportPdfSheet*>(sheet->content());
  widgets::ReportLanguagePicker* picker = view->languagePicker();
  ASSERT_NE(picker, nullptr);
  picker->chip(PDFLanguages::tamil)->click();
  EXPECT_EQ(ref.read(pdfLanguageProvider), PDFLanguages::tamil);
  // The profile keeps the language by its English name, "Tamil", while the provider holds the enum
  // value.
  EXPECT_EQ(ref.read(accounts::userProvider).value()->selectedLanguage, std::optional<std::string>("Tamil"));

  view->startPrint();
  // A file can exist before its last page is written, so the wait also asks for the sheet to be
  // closed.
  waitUntil([&] { return QFile::exists(printer.outputPath) && !sheet; });
  EXPECT_EQ(printer.jobNames, std::vector<QString>{"Asha_career_report.pdf"});
  // Built again with the picker's Tamil still in the provider, as the number of pages may depend
  // on the language.
  const ReportPdfResult built = buildReportPdfAndWait(ref, delhiChart(), report);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(test::pdfFilePageCount(printer.outputPath), built.pageCount);
  EXPECT_TRUE(printer.opened.empty());

  PDFPoppinsTextStyles::initialize();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  TextImageCache cache;
  cache.precapture(reportSpecs(ref, report, *delhiChart()));
  const std::optional<PdfPage> chartPage = buildChartPages(cache, *delhiChart(), ref, report);
  ASSERT_TRUE(chartPage);
  EXPECT_FALSE(chartPage->framed);
  // The report part is one flowing entry that may spread over several sheets, unlike the chart,
  // which is a page of its own without a frame.
  EXPECT_TRUE(buildReportPages(cache, ref, report).kind == PdfPage::Kind::flowing);
}

}  // namespace
}  // namespace tarvano::pdf
