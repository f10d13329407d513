// The first frame of the real program against a bare Qt window, in one run,
// on a real X display (an Xvfb of its own, as a desktop without a GPU has
// it): each round starts the bare window (bench_startup_bare_window: an
// empty 1280x800 main window) and Veltrana itself, both from bin/ of this
// tree. The time is from the spawn to the first top-level window's first
// paint, so it includes loading the libraries and everything the program's
// main() does before its window shows. Both carry a small probe library
// (LD_PRELOAD, bench/startup/probe.cpp) that reports the frame; after it
// each keeps running for four seconds (the splash hands over to the shell
// within that) and the probe reports its resident memory then, the longest
// gap between two turns of its event loop (a 5 ms timer) from the first
// frame on, and whether the web engine or the GL stack is in the process.
// Then the benchmark asks it to end (SIGTERM), as the session would.
//
// The app's first frame is the splash's plain ground; its content (logo,
// wordmark, badges) follows: app_content_ms is the time to the first paint
// of that content, and for the bare window, whose frame is all it has, the
// first frame again.
//
// Targets: the app's first frame and its content frame each within 1.5x
// the bare window's first frame (app_vs_bare, app_content_vs_bare), idle
// memory within 2x (rss_vs_bare), no web engine or GL
// library idle (app_heavy_libraries). Medians of the rounds. All runs of the
// app share one profile in a temporary HOME, started once before the
// rounds, so they measure a returning user's start.
#include <benchmark/benchmark.h>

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
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The descriptor the probe writes to in the child.
constexpr int kProbeFd = 3;
constexpr int kRounds = 7;

std::filesystem::path binFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// A pipe whose ends are above the descriptors a child is given.
void highPipe(int ends[2]) {
  int raw[2];
  if (pipe2(raw, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  for (int i = 0; i < 2; ++i) {
    ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
    close(raw[i]);
  }
}

// Waits for the child to end for up to `ms`, then kills it.
void reap(pid_t pid, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

// Reads lines from `fd` until `done` says enough or the deadline passes;
// `line` gets each line with the time it arrived.
template <typename OnLine>
void readLines(int fd, Clock::time_point deadline, OnLine line) {
  std::string buffer;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return;
    const auto now = Clock::now();
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
      const std::string text = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (line(text, now)) return;
    }
  }
}

// An X server of its own on a free display; it goes with this object.
class XServer {
 public:
  XServer() {
    int ends[2];
    highPipe(ends);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kProbeFd);
    std::vector<std::string> words = {"Xvfb", "-displayfd", std::to_string(kProbeFd), "-screen", "0",
                                      "1440x900x24", "-nolisten", "tcp"};
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
      close(ends[0]);
      throw std::runtime_error("cannot start Xvfb (scripts/setup installs it)");
    }
    readLines(ends[0], Clock::now() + std::chrono::seconds(30), [this](const std::string& text, Clock::time_point) {
      display_ = ":" + text;
      return true;
    });
    close(ends[0]);
    if (display_.empty()) {
      reap(pid_, 0);
      throw std::runtime_error("Xvfb gave no display");
    }
  }
  ~XServer() {
    kill(pid_, SIGTERM);
    reap(pid_, 5000);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

struct ChildRun {
  double firstFrameMs = 0;
  // The splash content's first paint; the first frame where there is none.
  double contentFrameMs = 0;
  double residentMb = 0;
  double longestGapMs = 0;
  int heavyLibraries = 0;
};

// Starts `program` on `display` with the probe and reads its two lines.
ChildRun runOnce(const std::string& program, const std::string& display) {
  int out[2];
  highPipe(out);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], kProbeFd);
  // The app's log lines would bury the results.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> variables;
  // This display and no other, and the probe as the only preload.
  const std::vector<std::string> replaced = {"DISPLAY=", "QT_QPA_PLATFORM=", "LD_PRELOAD=", "WAYLAND_DISPLAY="};
  for (char** v = environ; *v; ++v) {
    const std::string variable = *v;
    if (std::none_of(replaced.begin(), replaced.end(),
                     [&](const std::string& name) { return variable.rfind(name, 0) == 0; }))
      variables.push_back(variable);
  }
  variables.push_back("DISPLAY=" + display);
  variables.push_back("QT_QPA_PLATFORM=xcb");
  variables.push_back("LD_PRELOAD=" + (binFolder() / "libbench_startup_probe.so").string());
  variables.push_back("TARVANO_STARTUP_PROBE_FD=" + std::to_string(kProbeFd));
  std::vector<char*> env;
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  std::string path = program;
  char* args[] = {path.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, args, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + program);
  }
  ChildRun run;
  bool frame = false;
  bool content = false;
  bool idle = false;
  readLines(out[0], start + std::chrono::seconds(60), [&](const std::string& text, Clock::time_point at) {
    if (text == "frame" && !frame) {
      frame = true;
      run.firstFrameMs = std::chrono::duration<double, std::milli>(at - start).count();
    } else if (text == "content" && !content) {
      content = true;
      run.contentFrameMs = std::chrono::duration<double, std::milli>(at - start).count();
    } else if (text.rfind("idle ", 0) == 0) {
      long kb = 0;
      long long gap = 0;
      int heavy = 0;
      std::sscanf(text.c_str(), "idle %ld %lld %d", &kb, &gap, &heavy);
      run.residentMb = kb / 1024.0;
      run.longestGapMs = static_cast<double>(gap);
      run.heavyLibraries = heavy;
      idle = true;
    }
    return idle;
  });
  close(out[0]);
  kill(pid, SIGTERM);
  reap(pid, 10000);
  if (!frame || !idle) throw std::runtime_error(program + " showed no frame");
  if (!content) run.contentFrameMs = run.firstFrameMs;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_FirstFrameAgainstBareWindow(benchmark::State& state) {
  std::vector<double> bareFrame, appFrame, appContent, bareRss, appRss, appGap;
  int heavy = 0;
  try {
    const XServer server;
    const std::string bare = (binFolder() / "bench_startup_bare_window").string();
    const std::string app = (binFolder() / "Veltrana").string();
    runOnce(app, server.display());  // the profile's first start: boxes, ephemeris copy
    for (auto _ : state) {
      for (int round = 0; round < kRounds; ++round) {
        const ChildRun b = runOnce(bare, server.display());
        const ChildRun a = runOnce(app, server.display());
        bareFrame.push_back(b.firstFrameMs);
        appFrame.push_back(a.firstFrameMs);
        appContent.push_back(a.contentFrameMs);
        bareRss.push_back(b.residentMb);
        appRss.push_back(a.residentMb);
        appGap.push_back(a.longestGapMs);
        heavy = std::max(heavy, a.heavyLibraries);
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["bare_ms"] = median(bareFrame);
  state.counters["app_ms"] = median(appFrame);
  state.counters["app_vs_bare"] = median(appFrame) / median(bareFrame);
  state.counters["app_content_ms"] = median(appContent);
  state.counters["app_content_vs_bare"] = median(appContent) / median(bareFrame);
  state.counters["bare_MB"] = median(bareRss);
  state.counters["app_MB"] = median(appRss);
  state.counters["rss_vs_bare"] = median(appRss) / median(bareRss);
  state.counters["app_idle_gap_ms"] = median(appGap);
  state.counters["app_heavy_libraries"] = heavy;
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
  for (const char* sub : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::string dir = home + "/" + sub;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv(sub, dir.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  useTemporaryProfile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(std::getenv("HOME"), ignored);
  return 0;
}
