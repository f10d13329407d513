// The first frame of the real start-up against a bare Qt window, in one run:
// each round starts two fresh processes of this program, one that shows an
// empty 1280x800 main window and one that starts the program the way
// Veltrana's main() does (the host's window, its plug-ins, App loaded from
// bin/ and its whole start-up sequence up to the splash). The time is from
// the spawn to the window's first paint, so it includes loading the
// libraries. After the first frame each child keeps its loop running for
// four seconds (the splash hands over to the shell within that) and reports
// its resident memory then, and the longest gap between two turns of its
// event loop (a 5 ms timer) from its first frame to then.
//
// Targets: the app's first frame within 1.5x the bare window's (app_vs_bare),
// idle memory within 2x (rss_vs_bare). Medians of the rounds. All children
// share one profile in a temporary HOME, started once before the rounds, so
// they measure a returning user's start. Off screen; reads <build>/assets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_application.h"
#include "incoming_links.h"
#include "main_window.h"

extern char** environ;

namespace {

constexpr int kIdleMs = 4000;
constexpr int kRounds = 7;

// --- the child ---------------------------------------------------------

long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

// Writes "frame", then after the idle time "idle <rss kb> <longest gap ms>",
// and ends the process.
class FrameWatch : public QObject {
 public:
  explicit FrameWatch(QWidget* window) : window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && watched == window_ && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
      seen_ = true;
      // Posted, so the mark follows the frame this event paints.
      QTimer::singleShot(0, this, [this] { onFirstFrame(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void onFirstFrame() {
    std::printf("frame\n");
    std::fflush(stdout);
    auto* tick = new QTimer(this);
    tick->setInterval(5);
    sinceTick_.start();
    connect(tick, &QTimer::timeout, this, [this] {
      longestGap_ = std::max(longestGap_, sinceTick_.restart());
    });
    tick->start();
    QTimer::singleShot(kIdleMs, this, [this] {
      std::printf("idle %ld %lld\n", residentKb(), static_cast<long long>(longestGap_));
      std::fflush(stdout);
      std::_Exit(0);
    });
  }

  QWidget* window_;
  bool seen_ = false;
  QElapsedTimer sinceTick_;
  qint64 longestGap_ = 0;
};

int runBareChild(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("Veltrana"));
  QMainWindow window;
  window.resize(1280, 800);
  FrameWatch watch(&window);
  window.show();
  return application.exec();
}

int runAppChild(int argc, char** argv) {
  // As Veltrana's main(), without the hand-over to a running instance.
  veltrana::HostApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("Veltrana"));
  veltrana::IncomingLinks incoming;
  incoming.listen(veltrana::IncomingLinks::defaultServerName());
  veltrana::MainWindow window(&incoming);
  FrameWatch watch(&window);
  const veltrana::AppLoadResult loaded =
      window.setUp(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("App")));
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(loaded.error));
    return 1;
  }
  window.show();
  return application.exec();
}

// --- the parent --------------------------------------------------------

struct ChildRun {
  double firstFrameMs = 0;
  double residentMb = 0;
  double longestGapMs = 0;
};

std::string selfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Starts `self --child-<kind>` and reads its two lines.
ChildRun runOnce(const char* kind) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The app's log lines would bury the results.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string self = selfPath();
  const std::string flag = std::string("--child-") + kind;
  char* args[] = {const_cast<char*>(self.c_str()), const_cast<char*>(flag.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + self);
  }
  ChildRun run;
  std::string buffer;
  bool frame = false;
  bool idle = false;
  const auto deadline = start + std::chrono::seconds(60);
  while (!idle && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    const auto now = std::chrono::steady_clock::now();
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (line == "frame" && !frame) {
        frame = true;
        run.firstFrameMs = std::chrono::duration<double, std::milli>(now - start).count();
      } else if (line.rfind("idle ", 0) == 0) {
        long kb = 0;
        long long gap = 0;
        std::sscanf(line.c_str(), "idle %ld %lld", &kb, &gap);
        run.residentMb = kb / 1024.0;
        run.longestGapMs = static_cast<double>(gap);
        idle = true;
      }
    }
  }
  close(out[0]);
  if (!idle) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!frame || !idle) throw std::runtime_error(std::string("the ") + kind + " child showed no frame");
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_FirstFrameAgainstBareWindow(benchmark::State& state) {
  std::vector<double> bareFrame, appFrame, bareRss, appRss, appGap;
  try {
    runOnce("app");  // the profile's first start: boxes, ephemeris copy
    for (auto _ : state) {
      for (int round = 0; round < kRounds; ++round) {
        const ChildRun bare = runOnce("bare");
        const ChildRun app = runOnce("app");
        bareFrame.push_back(bare.firstFrameMs);
        appFrame.push_back(app.firstFrameMs);
        bareRss.push_back(bare.residentMb);
        appRss.push_back(app.residentMb);
        appGap.push_back(app.longestGapMs);
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["bare_ms"] = median(bareFrame);
  state.counters["app_ms"] = median(appFrame);
  state.counters["app_vs_bare"] = median(appFrame) / median(bareFrame);
  state.counters["bare_MB"] = median(bareRss);
  state.counters["app_MB"] = median(appRss);
  state.counters["rss_vs_bare"] = median(appRss) / median(bareRss);
  state.counters["app_idle_gap_ms"] = median(appGap);
}
BENCHMARK(BM_FirstFrameAgainstBareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// A profile of its own, so no run touches the user's.
void useTemporaryProfile() {
  static const std::string home = [] {
    char pattern[] = "/tmp/bench-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("cannot make a temporary HOME");
    return std::string(made);
  }();
  setenv("HOME", home.c_str(), 1);
  for (const char* sub : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::string dir = home + "/" + sub;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv(sub, dir.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0) return runBareChild(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--child-app") == 0) return runAppChild(argc, argv);
  useTemporaryProfile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(std::getenv("HOME"), ignored);
  return 0;
}
