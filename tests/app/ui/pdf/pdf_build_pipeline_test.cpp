// The kundali PDF built off the window's thread: the fonts and images load
// once however many ask at once; the pages the writer paints on its own
// thread make the same document as the same pages painted in place; a page
// that fails, or a writer dropped half-way, ends without a stray answer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "computed_chart.h"
#include "pdf_sheets.h"
#include "pdf_test_assets.h"
#include "core/state/provider_container.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/common/pdf_page_writer.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_resources.h"
#include "features/pdf/style/pdf_text_styles.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "sandbox.h"
#include "time/clock.h"

namespace tarvano::pdf {
namespace {

using kundali::KundaliDetailsType;
using kundali::KundaliType;

// Runs the event loop until `done` (or a minute passed: the workers may be
// slow on a busy machine).
void processUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 60000) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Counts the first-load lines of the font and asset loaders, whichever
// thread writes them.
struct LoadLines {
  static inline std::mutex mutex;
  static inline int assetLoads = 0;
  static inline QtMessageHandler previous = nullptr;
  int fontLoads = 0;

  LoadLines() {
    assetLoads = 0;
    PDFPoppinsTextStyles::devLog = [this](const std::string& line) {
      if (line.find("[PDFFonts] initialize(): first call") == 0) ++fontLoads;
    };
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      std::lock_guard lock(mutex);
      if (message.startsWith(QStringLiteral("[PDFAssets] initialize(): first call"))) ++assetLoads;
    });
  }
  ~LoadLines() {
    qInstallMessageHandler(previous);
    PDFPoppinsTextStyles::devLog = {};
  }
  int assets() const {
    std::lock_guard lock(mutex);
    return assetLoads;
  }
};

void forgetResources() {
  PDFPoppinsTextStyles::resetForTesting();
  PDFAssets::resetForTesting();
}

TEST(PdfResourcesTest, APreloadRacingOtherCallersReadsTheFilesOnce) {
  test_support::setUpPdfAssets();
  forgetResources();
  LoadLines lines;
  const int before = PdfResources::loadsStarted();

  PdfResources::preload();
  PdfResources::preload();
  // Workers and the window's thread asking directly while the preload runs.
  std::atomic<int> failures = 0;
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([&failures] {
      try {
        PDFPoppinsTextStyles::initialize();
        PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
        if (PDFAssets::count() != 59 || PDFPoppinsTextStyles::getFont().first.family().isEmpty()) ++failures;
      } catch (...) {
        ++failures;
      }
    });
  }
  QObject context;
  std::optional<std::exception_ptr> answered;
  PdfResources::whenReady(&context, [&](std::exception_ptr e) { answered = e; });
  EXPECT_FALSE(answered) << "the answer comes from the event loop, never inside the call";
  PDFPoppinsTextStyles::initialize();
  for (auto& t : callers) t.join();
  processUntil([&] { return answered.has_value(); });

  ASSERT_TRUE(answered);
  EXPECT_EQ(*answered, nullptr);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(PdfResources::isReady());
  EXPECT_EQ(PdfResources::loadsStarted() - before, 1);
  processUntil([&] { return lines.fontLoads > 0; });
  EXPECT_EQ(lines.fontLoads, 1);
  EXPECT_EQ(lines.assets(), 1);

  // Once loaded nothing starts again, and a context gone before the answer
  // hears nothing.
  PdfResources::preload();
  auto* gone = new QObject;
  bool called = false;
  PdfResources::whenReady(gone, [&](std::exception_ptr) { called = true; });
  delete gone;
  QEventLoop().processEvents();
  EXPECT_FALSE(called);
  EXPECT_EQ(PdfResources::loadsStarted() - before, 1);
}

TEST(PdfResourcesTest, AFailedFontLoadIsAnsweredAndTriedAgainByTheNextAsker) {
  test_support::setUpPdfAssets();
  forgetResources();
  AppAssets::setRoot(QString::fromStdString(test::sandboxDir()));
  QObject context;
  std::optional<std::exception_ptr> first;
  PdfResources::whenReady(&context, [&](std::exception_ptr e) { first = e; });
  processUntil([&] { return first.has_value(); });
  ASSERT_TRUE(first);
  EXPECT_NE(*first, nullptr);
  EXPECT_FALSE(PdfResources::isReady());

  AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
  PDFAssets::resetForTesting();  // the images' failure is kept; the fonts' is not
  std::optional<std::exception_ptr> second;
  PdfResources::whenReady(&context, [&](std::exception_ptr e) { second = e; });
  processUntil([&] { return second.has_value(); });
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, nullptr);
  EXPECT_TRUE(PdfResources::isReady());
}

struct Chart {
  providers::ProviderContainer ref;
  std::vector<std::string> log;

