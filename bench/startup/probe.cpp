// Loaded into a program started by the start-up benchmark (LD_PRELOAD), so
// the program itself is the one people run, unchanged. It writes to the
// descriptor named by TARVANO_STARTUP_PROBE_FD:
//   "frame" once the first top-level window has painted (posted, so it
//   follows the frame that paint makes), "content" likewise once a piece
//   of the splash's content (a child of the widget named "splash": the
//   wordmark, a badge) has painted, then after the idle time
//   "idle <resident kB> <longest gap ms> <heavy libraries mapped>": the
//   longest gap between two turns of the event loop (a 5 ms timer) since
//   the first frame, and how many of the libraries that only a web page
//   needs (Qt WebEngine, Mesa's software GL and its LLVM) are in the process.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kIdleMs = 4000;

int reportFd = -1;

void say(const std::string& line) {
  const std::string text = line + "\n";
  if (reportFd >= 0) (void)!::write(reportFd, text.data(), text.size());
}

long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

int heavyLibrariesMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  const QByteArray mapped = maps.readAll();
  int count = 0;
  for (const char* library : {"libQt6WebEngineCore", "libLLVM", "swrast_dri", "libgallium"}) {
    if (mapped.contains(library)) ++count;
  }
  return count;
}

class FirstFrameProbe : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (!seen_ && widget->isWindow()) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] { onFirstFrame(); });
    }
    if (!content_ && widget->parentWidget() && widget->parentWidget()->objectName() == QLatin1String("splash")) {
      content_ = true;
      QTimer::singleShot(0, this, [] { say("content"); });
    }
    return false;
  }

 private:
  void onFirstFrame() {
    say("frame");
    auto* tick = new QTimer(this);
    tick->setInterval(5);
    sinceTick_.start();
    connect(tick, &QTimer::timeout, this, [this] { longestGap_ = std::max(longestGap_, sinceTick_.restart()); });
    tick->start();
    QTimer::singleShot(kIdleMs, this, [this] {
      say("idle " + std::to_string(residentKb()) + " " + std::to_string(longestGap_) + " " +
          std::to_string(heavyLibrariesMapped()));
    });
  }

  bool seen_ = false;
  bool content_ = false;
  QElapsedTimer sinceTick_;
  qint64 longestGap_ = 0;
};

// Runs as the application object is made.
void installProbe() {
  const char* fd = std::getenv("TARVANO_STARTUP_PROBE_FD");
  if (!fd) return;
  reportFd = std::atoi(fd);
  // The program's own children (the web engine's processes) go without it.
  unsetenv("LD_PRELOAD");
  unsetenv("TARVANO_STARTUP_PROBE_FD");
  // Lives as long as the process.
  QCoreApplication::instance()->installEventFilter(new FirstFrameProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
