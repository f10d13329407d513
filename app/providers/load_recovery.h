#pragma once

// The app's one rule for loads that failed because the network or the
// server was away: the failure is a state that says which in a sentence,
// and the load runs again by itself when the device is back online or the
// server answers again (and when its screen shows it again, or the user
// asks: see common_widgets/load_failure_view.h).
//
// A notifier whose load failed hands its reload to LoadRecovery. While the
// device is online, one probe per server asks whether it answers, with a
// pause that doubles from kFirstProbeMs to kLongestProbeMs; a server that
// answers runs the reloads waiting for it, and a device that comes back
// online runs them all. Each reload runs once: a load that fails again
// registers again, and the pause goes on growing until a load of that
// server succeeds. While a failure of a server is on view (see
// failureOnView), its pause stays within kOnViewProbeMs, so a screen that
// says it failed comes back within a few seconds of the server's return.
// Nothing here retries in a loop.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app_export.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"

class QNetworkAccessManager;

namespace tarvano::providers {

enum class LoadFailureKind {
  noConnection,        // the device is offline
  serverNotAnswering,  // no answer came: refused, reset, timed out
  serverError,         // an answer came, but an error or nothing readable
};

struct APP_EXPORT LoadFailure {
  LoadFailureKind kind = LoadFailureKind::serverNotAnswering;
  QUrl server;  // the address asked (its origin is probed)

  // What a request's outcome was: `status` 0 when no HTTP answer came.
  static LoadFailure of(int status, const QUrl& server, bool online);
  // The translation key of the sentence a person is shown.
  QString textKey() const;
};

// A load that failed for one of the reasons above; what() is the English
// sentence, failure() says which and where.
class APP_EXPORT LoadFailedError : public std::runtime_error {
 public:
  explicit LoadFailedError(LoadFailure failure);
  const LoadFailure& failure() const { return failure_; }

 private:
  LoadFailure failure_;
};

// The failure inside an error state, if it is one.
APP_EXPORT std::optional<LoadFailure> loadFailureOf(const std::exception_ptr& error);
// The error an asynchronous state carries (its own static error() hides
// the accessor), or null.
inline const std::exception_ptr& errorIn(const AsyncValueBase& value) { return value.error(); }

class APP_EXPORT LoadRecovery : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFirstProbeMs = 2000;
  static constexpr int kLongestProbeMs = 120000;
  static constexpr int kProbeTimeoutMs = 10000;
  // The longest pause while a person looks at the failure.
  static constexpr int kOnViewProbeMs = 3000;

  explicit LoadRecovery(ProviderContainer& container, QObject* parent = nullptr);
  ~LoadRecovery() override;

  // Runs `reload` once, on the UI thread's next turn, when the failure can
  // have passed: the device online again, or the server answering (an
  // answer below 500 for a server error). Replaces what `owner` asked
  // before; forgotten when `owner` is destroyed.
  void reloadWhenBack(QObject* owner, const LoadFailure& failure, std::function<void()> reload);
  // `owner` no longer waits (it loaded, or gave up).
  void forget(QObject* owner);
  // A load from `server` got its answer: its probes start again from the
  // shortest pause.
  void succeeded(const QUrl& server);
  // `view` shows (or no longer shows) a failure of `server`: while any such
  // view is shown, that server's probes wait at most the on-view pause, a
  // probe already waiting longer included. Forgotten when `view` is
  // destroyed.
  void failureOnView(QObject* view, const QUrl& server, bool shown);

  bool isWaiting(QObject* owner) const;
  int waitingCount() const { return int(waiting_.size()); }
  // Probes sent so far (tests).
  int probesSent() const { return probes_; }
  // Tests: shorter pauses, a probe already waiting included.
  void setProbeDelaysMs(int first, int longest, int onView = kOnViewProbeMs);

 private:
  struct Waiting {
    QPointer<QObject> owner;
    LoadFailure failure;
    std::function<void()> reload;
  };
  struct Server {
    int step = 0;
    QTimer* timer = nullptr;
    bool probing = false;
  };

  struct OnView {
    QPointer<QObject> view;
    QString origin;
  };

  static QString originOf(const QUrl& url);
  bool onView(const QString& origin) const;
  int pauseMs(const QString& origin, int step) const;
  void schedule(const QString& origin);
  void probe(const QString& origin);
  void answered(const QString& origin, int status);
  void runWhere(const std::function<bool(const Waiting&)>& which);
  void online();

  QPointer<ProviderContainer> container_;
  QNetworkAccessManager* http_;
  std::vector<Waiting> waiting_;
  std::map<QString, Server> servers_;
  std::vector<OnView> onView_;
  int firstMs_ = kFirstProbeMs;
  int longestMs_ = kLongestProbeMs;
  int onViewMs_ = kOnViewProbeMs;
  int probes_ = 0;
  bool online_ = true;
};

// The application's one LoadRecovery, kept for the container's life.
extern APP_EXPORT const Provider<std::shared_ptr<LoadRecovery>> loadRecoveryProvider;

// For a notifier's failed load: registers `reload` when the error is one
// LoadRecovery can wait out. True when it did.
APP_EXPORT bool reloadWhenBack(ProviderContainer& container, QObject* owner, const std::exception_ptr& error,
                               std::function<void()> reload);

}  // namespace tarvano::providers
