#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "channel/standard_codec.h"
#include "host_messenger.h"
#include "incoming_links.h"
#include "main_window.h"
#include "sandbox.h"
#include "storage/store.h"
#include "storage/store_boot.h"

namespace veltrana {
namespace {

using tarvano::channel::Bytes;
using tarvano::channel::EncodableList;
using tarvano::channel::EncodableValue;
namespace StandardCodec = tarvano::channel::StandardCodec;
using HandOver = IncomingLinks::HandOver;

const QString kLink = QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14");
constexpr uid_t kOtherUser = 65534;

QString serverIn(const char* name) { return QDir(QDir::tempPath()).filePath(QString::fromLatin1(name)); }

// A folder of the sandbox made for one test, with the mode it asks for.
QString makeFolder(const QString& name, mode_t mode) {
  const QString path = QDir(QString::fromStdString(tarvano::test::sandboxDir())).filePath(name);
  QDir().mkpath(path);
  ::chmod(QFile::encodeName(path).constData(), mode);
  return path;
}

// A second launch runs in its own process; here it runs on another thread
// while this one serves the running instance.
HandOver handOverAside(const QString& serverName, const QStringList& links,
                       int timeoutMs = IncomingLinks::kAnswerTimeoutMs) {
  auto result = std::async(std::launch::async, [=] { return IncomingLinks::handOver(serverName, links, timeoutMs); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              60000));
  return result.get();
}

QStringList taken(HostMessenger& messenger) {
  Bytes answer;
  messenger.send(IncomingLinks::kChannel, StandardCodec::encodeMethodCall({"takePendingLinks", {}}),
                 [&](const Bytes& reply) { answer = reply; });
  QStringList links;
  const tarvano::channel::MethodResult result = StandardCodec::decodeEnvelope(answer);
  for (const EncodableValue& v : result.value.get<EncodableList>())
    links << QString::fromStdString(v.get<std::string>());
  return links;
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, QFile::encodeName(value));
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

TEST(IncomingLinks, OnlyLinksOfTheAppSchemeCountAsLinks) {
  const QString overLong = QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=") +
                           QString(IncomingLinks::kMaxLinkBytes, QLatin1Char('a'));
  EXPECT_EQ(IncomingLinks::linksFromArguments({QStringLiteral("--verbose"), kLink, QStringLiteral("https://x.example/a"),
                                               QStringLiteral("COM.ORVELLE.TARVANOASTROLOGY://login-callback?code=1"),
                                               overLong, QStringLiteral("/home/user/file.pdf")}),
            (QStringList{kLink, QStringLiteral("COM.ORVELLE.TARVANOASTROLOGY://login-callback?code=1")}));
}

TEST(IncomingLinks, WithoutARunningInstanceNothingIsHandedOver) {
  EXPECT_EQ(IncomingLinks::handOver(serverIn("nobody-listens"), {kLink}, 200), HandOver::NoInstance);
  EXPECT_EQ(IncomingLinks::handOver(QString(), {kLink}, 200), HandOver::NoInstance);
}

TEST(IncomingLinks, ASecondLaunchHandsItsLinksToTheRunningInstance) {
  HostMessenger messenger;
  QWidget window;
  window.show();
  IncomingLinks running;
  running.setWindow(&window);
  running.attach(messenger);
  ASSERT_TRUE(running.listen(serverIn("links-a")));
  QSignalSpy raised(&running, &IncomingLinks::handedOver);

  // Before App listens the links wait for it.
  EXPECT_EQ(handOverAside(serverIn("links-a"), {kLink, QStringLiteral("not a link")}), HandOver::Delivered);
  EXPECT_EQ(raised.count(), 1);
  EXPECT_EQ(running.pendingLinks(), QStringList{kLink});
  EXPECT_EQ(taken(messenger), QStringList{kLink});
  EXPECT_TRUE(taken(messenger).isEmpty());

  // Once App listens each link goes to it at once.
  QStringList heard;
  messenger.setMessageHandler(IncomingLinks::kEventsChannel, [&](const Bytes& message, const auto& reply) {
    heard << QString::fromStdString(StandardCodec::decodeMessage(message).get<std::string>());
    reply(StandardCodec::encodeSuccessEnvelope(true));
  });
  EXPECT_EQ(handOverAside(serverIn("links-a"), {kLink}), HandOver::Delivered);
  // A launch without a link only brings the window to the front.
  EXPECT_EQ(handOverAside(serverIn("links-a"), {}), HandOver::Delivered);
  EXPECT_EQ(raised.count(), 3);
  EXPECT_EQ(heard, QStringList{kLink});
  EXPECT_TRUE(running.pendingLinks().isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.peerCount() == 0; }, 30000));
}

