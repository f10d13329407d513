#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "already_running.h"
#include "incoming_links.h"
#include "sandbox.h"
#include "session_bus.h"
#include "signal_process.h"
#include "storage/store.h"

namespace veltrana {
namespace {

using HandOver = IncomingLinks::HandOver;

const QString kLink = QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14");

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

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
      tarvano::test::signalProcess(process->processId(), SIGCONT);
      process->kill();
      process->waitForFinished(10000);
    }
    for (const pid_t notice : noticesShown()) tarvano::test::signalProcess(notice, SIGTERM);
  }

  QString socketName() const { return QDir(root_).filePath(QStringLiteral("runtime/veltrana-links")); }
  QString dataFolder() const { return QDir(root_).filePath(QStringLiteral("data/Veltrana")); }

  QProcess& start(const QStringList& arguments = {}, const QString& program = QStringLiteral(TARVANO_HOST_PROGRAM),
                  const QStringList& extraVariables = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : extraVariables) environment.insert(variable, QStringLiteral("1"));
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}, {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& [variable, sub] : folders)
      environment.insert(QLatin1String(variable), QDir(root_).filePath(QLatin1String(sub)));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = environmentOverrides_.begin(); it != environmentOverrides_.end(); ++it)
      environment.insert(it.key(), it.value());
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

  // Reads what the program writes until `text` is among it.
  static ::testing::AssertionResult writes(QProcess& process, const QByteArray& text, QByteArray& output) {
    if (QTest::qWaitFor(
            [&] {
              output += process.readAll();
              return output.contains(text);
            },
            90000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program did not write \"" << text.toStdString()
                                         << "\": " << output.toStdString();
  }

  // `withinMs`: a bound on ending, generous beside the second or so a
  // close takes, for the cases that once took several.
  static ::testing::AssertionResult endsCleanly(QProcess& process, int withinMs = 60000) {
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(withinMs);
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (ended ? "the program failed: " : "the program did not end by itself: ")
                                         << (process.exitStatus() == QProcess::CrashExit ? "crashed, " : "status ")
                                         << process.exitCode() << ": " << process.readAll().toStdString();
  }

  // What the running program has mapped of `libraries`.
  static std::vector<std::string> mappedOf(QProcess& process, const std::vector<const char*>& libraries) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    std::vector<std::string> found;
    if (!maps.open(QIODevice::ReadOnly)) return {"(no maps)"};
    const QByteArray mapped = maps.readAll();
    for (const char* library : libraries) {
      if (mapped.contains(library)) found.emplace_back(library);
    }
    return found;
  }

  // The notice boxes shown now by this test's programs: started detached,
  // they are found by their arguments and their profile.
  std::vector<pid_t> noticesShown() const {
    std::vector<pid_t> found;
    const QByteArray home = "HOME=" + QFile::encodeName(QDir(root_).filePath(QStringLiteral("home")));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const pid_t pid = pid_t(entry.toInt(&number));
      if (!number || !runs(pid)) continue;
      QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
      QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
      if (!command.open(QIODevice::ReadOnly) || !environment.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> arguments = command.readAll().split('\0');
      const QList<QByteArray> variables = environment.readAll().split('\0');
      if (arguments.size() >= 3 && arguments.at(1) == kNoticeArgument && arguments.at(2) == kAlreadyRunningText &&
          variables.contains(home)) {
        found.push_back(pid);
      }
    }
    return found;
  }

  // Alive: neither gone nor a zombie nobody reaped yet.
  static bool runs(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
  }

  QString root_;
  std::vector<std::unique_ptr<QProcess>> processes_;
  // Set for the program's environment on top of the offscreen one.
  QMap<QString, QString> environmentOverrides_;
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

    tarvano::test::signalProcess(program.processId(), SIGTERM);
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
  EXPECT_EQ(mappedOf(program, {"libApp.so"}).size(), 1u);
  EXPECT_EQ(mappedOf(program, {"libQt6WebEngineCore", "libqpdf", "libQt6PrintSupport", "libQt6Pdf"}),
            std::vector<std::string>{});
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
}

// On a real X display without a GPU, as many desktops and this machine
// have it, the GL stack is Mesa's software renderer with LLVM, the largest
// library of the process; only a web page needs it. Off screen Qt loads no
// GL at all, so this runs the program on an X server of its own.
TEST_F(ProgramLifetime, OnAnXDisplayTheWindowComesUpWithoutTheGlStack) {
  QProcess server;
  server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
  ASSERT_TRUE(server.waitForStarted(10000)) << "Xvfb is missing; scripts/setup installs it";
  QByteArray display;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        display += server.readAllStandardOutput();
        return display.contains('\n');
      },
      30000));
  environmentOverrides_ = {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                           {QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed())}};
  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  EXPECT_EQ(mappedOf(program, {"libQt6WebEngineCore", "libLLVM", "swrast_dri", "libgallium"}),
            std::vector<std::string>{});
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
  server.terminate();
  server.waitForFinished(10000);
}

