#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/binary_messenger.h"

class QLocalSocket;
class QSocketNotifier;
class QWidget;

namespace tarvano::storage {
class File;
}

namespace veltrana {

// Links opened from outside the program: those on its command line and those
// a second launch hands over to the running instance over a local socket.
// They reach App on the links channel: App installs a handler on the events
// channel and takes the links that came before it with "takePendingLinks".
//
// On the socket a launch writes its links one a line and ends with an empty
// line; the running instance answers "ok" once it took them, and only while
// its window is shown. Only processes of the same user are heard or spoken
// to, and the socket lives in a folder only that user can enter. Only the
// holder of the instance lock (InstanceLock) may take the socket's name.
class IncomingLinks : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kChannel = "com.orvelle.veltrana/links";
  static constexpr const char* kEventsChannel = "com.orvelle.veltrana/links/events";
  // The URL scheme the desktop entry registers.
  static constexpr const char* kScheme = "com.orvelle.tarvanoastrology";
  // A longer link is not a link of ours; also caps what a peer can send.
  static constexpr int kMaxLinkBytes = 8 * 1024;
  static constexpr int kMaxLinksPerPeer = 16;
  // Launches are short-lived: more peers at once, or a peer silent for
  // longer, is not a launch of ours and would only hold descriptors. A peer
  // past the cap takes the place of the one that has waited longest, so
  // idle peers cannot shut a launch out.
  static constexpr int kMaxPeers = 16;
  static constexpr std::chrono::milliseconds kIdleTimeout{5000};
  // An instance that does not answer a hand-over within this is hung or
  // still starting.
  static constexpr int kAnswerTimeoutMs = 800;
  // How long a launch keeps trying to reach an instance known to be alive
  // (its lock is held) before it tells the user and ends: with the first
  // hand-over, the notice and the program's own start, the launch has ended
  // within 3 s.
  static constexpr int kLiveInstanceWaitMs = 1200;

  enum class HandOver {
    Delivered,   // the running instance took the links and shows its window
    NoInstance,  // nobody listens on the socket
    NoAnswer,    // somebody listens but did not take them in time
    Refused,     // the listener is another user's process: nothing was sent
  };

  explicit IncomingLinks(QObject* parent = nullptr);
  ~IncomingLinks() override;

  // The user's folder for the socket: the runtime folder when it is a
  // private folder of the user, otherwise one the app makes (and checks)
  // in the temporary folder or, failing that, in the cache folder. Empty
  // when none can be had.
  static QString socketFolder();
  // The socket of the running instance in socketFolder(); empty without one.
  static QString defaultServerName();
  // The arguments that are links of the app's scheme, in order.
  static QStringList linksFromArguments(const QStringList& arguments);
  // Hands `links` (possibly none: the running window then comes to the
  // front) to the instance listening on `serverName`. Blocks for at most
  // `timeoutMs` in all; called before the event loop starts.
  static HandOver handOver(const QString& serverName, const QStringList& links, int timeoutMs = kAnswerTimeoutMs);
  // Hands over to an instance that is alive but did not answer at once (it
  // is starting, or busy): tries again until it answers, `stillAlive` says
  // it has gone (NoInstance) or `timeoutMs` ran out. Before the event loop
  // starts.
  static HandOver handOverToLiveInstance(const QString& serverName, const QStringList& links,
                                         const std::function<bool()>& stillAlive,
                                         int timeoutMs = kLiveInstanceWaitMs);

  // Becomes the running instance: listens on `serverName`, taking the name
  // over from whatever socket is there (call it only while holding the
  // instance lock, after handOver() found no instance that answers). False
  // when the folder is not private or the socket cannot be made.
  bool listen(const QString& serverName);
  bool isListening() const { return listener_ >= 0; }
  // Stops listening; removes the socket unless another instance took it over.
  void close();

  // The window whose presence the instance vouches for when it answers.
  void setWindow(QWidget* window);
  // How long a peer may send nothing before it is dropped (tests shorten it).
  void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
  // Peers connected now.
  int peerCount() const { return peers_; }

  // Installs the links channel on the messenger; links that arrive from then
  // on are sent to App at once when it listens, kept until it asks otherwise.
  void attach(tarvano::channel::BinaryMessenger& messenger);
  // Leaves the messenger (before it goes); later links are kept.
  void detach();
  // One link from outside (dropped unless it is a link of the app's scheme).
  void deliver(const QString& link);
  QStringList takePendingLinks();
  const QStringList& pendingLinks() const { return pending_; }

 Q_SIGNALS:
  // A second launch handed over (possibly no links): the window should come
  // to the front.
  void handedOver();

 private:
  void acceptPeers();
  void adoptPeer(int descriptor);
  // Makes room for a new peer: the one that has waited longest goes.
  bool dropLongestWaitingPeer();
  bool windowShown() const;

  int listener_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QString path_;
  // The socket file this instance made, to tell it from a successor's.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int peers_ = 0;
  // Peers that have not finished their hand-over, oldest first.
  QList<QLocalSocket*> waiting_;
  std::chrono::milliseconds idleTimeout_ = kIdleTimeout;
  QPointer<QWidget> window_;
  tarvano::channel::BinaryMessenger* messenger_ = nullptr;
  QStringList pending_;
};

// The lock a running instance holds for its whole life, in its data folder
// beside the boxes. A launch that cannot take it, or finds a box of the
// store open, is not the instance: it must not take the socket's name, nor
// start App, whose boxes would fail to open.
class InstanceLock {
 public:
  static constexpr const char* kFileName = "veltrana.lock";

  // Takes the lock in `dataFolder` (made private when missing) without
  // waiting.
  explicit InstanceLock(const QString& dataFolder);
  // Tries again to take it; true once this process holds it.
  bool take();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Whether a live instance holds the lock or has a box open: this launch
  // is not the instance. A lock that cannot be had for another reason (no
  // data folder, a read-only disk) is not held elsewhere: App then starts
  // and says what is wrong.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  std::string folder_;
  std::unique_ptr<tarvano::storage::File> file_;
  bool heldElsewhere_ = false;
};

// Whether `text` is a link of the app's scheme no longer than the cap.
bool isAppLink(const QString& text);

// Whether `path` is a real folder (not a link) owned by `uid` that nobody
// else may read, write or enter: mode 0700 exactly.
bool isPrivateFolder(const QString& path, uid_t uid);
// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUserId(qintptr descriptor);
// Whether a peer is a process of user `self`; an unknown peer is not.
bool isOwnUser(std::optional<uid_t> peer, uid_t self);

}  // namespace veltrana
