#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QThreadPool>

#include <unistd.h>

#include <cstdio>

#include "already_running.h"
#include "host_application.h"
#include "incoming_links.h"
#include "main_window.h"
#include "termination_signals.h"

namespace {

// How long work still running when the window closes may take to finish.
constexpr int kWorkerGraceMs = 1000;

}  // namespace

int main(int argc, char** argv) {
  // Qt::AA_ShareOpenGLContexts is not set: it would load the GL stack into
  // every start. App shares the GL contexts when it opens its first web
  // page.
  veltrana::HostApplication application(argc, argv);
  application.setApplicationVersion(QStringLiteral(VELTRANA_VERSION));
  application.setDesktopFileName(QStringLiteral(VELTRANA_DESKTOP_ID));
  // The box of a launch that could not reach the running instance.
  const QStringList arguments = application.arguments();
  if (arguments.size() == 3 && arguments.at(1) == QLatin1String(veltrana::kNoticeArgument)) {
    return veltrana::showAlreadyRunningNotice(arguments.at(2));
  }
  // Closing the window ends the program.
  application.setQuitOnLastWindowClosed(true);

  // One instance per user: a second launch (the desktop opening a link of
  // the app's scheme) hands its links to the running one and ends. An
  // instance that is alive (it holds the instance lock or its boxes) but
  // does not take them at once gets a while longer; failing that, the user
  // is told and this launch ends: a second App could open none of the
  // boxes, and its socket would take the name from the live one. Only the
  // socket of an instance that is gone (it crashed) is replaced.
  using veltrana::IncomingLinks;
  // A launch that cannot reach a live instance tells the user and ends
  // within 3 s, its own start included.
  static_assert(IncomingLinks::kAnswerTimeoutMs + IncomingLinks::kLiveInstanceWaitMs + veltrana::kNotifyTimeoutMs <= 2400);
  const QStringList links = IncomingLinks::linksFromArguments(arguments.mid(1));
  const QString serverName = IncomingLinks::defaultServerName();
  if (IncomingLinks::handOver(serverName, links) == IncomingLinks::HandOver::Delivered) return 0;
  veltrana::InstanceLock instance(veltrana::HostApplication::dataFolder());
  if (instance.heldElsewhere()) {
    const auto handedOver = IncomingLinks::handOverToLiveInstance(
        serverName, links, [&instance] { return !instance.take() && instance.heldElsewhere(); });
    if (handedOver == IncomingLinks::HandOver::Delivered) return 0;
    if (instance.heldElsewhere()) {
      veltrana::tellAlreadyRunning();
      return 1;
    }
  }

  IncomingLinks incoming;
  if (!incoming.listen(serverName)) qWarning("Links opened later cannot reach this window: %s", qPrintable(serverName));
  for (const QString& link : links) incoming.deliver(link);

  int code = 0;
  QDeadlineTimer workersGrace;
  {
    veltrana::MainWindow window(&incoming);
    const QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("App"));
    veltrana::closeOnTerminationSignals(&window);
    // The window's first frame does not wait for App: App is loaded and
    // started once that frame is on the screen.
    bool loadFailed = false;
    window.loadAfterFirstFrame([&window, &loadFailed, libraryPath] {
      const veltrana::AppLoadResult loaded = window.setUp(libraryPath);
      if (loaded.ok) return;
      loadFailed = true;
      window.hide();
      QMessageBox::critical(nullptr, QStringLiteral("Veltrana"), loaded.error);
      QCoreApplication::exit(1);
    });
    window.show();
    code = application.exec();
    if (loadFailed) return 1;
    workersGrace.setRemainingTime(kWorkerGraceMs);
    // The window is closed: a later launch runs on its own.
    incoming.close();
    QThreadPool::globalInstance()->clear();
  }

  // The application object would wait for every pooled worker to finish:
  // one still computing what nobody will see (a city list, a report, a book
  // index) would keep a process without a window. Queued work is dropped;
  // running work gets a moment from the close on. Then the process ends
  // without tearing down the rest: App's holders, the display connection
  // and the GL contexts of the web view hold nothing of the user's, and
  // their teardown took seconds on a software renderer. What App stored is
  // on the disk already; posted events (pending settings) are delivered
  // first.
  QThreadPool::globalInstance()->waitForDone(int(workersGrace.remainingTime()));
  QCoreApplication::sendPostedEvents();
  std::fflush(nullptr);
  ::_exit(code);
}
