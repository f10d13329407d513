#include "incoming_links.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "channel/standard_codec.h"
#include "plugin_registry.h"
#include "storage/file_system.h"
#include "storage/storage_error.h"
#include "storage/store.h"
#include "storage/store_boot.h"

namespace veltrana {

namespace StandardCodec = tarvano::channel::StandardCodec;
using tarvano::channel::Bytes;
using tarvano::channel::EncodableList;
using tarvano::channel::EncodableValue;
using tarvano::channel::MethodCall;
using tarvano::channel::MethodResult;

namespace {

constexpr const char* kSocketName = "veltrana-links";
// Connections waiting to be accepted; those over the cap of peers are
// accepted and closed at once.
constexpr int kBacklog = 64;
// The running instance's answer once it took a launch's links.
constexpr char kAnswer[] = "ok\n";
// Between two tries to reach an instance that is alive but did not answer.
constexpr int kRetryPauseMs = 200;

// What a peer has sent so far.
struct PeerState {
  QStringList links;
  bool done = false;
};

bool fitsSocketAddress(const QString& path) {
  return !path.isEmpty() && QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

// Makes `path` as a private folder (an existing one is left as it is) and
// says whether what stands there now is one.
bool makePrivateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
  return isPrivateFolder(path, ::geteuid());
}

bool usableFolder(const QString& folder) {
  return fitsSocketAddress(QDir(folder).filePath(QLatin1String(kSocketName)));
}

// Whether the peer closed its end: all it sent has been read, so only the end
// of the stream can be waiting.
bool peerHasLeft(qintptr descriptor) {
  char byte = 0;
  const ssize_t n = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

}  // namespace

bool isAppLink(const QString& text) {
  if (text.toUtf8().size() > IncomingLinks::kMaxLinkBytes) return false;
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  return url.isValid() && url.scheme().compare(QLatin1String(IncomingLinks::kScheme), Qt::CaseInsensitive) == 0;
}

bool isPrivateFolder(const QString& path, uid_t uid) {
  struct stat st {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 07777) == 0700;
}

std::optional<uid_t> peerUserId(qintptr descriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (descriptor < 0 ||
      ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

bool isOwnUser(std::optional<uid_t> peer, uid_t self) { return peer && *peer == self; }

IncomingLinks::IncomingLinks(QObject* parent) : QObject(parent) {}

IncomingLinks::~IncomingLinks() {
  close();
  detach();
}

void IncomingLinks::detach() {
  if (messenger_) messenger_->setMessageHandler(kChannel, {});
  messenger_ = nullptr;
}

QString IncomingLinks::socketFolder() {
  const uid_t self = ::geteuid();
  // The runtime folder only when it really is the user's: after su or in a
  // cron job it may be unset or name another user's folder.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (isPrivateFolder(runtime, self) && usableFolder(runtime)) return runtime;
  // Another user may have made this name first: then it fails the check.
  const QString temporary = QDir(QDir::tempPath()).filePath(QStringLiteral("veltrana-%1").arg(self));
  if (usableFolder(temporary) && makePrivateFolder(temporary)) return temporary;
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
  const QString inCache = QDir(cache).filePath(QStringLiteral("veltrana-%1").arg(self));
  if (usableFolder(inCache) && makePrivateFolder(inCache)) return inCache;
  return {};
}

QString IncomingLinks::defaultServerName() {
  const QString folder = socketFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(kSocketName));
}

QStringList IncomingLinks::linksFromArguments(const QStringList& arguments) {
  QStringList links;
  for (const QString& argument : arguments)
    if (isAppLink(argument)) links << argument.trimmed();
  return links;
}

IncomingLinks::HandOver IncomingLinks::handOver(const QString& serverName, const QStringList& links, int timeoutMs) {
  if (serverName.isEmpty()) return HandOver::NoInstance;
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(int(deadline.remainingTime()))) {
    const auto error = socket.error();
    return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
               ? HandOver::NoInstance
               : HandOver::NoAnswer;
  }
  // Links carry birth data: they go to the user's own processes only.
  if (!isOwnUser(peerUserId(socket.socketDescriptor()), ::geteuid())) {
    socket.abort();
    return HandOver::Refused;
  }
  QByteArray payload;
  for (const QString& link : links) {
    if (!isAppLink(link)) continue;
    payload += link.trimmed().toUtf8();
    payload += '\n';
  }
  // An empty hand-over still tells the instance to come to the front.
  payload += '\n';
  socket.write(payload);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return HandOver::NoAnswer;
  while (!socket.canReadLine())
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) return HandOver::NoAnswer;
  const bool taken = socket.readLine(16) == kAnswer;
  socket.abort();
  return taken ? HandOver::Delivered : HandOver::NoAnswer;
}

IncomingLinks::HandOver IncomingLinks::handOverToLiveInstance(const QString& serverName, const QStringList& links,
                                                              const std::function<bool()>& stillAlive,
                                                              int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const int remaining = int(std::max<qint64>(deadline.remainingTime(), 0));
    const HandOver result = handOver(serverName, links, std::min(remaining, kAnswerTimeoutMs * 5));
    if (result == HandOver::Delivered || result == HandOver::Refused) return result;
    // It ended meanwhile (its window closed): this launch may start.
    if (!stillAlive()) return HandOver::NoInstance;
    if (deadline.hasExpired()) return result;
    // An instance that drops a launch while starting answers at once: the
    // next try waits a little.
    QThread::msleep(std::min<qint64>(kRetryPauseMs, deadline.remainingTime()));
  }
}

