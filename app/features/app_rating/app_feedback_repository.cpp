#include "features/app_rating/app_feedback_repository.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QPromise>

#include <memory>

#include "core/network/backend_client.h"
#include "core/updates/package_info.h"

namespace tarvano::engagement {

AppFeedbackRepository::AppFeedbackRepository(std::function<network::BackendClient*()> backend, DevLog devLog)
    : backend_(std::move(backend)), devLog_(std::move(devLog)) {
  if (!backend_) backend_ = [] { return network::BackendClient::instance(); };
  if (!devLog_) devLog_ = [](const std::string& line) { qWarning().noquote() << QString::fromStdString(line); };
}

QFuture<bool> AppFeedbackRepository::submit(const QString& locale, const QString& message, const QString& platform,
                                            RatingTrigger trigger) const {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  const DevLog log = devLog_;
  const auto fail = [promise, log](const std::string& error) {
    log("app feedback submit failed: " + error);
    promise->addResult(false);
    promise->finish();
  };
  network::BackendClient* backend = backend_();
  if (!backend) {
    fail("the backend client is not started");
    return future;
  }
  const updates::PackageInfo package = updates::PackageInfo::current();
  const std::optional<network::BackendSession>& session = backend->auth().currentSession();
  nlohmann::ordered_json row = nlohmann::ordered_json::object();
  row["user_id"] = session && !session->userId.isEmpty() ? nlohmann::ordered_json(session->userId.toStdString())
                                                         : nlohmann::ordered_json(nullptr);
  row["message"] = message.trimmed().toStdString();
  row["trigger"] = std::string(ratingTriggerText(trigger));
  row["app_version"] = package.version.toStdString();
  row["build_number"] = package.buildNumber.toStdString();
  row["platform"] = platform.toStdString();
  row["locale"] = locale.toStdString();
  const QString bearer = session ? session->accessToken : QString();
  auto* watcher = new QFutureWatcher<network::HttpAnswer>();
  QObject::connect(watcher, &QFutureWatcher<network::HttpAnswer>::finished, watcher, [watcher, promise, fail] {
    watcher->deleteLater();
    const network::HttpAnswer answer = watcher->result();
    if (!answer.isSuccess()) {
      fail(answer.hasResponse() ? "HTTP " + std::to_string(answer.status) + " " + answer.body.toStdString()
                                : (answer.transportError.isEmpty() ? answer.noAnswerText() : answer.transportError).toStdString());
      return;
    }
    promise->addResult(true);
    promise->finish();
  });
  watcher->setFuture(backend->insertRow(QString::fromLatin1(kTable), row, bearer, kTimeoutMs));
  return future;
}

const providers::Provider<std::shared_ptr<AppFeedbackRepository>> appFeedbackRepositoryProvider(
    "appFeedbackRepositoryProvider", [](providers::Ref&) { return std::make_shared<AppFeedbackRepository>(); });

}  // namespace tarvano::engagement
