// Printing a built PDF: the job's CUPS options, the hand-off of the job to a
// thread of its own while the window's event loop goes on, and the whole
// road through the print dialog to a print server of the test's own, whose
// file printer shows what reached it.

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "features/pdf/pdf_print_job.h"
#include "features/pdf/pdf_printer.h"
#include "file_printer.h"
#include "private_print_server.h"
#include "sandbox.h"

namespace tarvano::pdf {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
using Sides = PdfPrintSettings::Sides;

// Runs the event loop until `done` holds, for at most 30 s; false if it
// never did.
template <class Done>
bool runUntil(Done done) {
  // A monotonic clock bounds the wait, so a condition that never comes true costs the test about
  // 30 s instead of hanging it.
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 30000) {
    // Each pass is kept to about 10 ms because a condition may be set by another thread without
    // posting any event here; `done` has to be asked again even when the loop has nothing to
    // deliver.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  // Asked once more after the loop, so a condition met during the very last pass still counts.
  // `done` may therefore run again after it has held and must not change anything.
  return done();
}

// A document of `pages` A4 pages, each with its number on it.
QByteArray numberedDocument(int pages) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends before `bytes` is returned: the painter, declared last, is destroyed
    // first and ends the painting, which lets the writer finish the PDF. Returned any earlier, the
    // bytes would be an incomplete file.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
      // The writer starts with its first page already open, so a new one is begun only from page 2
      // on: six pages take five calls. Calling it for page 1 too would leave a blank page in
      // front.
      if (page > 1) writer.newPage();
      painter.drawText(QPointF(500, 500), QStringLiteral("Page %1").arg(page));
    }
  }
  return bytes;
}

