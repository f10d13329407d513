/*
 * Takes a built PDF from the print request to one final result, moving between the application's
 * thread and pool workers. The printer check runs on a worker; its answer leads either to the
 * dialog and a job sent from another worker, or to a file written on a worker and opened in the
 * viewer. Qt Print Support and CUPS are reached through entry points of a module resolved by name,
 * so this code handles QPrinter only by pointer and reference. Failures travel as PdfPrintResult
 * values, and answers return through the application's event loop.
 */
#include "features/pdf/pdf_printer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <exception>

#include "core/modules/app_modules.h"
#include "features/pdf/pdf_printer_module.h"
#include "features/pdf/pdf_saver.h"
#include "observability/logged_error.h"
#include "storage/file_system.h"

namespace tarvano::pdf {

namespace {

const QString kModule = QStringLiteral("AppPrinting");

// The module's entry point, loading the module on the first call; null
// (with the reason) when the module cannot be loaded.
template <class Function>
Function printingEntry(const char* name, QString* error = nullptr) {
  // The cast checks nothing: Function must match the signature of the entry called `name`, or the
  // call is undefined.
  return reinterpret_cast<Function>(modules::resolveAppModule(kModule, name, error));
}

PdfPrintResult failedWith(const QString& error) {
  PdfPrintResult r;
  r.outcome = PdfPrintResult::Outcome::failed;
  r.error = error;
  return r;
}

PdfPrintResult printingUnavailable(const QString& reason) {
  return failedWith(QStringLiteral("printing is not available (%1)").arg(reason));
}

QString whatOf(const std::exception_ptr& error) {
  return QString::fromStdString(observability::LoggedError::fromException(error).text);
}

// Runs `call` from the event loop of the application's thread; dropped
// when the application is gone.
void onAppThread(std::function<void()> call) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // Queued even when the caller is already on the application's thread, so `call` never runs
    // inside the caller, and calls posted from one thread keep their order.
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  }
}

// Runs `work` on a worker thread and hands its answer to `then` on the
// application's thread.
template <class T>
void offThread(std::function<T()> work, std::function<void(T)> then) {
  QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() mutable {
    // `work` must not throw, since nothing here catches on the pool's thread; both callers turn
    // exceptions into a value. The shared pointer keeps the posted closure copyable, as
    // std::function requires, while the answer itself is moved out.
    auto answer = std::make_shared<T>(work());
    onAppThread([then = std::move(then), answer] { then(std::move(*answer)); });
  });
}

// A print to a file gets the chosen pages written there.
PdfPrintResult printToFile(const PdfPrintJob& job, storage::FileSystem& fs, const std::function<void(int)>& progress) {
  QString error;
  const auto select = printingEntry<SelectPdfPagesFunction>(kSelectPdfPagesEntry, &error);
  if (!select) return printingUnavailable(error);
  QByteArray chosen;
  int pages = 0;
  // Ranges that match no page come back as an error here, so no file is written for them. `pages`
  // counts the chosen pages: the range 2 to 4 of a ten-page document gives 3.
  if (!select(&job.pdf, &job.settings.pageRanges, &chosen, &pages, &error)) return failedWith(error);
  if (const std::optional<QString> failure = writePdfFile(job.settings.outputFile, chosen, fs)) {
    return failedWith(*failure);
  }
  progress(100);
  PdfPrintResult r;
  r.outcome = PdfPrintResult::Outcome::printed;
  r.pages = pages;
  return r;
}

PdfPrintResult sendPlatformJob(const PdfPrintJob& job, storage::FileSystem& fs,
                               const std::function<void(int)>& progress) {
  // Decided before any CUPS option is built: a print to a file uses the page ranges and the path,
  // while copies, sides and colour have no effect on it.
  if (!job.settings.outputFile.isEmpty()) return printToFile(job, fs, progress);
  QString error;
  const auto send = printingEntry<SendPrintJobFunction>(kSendPrintJobEntry, &error);
  if (!send) return printingUnavailable(error);
  const std::vector<std::pair<std::string, std::string>> options = cupsJobOptions(job.settings);
  PdfPrintResult r;
  // The entry catches its own exceptions and reports them in `r`, so the outcome has to be read
  // from there.
  send(&job, &options, &progress, &r);
  return r;
}

