#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "app_export.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::async {

// A box whose file a worker thread reads while the window's thread goes on
// (the user's saved charts grow to thousands of records). The box read is
// handed to `adopt` on the window's thread, which takes it into the store;
// whoever waits for the box is told there, never on the worker.
class APP_EXPORT BoxReadApart : public QObject {
 public:
  using Reader = std::function<std::shared_ptr<storage::Box>()>;
  using Adopt = std::function<std::shared_ptr<storage::Box>(std::shared_ptr<storage::Box>)>;

  // Starts the read on the application's thread pool.
  BoxReadApart(Reader read, Adopt adopt, QObject* parent = nullptr);
  // Waits for a read still running: the box's lock is released before the
  // store goes, so a start-up after this one finds the box free.
  ~BoxReadApart() override;

  bool isReady() const { return ready_; }
  // The box once ready; null when the read or the adoption failed.
  std::shared_ptr<storage::Box> box() const { return box_; }
  // Why it failed; null otherwise.
  std::exception_ptr error() const { return error_; }
  // Runs `then` on the window's thread once the box is ready (at once when it
  // is), unless `context` has gone by then.
  void whenReady(QObject* context, std::function<void()> then);
  // Waits here for the read (a test, or a caller that cannot go on without
  // the box) and adopts it.
  void waitForReady();

 private:
  void finish();

  Adopt adopt_;
  QFutureWatcher<std::shared_ptr<storage::Box>> watcher_;
  bool ready_ = false;
  std::shared_ptr<storage::Box> box_;
  std::exception_ptr error_;
  struct Waiter;
  std::vector<std::unique_ptr<Waiter>> waiters_;
};

}  // namespace tarvano::async