TEST(PdfPrintJobTest, TheDialogsChoicesBecomeTheJobsCupsOptions) {
  // Options are compared as an ordered list of pairs, so a case fails on a missing option, an
  // extra one or a different order. That is how the plain case also shows that a single copy
  // writes no "copies" option.
  struct Case {
    const char* what;
    PdfPrintSettings settings;
    Options expected;
  };
  PdfPrintSettings plain;
  PdfPrintSettings copies;
  copies.copies = 3;
  copies.collate = false;
  PdfPrintSettings ranges;
  // {2, 4} is written as "2-4" and {7, 7} shrinks to "7". {0, 3} starts below page 1 and {9, 8}
  // ends before it begins, so both are left out, giving "2-4,7".
  ranges.pageRanges = {{2, 4}, {7, 7}, {0, 3}, {9, 8}};  // the last two cannot be pages
  PdfPrintSettings paper;
  paper.sides = Sides::shortEdge;
  paper.grayscale = true;
  paper.landscape = true;
  paper.media = QStringLiteral("A4");
  PdfPrintSettings dialog;
  dialog.copies = 2;
  // "copies" is set twice on purpose: 2 in the settings and 5 here. The expected list keeps the 2
  // in its place and appends only "number-up" and "page-set".
  dialog.dialogOptions = {{QStringLiteral("number-up"), QStringLiteral("2")},
                          {QStringLiteral("copies"), QStringLiteral("5")},
                          {QStringLiteral("page-set"), QStringLiteral("odd")}};
  const Case cases[] = {
      {"nothing chosen: one copy, one side", plain, {{"sides", "one-sided"}}},
      {"uncollated copies",
       copies,
       {{"copies", "3"}, {"multiple-document-handling", "separate-documents-uncollated-copies"}, {"sides", "one-sided"}}},
      {"page ranges, as CUPS writes them", ranges, {{"page-ranges", "2-4,7"}, {"sides", "one-sided"}}},
      {"paper, sides and colour",
       paper,
       {{"sides", "two-sided-short-edge"}, {"print-color-mode", "monochrome"}, {"media", "A4"}, {"landscape", "true"}}},
      {"the dialog's own options add to the first page's, never override them",
       dialog,
       {{"copies", "2"},
        {"multiple-document-handling", "separate-documents-collated-copies"},
        {"sides", "one-sided"},
        {"number-up", "2"},
        {"page-set", "odd"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cupsJobOptions(c.settings), c.expected) << c.what;
}

TEST(PdfPrintJobTest, TheChosenPagesAreThoseOfTheDocumentInItsOrderEachOnce) {
  // Ranges count pages from 1 and include both ends, while the selected pages are indexes from 0:
  // {2, 3} of four pages gives 1 and 2.
  struct Case {
    std::vector<std::pair<int, int>> ranges;
    int count;
    std::vector<int> pages;
  };
  // No ranges means the whole document. {3, 9} is cut at the fourth page, and {6, 9} of four pages
  // selects nothing. {4, 4}, {1, 2}, {2, 2} come out as 0, 1, 3: sorted into document order, with
  // the page named twice kept once.
  const Case cases[] = {
      {{}, 4, {0, 1, 2, 3}},
      {{{2, 3}}, 4, {1, 2}},
      {{{3, 9}}, 4, {2, 3}},
      {{{4, 4}, {1, 2}, {2, 2}}, 5, {0, 1, 3}},
      {{{6, 9}}, 4, {}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(selectedPdfPages(c.ranges, c.count), c.pages) << c.count;
}

// The job runs on a thread of its own: while it is being sent the window's
// event loop goes on, and what the sender tells comes back on the window's
// thread, each percent once and rising, then the answer once.
TEST(PdfPrintJobTest, TheJobIsSentOffTheWindowsThreadWhichHearsItsProgressAndAnswer) {
  QThread* const window = QThread::currentThread();
  // The mutex, the condition variable and `release` hold the sender in the middle of its job until
  // the test lets it go, so the checks made "while sending" don't depend on timing.
  std::mutex mutex;
  std::condition_variable wake;
  bool release = false;
  // These two are written on the sender's thread and read on the window's without the mutex, hence
  // atomic; `release` is a plain bool because it is touched only under the lock.
  std::atomic<QThread*> sender{nullptr};
  std::atomic<bool> sending{false};
  PdfJobSender send = [&](const PdfPrintJob& job, const std::function<void(int)>& progress) {
    sender = QThread::currentThread();
    EXPECT_EQ(job.pdf, QByteArray("%PDF-1.4 tiny"));
    EXPECT_EQ(job.settings.printerName, QStringLiteral("Office"));
    // Of the reports 10, 5, 50, 50, 100 and 140 only 10, 50 and 100 may be heard: 5 falls back,
    // the second 50 repeats, and 140 adds nothing after 100.
    progress(10);
    progress(5);
    progress(50);
    progress(50);
    // Set after the first four reports, so once the test sees it, those have all been made and
    // only the ones after the release are still to come.
    sending = true;
    std::unique_lock lock(mutex);
    // The predicate makes the wait immune to spurious wake-ups, and to a release that comes before
    // the wait begins.
    wake.wait(lock, [&] { return release; });
    progress(100);
    progress(140);
    PdfPrintResult r;
    r.outcome = PdfPrintResult::Outcome::printed;
    r.pages = 7;
    return r;
  };
  PdfPrintJob job;
  job.pdf = "%PDF-1.4 tiny";
  job.settings.printerName = QStringLiteral("Office");
  std::vector<int> heard;
  std::vector<QThread*> heardOn;
  std::vector<PdfPrintResult> answers;
  // Notes how many percents had been heard when an answer came. The expected {3} shows both that
  // every report preceded the answer and that there was one answer.
  std::vector<std::size_t> progressBeforeAnswer;
  sendPdfPrintJob(
      job, send,
      [&](int percent) {
        heard.push_back(percent);
        heardOn.push_back(QThread::currentThread());
      },
      [&](PdfPrintResult result) {
        progressBeforeAnswer.push_back(heard.size());
        heardOn.push_back(QThread::currentThread());
        answers.push_back(std::move(result));
      });
  EXPECT_TRUE(answers.empty()) << "the answer never comes before sendPdfPrintJob returns";

  // The window's timers fire while the sender is busy.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  // An interval of 0 makes the timer fire whenever the event loop gets round to it, so the ticks
  // measure whether the loop is still turning.
  tick.start(0);
  // Waits for 10 and 50 to have been delivered as well, which shows that progress reaches the
  // window during the sending and not in one batch at the end.
  ASSERT_TRUE(runUntil([&] { return sending && ticks >= 5 && heard.size() >= 2; }));
  tick.stop();
  EXPECT_TRUE(answers.empty());
  {
    std::lock_guard lock(mutex);
    // Changed under the lock, so the sender can't check the old value and then go to sleep just
    // after the notification has passed.
    release = true;
  }
  wake.notify_all();
  ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
  // One more pass over the event queue gives a surplus answer or percent already waiting there the
  // chance to arrive and fail the counts below.
  QCoreApplication::processEvents();

  EXPECT_NE(sender.load(), nullptr);
  EXPECT_NE(sender.load(), window);
  EXPECT_EQ(heard, (std::vector<int>{10, 50, 100}));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].outcome, PdfPrintResult::Outcome::printed);
  EXPECT_EQ(answers[0].pages, 7);
  EXPECT_EQ(progressBeforeAnswer, std::vector<std::size_t>{3});
  for (QThread* thread : heardOn) EXPECT_EQ(thread, window);
}

TEST(PdfPrintJobTest, ASenderThatThrowsIsAFailureInWords) {
  std::optional<PdfPrintResult> answer;
  // An exception leaving a thread's function would end the whole program, so the job has to catch
  // it and answer with a failed result carrying the exception's text. The progress callback is
  // left empty here, which must be allowed.
  sendPdfPrintJob(
      PdfPrintJob{}, [](const PdfPrintJob&, const std::function<void(int)>&) -> PdfPrintResult {
        throw std::runtime_error("the print server went away");
      },
      {}, [&](PdfPrintResult result) { answer = std::move(result); });
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->outcome, PdfPrintResult::Outcome::failed);
  EXPECT_EQ(answer->error, QStringLiteral("the print server went away"));
}

// What the print server knows of one job.
struct ServerJob {
  int id = 0;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string format;
  // Filled from the job's size as CUPS gives it, which is in kilobytes, not bytes.
  int kilobytes = 0;
  std::string title;
  // Stays 1 when the server reports no "copies" attribute or doesn't answer the request for the
  // job's attributes.
  int copies = 1;
  std::string pageRanges;
};

std::vector<ServerJob> jobsOf(const char* printer) {
  std::vector<ServerJob> out;
  cups_job_t* jobs = nullptr;
  // Asks for the jobs of all users and in all states, finished ones included, since a small job
  // may be done before the test looks. On failure CUPS returns -1, the loop doesn't run, and the
  // list is empty just as for a printer without jobs.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer, 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i) {
    ServerJob job;
    job.id = jobs[i].id;
    job.state = jobs[i].state;
    // CUPS may leave the string null, which std::string can't be built from. The copy also has to
    // outlive the job list, freed at the end.
    job.format = jobs[i].format ? jobs[i].format : "";
    job.kilobytes = jobs[i].size;
    job.title = jobs[i].title ? jobs[i].title : "";
    // The job list carries neither copies nor page ranges, so each job's attributes are fetched
    // with a request of their own.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job.id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    // cupsDoRequest frees the request whatever comes of it, so only the response is deleted here.
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
      if (ipp_attribute_t* a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER)) job.copies = ippGetInteger(a, 0);
      if (ipp_attribute_t* a = ippFindAttribute(response, "page-ranges", IPP_TAG_RANGE)) {
        for (int r = 0; r < ippGetCount(a); ++r) {
          int upper = 0;
          const int lower = ippGetRange(a, r, &upper);
          if (!job.pageRanges.empty()) job.pageRanges += ',';
          // Both ends are always written, so 2 to 4 and page 7 alone would read "2-4,7-7", unlike
          // the "2-4,7" of the job options.
          job.pageRanges += std::to_string(lower) + '-' + std::to_string(upper);
        }
      }
      ippDelete(response);
    }
    out.push_back(job);
  }
  cupsFreeJobs(count, jobs);
  return out;
}

