// The full kundali PDF with every section ticked, for a real chart, in
// English and in Hindi. The first-build cases forget the fonts and assets
// before each iteration, so an iteration is what the user waits for in a
// process's first build: their load and the document (target: 800 ms);
// the later-build cases load them before the first iteration, so an
// iteration is the document build alone (target: 800 ms). With
// TARVANO_PDF_OUT set to a folder the last document of each language is
// written there (kundali_<language>.pdf) to be looked at. Runs off screen.
//
// The window-thread cases build the same document the way the report
// dialog does (the event loop running), with the fonts and assets
// forgotten before each build so every build is a process's first one, and
// the "detailed" ones with the chart's saved detailed AI report of about
// 37,000 characters embedded as its pages. Each iteration opens the dialog
// (its load of the fonts and assets starts, and is let finish, as it does
// while the user chooses pages: warm_up_ms, not counted), then presses
// Create: the time is from there to the finished document (target:
// 800 ms). A zero-interval timer ticks on the window's thread throughout:
// longest_gap_ms is the longest time between two ticks (target: 50 ms);
// peak_rss_mb the highest resident memory of the process during the
// builds (target: 120 MB), and rss_before_mb what it held before them.
// With TARVANO_PDF_OUT set their last documents are written there too
// (kundali_window_<case>.pdf).
//
// The print case prints the finished English document the way Print does
// (the print dialog answered at once) to a print server of the
// benchmark's own: cupsd with a file printer that takes PDF, in a
// temporary folder. The same ticking timer runs from Print to the answer:
// longest_gap_ms is its longest gap (target: 50 ms); job_mb the size of
// the job the server took, document_mb the document's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app_bench_support.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "features/ai_chat/report_sections.h"
#include "features/pdf/ai_report/chat_report_pdf.h"
#include "process_memory.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_fonts.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/pdf_printer.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_resources.h"
#include "features/pdf/style/pdf_text_styles.h"
#include "features/pdf/export/create_report_widget.h"
#include "child_cases.h"
#include "private_print_server.h"
#include "qt_bench_main.h"
#include "routing/router_view.h"
#include "shell_bench_support.h"

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

struct Document {
  Document() {
    bench::setUpApp();
    pdf::TextImageCache::devLog = [](const std::string&) {};

    models::KundaliDetailModelFields f;
    f.name = "Asha";
    f.dob = "05/01/1990";
    f.tob = "10:00 AM";
    f.city = "New Delhi";
    f.country = "India";
    f.year = 1990;
    f.month = 1;
    f.day = 5;
    f.hour = 4;
    f.minute = 30;
    f.time = 4.5;
    f.latitude = 28.6139;
    f.longitude = 77.2090;
    f.timezone = "Asia/Kolkata";
    bench::fixClock(container, kNow);
    container.overrideWith(pdf::pdfDevLogProvider, providers::Provider<pdf::PdfDevLog>("pdfDevLogProvider", [](providers::Ref&) {
                             return pdf::PdfDevLog([](const std::string&) {});
                           }));
    container.notifier(kundali::personalKundaliProvider).setState(bench::personalChart(models::KundaliDetailModel::create(f), kNow));
    container.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
    std::vector<KundaliDetailsType> all;
    for (int i = 0; i <= static_cast<int>(KundaliDetailsType::gunMelan); ++i) all.push_back(static_cast<KundaliDetailsType>(i));
    container.notifier(kundali_details::selectedPagesProvider).setState(all);
    // As the app does: the kundali PDF embeds the chart's newest saved
    // detailed report, when it has one.
    pdf::registerChatReportPdf(container);
  }

