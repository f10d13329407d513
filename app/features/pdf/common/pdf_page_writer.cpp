#include "features/pdf/common/pdf_page_writer.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "core/memory/free_memory.h"

namespace tarvano::pdf {

// One thread and its queue of tasks. The document is made, painted, finished
// and destroyed on that thread only. It is a QThread: a thread Qt did not
// start tears its font caches down after Qt's own per-thread data, and
// crashes as it ends.
struct PdfPageWriter::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  bool failed = false;
  std::unique_ptr<PdfDocument> document;
  std::unique_ptr<QThread> thread;

  void run() {
    while (true) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !tasks.empty(); });
        if (stopping) break;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
    document.reset();
  }

  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
    }
    wake.notify_one();
  }

  // The tasks not started are dropped on the calling thread.
  void stop() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      dropped.swap(tasks);
    }
    wake.notify_one();
  }
};

namespace {

// Answers run on the application's thread, and are freed there (they hold
// the page's blocks and the caller's state), whether or not the writer is
// still there to take them.
void answer(std::function<void()> call) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  }
}

}  // namespace

PdfPageWriter::PdfPageWriter(PdfDocumentInfo info)
    : alive_(std::make_shared<bool>(true)), worker_(std::make_shared<Worker>()) {
#if defined(__GLIBC__)
  // The writer takes a 10 MB scratch buffer for every page it ends (Qt
  // compresses each page's content through it) and grows the document by
  // doubling. Mapped on their own, or handed back to the system at every
  // free, those buffers cost a fresh mapping, a fault for every page
  // touched and an unmapping that stops every thread of the process, page
  // after page. Kept in the heap, the next page reuses what the last one
  // touched (its content, not the 10 MB), and the build hands the free
  // pages back once at its end. Decoded pictures map their pixels
  // themselves (PdfPicture).
  static const bool mapped = [] {
    return mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1 && mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
  }();
  (void)mapped;
#endif
  Worker* w = worker_.get();
  w->post([w, info = std::move(info)] {
    try {
      w->document = std::make_unique<PdfDocument>(info);
    } catch (...) {
      w->failed = true;
    }
  });
  w->thread.reset(QThread::create([w] { w->run(); }));
  w->thread->start();
}

PdfPageWriter::~PdfPageWriter() {
  alive_.reset();
  worker_->stop();
  // Only the page in hand is finished: the thread must be gone before the
  // application object, which its fonts belong to.
  worker_->thread->wait();
}

void PdfPageWriter::add(PdfPage page, std::function<void(int, std::exception_ptr)> painted) {
  ++pending_;
  Worker* w = worker_.get();
  std::weak_ptr<bool> alive = alive_;
  auto shared = std::make_shared<const PdfPage>(std::move(page));
  w->post([this, w, alive, shared, painted = std::move(painted)]() mutable {
    int sheets = 0;
    std::exception_ptr error;
    if (!w->document) {
      error = std::make_exception_ptr(PdfDocumentError("The PDF writer could not start."));
    } else if (w->failed) {
      error = std::make_exception_ptr(PdfDocumentError("An earlier page of the PDF document failed."));
    } else {
      try {
        sheets = addPage(*w->document, *shared);
      } catch (...) {
        error = std::current_exception();
        w->failed = true;
      }
    }
    // The page goes back with the answer, so its blocks are freed on the
    // thread that made them.
    answer([this, alive, shared = std::move(shared), painted = std::move(painted), sheets, error]() mutable {
      shared.reset();
      if (alive.expired()) return;
      --pending_;
      painted(sheets, error);
    });
  });
}

void PdfPageWriter::finish(std::function<void(QByteArray, int, std::exception_ptr)> done, Serialise around) {
  Worker* w = worker_.get();
  std::weak_ptr<bool> alive = alive_;
  w->post([w, alive, done = std::move(done), around = std::move(around)]() mutable {
    QByteArray pdf;
    int pages = 0;
    std::exception_ptr error;
    try {
      if (!w->document) throw PdfDocumentError("The PDF writer could not start.");
      if (w->failed) throw PdfDocumentError("An earlier page of the PDF document failed.");
      const auto serialise = [w] { return w->document->finish(); };
      pdf = around ? around(serialise) : serialise();
      pages = w->document->pageCount();
    } catch (...) {
      error = std::current_exception();
    }
    w->document.reset();
    answer([alive, done = std::move(done), pdf = std::move(pdf), pages, error]() mutable {
      if (!alive.expired()) done(std::move(pdf), pages, error);
    });
    // The pictures and buffers of the build are freed; their pages go back
    // instead of staying for the next document. A walk over every arena
    // that takes tens of milliseconds: behind the answer, on a thread the
    // writer's end does not wait for.
    QThreadPool::globalInstance()->start([] { returnFreeMemoryToSystem(); });
  });
}

}  // namespace tarvano::pdf