// A second launch brings the window back as it was before it was
// minimised: a maximised window comes back maximised, a normal one normal.
TEST(IncomingLinks, AHandOverBringsAMinimisedWindowBackAsItWas) {
  for (const bool maximised : {true, false}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    IncomingLinks running;
    MainWindow window(&running);
    window.show();
    if (maximised) window.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(running.listen(serverIn(maximised ? "links-max" : "links-normal")));
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());
    EXPECT_EQ(handOverAside(serverIn(maximised ? "links-max" : "links-normal"), {}), HandOver::Delivered);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 10000));
    EXPECT_EQ(window.isMaximized(), maximised);
    running.close();
  }
}

// An instance whose window is gone (or never came) cannot show a link: the
// launch must not end on its word.
TEST(IncomingLinks, AnInstanceWithoutItsShownWindowTakesNoLinks) {
  IncomingLinks running;
  ASSERT_TRUE(running.listen(serverIn("links-hidden")));
  QSignalSpy raised(&running, &IncomingLinks::handedOver);
  EXPECT_EQ(handOverAside(serverIn("links-hidden"), {kLink}), HandOver::NoAnswer);

  auto window = std::make_unique<QWidget>();
  running.setWindow(window.get());
  EXPECT_EQ(handOverAside(serverIn("links-hidden"), {kLink}), HandOver::NoAnswer);
  window->show();
  window->hide();
  EXPECT_EQ(handOverAside(serverIn("links-hidden"), {kLink}), HandOver::NoAnswer);
  window->show();
  window.reset();
  EXPECT_EQ(handOverAside(serverIn("links-hidden"), {kLink}), HandOver::NoAnswer);

  EXPECT_EQ(raised.count(), 0);
  EXPECT_TRUE(running.pendingLinks().isEmpty());
}