  // Saves a detailed report of the chart's thirteen sections, four
  // paragraphs each, as long as a real one, no two paragraphs alike;
  // forgetDetailedReport removes it.
  void saveDetailedReport() {
    const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*container.read(kundali::personalKundaliProvider), SystemClock());
    const std::string paragraph =
        "Saturn in the tenth house asks for patience before it rewards steady work: the years after its return "
        "bring a role of responsibility, and the dasha of the tenth lord opens the way. Jupiter's aspect on the "
        "second house widens savings, while Rahu in the eleventh brings gains through networks and unusual "
        "ventures. Keep the Saturday remedies, speak plainly in partnerships, and let the Moon's nakshatra guide "
        "the timing of new beginnings; the months when the Moon transits the fifth are the kindest for study. ";
    std::string text;
    for (const auto& line : ai_chat::reportHeaderPieces(k)) text += line;
    int section = 0;
    for (const auto& s : ai_chat::reportSections()) {
      ++section;
      text += ai_chat::sectionStartMarker(s.title, s.houses) + ai_chat::sectionTitleLine(s.title);
      // Every paragraph its own, as in a real report: none is drawn twice.
      for (int i = 1; i <= 4; ++i) {
        text += "Reading " + std::to_string(section) + "." + std::to_string(i) + ": " + paragraph + paragraph + "\n\n";
      }
      text += ai_chat::sectionEndPiece();
    }
    for (const auto& line : ai_chat::reportClosingPieces()) text += line;
    ai_chat::upsertDetailedReport(*container.read(ai::savedChatReportsBoxProvider), text,
                                  ai_chat::kundaliKeyFor(k.name, k.birthDatetime), k.name, "Detailed Report", SystemClock());
  }

  void forgetDetailedReport() {
    const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*container.read(kundali::personalKundaliProvider), SystemClock());
    storage::Box& box = *container.read(ai::savedChatReportsBoxProvider);
    for (const auto& report : ai_chat::reportsOfChart(box, ai_chat::kundaliKeyFor(k.name, k.birthDatetime))) {
      ai_chat::deleteReport(box, report->id);
    }
  }

  void setLanguage(localization::PDFLanguages language) {
    container.notifier(pdf::pdfLanguageProvider).setState(language);
  }

  pdf::CreatePdfResult build(localization::PDFLanguages language) {
    container.notifier(pdf::pdfLanguageProvider).setState(language);
    pdf::CreatePdfOptions options;
    options.comment = "Steady progress after 2027; keep the Saturday remedies.";
    return pdf::createPDFAndWait(container, std::move(options));
  }

  providers::ProviderContainer container;
};

Document& document() {
  static Document* d = new Document;
  return *d;
}

// Makes the next build load the fonts and assets again, as a process's
// first build does.
void forgetFontsAndAssets() {
  pdf::PDFPoppinsTextStyles::resetForTesting();
  pdf::PDFAssets::resetForTesting();
}

// With TARVANO_PDF_OUT set, the last document goes there as
// kundali_<name>.pdf.
void writeOut(const QByteArray& pdf, const char* name) {
  if (const char* out = std::getenv("TARVANO_PDF_OUT")) {
    QFile file(QString::fromStdString(std::string(out) + "/kundali_" + name + ".pdf"));
    if (file.open(QIODevice::WriteOnly)) file.write(pdf);
  }
}

