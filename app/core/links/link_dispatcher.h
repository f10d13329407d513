#pragma once

// Links opened from outside the app (the desktop hands links of the app's URL
// scheme to the host, which passes them on over the links channel) and where
// each one goes. A subsystem that takes links registers a handler for the
// link's location: the host and path of the link, so
// "com.orvelle.tarvanoastrology://login-callback?code=..." is "/login-callback"
// and "com.orvelle.tarvanoastrology://kundali/quick?n=..." is "/kundali/quick".
//
//   auto dispatcher = container.read(links::linkDispatcherProvider);
//   dispatcher->addHandler("/login-callback", [](const QUrl& link) {
//     ... exchange the code in link's query ...
//     return links::LinkOutcome::handled();
//   });
//
// Links that arrive before the app is ready (the one the app was started
// with) wait until start(). UI thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::channel {
class BinaryMessenger;
}

namespace tarvano::links {

struct APP_EXPORT LinkOutcome {
  bool handled = false;
  // A sentence for the user when the link was not handled.
  QString message;

  static LinkOutcome accepted() { return {true, {}}; }
  static LinkOutcome rejected(QString message) { return {false, std::move(message)}; }
};

// Takes one link of its location. May throw: the dispatcher reports that as
// a link that could not be opened.
using LinkHandler = std::function<LinkOutcome(const QUrl& link)>;

class APP_EXPORT LinkDispatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kScheme = "com.orvelle.tarvanoastrology";
  static constexpr const char* kChannel = "com.orvelle.veltrana/links";
  static constexpr const char* kEventsChannel = "com.orvelle.veltrana/links/events";

  explicit LinkDispatcher(QObject* parent = nullptr);
  ~LinkDispatcher() override;

  // "/" + host + path without a trailing "/"; empty for a link of another
  // scheme.
  static QString locationOf(const QUrl& link);

  // The handler of links at `location` ("/login-callback"); a later one for
  // the same location takes its place. The id removes it again.
  int addHandler(const QString& location, LinkHandler handler);
  void removeHandler(int id);
  bool hasHandler(const QString& location) const;

  // Takes the links from the host: those that came before (with
  // "takePendingLinks") and every later one. Without a messenger nothing
  // arrives from outside.
  void attach(channel::BinaryMessenger* messenger);
  void detach();

  // From now on links are dispatched; those held so far go first, in order.
  void start();
  bool isStarted() const { return started_; }

  // One link: dispatched when started, else held. Returns the outcome (a
  // held link counts as handled).
  LinkOutcome dispatch(const QString& link);

 Q_SIGNALS:
  // A link that could not be opened, with the sentence for the user.
  void rejected(const QString& message);
  void handled(const QString& location);

 private:
  LinkOutcome run(const QString& link);

  struct Entry {
    QString location;
    LinkHandler handler;
  };
  std::map<int, Entry> handlers_;
  int nextId_ = 1;
  bool started_ = false;
  QStringList held_;
  channel::BinaryMessenger* messenger_ = nullptr;
};

// The sentence for a link nobody takes.
APP_EXPORT QString unknownLinkMessage();

// The app's one dispatcher.
extern APP_EXPORT const providers::Provider<std::shared_ptr<LinkDispatcher>> linkDispatcherProvider;

}  // namespace tarvano::links
