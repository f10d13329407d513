#include "features/pdf/style/pdf_resources.h"

#include <QPointer>
#include <QThreadPool>

#include <mutex>
#include <utility>
#include <vector>

#include "features/pdf/document/pdf_document.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_text_styles.h"

namespace tarvano::pdf {

namespace {

struct Waiter {
  QPointer<QObject> context;
  std::function<void(std::exception_ptr)> ready;
};

struct State {
  std::mutex mutex;
  bool loading = false;
  int loads = 0;
  std::vector<Waiter> waiters;
};

State& state() {
  static State s;
  return s;
}

void answer(Waiter waiter, std::exception_ptr failure) {
  QObject* context = waiter.context.data();
  if (!context) return;
  // Queued to the context's thread: a context deleted before the call is
  // never called.
  QMetaObject::invokeMethod(
      context, [ready = std::move(waiter.ready), failure] { ready(failure); }, Qt::QueuedConnection);
}

void load() {
  std::exception_ptr failure;
  try {
    PDFPoppinsTextStyles::initialize();
    PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
    preparePdfWriting();
  } catch (...) {
    failure = std::current_exception();
  }
  std::vector<Waiter> waiters;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.loading = false;
    waiters.swap(s.waiters);
  }
  for (auto& waiter : waiters) answer(std::move(waiter), failure);
}

// With the mutex held: starts the worker unless one runs.
void startLocked(State& s) {
  if (s.loading) return;
  s.loading = true;
  ++s.loads;
  QThreadPool::globalInstance()->start(load);
}

}  // namespace

bool PdfResources::isReady() { return PDFPoppinsTextStyles::isInitialized() && PDFAssets::isInitialized(); }

void PdfResources::preload() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (isReady()) return;
  startLocked(s);
}

void PdfResources::whenReady(QObject* context, std::function<void(std::exception_ptr)> ready) {
  Waiter waiter{context, std::move(ready)};
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!isReady()) {
      s.waiters.push_back(std::move(waiter));
      startLocked(s);
      return;
    }
  }
  answer(std::move(waiter), nullptr);
}

int PdfResources::loadsStarted() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.loads;
}

}  // namespace tarvano::pdf