void buildLoop(benchmark::State& state, localization::PDFLanguages language, const char* name, bool first) {
  Document& d = document();
  pdf::CreatePdfResult last = d.build(language);  // loads the fonts and assets
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      forgetFontsAndAssets();
      state.ResumeTiming();
    }
    last = d.build(language);
    if (!last.ok()) {
      state.SkipWithError("the document build failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(last.pdf.size());
  state.counters["pages"] = last.pageCount;
  writeOut(last.pdf, name);
}

void BM_FirstKundaliPdf(benchmark::State& state, localization::PDFLanguages language, const char* name) {
  buildLoop(state, language, name, true);
}

void BM_FullKundaliPdf(benchmark::State& state, localization::PDFLanguages language, const char* name) {
  buildLoop(state, language, name, false);
}

using bench::peakResidentMb;
using bench::resetPeakResident;
using bench::statusMb;

void BM_KundaliPdfWindowThread(benchmark::State& state, localization::PDFLanguages language, bool detailed,
                               const char* name) {
  Document& d = document();
  d.setLanguage(language);
  if (detailed) d.saveDetailedReport();
  qint64 longest = 0;
  double peak = 0;
  // What the process holds before its first build (the chart, Qt, the
  // libraries): the part of the peak no build can give back.
  const double before = statusMb("VmRSS:");
  int pages = 0;
  QByteArray pdf;
  double warmUp = 0;
  for (auto _ : state) {
    forgetFontsAndAssets();
    resetPeakResident();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(0);
    QElapsedTimer since;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
    since.start();
    tick.start();
    // The dialog opens: what it prepares while the user chooses pages is
    // ready by the time Create is pressed, outside the measured time.
    state.PauseTiming();
    QElapsedTimer preparing;
    preparing.start();
    pdf::PdfResources::preload();
    pdf::PdfResources::whenReady(&loop, [&](std::exception_ptr) { loop.quit(); });
    loop.exec();
    warmUp += static_cast<double>(preparing.elapsed());
    state.ResumeTiming();
    std::optional<pdf::CreatePdfResult> result;
    pdf::CreatePdfOptions options;
    options.comment = "Steady progress after 2027; keep the Saturday remedies.";
    pdf::createPDF(d.container, std::move(options), [&](pdf::CreatePdfResult r) {
      result = std::move(r);
      loop.quit();
    });
    // The build's last gap ends with its result.
    longest = std::max(longest, since.elapsed());
    if (!result) loop.exec();
    tick.stop();
    peak = std::max(peak, peakResidentMb());
    if (!result->ok()) {
      state.SkipWithError("the document build failed");
      break;
    }
    pages = result->pageCount;
    // Kept only to be written out: the next build's peak must not count it.
    if (std::getenv("TARVANO_PDF_OUT")) pdf = std::move(result->pdf);
  }
  if (detailed) d.forgetDetailedReport();
  writeOut(pdf, name);
  state.counters["longest_gap_ms"] = static_cast<double>(longest);
  state.counters["peak_rss_mb"] = peak;
  state.counters["rss_before_mb"] = before;
  state.counters["warm_up_ms"] = state.iterations() ? warmUp / static_cast<double>(state.iterations()) : 0;
  state.counters["pages"] = pages;
}

// The size of the newest completed job of the server's printer, from
// `lpstat -W completed -o` ("Office-1  root  6656000  <date>"), in MB.
double newestJobMb(const tarvano::test::PrivatePrintServer& server) {
  const QList<QByteArray> lines =
      server.run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")})
          .split('\n');
  double mb = 0;
  for (const QByteArray& line : lines) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() >= 3) mb = fields[2].toDouble() / (1024.0 * 1024.0);
  }
  return mb;
}

void BM_PrintKundaliPdf(benchmark::State& state) {
  Document& d = document();
  const pdf::CreatePdfResult built = d.build(localization::PDFLanguages::english);
  if (!built.ok()) {
    state.SkipWithError("the document build failed");
    return;
  }
  QTemporaryDir folder;
  tarvano::test::PrivatePrintServer server(folder.filePath(QStringLiteral("cups")), {folder.path()});
  QString why;
  if (!folder.isValid() || !server.start(&why) ||
      !server.addPrinter(QStringLiteral("Office"), tarvano::test::PrivatePrintServer::genericPdfPpd())) {
    state.SkipWithError(("no print server of its own: " + why).toStdString().c_str());
    return;
  }
  server.run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")});
  pdf::PdfPrintServices services;
  services.dialog = [](QPrinter&, QWidget*, std::function<void(bool)> answer) { answer(true); };
  qint64 longest = 0;
  bool printed = true;
  for (auto _ : state) {
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(0);
    QElapsedTimer since;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
    std::optional<pdf::PdfPrintResult> result;
    since.start();
    tick.start();
    pdf::printPdf(built.pdf, QStringLiteral("Asha Kundali Report"), QString(), nullptr, services,
                  [&](pdf::PdfPrintResult r) {
                    result = std::move(r);
                    loop.quit();
                  });
    longest = std::max(longest, since.elapsed());
    if (!result) loop.exec();
    tick.stop();
    if (result->outcome != pdf::PdfPrintResult::Outcome::printed) {
      printed = false;
      state.SkipWithError(("the print failed: " + result->error).toStdString().c_str());
      break;
    }
  }
  if (!printed) return;
  // The server takes the job at once; its filters may still run.
  for (int tries = 0; tries < 200 && newestJobMb(server) == 0; ++tries) QThread::msleep(50);
  state.counters["longest_gap_ms"] = static_cast<double>(longest);
  state.counters["job_mb"] = newestJobMb(server);
  state.counters["document_mb"] = built.pdf.size() / (1024.0 * 1024.0);
}

