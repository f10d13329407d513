#include "core/async/context_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <utility>

namespace tarvano::async {

void onThread(QThread* home, const QPointer<QObject>& context, std::function<void()> work) {
  if (!home || QThread::currentThread() == home) {
    work();
    return;
  }
  // The application object outlives every context of the window's thread,
  // so the check whether the context still stands happens there, on the
  // context's own thread, not here while it may be going.
  QCoreApplication* app = QCoreApplication::instance();
  QObject* anchor = app && app->thread() == home ? static_cast<QObject*>(app) : context.data();
  if (!anchor) return;
  QMetaObject::invokeMethod(anchor, std::move(work), Qt::QueuedConnection);
}

bool onWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

void requireWindowThread(const char* file, int line, const char* where) {
  const QString thread = QThread::currentThread()->objectName();
  // Fatal in every build: a test stops here naming the caller's line, and
  // a user's crash report names it too.
  qFatal("%s:%d: %s ran on thread \"%s\", not on the window's thread", file, line, where,
         qPrintable(thread.isEmpty() ? QStringLiteral("unnamed") : thread));
}

}  // namespace tarvano::async