// No printer: the file is written beside the person's documents (on a
// worker: the document is large) and opened in the viewer.
void openInViewer(const QByteArray& pdf, const QString& path, const PdfPrintServices& services,
                  std::function<void(PdfPrintResult)> done) {
  // Copied out of `services` because the caller's object may be gone when the worker runs; the
  // shared pointer keeps the file system alive until the write is over.
  const auto fs = services.fileSystem;
  const auto open = services.open;
  offThread<std::optional<QString>>(
      [pdf, path, fs]() -> std::optional<QString> {
        try {
          QDir().mkpath(QFileInfo(path).absolutePath());
          return writePdfFile(path, pdf, *fs);
        } catch (...) {
          return whatOf(std::current_exception());
        }
      },
      [path, open, done = std::move(done)](std::optional<QString> failure) {
        PdfPrintResult r;
        // Set on failure too, so the receiver can name the file in each outcome of this road.
        r.path = path;
        if (failure) {
          r.outcome = PdfPrintResult::Outcome::openFailed;
          r.error = *failure;
        } else if (!open(path)) {
          r.outcome = PdfPrintResult::Outcome::openFailed;
          r.error = QStringLiteral("no PDF viewer could open %1").arg(QDir::toNativeSeparators(path));
        } else {
          r.outcome = PdfPrintResult::Outcome::openedInViewer;
        }
        done(std::move(r));
      });
}

}  // namespace