// The window-thread build as the user meets it: the app's own start-up and
// shell in the window, the details page of a chart behind the report
// dialog, the dialog opened over it as the page's Create Report does, and
// Save pressed (its file chooser answered at once with a temporary file).
// As in the cases above, each iteration forgets the fonts and assets and
// lets the dialog load them before Save (not timed); the time is from Save
// to the end of the run, longest_gap_ms the longest the window's thread
// went without turning meanwhile, the shell's and the page's paints
// included. It runs in a process of its own (child_cases.h): the shell's
// memory would weigh on the other cases' peaks, and its start-up takes the
// ephemeris files' folder. shell_peak_rss_mb is that process's peak, the
// shell's own memory in it.
constexpr const char* kInTheShell = "TARVANO_BENCH_PDF_IN_THE_SHELL";

void BM_KundaliPdfInTheShell(benchmark::State& state) {
  bench::ShellRun run;
  bench::makeChartToShow(run);
  run.router().push(QStringLiteral("/kundali/kundali-details"));
  bench::ShellRun::settle(1500);
  providers::ProviderContainer& c = run.container();
  routing::RouterView* view = run.window.findChild<routing::RouterView*>();
  QWidget* page = view ? view->currentPage() : nullptr;
  if (!page) {
    state.SkipWithError("the details page did not open");
    return;
  }
  std::vector<KundaliDetailsType> all;
  for (int i = 0; i <= static_cast<int>(KundaliDetailsType::gunMelan); ++i) all.push_back(static_cast<KundaliDetailsType>(i));
  QTemporaryDir out;
  widgets::CreateReportServices services;
  services.chooser = [&out](const QString&, const QString& name) { return std::optional<QString>(out.filePath(name)); };
  double longest = 0, peak = 0;
  for (auto _ : state) {
    forgetFontsAndAssets();
    resetPeakResident();
    c.notifier(kundali_details::selectedPagesProvider).setState(all);
    QPointer<widgets::CreateReportWidget> dialog = widgets::showCreateReportPopUp(c, page, all, services);
    QEventLoop loop;
    pdf::PdfResources::preload();
    pdf::PdfResources::whenReady(&loop, [&](std::exception_ptr) { loop.quit(); });
    loop.exec();
    bench::ShellRun::settle(200);
    const bench::Blocks blocks =
        bench::watchBlocks([dialog] { if (dialog) dialog->startSave(); },
                           [&c] { return !c.read(widgets::reportProvider); }, 120000, 100);
    state.SetIterationTime(blocks.doneMs / 1000.0);
    longest = std::max(longest, blocks.longestMs);
    peak = std::max(peak, peakResidentMb());
    if (QDir(out.path()).entryList(QDir::Files).isEmpty()) {
      state.SkipWithError("the document was not saved");
      break;
    }
    // The dialog ends itself on a saved report; the message over the page
    // goes too.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != &run.window && w->isVisible()) w->close();
    }
    for (const QString& file : QDir(out.path()).entryList(QDir::Files)) QFile::remove(out.filePath(file));
    bench::ShellRun::settle(100);
  }
  state.counters["longest_gap_ms"] = longest;
  state.counters["shell_peak_rss_mb"] = peak;
}

void BM_KundaliPdfWindowThreadInTheShell(benchmark::State& state) {
  static const bench::ChildCases run = bench::runChildCases(kInTheShell, QStringLiteral("^BM_KundaliPdfInTheShell(/.*)?$"));
  bench::reportChildCase(state, run, "BM_KundaliPdfInTheShell", {"longest_gap_ms", "shell_peak_rss_mb"});
}

// The shell's case in its own process, its report in this one.
const bool shellCaseRegistered = [] {
  if (std::getenv(kInTheShell)) {
    benchmark::RegisterBenchmark("BM_KundaliPdfInTheShell", BM_KundaliPdfInTheShell)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
  } else {
    benchmark::RegisterBenchmark("BM_KundaliPdfWindowThread/shell_english", BM_KundaliPdfWindowThreadInTheShell)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
  return true;
}();

BENCHMARK(BM_PrintKundaliPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_KundaliPdfWindowThread, english, localization::PDFLanguages::english, false, "window_english")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_KundaliPdfWindowThread, hindi, localization::PDFLanguages::hindi, false, "window_hindi")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_KundaliPdfWindowThread, english_detailed, localization::PDFLanguages::english, true,
                  "window_english_detailed")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FirstKundaliPdf, english, localization::PDFLanguages::english, "english")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstKundaliPdf, hindi, localization::PDFLanguages::hindi, "hindi")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FullKundaliPdf, english, localization::PDFLanguages::english, "english")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullKundaliPdf, hindi, localization::PDFLanguages::hindi, "hindi")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
