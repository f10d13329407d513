#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "incoming_links.h"
#include "sandbox.h"

namespace veltrana {
namespace {

using HandOver = IncomingLinks::HandOver;

// The real program, each run under the offscreen platform in a profile of
// its own inside the sandbox; the runs of one test share the runtime folder
// (and so the single-instance socket) as one user's session does.
class ProgramLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ = QDir(QString::fromStdString(tarvano::test::sandboxDir()))
                .filePath(QStringLiteral("session-%1").arg(++counter));
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime", "tmp"}) {
      const QString path = QDir(root_).filePath(QLatin1String(sub));
      QDir().mkpath(path);
      ::chmod(QFile::encodeName(path).constData(), 0700);
    }
  }

  void TearDown() override {
    for (auto& process : processes_) {
      if (process->state() == QProcess::NotRunning) continue;
      ::kill(pid_t(process->processId()), SIGCONT);
      process->kill();
      process->waitForFinished(10000);
    }
  }

  QString socketName() const { return QDir(root_).filePath(QStringLiteral("runtime/veltrana-links")); }

  QProcess& start(const QStringList& arguments = {}, const QString& program = QStringLiteral(TARVANO_HOST_PROGRAM)) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}, {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& [variable, sub] : folders)
      environment.insert(QLatin1String(variable), QDir(root_).filePath(QLatin1String(sub)));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    EXPECT_TRUE(process->waitForStarted(30000));
    processes_.push_back(std::move(process));
    return *processes_.back();
  }

  // A launch without links succeeds only when an instance answers with its
  // window shown: the probe of a window that a person would see.
  bool windowAnswers(int timeoutMs = 90000) {
    return QTest::qWaitFor([&] { return IncomingLinks::handOver(socketName(), {}) == HandOver::Delivered; },
                           timeoutMs);
  }

  static ::testing::AssertionResult endsCleanly(QProcess& process) {
    const bool ended = process.waitForFinished(60000);
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (ended ? "the program failed: " : "the program did not end by itself: ")
                                         << process.readAll().toStdString();
  }

  QString root_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// The session asks the program to end (SIGTERM) as the window's close
// control would; the program must then be gone, not linger without a window
// holding the socket that later launches would hand over to.
TEST_F(ProgramLifetime, ClosingTheWindowEndsTheProgramEveryTime) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    QProcess& program = start();
    ASSERT_TRUE(windowAnswers());

    // A second launch hands over to it and ends.
    QProcess& second = start();
    EXPECT_TRUE(endsCleanly(second));
    EXPECT_EQ(program.state(), QProcess::Running);

    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(endsCleanly(program));
    EXPECT_FALSE(QFile::exists(socketName()));
    EXPECT_EQ(IncomingLinks::handOver(socketName(), {}), HandOver::NoInstance);
  }
}

// Large libraries only some screens need: the program starts without them
// and loads each with its first use (a web view, a written PDF, a print).
TEST_F(ProgramLifetime, TheWindowComesUpWithoutTheLibrariesOfFirstUse) {
  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_TRUE(mapped.contains("libApp.so"));
  for (const char* library : {"libQt6WebEngineCore", "libqpdf", "libQt6PrintSupport", "libQt6Pdf"}) {
    EXPECT_FALSE(mapped.contains(library)) << library;
  }
  ::kill(pid_t(program.processId()), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
}

// The program with an App that leaves a worker running forever and a stray
// top-level widget shown: neither may keep it after its window closes.
TEST_F(ProgramLifetime, WorkThatNeverEndsDoesNotKeepTheProgram) {
  QProcess& program = start({}, QStringLiteral(TARVANO_BUSY_PROGRAM));
  ASSERT_TRUE(windowAnswers());
  ::kill(pid_t(program.processId()), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
  EXPECT_FALSE(QFile::exists(socketName()));
}

// The local notifications are planned a series per turn a few seconds
// after the start; a close asked for between two of those turns ends the
// program as any other.
TEST_F(ProgramLifetime, ClosingWhileTheNotificationsArePlannedEndsTheProgram) {
  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  QByteArray output;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        output += program.readAll();
        return output.contains("scheduleSeries daily_nudge");
      },
      90000))
      << output.toStdString();
  ::kill(pid_t(program.processId()), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
  EXPECT_FALSE(QFile::exists(socketName()));
}

TEST_F(ProgramLifetime, ALaunchWhileTheRunningInstanceHangsOpensItsOwnWindow) {
  QProcess& hung = start();
  ASSERT_TRUE(windowAnswers());
  ::kill(pid_t(hung.processId()), SIGSTOP);

  QProcess& next = start({QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14")});
  // Only the new instance can answer now.
  ASSERT_TRUE(windowAnswers());
  EXPECT_EQ(next.state(), QProcess::Running);

  // The hung one comes back and is closed: the name stays the new one's.
  ::kill(pid_t(hung.processId()), SIGCONT);
  ::kill(pid_t(hung.processId()), SIGTERM);
  EXPECT_TRUE(endsCleanly(hung));
  EXPECT_TRUE(windowAnswers(30000));
  ::kill(pid_t(next.processId()), SIGTERM);
  EXPECT_TRUE(endsCleanly(next));
}

}  // namespace
}  // namespace veltrana
