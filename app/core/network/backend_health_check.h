#pragma once

#include <QFuture>

#include "app_export.h"

namespace tarvano::network {

class BackendClient;

// The start-up probe of the backend: one small query, its outcome recorded
// as a breadcrumb (reachable) or a captured exception (failed or timed out).
class APP_EXPORT BackendHealthCheck {
 public:
  static constexpr int kTimeoutMs = 15000;
  static constexpr const char* kProbeTable = "geeta_verses";
  static constexpr const char* kProbeColumn = "chapter";

  // Probes the process-wide client. The future always finishes normally;
  // without a configured backend it logs "not configured" and asks nothing.
  static QFuture<void> run();
  static QFuture<void> run(BackendClient* client, int timeoutMs = kTimeoutMs);
};

}  // namespace tarvano::network
