#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "channel/binary_messenger.h"

class QLocalServer;
class QLocalSocket;

namespace veltrana {

// Links opened from outside the program: those on its command line and those
// a second launch hands over to the running instance over a local socket.
// They reach App on the links channel: App installs a handler on the events
// channel and takes the links that came before it with "takePendingLinks".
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

  explicit IncomingLinks(QObject* parent = nullptr);
  ~IncomingLinks() override;

  // The per-user socket of the running instance (in the user's runtime
  // folder, which only the user can enter).
  static QString defaultServerName();
  // The arguments that are links of the app's scheme, in order.
  static QStringList linksFromArguments(const QStringList& arguments);
  // Hands `links` (possibly none: the running window then comes to the
  // front) to the instance listening on `serverName`. False when none runs.
  // Blocks for at most `timeoutMs`; called before the event loop starts.
  static bool handOver(const QString& serverName, const QStringList& links, int timeoutMs = 2000);

  // Becomes the running instance: listens on `serverName`, replacing a stale
  // socket that nobody answers on. False when the socket cannot be made.
  bool listen(const QString& serverName);
  bool isListening() const;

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
  void readPeer(QLocalSocket* socket);

  QLocalServer* server_ = nullptr;
  tarvano::channel::BinaryMessenger* messenger_ = nullptr;
  QStringList pending_;
};

// Whether `text` is a link of the app's scheme no longer than the cap.
bool isAppLink(const QString& text);

}  // namespace veltrana