TEST(IncomingLinks, AHungInstanceIsTakenOverAndKeepsNoClaimOnTheName) {
  const QString name = serverIn("links-hung");
  // A listener that never accepts: a stopped or busy process.
  const int hung = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(name);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(::bind(hung, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(hung, 4), 0);
  EXPECT_EQ(IncomingLinks::handOver(name, {kLink}), HandOver::NoAnswer);

  QWidget window;
  window.show();
  auto first = std::make_unique<IncomingLinks>();
  first->setWindow(&window);
  ASSERT_TRUE(first->listen(name));
  EXPECT_EQ(handOverAside(name, {kLink}), HandOver::Delivered);
  EXPECT_EQ(first->takePendingLinks(), QStringList{kLink});

  // Then this one hangs and the next takes its place; when the first ends
  // at last, the name stays the second's.
  IncomingLinks second;
  second.setWindow(&window);
  ASSERT_TRUE(second.listen(name));
  first.reset();
  EXPECT_EQ(handOverAside(name, {kLink}), HandOver::Delivered);
  EXPECT_EQ(second.pendingLinks(), QStringList{kLink});
  second.close();
  EXPECT_FALSE(QFile::exists(name));
  ::close(hung);
}

TEST(IncomingLinks, AStaleSocketIsReplaced) {
  const QString name = serverIn("links-b");
  {
    // A socket file left behind by a run that ended without closing it.
    QLocalServer crashed;
    crashed.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(crashed.listen(name));
    crashed.close();
    QFile marker(name);
    if (!marker.exists()) {
      ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
  }
  QWidget window;
  window.show();
  IncomingLinks first;
  first.setWindow(&window);
  ASSERT_TRUE(first.listen(name));
  EXPECT_TRUE(first.isListening());
  EXPECT_EQ(handOverAside(name, {kLink}), HandOver::Delivered);
}

TEST(IncomingLinks, APeerThatSendsNoLinesIsCutOff) {
  IncomingLinks running;
  ASSERT_TRUE(running.listen(serverIn("links-c")));
  QLocalSocket peer;
  peer.connectToServer(serverIn("links-c"));
  ASSERT_TRUE(peer.waitForConnected(1000));
  peer.write(QByteArray(IncomingLinks::kMaxLinkBytes * 2, 'x'));
  ASSERT_TRUE(peer.waitForBytesWritten(1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_TRUE(running.pendingLinks().isEmpty());
}

TEST(IncomingLinks, PeersAreCappedAndIdleOnesDropped) {
  QWidget window;
  window.show();
  IncomingLinks running;
  running.setWindow(&window);
  running.setIdleTimeout(std::chrono::hours(1));
  ASSERT_TRUE(running.listen(serverIn("links-idle")));

  constexpr int kExtra = 4;
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < IncomingLinks::kMaxPeers + kExtra; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(serverIn("links-idle"));
    ASSERT_TRUE(idle.back()->waitForConnected(1000));
    QCoreApplication::processEvents();
  }
  auto cutOff = [&] {
    int count = 0;
    for (const auto& socket : idle) count += socket->state() == QLocalSocket::UnconnectedState;
    return count;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return cutOff() == kExtra; }, 30000));
  EXPECT_EQ(running.peerCount(), IncomingLinks::kMaxPeers);
  // Past the cap the peers that waited longest went, not the newest.
  for (int i = 0; i < int(idle.size()); ++i)
    EXPECT_EQ(idle[i]->state() == QLocalSocket::UnconnectedState, i < kExtra) << i;
  // A launch is not shut out by them: it takes the place of the oldest.
  EXPECT_EQ(handOverAside(serverIn("links-idle"), {kLink}), HandOver::Delivered);
  EXPECT_EQ(running.takePendingLinks(), QStringList{kLink});
  EXPECT_TRUE(QTest::qWaitFor([&] { return cutOff() == kExtra + 1; }, 30000));
  EXPECT_EQ(idle[kExtra]->state(), QLocalSocket::UnconnectedState);
  EXPECT_LE(running.peerCount(), IncomingLinks::kMaxPeers);

  // Peers silent for the idle time go; a launch is heard again.
  running.setIdleTimeout(std::chrono::milliseconds(50));
  idle.clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.peerCount() == 0; }, 30000));
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(serverIn("links-idle"));
    ASSERT_TRUE(idle.back()->waitForConnected(1000));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return cutOff() == 3; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.peerCount() == 0; }, 30000));
  EXPECT_EQ(handOverAside(serverIn("links-idle"), {kLink}), HandOver::Delivered);
  EXPECT_EQ(running.pendingLinks(), QStringList{kLink});
}

