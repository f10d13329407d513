/*
 * Sends one written feedback as a JSON row through insertUserRow and passes back its future. The
 * client is looked up on each submit, and the log callback is copied so that a late failure can be
 * reported without the repository.
 */
#include "features/app_rating/app_feedback_repository.h"

#include <QDebug>

#include "core/network/backend_client.h"
#include "core/network/user_row_insert.h"
#include "core/updates/package_info.h"

namespace tarvano::engagement {

AppFeedbackRepository::AppFeedbackRepository(std::function<network::BackendClient*()> backend, DevLog devLog)
    : backend_(std::move(backend)), devLog_(std::move(devLog)) {
  // Empty callbacks are replaced here, so submit can call both unchecked.
  if (!backend_) backend_ = [] { return network::BackendClient::instance(); };
  if (!devLog_) devLog_ = [](const std::string& line) { qWarning().noquote() << QString::fromStdString(line); };
}

QFuture<bool> AppFeedbackRepository::submit(const QString& locale, const QString& message, const QString& platform,
                                            RatingTrigger trigger) const {
  // The failure callback captures this copy, not the member, because it may run after the
  // repository is destroyed.
  const DevLog log = devLog_;
  network::BackendClient* backend = backend_();
  const updates::PackageInfo package = updates::PackageInfo::current();
  nlohmann::ordered_json row = nlohmann::ordered_json::object();
  // No client means a null user id; the row is still built and handed on.
  row["user_id"] = backend ? network::signedInUserId(*backend) : nlohmann::ordered_json(nullptr);
  // Only trimmed here: the rating sheet has already refused blank text and limited the length.
  row["message"] = message.trimmed().toStdString();
  row["trigger"] = std::string(ratingTriggerText(trigger));
  row["app_version"] = package.version.toStdString();
  row["build_number"] = package.buildNumber.toStdString();
  row["platform"] = platform.toStdString();
  row["locale"] = locale.toStdString();
  return network::insertUserRow(backend, QString::fromLatin1(kTable), row, kTimeoutMs,
                                [log](const std::string& why) { log("app feedback submit failed: " + why); });
}

const providers::Provider<std::shared_ptr<AppFeedbackRepository>> appFeedbackRepositoryProvider(
    "appFeedbackRepositoryProvider", [](providers::Ref&) { return std::make_shared<AppFeedbackRepository>(); });

}  // namespace tarvano::engagement