// With a print server of the test's own: "Office" takes PDF and prints
// into a file; "Closed" refuses jobs.
class PrintServerTest : public ::testing::Test {
 protected:
  // The server is started once for the suite, so its jobs outlive a single test. The first test
  // expects exactly one job on "Office"; a test placed before it that prints there would break
  // that count.
  static void SetUpTestSuite() {
    const QString sandbox = QString::fromStdString(test::sandboxDir());
    server_ = new test::PrivatePrintServer(QDir(sandbox).filePath(QStringLiteral("cups")), {sandbox});
    // Returning early leaves `ready_` false and the reason in `why_`, and SetUp then skips each
    // test with that reason instead of failing it.
    if (!server_->start(&why_)) return;
    if (!QFile::exists(test::PrivatePrintServer::genericPdfPpd())) {
      why_ = QStringLiteral("cups-filters' generic PDF printer is not installed (scripts/setup installs it)");
      return;
    }
    ready_ = server_->addPrinter(QStringLiteral("Office"), test::PrivatePrintServer::genericPdfPpd()) &&
             server_->addPrinter(QStringLiteral("Closed"), test::PrivatePrintServer::genericPdfPpd());
    server_->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")});
    // Comes after the printer is added, since only an existing queue can be told to reject. It
    // stays known to the server, so a job for it is refused rather than answered with "not found".
    server_->run(QStringLiteral("cupsreject"), {QStringLiteral("Closed")});
    if (!ready_) why_ = QStringLiteral("lpadmin could not add the printers: ") + server_->log();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << why_.toStdString();
  }

  // The whole road: the dialog (standing in for the person, who picks the
  // printer and the rest on the real printer object) and the platform's
  // sending.
  struct Printed {
    std::optional<PdfPrintResult> result;
    std::vector<int> progress;
  };
  static Printed print(const QByteArray& pdf, std::function<void(QPrinter&)> choose) {
    Printed printed;
    PdfPrintServices services;
    services.dialog = [choose](QPrinter& printer, QWidget*, std::function<void(bool)> answer) {
      choose(printer);
      answer(true);
    };
    services.open = [](const QString&) { return false; };
    printPdf(
        pdf, QStringLiteral("Asha Kundali Report"), QString(), nullptr, services,
        [&printed](PdfPrintResult result) { printed.result = std::move(result); },
        [&printed](int percent) { printed.progress.push_back(percent); });
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // Callers therefore check that `result` is filled before they read it.
    EXPECT_TRUE(runUntil([&] { return printed.result.has_value(); }));
    return printed;
  }

