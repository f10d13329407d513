#pragma once

// Written feedback from the rating sheet, as a row of the backend table
// "app_feedback".

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/notifications/lifecycle_trigger.h"
#include "core/state/provider.h"

namespace tarvano::network {
class BackendClient;
}

namespace tarvano::engagement {

class APP_EXPORT AppFeedbackRepository {
 public:
  static constexpr const char* kTable = "app_feedback";
  static constexpr int kTimeoutMs = 20000;
  using DevLog = std::function<void(const std::string&)>;

  // backend: the client to insert with (the process-wide one when null).
  explicit AppFeedbackRepository(std::function<network::BackendClient*()> backend = {}, DevLog devLog = {});

  // Inserts one row; true once the backend took it. Any failure is written
  // to the developer log and answers false.
  QFuture<bool> submit(const QString& locale, const QString& message, const QString& platform,
                       RatingTrigger trigger) const;

 private:
  std::function<network::BackendClient*()> backend_;
  DevLog devLog_;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<AppFeedbackRepository>> appFeedbackRepositoryProvider;

}  // namespace tarvano::engagement