// Only one process at a time is the instance of a data folder, and none
// while a box of the store there is open elsewhere (an App this launch
// cannot reach).
TEST(InstanceLock, OneInstanceAtATimeAndNoneBesideOpenBoxes) {
  const QString folder = makeFolder(QStringLiteral("instance"), 0700);
  {
    auto first = std::make_unique<InstanceLock>(folder);
    EXPECT_FALSE(first->heldElsewhere());
    InstanceLock second(folder);
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_FALSE(second.take());
    // The running instance ends while a launch waits for it.
    first.reset();
    EXPECT_TRUE(second.take());
    EXPECT_FALSE(second.heldElsewhere());
    EXPECT_TRUE(InstanceLock(folder).heldElsewhere());
  }
  EXPECT_FALSE(InstanceLock(folder).heldElsewhere());
  for (const auto& entry : tarvano::storage::kStoreBoxes) {
    SCOPED_TRACE(std::string(entry.name));
    tarvano::storage::Store store;
    store.init(QFile::encodeName(folder).toStdString());
    auto box = store.openBox(std::string(entry.name));
    EXPECT_TRUE(InstanceLock(folder).heldElsewhere());
  }
  EXPECT_FALSE(InstanceLock(folder).heldElsewhere());

  // A first start makes the folder, private to the user.
  const QString fresh = QDir(makeFolder(QStringLiteral("instance-new"), 0700)).filePath(QStringLiteral("data/Veltrana"));
  const InstanceLock made(fresh);
  EXPECT_FALSE(made.heldElsewhere());
  EXPECT_TRUE(isPrivateFolder(fresh, ::geteuid()));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(QDir(fresh).filePath(QLatin1String(InstanceLock::kFileName))).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Where the socket goes, by what stands in the runtime and temporary folders.
TEST(IncomingLinks, TheSocketLivesOnlyInAFolderPrivateToTheUser) {
  const bool root = ::geteuid() == 0;
  const uid_t self = ::geteuid();
  struct Case {
    const char* what;
    const char* runtime;  // null: XDG_RUNTIME_DIR unset
    mode_t runtimeMode;
    bool runtimeForeign;
    mode_t temporaryMode;  // 0: the app's folder is not there yet
    bool temporaryForeign;
    const char* expected;  // "runtime", "temporary" or "cache"
  };
  const Case cases[] = {
      {"a private runtime folder", "run-ok", 0700, false, 0, false, "runtime"},
      {"no runtime folder", nullptr, 0, false, 0, false, "temporary"},
      {"a runtime folder others may enter", "run-open", 0755, false, 0, false, "temporary"},
      {"a runtime folder of another user", "run-foreign", 0700, true, 0, false, "temporary"},
      {"the app's folder made before by another user", nullptr, 0, false, 0700, true, "cache"},
      {"the app's folder opened to others", nullptr, 0, false, 0777, false, "cache"},
      {"the app's folder left private by an earlier run", nullptr, 0, false, 0700, false, "temporary"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.runtimeForeign || c.temporaryForeign) && !root) continue;  // chown needs root
    const QString base = QStringLiteral("socket-folder-%1").arg(index++);
    QString runtime;
    if (c.runtime) {
      runtime = makeFolder(base + QLatin1String("/") + QLatin1String(c.runtime), c.runtimeMode);
      if (c.runtimeForeign) ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), kOtherUser, kOtherUser), 0);
    }
    const QString temporary = makeFolder(base + QLatin1String("/tmp"), 01777);
    const QString ours = QDir(temporary).filePath(QStringLiteral("veltrana-%1").arg(self));
    if (c.temporaryMode) {
      makeFolder(base + QStringLiteral("/tmp/veltrana-%1").arg(self), c.temporaryMode);
      if (c.temporaryForeign) ASSERT_EQ(::chown(QFile::encodeName(ours).constData(), kOtherUser, kOtherUser), 0);
    }
    const QString cache = makeFolder(base + QLatin1String("/cache"), 0700);
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.runtime ? runtime : QString());
    ScopedEnv temporaryEnv("TMPDIR", temporary);
    ScopedEnv cacheEnv("XDG_CACHE_HOME", cache);

    const QString folder = IncomingLinks::socketFolder();
    const QString expected = QLatin1String(c.expected) == QLatin1String("runtime")     ? runtime
                             : QLatin1String(c.expected) == QLatin1String("temporary") ? ours
                                                                                       : QDir(cache).filePath(QStringLiteral("veltrana-%1").arg(self));
    EXPECT_EQ(folder, expected);
    EXPECT_TRUE(isPrivateFolder(folder, self));
    EXPECT_EQ(IncomingLinks::defaultServerName(), QDir(folder).filePath(QStringLiteral("veltrana-links")));
  }
}

