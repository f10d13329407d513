#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "computed_chart.h"
#include "features/reports/generated_report_store.h"
#include "features/reports/report_service.h"
#include "pdf_test_assets.h"
#include "providers/provider_container.h"
#include "storage/memory_box.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/pdf/hybrid/text_image_cache.h"
#include "ui/pdf/pdf_export_state.h"
#include "ui/pdf/report/report_pdf.h"
#include "ui/pdf/report/report_pdf_sheet.h"
#include "ui/pdf/style/pdf_assets.h"
#include "ui/pdf/style/pdf_text_styles.h"

namespace tarvano::pdf {
namespace {

using localization::PDFLanguages;
using reports::GeneratedReport;
using reports::ReportType;

const models::KundaliModelPtr& delhiChart() {
  static const models::KundaliModelPtr chart = [] {
    models::KundaliModelFields f = *test::computeChart(test::delhiBirth());
    f.id = "chart-1";
    return models::KundaliModel::create(std::move(f));
  }();
  return chart;
}

GeneratedReport generated(ReportType type) {
  auto clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
  reports::ReportService service(
      std::make_shared<reports::GeneratedReportStore>(storage::makeMemoryBox("generated_reports")), clock);
  const reports::ReportResult result = service.generate(delhiChart(), type, nullptr);
  EXPECT_TRUE(result.ok());
  return result.ok() ? *result.report() : GeneratedReport{};
}

std::string whatOf(const std::exception_ptr& e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  }
  return {};
}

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
  w.supporting = {{"Jupiter", {{"planet", "Jupiter"}}}, {"Sun, Moon", {}}};
  w.challenging = {{"Saturn", {{"planet", "Saturn"}}}};
  report.timeline = {w, w};
  for (const PDFLanguages language : {PDFLanguages::english, PDFLanguages::hindi, PDFLanguages::tamil}) {
    ref.notifier(pdfLanguageProvider).setState(language);
    const ReportPdfResult result = buildReportPdfAndWait(ref, delhiChart(), report);
    ASSERT_TRUE(result.ok()) << whatOf(result.error);
  }
}

TEST_F(ReportPdfTest, EveryTextOfThePagesWasCapturedAndFixedPagesFrameTheReport) {
  const GeneratedReport report = generated(ReportType::career);
  PDFPoppinsTextStyles::initialize();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  TextImageCache cache;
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
  EXPECT_EQ(noChart.pageCount, plain.pageCount - 1);
}

struct SheetRun {
  std::vector<std::string> log;
  std::vector<QString> opened;
  int chooserCalls = 0;
};

ReportPdfServices servicesFor(SheetRun& run, std::optional<QString> chosen) {
  ReportPdfServices s;
  s.chooser = [&run, chosen](const QString&, const QString&) {
    ++run.chooserCalls;
    return chosen;
  };
  s.open = [&run](const QString& path) { run.opened.push_back(path); };
  s.log = [&run](const std::string& line) { run.log.push_back(line); };
  s.documentsDir = QDir::temp().filePath(QStringLiteral("docs"));
  s.buildDelayMs = 0;
  s.printTimeoutMs = 0;
  return s;
}

// Runs the event loop until `done` holds (builds and zero timers finish
// in far less than the bound).
void waitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ReportPdfTest, TheSheetOpensInTheScreenLanguageSavesAndFallsBackToOpeningTheFile) {
  QWidget window;
  window.resize(900, 700);
  window.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  auto* page = new QWidget(&window);
  window.show();
  const GeneratedReport report = generated(ReportType::career);

  // The sheet starts in the screen language whatever was chosen before.
  ref.notifier(pdfLanguageProvider).setState(PDFLanguages::english);
  SheetRun saved;
  const QString target = QDir::temp().filePath(QStringLiteral("mine"));
  QPointer<widgets::BottomSheetOverlay> sheet = showReportPdfSheet(page, ref, delhiChart(), report,
                                                                   servicesFor(saved, target));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(ref.read(pdfLanguageProvider), PDFLanguages::hindi);
  auto* content = qobject_cast<QWidget*>(sheet->content());
  auto* view = static_cast<ReportPdfSheet*>(content);
  view->startSave();
  EXPECT_TRUE(view->isBusy());
  waitUntil([&] { return !sheet; });
  EXPECT_FALSE(sheet);
  EXPECT_EQ(saved.chooserCalls, 1);
  EXPECT_TRUE(QFile::exists(target + ".pdf"));

  // A cancelled panel closes the sheet silently.
  SheetRun cancelled;
  sheet = showReportPdfSheet(page, ref, delhiChart(), report, servicesFor(cancelled, std::nullopt));
  static_cast<ReportPdfSheet*>(sheet->content())->startSave();
  waitUntil([&] { return !sheet; });
  EXPECT_FALSE(sheet);
  ASSERT_EQ(cancelled.log.size(), 1u);
  EXPECT_EQ(cancelled.log[0].rfind("Report PDF save did not produce a file: ", 0), 0u);

  // A print that never answers writes the file to the documents folder and
  // opens it; a second run replaces it.
  for (int i = 0; i < 2; ++i) {
    SheetRun printed;
    ReportPdfServices s = servicesFor(printed, std::nullopt);
    s.print = [](const QByteArray&, const QString&, std::function<void(bool)>) {};
    sheet = showReportPdfSheet(page, ref, delhiChart(), report, s);
    static_cast<ReportPdfSheet*>(sheet->content())->startPrint();
    waitUntil([&] { return !printed.opened.empty(); });
    ASSERT_EQ(printed.opened.size(), 1u);
    EXPECT_EQ(printed.opened[0], QDir(s.documentsDir).filePath(QStringLiteral("Asha_career_report.pdf")));
    EXPECT_FALSE(sheet);
  }
}

}  // namespace
}  // namespace tarvano::pdf