  explicit Chart(std::vector<KundaliDetailsType> selected, localization::PDFLanguages language) {
    test_support::setUpPdfAssets();
    test_support::recordPdfBuilds(ref, log);
    auto birth = test::delhiBirth();
    birth.name = "Asha";
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    birth.country = "India";
    ref.notifier(kundali::personalKundaliProvider).setState(test::computeChart(birth));
    ref.notifier(kundali::kundaliTypeProvider).setState(KundaliType::personal);
    ref.notifier(kundali_details::selectedPagesProvider).setState(std::move(selected));
    ref.notifier(pdfLanguageProvider).setState(language);
  }

  bool logged(const std::string& prefix) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
};

std::vector<KundaliDetailsType> everySection() {
  std::vector<KundaliDetailsType> all;
  for (int i = 0; i <= static_cast<int>(KundaliDetailsType::gunMelan); ++i) all.push_back(static_cast<KundaliDetailsType>(i));
  return all;
}

// The steps the build reports, painted again in place, one after another,
// into a document of the same title.
QByteArray paintedInPlace(Chart& chart, const CreatePdfResult& built, const std::string& comment) {
  PdfBuildContext ctx{chart.ref, pdfTranslator(chart.ref), comment, KundaliType::personal};
  PdfDocumentInfo info;
  info.title = QString::fromStdString(getFileName(chart.ref));
  PdfDocument document(info);
  std::size_t step = 0;
  for (const PdfStepRow& row : kundaliPdfSteps()) {
    if (step >= built.steps.size() || row.labels.front() != built.steps[step].first) continue;
    const PdfPageModule* module = kundaliPdfPageRegistry().find(row.labels.front());
    if (!module) continue;
    TextImageCache cache;
    cache.precapture(module->pieces ? module->pieces(ctx) : TextPieces{});
    for (std::size_t i = 0; i < row.labels.size() && i < module->builders.size(); ++i, ++step) {
      EXPECT_EQ(row.labels[i], built.steps[step].first);
      EXPECT_EQ(addPage(document, module->builders[i](cache, ctx)), built.steps[step].second) << row.labels[i];
    }
  }
  EXPECT_EQ(step, built.steps.size());
  return document.finish();
}

QString textOf(const QByteArray& pdf, const QString& name) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(pdf);
  f.close();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The distinct image objects of a document a thousand pixels or more each
// way (the pictures; texts are at most a line or a paragraph high).
int bigPictureObjects(const QByteArray& pdf, const QString& name) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return -1;
  f.write(pdf);
  f.close();
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
  if (!p.waitForFinished(60000)) return -1;
  std::set<QString> objects;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    // page num type width height color comp bpc enc interp object ...
    const QStringList cells = line.simplified().split(' ');
    if (cells.size() > 10 && cells[2] == "image" && cells[3].toInt() >= 1000 && cells[4].toInt() >= 1000) {
      objects.insert(cells[10]);
    }
  }
  return static_cast<int>(objects.size());
}

// Every sheet drawn small: the same drawing gives the same pixels.
std::vector<QImage> sheetsOf(const QByteArray& pdf, const QString& name) {
  return test_support::pdfSheets(pdf, name, QSize(124, 175));
}

TEST(PdfBuildPipelineTest, PagesPaintedOnTheWritersThreadMakeTheSameDocumentAsPaintedInPlace) {
  const std::string comment = "Steady progress after 2027; keep the Saturday remedies.";
  for (const auto language : {localization::PDFLanguages::english, localization::PDFLanguages::hindi}) {
    SCOPED_TRACE(static_cast<int>(language));
    Chart chart(everySection(), language);
    // One text per turn of the event loop: the most interleaving of
    // rasterising, assembling and painting.
    const int budget = TextImageCache::sliceBudgetMs;
    TextImageCache::sliceBudgetMs = 0;
    CreatePdfOptions options;
    options.comment = comment;
    const CreatePdfResult built = createPDFAndWait(chart.ref, options);
    TextImageCache::sliceBudgetMs = budget;
    ASSERT_TRUE(built.ok());
    EXPECT_TRUE(chart.logged("[CreateReport] fonts and assets ready in "));
    EXPECT_TRUE(chart.logged("[CreateReport] createPDF: done in "));

    int sheets = 0;
    for (const auto& [label, count] : built.steps) {
      EXPECT_GT(count, 0) << label;
      sheets += count;
    }
    EXPECT_EQ(sheets, built.pageCount);
    EXPECT_GE(built.pageCount, 40);

    const QByteArray reference = paintedInPlace(chart, built, comment);
    EXPECT_EQ(textOf(built.pdf, "built.pdf"), textOf(reference, "reference.pdf"));
    const auto builtSheets = sheetsOf(built.pdf, "built.pdf");
    const auto referenceSheets = sheetsOf(reference, "reference.pdf");
    ASSERT_EQ(builtSheets.size(), static_cast<std::size_t>(built.pageCount));
    ASSERT_EQ(referenceSheets.size(), builtSheets.size());
    for (std::size_t i = 0; i < builtSheets.size(); ++i) EXPECT_EQ(builtSheets[i], referenceSheets[i]) << "sheet " << i + 1;
    // Each big picture is embedded once, whichever pages draw it: the cover,
    // the mangalik chart and the natal wheel's two. The plain chart
    // background of the other charts is drawn as lines, no picture.
    EXPECT_EQ(bigPictureObjects(built.pdf, "built.pdf"), 4);
  }
}