// The program with an App that leaves a worker running forever and a stray
// top-level widget shown: neither may keep it after its window closes.
TEST_F(ProgramLifetime, WorkThatNeverEndsDoesNotKeepTheProgram) {
  QProcess& program = start({}, QStringLiteral(TARVANO_BUSY_PROGRAM));
  ASSERT_TRUE(windowAnswers());
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
  EXPECT_FALSE(QFile::exists(socketName()));
}

// Once its window has closed the program ends: what is left of it (App's
// holders, the display connection, a renderer's contexts) is not torn down
// first, so a teardown that never ends cannot keep it.
TEST_F(ProgramLifetime, ATeardownThatNeverEndsDoesNotKeepTheProgram) {
  QProcess& program = start({}, QStringLiteral(TARVANO_BUSY_PROGRAM), {QStringLiteral("TARVANO_BUSY_TEARDOWN")});
  ASSERT_TRUE(windowAnswers());
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
  EXPECT_FALSE(QFile::exists(socketName()));
}

// The real App after its pages with the most work behind them (a link's
// chart and its delivery view, the first-run form): closed, it ends.
TEST_F(ProgramLifetime, ClosingAfterALinksChartEndsTheProgram) {
  QProcess& program = start({QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha+Rao&d=1990-05-14"
                                            "&t=11:00&lat=19.07609&lon=72.87766&tz=Asia%2FKolkata")});
  ASSERT_TRUE(windowAnswers());
  QByteArray output;
  // The PDF fonts and the chart pictures are prepared on workers then.
  ASSERT_TRUE(writes(program, "scheduleSeries daily_nudge", output));
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program, 5000));
  EXPECT_FALSE(QFile::exists(socketName()));
}

// The local notifications are planned a series per turn a few seconds
// after the start; a close asked for between two of those turns ends the
// program as any other.
TEST_F(ProgramLifetime, ClosingWhileTheNotificationsArePlannedEndsTheProgram) {
  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  QByteArray output;
  ASSERT_TRUE(writes(program, "scheduleSeries daily_nudge", output));
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
  EXPECT_FALSE(QFile::exists(socketName()));
}

// A running instance that hangs still holds its boxes: a second App could
// open none of them. The launch says so in a sentence (a desktop
// notification, or without one a box that a process of its own shows) and
// ends by itself, before a box would have closed; the socket stays the
// running instance's, so it takes links again once it is back.
TEST_F(ProgramLifetime, ALaunchWhileTheRunningInstanceHangsSaysSoEndsAndLeavesItsSocket) {
  tarvano::test::SessionBus bus;
  ASSERT_TRUE(bus.isUp());
  tarvano::test::FakeNotificationServer notifications(bus.connect(QStringLiteral("notifications")));
  ASSERT_TRUE(notifications.registerOnBus());
  QProcess& hung = start();
  ASSERT_TRUE(windowAnswers());
  const ino_t socket = inodeOf(socketName());
  tarvano::test::signalProcess(hung.processId(), SIGSTOP);

  for (const bool withNotifications : {true, false}) {
    SCOPED_TRACE(withNotifications ? "a desktop notification" : "a box that closes itself");
    // Without a notification service the session bus is one nobody serves.
    environmentOverrides_[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] =
        withNotifications ? bus.address() : QStringLiteral("unix:path=") + QDir(root_).filePath(QStringLiteral("no-bus"));
    const std::size_t shownBefore = notifications.shown.size();
    QProcess& next = start({kLink});
    QByteArray output;
    // Nobody closes anything: the launch ends by itself, sooner than its
    // box closes (the events of this process are served meanwhile, the
    // notification server among them).
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.state() == QProcess::NotRunning; }, kNoticeBoxMs));
    output += next.readAll();
    EXPECT_TRUE(output.contains(kAlreadyRunningText)) << output.toStdString();
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.exitCode(), 1);
    EXPECT_FALSE(output.contains("lock failed")) << output.toStdString();
    EXPECT_EQ(notifications.shown.size(), shownBefore + (withNotifications ? 1 : 0));
    if (withNotifications && !notifications.shown.empty()) {
      EXPECT_EQ(notifications.shown.back().body, QLatin1String(kAlreadyRunningText));
    }
    // Without the service the box stands in a process of its own, which a
    // session that ends closes too.
    const std::vector<pid_t> notices = noticesShown();
    EXPECT_EQ(notices.size(), withNotifications ? 0u : 1u);
    for (const pid_t notice : notices) {
      tarvano::test::signalProcess(notice, SIGTERM);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !runs(notice); }, 30000));
    }
    EXPECT_EQ(inodeOf(socketName()), socket);
  }
  environmentOverrides_.clear();

  tarvano::test::signalProcess(hung.processId(), SIGCONT);
  EXPECT_TRUE(windowAnswers(30000));
  EXPECT_EQ(inodeOf(socketName()), socket);
  tarvano::test::signalProcess(hung.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(hung));
}