  static bool completed(int jobId) {
    for (const ServerJob& job : jobsOf("Office")) {
      // The job states are ordered, with canceled, aborted and completed as the last three, so
      // this holds for a job that has ended in any way. A waiting test then goes on to its own
      // checks instead of running into the time limit.
      if (job.id == jobId) return job.state >= IPP_JSTATE_CANCELED;
    }
    return false;
  }

  static test::PrivatePrintServer* server_;
  static bool ready_;
  static QString why_;
};

test::PrivatePrintServer* PrintServerTest::server_ = nullptr;
bool PrintServerTest::ready_ = false;
QString PrintServerTest::why_;

// The printer takes PDF: the job is the document itself, with the pages and
// copies chosen in the dialog as job options the server applies.
TEST_F(PrintServerTest, APrinterThatTakesPdfGetsTheDocumentItselfWithTheChosenPagesAndCopies) {
  const QByteArray pdf = numberedDocument(6);
  const Printed printed = print(pdf, [](QPrinter& printer) {
    printer.setPrinterName(QStringLiteral("Office"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 4);
    printer.setCopyCount(2);
  });
  ASSERT_TRUE(printed.result);
  ASSERT_EQ(printed.result->outcome, PdfPrintResult::Outcome::printed) << printed.result->error.toStdString();
  // Counts the chosen pages once, 2 to 4 being three, and not multiplied by the two copies.
  EXPECT_EQ(printed.result->pages, 3);
  ASSERT_FALSE(printed.progress.empty());
  EXPECT_EQ(printed.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(printed.progress.begin(), printed.progress.end()));

  const std::vector<ServerJob> jobs = jobsOf("Office");
  ASSERT_EQ(jobs.size(), 1u);
  const ServerJob& job = jobs[0];
  EXPECT_EQ(job.format, "application/pdf");
  EXPECT_EQ(job.title, "Asha Kundali Report");
  // The job is the document's size (the server counts whole kilobytes).
  EXPECT_EQ(job.kilobytes, (pdf.size() + 1023) / 1024);
  EXPECT_EQ(job.copies, 2);
  EXPECT_EQ(job.pageRanges, "2-4");

  // What the printer printed: the three pages, twice.
  ASSERT_TRUE(runUntil([&] { return completed(job.id); })) << server_->log().toStdString();
  EXPECT_EQ(test::pdfFilePageCount(server_->outputOf(QStringLiteral("Office"))), 6) << server_->log().toStdString();
}

TEST_F(PrintServerTest, APrinterThatRefusesJobsOrIsNotThereIsAFailureInWords) {
  const Printed refused = print(numberedDocument(2), [](QPrinter& printer) {
    printer.setPrinterName(QStringLiteral("Closed"));
  });
  ASSERT_TRUE(refused.result);
  EXPECT_EQ(refused.result->outcome, PdfPrintResult::Outcome::failed);
  // Only the beginning is compared, which leaves the rest of the message free to vary.
  EXPECT_TRUE(refused.result->error.startsWith(QStringLiteral("the printer \u201CClosed\u201D refused the job")))
      << refused.result->error.toStdString();
  EXPECT_TRUE(jobsOf("Closed").empty());

  // A printer gone since the dialog showed it.
  PdfPrintJob job;
  job.pdf = numberedDocument(1);
  job.settings.printerName = QStringLiteral("Basement");
  std::optional<PdfPrintResult> gone;
  // Goes straight to the platform's sender, without the dialog, so that the job can name a printer
  // the server never had.
  sendPdfPrintJob(job, platformPrintServices().send, {}, [&](PdfPrintResult r) { gone = std::move(r); });
  ASSERT_TRUE(runUntil([&] { return gone.has_value(); }));
  EXPECT_EQ(gone->outcome, PdfPrintResult::Outcome::failed);
  EXPECT_EQ(gone->error, QStringLiteral("the printer \u201CBasement\u201D was not found"));

  // Pages the document does not have.
  const Printed outside = print(numberedDocument(2), [](QPrinter& printer) {
    printer.setPrinterName(QStringLiteral("Office"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(5, 8);
  });
  ASSERT_TRUE(outside.result);
  EXPECT_EQ(outside.result->outcome, PdfPrintResult::Outcome::failed);
  EXPECT_EQ(outside.result->error,
            QStringLiteral("none of the chosen pages is in the document, which has 2 pages"));
}

}  // namespace
}  // namespace tarvano::pdf
