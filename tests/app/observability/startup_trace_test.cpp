/*
 * Checks the startup trace: timed marks, the text file that flush() writes, and the watch for a
 * blocked UI thread. StartupTrace is reached through static calls and keeps its state between
 * them, so each test starts by resetting it with a fixed clock. Times in the marks follow that
 * clock and change only when a test advances it. The stall watch also needs a running event loop,
 * which QTest::qWait provides.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

#include "core/observability/startup_trace.h"
#include "time/clock.h"

using namespace tarvano::observability;
using tarvano::DateTime;
using tarvano::Duration;
using tarvano::FixedClock;

namespace {

class StartupTraceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { StartupTrace::resetForTesting(clock); }
  // Drops this test's marks and clock, so that nothing carries over into the next user of the
  // static trace.
  void TearDown() override { StartupTrace::resetForTesting(std::make_shared<FixedClock>()); }

  // A file that can't be opened reads as empty, which then fails the comparison with the expected
  // text.
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Initialised before SetUp runs, which passes it on. 10:00 is the zero point: after advancing
  // 1234 ms, a mark shows 1234 ms and the header 10:00:01.234.
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
};

}  // namespace

TEST_F(StartupTraceFileTest, FlushReplacesTheTraceInTheUsersRuntimeFolder) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  ASSERT_FALSE(runtime.isEmpty());
  const QString expectedPath = runtime + "/veltrana-startup-trace.txt";
  {
    // The old content is longer than the new trace, so leftover x's would show if flush() wrote
    // over it without replacing it. The inner block closes the file before flush() runs.
    QFile stale(expectedPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(10000, 'x'));
  }

  StartupTrace::mark("bindings initialised");
  clock->advance(Duration::milliseconds(1234));
  StartupTrace::mark("runApp");
  const auto path = StartupTrace::flush();
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, expectedPath);
  EXPECT_FALSE(path->startsWith(QDir::tempPath()));

  const std::string rule(60, '-');
  // Milliseconds are right-aligned to six places: five spaces before 0, two before 1234.
  const std::string expected = "Veltrana startup trace \u2014 2026-03-02T10:00:01.234\n" +
                               QSysInfo::kernelType().toStdString() + " " + QSysInfo::kernelVersion().toStdString() +
                               "\n" + rule + "\n     0 ms  bindings initialised\n  1234 ms  runApp\n" + rule +
                               "\nUI thread: no stall over 750ms observed\n";
  EXPECT_EQ(read(*path).toStdString(), expected);
  // Hidden files are listed too, so a leftover dot file would be noticed. The folder must hold no
  // other files for this to pass.
  EXPECT_EQ(QDir(runtime).entryList(QDir::Files | QDir::Hidden), QStringList{"veltrana-startup-trace.txt"})
      << "no temporary file is left behind";
}

TEST_F(StartupTraceFileTest, WithoutARuntimeFolderTheCacheFolderIsUsed) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
  StartupTrace::mark("x");
  const auto path = StartupTrace::flush();
  // Restored before the first ASSERT, which would leave the test early and keep the variable unset
  // for later tests.
  qputenv("XDG_RUNTIME_DIR", runtime);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/veltrana-startup-trace.txt");
  EXPECT_TRUE(path->startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
  EXPECT_TRUE(QFileInfo::exists(*path));
}

TEST_F(StartupTraceFileTest, AFailedWriteReturnsNothing) {
  const QString path = StartupTrace::traceFilePath();
  // An earlier test may have left a trace here, and mkpath can't make a folder where a regular
  // file stands.
  QFile::remove(path);
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should go
  EXPECT_FALSE(StartupTrace::flush());
  // While the folder remains, later flushes to this path would fail as well.
  QDir(path).removeRecursively();
}

TEST_F(StartupTraceFileTest, StallWatchTicksOnTheUiThread) {
  StartupTrace::mark("bindings initialised");
  StartupTrace::watchForStalls();
  StartupTrace::watchForStalls();  // a second start does nothing
#ifdef NDEBUG
  // A release tree marks only the blocks a user would call a freeze.
  const std::int64_t tick = StartupTraceRecorder::stallTickMs, report = StartupTraceRecorder::stallReportMs;
#else
  // A tree with assertions (scripts/run, scripts/test) marks every block
  // over 50 ms.
  const std::int64_t tick = StartupTraceRecorder::fineStallTickMs, report = StartupTraceRecorder::fineStallReportMs;
#endif
  EXPECT_EQ(StartupTrace::recorder().tickMs(), tick);
  EXPECT_EQ(StartupTrace::recorder().reportMs(), report);
  // The tick was due one interval after the start, but the clock jumps 1000 ms, so the lateness is
  // 1000 minus that interval.
  const std::int64_t late = 1000 - tick;
  clock->advance(Duration::milliseconds(1000));  // the first tick comes late by all but one interval
  // The timer runs in real time, so the loop lets events through in 10 ms steps until the stall
  // mark appears, giving up after about five seconds.
  for (int waited = 0; StartupTrace::recorder().marks().size() < 2 && waited < 5000; waited += 10) QTest::qWait(10);
  QTest::qWait(300);  // later ticks are on time and add nothing
  const auto& marks = StartupTrace::recorder().marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1], "  1000 ms  STALL: UI thread blocked for " + std::to_string(late) + "ms");
  EXPECT_EQ(StartupTrace::recorder().worstStallMs(), late);
}

TEST_F(StartupTraceFileTest, TimeAndErrorsGoThroughTheFacade) {
  // The callback's result is passed through. The mark is stamped when the work ends, so it reads
  // 20 ms and not 0.
  EXPECT_EQ(StartupTrace::time("boxes", [&] {
              clock->advance(Duration::milliseconds(20));
              return 3;
            }),
            3);
  // The double space in the message comes out as one in the mark.
  StartupTrace::markError(std::runtime_error("layout  overflow"));
  EXPECT_EQ(StartupTrace::recorder().marks(),
            (std::vector<std::string>{"    20 ms  boxes took 20ms", "    20 ms  ERROR layout overflow"}));
}