std::vector<std::pair<std::string, std::string>> cupsJobOptions(const PdfPrintSettings& s) {
  std::vector<std::pair<std::string, std::string>> options;
  const auto add = [&options](std::string name, std::string value) {
    options.emplace_back(std::move(name), std::move(value));
  };
  // A single copy adds neither option, so `collate` matters from two copies up.
  if (s.copies > 1) {
    add("copies", std::to_string(s.copies));
    add("multiple-document-handling",
        s.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
  }
  std::string ranges;
  for (const auto& [from, to] : s.pageRanges) {
    // Backward ranges and those starting below 1 are left out: {1,3}, {4,2}, {5,5} becomes
    // "1-3,5".
    if (from < 1 || to < from) continue;
    if (!ranges.empty()) ranges += ',';
    ranges += from == to ? std::to_string(from) : std::to_string(from) + '-' + std::to_string(to);
  }
  if (!ranges.empty()) add("page-ranges", ranges);
  // Sent for one-sided jobs as well, so a queue set to two-sided by default does not decide
  // instead.
  switch (s.sides) {
    case PdfPrintSettings::Sides::oneSided: add("sides", "one-sided"); break;
    case PdfPrintSettings::Sides::longEdge: add("sides", "two-sided-long-edge"); break;
    case PdfPrintSettings::Sides::shortEdge: add("sides", "two-sided-short-edge"); break;
  }
  if (s.grayscale) add("print-color-mode", "monochrome");
  if (!s.media.isEmpty()) add("media", s.media.toStdString());
  if (s.landscape) add("landscape", "true");
  for (const auto& [name, value] : s.dialogOptions) {
    // The settings above are what the person chose in the dialog's first
    // page; the dialog's own options add to them.
    const std::string key = name.toStdString();
    // The first value of a name stays. A "sides" from the dialog's options is always dropped, as
    // one was added above, while "copies" gets through when the count is 1.
    if (std::none_of(options.begin(), options.end(), [&key](const auto& option) { return option.first == key; })) {
      add(key, value.toStdString());
    }
  }
  return options;
}

PdfPrintServices platformPrintServices(PdfPrintServices s) {
  if (!s.hasPrinter) {
    // Without the module no printer can be reached: the viewer road stays.
    s.hasPrinter = [] {
      const auto hasPrinter = printingEntry<HasPrinterFunction>(kHasPrinterEntry);
      return hasPrinter && hasPrinter();
    };
  }
  if (!s.dialog) {
    s.dialog = [](QPrinter& printer, QWidget* parent, std::function<void(bool)> answer) {
      const auto open = printingEntry<OpenPrintDialogFunction>(kOpenPrintDialogEntry);
      if (!open) return answer(false);
      // `answer` is a parameter of this call, yet the dialog finishes later: the entry must copy
      // the function before it returns, as the module's does.
      open(&printer, parent, &answer);
    };
  }
  if (!s.open) s.open = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  if (!s.fileSystem) s.fileSystem = storage::localFileSystem();
  // Must follow the file system default, because the closure copies that pointer now; in the other
  // order it would hold a null one.
  if (!s.send) {
    s.send = [fs = s.fileSystem](const PdfPrintJob& job, const std::function<void(int)>& progress) {
      return sendPlatformJob(job, *fs, progress);
    };
  }
  return s;
}

void sendPdfPrintJob(PdfPrintJob job, PdfJobSender send, std::function<void(int)> progress,
                     std::function<void(PdfPrintResult)> done) {
  struct Hand {
    PdfPrintJob job;
    PdfJobSender send;
    std::function<void(int)> progress;
    std::function<void(PdfPrintResult)> done;
    // Starts below zero so that a first report of 0 percent still counts as a rise.
    std::atomic<int> sent{-1};
  };
  auto hand = std::make_shared<Hand>();
  hand->job = std::move(job);
  hand->send = std::move(send);
  hand->progress = std::move(progress);
  hand->done = std::move(done);
  QThreadPool::globalInstance()->start([hand]() mutable {
    // Declared outside the inner block, whose end destroys `report` and its reference to `hand`.
    // Without that block the worker could be the last to let the job go.
    PdfPrintResult result;
    {
      // Each percent once, rising; the window hears them in order, before
      // the answer.
      const std::function<void(int)> report = [hand](int percent) {
        percent = std::clamp(percent, 0, 100);
        int was = hand->sent.load();
        // A failed exchange reloads `was`, so the loop ends when this percent is stored or no
        // longer higher. Reports of 10, 10, 5 and 250 reach the window as 10 and 100.
        while (percent > was && !hand->sent.compare_exchange_weak(was, percent)) {
        }
        if (percent <= was) return;
        onAppThread([hand, percent] {
          if (hand->progress) hand->progress(percent);
        });
      };
      try {
        result = hand->send(hand->job, report);
      } catch (...) {
        // A sender that throws still ends in an answer, so `done` is not left waiting.
        result = failedWith(whatOf(std::current_exception()));
      }
    }
    // The job, the printer and the caller's answers are let go on the
    // application's thread, where they were made.
    onAppThread([hand = std::move(hand), result = std::move(result)]() mutable {
      // Taken out first, because the reset may destroy the Hand that holds it. The reset comes
      // before the answer so that this reference to the document is not kept while `done` runs.
      auto done = std::move(hand->done);
      hand.reset();
      if (done) done(std::move(result));
    });
  });
}

void printPdf(const QByteArray& pdf, const QString& jobName, const QString& fallbackPath, QWidget* parent,
              PdfPrintServices services, std::function<void(PdfPrintResult)> done,
              std::function<void(int)> progress) {
  services = platformPrintServices(std::move(services));
  // The window may be closed while the worker waits for the print server; the pointer then turns
  // null and the dialog gets no parent.
  QPointer<QWidget> owner(parent);
  const auto hasPrinter = services.hasPrinter;
  // Asking the desktop for its printers loads the printing module and
  // waits for the print server: off the window's thread.
  struct PrinterCheck {
    bool found = false;
    // Kept apart from `found`: an exception ends the print as failed, whereas a plain "no printer"
    // goes on to the viewer. The error is therefore tested first.
    QString error;
  };
  offThread<PrinterCheck>(
      [hasPrinter] {
        PrinterCheck check;
        try {
          check.found = hasPrinter();
        } catch (...) {
          check.error = whatOf(std::current_exception());
        }
        return check;
      },
      [pdf, jobName, fallbackPath, owner, services, done = std::move(done),
       progress = std::move(progress)](PrinterCheck check) mutable {
        if (!check.error.isEmpty()) return done(failedWith(check.error));
        if (!check.found) return openInViewer(pdf, fallbackPath, services, std::move(done));
        QString error;
        const auto newPrinter = printingEntry<NewPrinterFunction>(kNewPrinterEntry, &error);
        const auto readSettings = printingEntry<ReadPrintSettingsFunction>(kReadPrintSettingsEntry, &error);
        // Both entries are needed, the second only after the dialog, but they are checked together
        // so that nobody fills in a dialog whose choices cannot be read.
        if (!newPrinter || !readSettings) return done(printingUnavailable(error));
        std::shared_ptr<QPrinter> device;
        // The module creates the printer, and the shared pointer brings its deleter along, so it
        // can be released here without the full QPrinter type.
        newPrinter(&jobName, &device);
        // The dialog receives a bare reference, so the answer's captured `device` is what keeps
        // the printer alive until the person decides.
        services.dialog(*device, owner.data(),
                        [device, pdf, readSettings, send = services.send, done = std::move(done),
                         progress = std::move(progress)](bool accepted) mutable {
                          if (!accepted) {
                            PdfPrintResult r;
                            r.outcome = PdfPrintResult::Outcome::cancelled;
                            done(std::move(r));
                            return;
                          }
                          PdfPrintJob job;
                          job.pdf = pdf;
                          // Read on the application's thread before the job leaves it; from then
                          // on the worker goes by these copied settings.
                          readSettings(device.get(), &job.settings);
                          job.printer = device;
                          sendPdfPrintJob(std::move(job), send, std::move(progress), std::move(done));
                        });
      });
}

}  // namespace tarvano::pdf