TEST(PdfBuildPipelineTest, ABuildAskedToStopEndsWithoutADocumentAtWhicheverStep) {
  Chart chart(everySection(), localization::PDFLanguages::english);
  // Stops after the n-th question: at the start, between pages and before
  // the serialisation.
  for (const int questions : {1, 3, 12, 30}) {
    SCOPED_TRACE(questions);
    chart.log.clear();
    int asked = 0;
    CreatePdfOptions options;
    options.cancelled = [&] { return ++asked >= questions; };
    const CreatePdfResult r = createPDFAndWait(chart.ref, options);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.pdf.isEmpty());
    EXPECT_THROW(std::rethrow_exception(r.error), PdfBuildCancelled);
    EXPECT_TRUE(chart.logged("[CreateReport] createPDF: cancelled"));
    EXPECT_FALSE(chart.logged("[CreateReport] createPDF: done"));
  }
  // Nothing is left behind: the next build is whole, and once the answers
  // are in, no page, block or text of any build still holds a picture.
  const CreatePdfResult whole = createPDFAndWait(chart.ref, {});
  EXPECT_TRUE(whole.ok());
  QEventLoop().processEvents();
  for (const char* picture : {"kundali_three", "combust"}) {
    ASSERT_NE(PDFAssets::getAsset(picture), nullptr) << picture;
    EXPECT_TRUE(PDFAssets::getAsset(picture)->image.isDetached()) << picture;
  }
  // The pictures decoded for their page are gone with it.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(PDFAssets::picturesInMemory(), 0);
}

class ThrowingBlock final : public PdfBlock {
 public:
  QSizeF measure(const QSizeF&) const override { return QSizeF(10, 10); }
  void paint(QPainter&, const QRectF&) const override { throw std::runtime_error("no ink"); }
};

TEST(PdfPageWriterTest, AFailedPageFailsWhatFollowsAndADroppedWriterAnswersNothing) {
  test_support::setUpPdfAssets();
  PDFPoppinsTextStyles::initialize();
  {
    PdfPageWriter writer(PdfDocumentInfo{});
    std::vector<std::string> answers;
    const auto record = [&answers](const std::string& name) {
      return [&answers, name](int sheets, std::exception_ptr error) {
        answers.push_back(name + (error ? " failed" : " " + std::to_string(sheets)));
      };
    };
    writer.add(defaultPDFStyle(gap(10)), record("first"));
    writer.add(spanningMultiPage({gap(10), std::make_shared<ThrowingBlock>()}), record("second"));
    writer.add(defaultPDFStyle(gap(10)), record("third"));
    EXPECT_EQ(writer.pending(), 3);
    std::optional<std::exception_ptr> finished;
    writer.finish([&](QByteArray pdf, int, std::exception_ptr error) {
      EXPECT_TRUE(pdf.isEmpty());
      finished = error;
    });
    processUntil([&] { return finished.has_value(); });
    EXPECT_EQ(answers, (std::vector<std::string>{"first 1", "second failed", "third failed"}));
    EXPECT_EQ(writer.pending(), 0);
    ASSERT_TRUE(finished);
    EXPECT_NE(*finished, nullptr);
  }
  // Pages of a writer dropped at once: no answer, nothing painted.
  bool answered = false;
  {
    PdfPageWriter writer(PdfDocumentInfo{});
    for (int i = 0; i < 20; ++i) {
      writer.add(spanningMultiPage({gap(2000), gap(2000)}), [&](int, std::exception_ptr) { answered = true; });
    }
    writer.finish([&](QByteArray, int, std::exception_ptr) { answered = true; });
  }
  QEventLoop().processEvents();
  EXPECT_FALSE(answered);
  // A writer dropped inside its own answer.
  auto writer = std::make_unique<PdfPageWriter>(PdfDocumentInfo{});
  int later = 0;
  writer->add(defaultPDFStyle(gap(10)), [&](int, std::exception_ptr) { writer.reset(); });
  writer->add(defaultPDFStyle(gap(10)), [&](int, std::exception_ptr) { ++later; });
  processUntil([&] { return !writer; });
  QEventLoop().processEvents();
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace tarvano::pdf