TEST(IncomingLinks, NoSocketIsMadeInAFolderOthersMayEnter) {
  const QString open = makeFolder(QStringLiteral("open-folder"), 0755);
  IncomingLinks running;
  EXPECT_FALSE(running.listen(QDir(open).filePath(QStringLiteral("veltrana-links"))));
  EXPECT_FALSE(running.isListening());
  EXPECT_FALSE(isPrivateFolder(open, ::geteuid()));
  EXPECT_FALSE(isPrivateFolder(QDir(open).filePath(QStringLiteral("missing")), ::geteuid()));
}

TEST(IncomingLinks, APeerIsOneOfOursOnlyWhenItsUserIsKnownAndOurs) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(peerUserId(pair[0]), std::optional<uid_t>(::geteuid()));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_EQ(peerUserId(-1), std::nullopt);

  const uid_t self = 1000;
  EXPECT_TRUE(isOwnUser(uid_t(1000), self));
  EXPECT_FALSE(isOwnUser(uid_t(1001), self));
  EXPECT_FALSE(isOwnUser(uid_t(0), self));
  EXPECT_FALSE(isOwnUser(std::nullopt, self));
}

// Runs `work` in a child process of another user; its exit code comes back.
// The child does only system calls, as a forked child of a threaded process
// must.
template <class Work>
pid_t asOtherUser(Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(90);
    ::_exit(work());
  }
  return child;
}

int waitForChild(pid_t child) {
  int status = -1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60000));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const QString& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(name);
  std::copy(path.begin(), path.end(), address.sun_path);
  return address;
}

TEST(IncomingLinks, AnotherUsersProcessIsNeitherHeardNorSpokenTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root to start";
  // The other user must pass through the sandbox to reach the sockets.
  const QByteArray sandbox = QByteArray::fromStdString(tarvano::test::sandboxDir());
  ASSERT_EQ(::chmod(sandbox.constData(), 0711), 0);
  const std::shared_ptr<void> closeSandbox(nullptr, [&](void*) { ::chmod(sandbox.constData(), 0700); });

  // Another user's process reaches the socket (the test opens the way to
  // it): its link is not taken and it gets no answer.
  const QString folder = makeFolder(QStringLiteral("reachable"), 0700);
  const QString name = QDir(folder).filePath(QStringLiteral("veltrana-links"));
  QWidget window;
  window.show();
  IncomingLinks running;
  running.setWindow(&window);
  ASSERT_TRUE(running.listen(name));
  QSignalSpy raised(&running, &IncomingLinks::handedOver);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0777), 0);
  const sockaddr_un address = addressOf(name);
  const QByteArray payload = kLink.toUtf8() + "\n\n";
  const pid_t sender = asOtherUser([&] {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 91;
    if (::send(s, payload.constData(), size_t(payload.size()), MSG_NOSIGNAL) != payload.size()) return 0;  // cut off
    char answer[8];
    return ::read(s, answer, sizeof answer) > 0 ? 92 : 0;
  });
  EXPECT_EQ(waitForChild(sender), 0);
  EXPECT_EQ(raised.count(), 0);
  EXPECT_TRUE(running.pendingLinks().isEmpty());
  EXPECT_EQ(running.peerCount(), 0);

  // A listener of another user on a name this user reaches is sent nothing.
  const QString shared = makeFolder(QStringLiteral("shared"), 01777);
  const QString foreignName = QDir(shared).filePath(QStringLiteral("veltrana-links"));
  const sockaddr_un foreignAddress = addressOf(foreignName);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t listener = asOtherUser([&] {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&foreignAddress), sizeof foreignAddress) != 0) return 91;
    ::chmod(foreignAddress.sun_path, 0777);
    if (::listen(s, 1) != 0) return 91;
    if (::write(ready[1], "r", 1) != 1) return 91;
    const int peer = ::accept(s, nullptr, nullptr);
    if (peer < 0) return 91;
    char received[64];
    const ssize_t n = ::read(peer, received, sizeof received);
    return n > 0 ? int(n) : 0;  // bytes the link's sender let through
  });
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(IncomingLinks::handOver(foreignName, {kLink}), HandOver::Refused);
  EXPECT_EQ(waitForChild(listener), 0);
}

}  // namespace
}  // namespace veltrana