bool IncomingLinks::listen(const QString& serverName) {
  close();
  if (!fitsSocketAddress(serverName)) return false;
  const QString folder = QFileInfo(serverName).absolutePath();
  if (!isPrivateFolder(folder, ::geteuid())) {
    qWarning("Links are not heard on %s: the folder is not private to this user", qPrintable(serverName));
    return false;
  }
  const QByteArray path = QFile::encodeName(serverName);
  // Made under a name of its own and moved over the old one at once, so
  // the name never lacks a socket and a hung instance's socket is replaced.
  const QByteArray made = path + '.' + QByteArray::number(::getpid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (made.size() >= qsizetype(sizeof address.sun_path)) return false;
  std::copy(made.begin(), made.end(), address.sun_path);

  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor < 0) return false;
  ::unlink(made.constData());
  struct stat st {};
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(descriptor, kBacklog) != 0 || ::lstat(made.constData(), &st) != 0 ||
      ::rename(made.constData(), path.constData()) != 0) {
    ::unlink(made.constData());
    ::close(descriptor);
    return false;
  }
  listener_ = descriptor;
  path_ = serverName;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &IncomingLinks::acceptPeers);
  return true;
}

void IncomingLinks::close() {
  if (listener_ < 0) return;
  delete notifier_;
  notifier_ = nullptr;
  // A later instance may have taken the name over while this one hung:
  // its socket stays.
  const QByteArray path = QFile::encodeName(path_);
  struct stat st {};
  if (::lstat(path.constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path.constData());
  ::close(listener_);
  listener_ = -1;
  path_.clear();
}

void IncomingLinks::setWindow(QWidget* window) { window_ = window; }

bool IncomingLinks::windowShown() const { return window_ && window_->isVisible(); }

void IncomingLinks::acceptPeers() {
  for (;;) {
    const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (descriptor < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!isOwnUser(peerUserId(descriptor), ::geteuid())) {
      qWarning("Refused a link from another user's process");
      ::close(descriptor);
    } else if (peers_ >= kMaxPeers && !dropLongestWaitingPeer()) {
      ::close(descriptor);
    } else {
      adoptPeer(descriptor);
    }
  }
}

void IncomingLinks::adoptPeer(int descriptor) {
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    ::close(descriptor);
    delete socket;
    return;
  }
  ++peers_;
  waiting_ << socket;
  connect(socket, &QObject::destroyed, this, [this, socket] {
    --peers_;
    waiting_.removeOne(socket);
  });
  auto drop = [socket] {
    socket->abort();
    socket->deleteLater();
  };
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  idle->setInterval(idleTimeout_);
  connect(idle, &QTimer::timeout, socket, drop);
  idle->start();

  auto state = std::make_shared<PeerState>();
  auto read = [this, socket, state, idle, drop] {
    if (state->done) return;
    idle->start();
    while (socket->canReadLine()) {
      const QByteArray raw = socket->readLine(kMaxLinkBytes + 2);
      // A line longer than any link: the peer is not one of ours.
      if (!raw.endsWith('\n')) return drop();
      const QByteArray line = raw.trimmed();
      if (line.isEmpty()) {
        state->done = true;
        waiting_.removeOne(socket);
        // Without its window this instance cannot show the links: the
        // launch gets no answer and runs in its place. A launch that left
        // already gave up waiting (this instance hung) and runs on its own.
        if (!windowShown() || peerHasLeft(socket->socketDescriptor())) return drop();
        for (const QString& link : std::as_const(state->links)) deliver(link);
        socket->write(kAnswer);
        socket->disconnectFromServer();
        Q_EMIT handedOver();
        return;
      }
      if (state->links.size() >= kMaxLinksPerPeer) return drop();
      state->links << QString::fromUtf8(line);
    }
    if (socket->bytesAvailable() > kMaxLinkBytes) drop();
  };
  connect(socket, &QLocalSocket::readyRead, this, read);
  read();
}