// An instance slower to answer than one hand-over waits is still alive: the
// launch keeps trying and hands its link over instead of starting a second
// App.
TEST_F(ProgramLifetime, ALaunchWaitsForARunningInstanceThatIsSlowToAnswer) {
  QProcess& slow = start();
  ASSERT_TRUE(windowAnswers());
  const ino_t socket = inodeOf(socketName());
  tarvano::test::signalProcess(slow.processId(), SIGSTOP);
  QProcess& next = start({kLink});
  // Longer than a single hand-over waits for its answer.
  QTest::qWait(IncomingLinks::kAnswerTimeoutMs * 2);
  EXPECT_EQ(next.state(), QProcess::Running);
  tarvano::test::signalProcess(slow.processId(), SIGCONT);
  EXPECT_TRUE(endsCleanly(next));
  EXPECT_EQ(inodeOf(socketName()), socket);
  EXPECT_TRUE(windowAnswers(30000));
  tarvano::test::signalProcess(slow.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(slow));
}

// Idle connections up to the cap (and beyond) do not shut a launch out: it
// hands over and ends.
TEST_F(ProgramLifetime, IdleConnectionsDoNotShutALaunchOut) {
  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < IncomingLinks::kMaxPeers + 4; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(socketName());
    ASSERT_TRUE(idle.back()->waitForConnected(1000));
  }
  QProcess& next = start({kLink});
  EXPECT_TRUE(endsCleanly(next));
  EXPECT_EQ(program.state(), QProcess::Running);
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
}

// Boxes held open by an App this launch cannot reach (another session's
// runtime folder, an earlier version): the launch makes no socket and starts
// no second App. Once they are free it starts as usual.
TEST_F(ProgramLifetime, ALaunchThatFindsTheBoxesOpenStartsNoSecondApp) {
  {
    tarvano::storage::Store store;
    store.init(QFile::encodeName(dataFolder()).toStdString());
    auto box = store.openBox("kundaliBox");
    QProcess& next = start({kLink});
    QByteArray output;
    EXPECT_TRUE(writes(next, kAlreadyRunningText, output));
    EXPECT_FALSE(QFile::exists(socketName()));
    // It may have ended by itself already (waitForFinished then says false).
    tarvano::test::signalProcess(next.processId(), SIGTERM);
    ASSERT_TRUE(next.state() == QProcess::NotRunning || next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 1);
  }
  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));
}

// The settings of a fresh profile live in the app's own folder, private to
// the user; a file an earlier version kept under "Unknown Organization" is
// taken over with every value. The boxes stay in the data folder they
// always had.
TEST_F(ProgramLifetime, TheSettingsLiveInTheAppsOwnPrivateFolder) {
  const QString config = QDir(root_).filePath(QStringLiteral("config"));
  const QString earlier = config + QStringLiteral("/Unknown Organization/Veltrana.conf");
  const std::pair<const char*, const char*> values[] = {
      {"deviceId", "6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f"},
      {"pooja_bookings", R"([{"id":"1","clientName":"Asha Rao","phone":"+91 98200 00000"}])"},
      {"custom_jaap_mantras", R"([{"id":"2","name":"Morning","text":"Om Namah Shivaya","goalMalas":3}])"},
      {"astrocartography/boundaryTermsUrl", "https://example.org/terms"},
  };
  {
    QSettings left(earlier, QSettings::IniFormat);
    for (const auto& [key, value] : values) left.setValue(QLatin1String(key), QString::fromUtf8(value));
  }
  ::chmod(QFile::encodeName(earlier).constData(), 0644);

  QProcess& program = start();
  ASSERT_TRUE(windowAnswers());
  tarvano::test::signalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(endsCleanly(program));

  const QString own = config + QStringLiteral("/Veltrana/Veltrana.conf");
  EXPECT_EQ(modeOf(own), 0600u);
  EXPECT_EQ(modeOf(QFileInfo(own).absolutePath()), 0700u);
  EXPECT_FALSE(QFile::exists(earlier));
  const QSettings taken(own, QSettings::IniFormat);
  for (const auto& [key, value] : values) EXPECT_EQ(taken.value(QLatin1String(key)).toString(), QString::fromUtf8(value)) << key;
  EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/kundalibox.hive")));
  EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("/Veltrana")));
}

}  // namespace
}  // namespace veltrana
