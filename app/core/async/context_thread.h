#pragma once

// Which thread app code runs on. Futures finish where their work ends (the
// keychain's own thread, a pooled worker, the window's thread); whatever
// continues one runs on the thread of the object it belongs to, and the
// state the screens read is changed on the window's thread only.

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

#include "app_export.h"

namespace tarvano::async {

// Runs `work` on `home`: at once when called there, otherwise queued to
// that thread's event loop. `context`, an object of `home`, is only the
// fallback anchor for a thread other than the window's; work queued for an
// anchor that has gone is dropped with what it captured.
APP_EXPORT void onThread(QThread* home, const QPointer<QObject>& context, std::function<void()> work);

// True on the thread the application object lives in (the window's), and
// where no application exists yet.
APP_EXPORT bool onWindowThread();

// Ends the process, naming `where`, when called off the window's thread:
// state shared with the screens changed from a worker corrupts them later
// and far from the cause.
APP_EXPORT void requireWindowThread(const char* file, int line, const char* where);

}  // namespace tarvano::async

#define TARVANO_REQUIRE_WINDOW_THREAD(where)                                       \
  do {                                                                             \
    if (!::tarvano::async::onWindowThread())                                       \
      ::tarvano::async::requireWindowThread(__FILE__, __LINE__, where);            \
  } while (false)
