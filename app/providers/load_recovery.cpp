/*
 * Runs failed loads again when their cause may have passed. Waiting reloads are kept per owner,
 * while the probe's timer, step and in-flight flag are kept per server origin, so owners waiting
 * for the same server share one probe. A timer leads to a probe, its answer runs the matching
 * reloads, and a new timer starts only if someone still waits. A return to online skips the probes
 * and runs every waiting reload. A reload leaves the list before it runs, so a load that fails
 * again has to register again.
 */
#include "providers/load_recovery.h"

#include <QNetworkAccessManager>

#include <algorithm>

#include "core/async/future_steps.h"
#include "core/network/connectivity.h"
#include "core/network/json_http.h"
#include "core/network/resilient_http.h"

namespace tarvano::providers {

namespace {

const char* englishText(LoadFailureKind kind) {
  switch (kind) {
    case LoadFailureKind::noConnection:
      return "There is no internet connection. This loads again by itself once you are back online.";
    case LoadFailureKind::serverNotAnswering:
      return "The server is not answering right now. This loads again by itself as soon as it answers.";
    case LoadFailureKind::serverError:
      // Leaves the switch for the return below, which also gives a value outside the enum a
      // sentence.
      break;
  }
  return "The server ran into an error. This loads again by itself once the server is working again.";
}

}  // namespace

LoadFailure LoadFailure::of(int status, const QUrl& server, bool online) {
  LoadFailure f;
  f.server = server;
  // Any status but 0 counts as an answer, and `online` is then ignored: status 503 while offline
  // is a serverError, status 0 while offline is noConnection.
  if (status != 0) {
    f.kind = LoadFailureKind::serverError;
  } else {
    f.kind = online ? LoadFailureKind::serverNotAnswering : LoadFailureKind::noConnection;
  }
  return f;
}

QString LoadFailure::textKey() const {
  switch (kind) {
    case LoadFailureKind::noConnection: return QStringLiteral("load_failed_offline");
    case LoadFailureKind::serverNotAnswering: return QStringLiteral("load_failed_no_answer");
    case LoadFailureKind::serverError: break;
  }
  return QStringLiteral("load_failed_server_error");
}

// The base class is initialised before the member, so the kind is read before `failure` is moved
// from.
LoadFailedError::LoadFailedError(LoadFailure failure)
    : std::runtime_error(englishText(failure.kind)), failure_(std::move(failure)) {}

std::optional<LoadFailure> loadFailureOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    // An exception_ptr can only be inspected by rethrowing it. Other exception types are swallowed
    // below and give no failure.
    std::rethrow_exception(error);
  } catch (const LoadFailedError& e) {
    return e.failure();
  } catch (...) {
  }
  return std::nullopt;
}

LoadRecovery::LoadRecovery(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container), http_(network::ResilientHttp::createHttpClient(this)) {
  online_ = container.read(network::connectionProvider);
  container.listen(network::connectionProvider, this, [this](const bool& online) {
    // Compared with the value kept from the last call, so only a change from offline to online
    // runs the reloads, not a repeated "online".
    const bool cameBack = online && !online_;
    online_ = online;
    if (cameBack) this->online();
  });
}

LoadRecovery::~LoadRecovery() = default;

QString LoadRecovery::originOf(const QUrl& url) {
  // Scheme, host and port remain, so two addresses on one server give the same key in servers_ and
  // the same probe target.
  return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString(QUrl::FullyEncoded);
}

void LoadRecovery::reloadWhenBack(QObject* owner, const LoadFailure& failure, std::function<void()> reload) {
  if (!owner || !reload) return;
  // Keeps one entry per owner, and sweeps out entries whose owner is gone.
  forget(owner);
  waiting_.push_back({owner, failure, std::move(reload)});
  const QString origin = originOf(failure.server);
  // Without a usable server address there is nothing to probe; the entry stays and waits for the
  // device to come back online.
  if (failure.server.isValid() && !origin.isEmpty()) schedule(origin);
}

void LoadRecovery::forget(QObject* owner) {
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                [owner](const Waiting& w) { return w.owner.isNull() || w.owner.data() == owner; }),
                 waiting_.end());
}

bool LoadRecovery::isWaiting(QObject* owner) const {
  return std::any_of(waiting_.begin(), waiting_.end(), [owner](const Waiting& w) { return w.owner.data() == owner; });
}

void LoadRecovery::succeeded(const QUrl& server) {
  const auto it = servers_.find(originOf(server));
  // Only the step is reset. A timer already running keeps its remaining time, and a server never
  // probed gets no entry.
  if (it != servers_.end()) it->second.step = 0;
}

void LoadRecovery::failureOnView(QObject* view, const QUrl& server, bool shown) {
  // The view's old entry goes first, so repeated calls do not pile up and a view that turns to
  // another server lets go of the former one.
  onView_.erase(std::remove_if(onView_.begin(), onView_.end(),
                               [view](const OnView& v) { return v.view.isNull() || v.view.data() == view; }),
                onView_.end());
  const QString origin = originOf(server);
  if (!view || !shown || !server.isValid() || origin.isEmpty()) return;
  onView_.push_back({view, origin});
  // A probe due later than a person should wait is brought forward.
  const auto it = servers_.find(origin);
  if (it != servers_.end() && it->second.timer && it->second.timer->isActive() &&
      it->second.timer->remainingTime() > onViewMs_) {
    it->second.timer->start(onViewMs_);
  }
}