bool IncomingLinks::dropLongestWaitingPeer() {
  if (waiting_.isEmpty()) return false;
  // Not from inside one of its own slots: this runs when the listener is
  // ready, so the socket can go at once.
  QLocalSocket* oldest = waiting_.takeFirst();
  oldest->abort();
  delete oldest;
  return true;
}

void IncomingLinks::attach(tarvano::channel::BinaryMessenger& messenger) {
  messenger_ = &messenger;
  installMethodHandler(messenger, kChannel, [this](const MethodCall& call) {
    if (call.method == "takePendingLinks") {
      EncodableList list;
      for (const QString& link : takePendingLinks()) list.emplace_back(link.toStdString());
      return MethodResult::success(EncodableValue(std::move(list)));
    }
    return MethodResult::notImplemented();
  });
}

void IncomingLinks::deliver(const QString& link) {
  if (!isAppLink(link)) return;
  const QString text = link.trimmed();
  bool taken = false;
  if (messenger_) {
    messenger_->send(kEventsChannel, StandardCodec::encodeMessage(EncodableValue(text.toStdString())),
                     [&taken](const Bytes& reply) { taken = !reply.empty(); });
  }
  if (!taken) pending_ << text;
}

QStringList IncomingLinks::takePendingLinks() {
  QStringList links;
  links.swap(pending_);
  return links;
}

InstanceLock::InstanceLock(const QString& dataFolder) : folder_(QFile::encodeName(dataFolder).toStdString()) {
  take();
}

bool InstanceLock::take() {
  namespace storage = tarvano::storage;
  if (file_) return true;
  heldElsewhere_ = false;
  if (folder_.empty()) return false;
  const std::shared_ptr<storage::FileSystem> fs = storage::localFileSystem();
  try {
    fs->createDirectories(folder_);
    std::unique_ptr<storage::File> file = fs->openLock(storage::joinPath(folder_, kFileName));
    file->lockExclusive();
    file_ = std::move(file);
  } catch (const storage::FileSystemError& error) {
    heldElsewhere_ = error.osError() == EWOULDBLOCK;
    if (!heldElsewhere_) qWarning("The instance lock cannot be had: %s", error.what());
    return false;
  }
  // An instance of an earlier version (or App under another host) holds
  // its boxes without this lock.
  storage::Store store(fs);
  store.init(folder_);
  for (const storage::StoreBoxEntry& box : storage::kStoreBoxes) {
    if (!store.isBoxHeldElsewhere(std::string(box.name))) continue;
    heldElsewhere_ = true;
    file_.reset();
    return false;
  }
  return true;
}

InstanceLock::~InstanceLock() = default;

}  // namespace veltrana