void LoadRecovery::setProbeDelaysMs(int first, int longest, int onView) {
  // The limits are put in order: (50, 10, 0) becomes a first pause of 50, a longest of 50 and an
  // on-view pause of 1.
  firstMs_ = std::max(1, first);
  longestMs_ = std::max(firstMs_, longest);
  onViewMs_ = std::max(1, onView);
  for (const auto& [origin, s] : servers_) {
    if (s.timer && s.timer->isActive()) s.timer->start(pauseMs(origin, s.step));
  }
}

bool LoadRecovery::onView(const QString& origin) const {
  return std::any_of(onView_.begin(), onView_.end(),
                     [&](const OnView& v) { return !v.view.isNull() && v.origin == origin; });
}

int LoadRecovery::pauseMs(const QString& origin, int step) const {
  // With the default 2000 and 120000, steps 0, 1 and 2 give 2000, 4000 and 8000; step 6 would give
  // 128000 and is held at 120000. The capped shift in 64 bits cannot overflow however far the step
  // grows. On view, step 1 gives 3000 instead of 4000.
  const qint64 growing = std::min<qint64>(qint64(firstMs_) << std::min(step, 20), longestMs_);
  return int(onView(origin) ? std::min<qint64>(growing, onViewMs_) : growing);
}

void LoadRecovery::schedule(const QString& origin) {
  Server& s = servers_[origin];
  // A server has at most one pending timer or one running probe; a further owner joins the round
  // under way.
  if (s.probing || (s.timer && s.timer->isActive())) return;
  if (!s.timer) {
    s.timer = new QTimer(this);
    s.timer->setSingleShot(true);
    connect(s.timer, &QTimer::timeout, this, [this, origin] { probe(origin); });
  }
  s.timer->start(pauseMs(origin, s.step));
}

void LoadRecovery::probe(const QString& origin) {
  const bool anyone = std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
    return !w.owner.isNull() && originOf(w.failure.server) == origin;
  });
  // With nobody left waiting the chain stops here without a new timer; the next reloadWhenBack()
  // for this server starts it again.
  if (!anyone) return;
  Server& s = servers_[origin];
  ++s.step;
  // Offline, a probe can tell nothing: coming back online runs the loads.
  if (!online_) return;
  s.probing = true;
  ++probes_;
  network::JsonRequest request;
  request.url = QUrl(origin + QStringLiteral("/"));
  request.timeoutMs = kProbeTimeoutMs;
  request.maxBodyBytes = 64 * 1024;
  async::then<void>(network::sendJson(http_, request), this, [this, origin](QFuture<network::HttpAnswer> done) {
    // Cleared before answered(), which may call schedule(); that returns at once while the flag is
    // set, and the probes would stop.
    servers_[origin].probing = false;
    answered(origin, done.result().status);
  });
}

void LoadRecovery::answered(const QString& origin, int status) {
  if (status != 0) {
    // An answer of 503 runs the reloads that had got no answer but leaves those waiting on a
    // server error; 404 runs both. Status 0 runs none.
    runWhere([&](const Waiting& w) {
      return originOf(w.failure.server) == origin &&
             (w.failure.kind != LoadFailureKind::serverError || status < 500);
    });
  }
  // Reloads just handed out are no longer in the list, so they do not count here. If they fail
  // they register themselves again.
  const bool still = std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
    return !w.owner.isNull() && originOf(w.failure.server) == origin;
  });
  if (still) schedule(origin);
}

void LoadRecovery::online() {
  for (auto& [origin, s] : servers_) s.step = 0;
  runWhere([](const Waiting&) { return true; });
}

void LoadRecovery::runWhere(const std::function<bool(const Waiting&)>& which) {
  std::vector<Waiting> due;
  std::vector<Waiting> kept;
  for (Waiting& w : waiting_) {
    // Entries of destroyed owners land in neither list and so disappear here.
    if (w.owner.isNull()) continue;
    (which(w) ? due : kept).push_back(std::move(w));
  }
  // The list is settled before a reload is posted. Each one is posted with its owner as context,
  // so Qt drops it if the owner is destroyed before the next turn.
  waiting_ = std::move(kept);
  for (Waiting& w : due) {
    // On the next turn, so a reload that fails at once registers again
    // after this round, not inside it.
    QTimer::singleShot(0, w.owner.data(), [reload = std::move(w.reload)] { reload(); });
  }
}

const Provider<std::shared_ptr<LoadRecovery>> loadRecoveryProvider(
    "loadRecoveryProvider", [](Ref& ref) { return std::make_shared<LoadRecovery>(ref.container()); });

bool reloadWhenBack(ProviderContainer& container, QObject* owner, const std::exception_ptr& error,
                    std::function<void()> reload) {
  const std::optional<LoadFailure> failure = loadFailureOf(error);
  // On false the reload has been dropped, and the caller must deal with the error itself.
  if (!failure) return false;
  container.read(loadRecoveryProvider)->reloadWhenBack(owner, *failure, std::move(reload));
  return true;
}

}  // namespace tarvano::providers
