#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

#include "app_export.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::network {

// The platform's stream of connection kinds ("wifi", "ethernet", "mobile",
// "bluetooth", "other", or "none" alone when offline). A report reaches the
// listeners only when its list differs from the previous one.
class APP_EXPORT ConnectivityService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Hands a list on when it differs from the last one (the first always).
  void report(const QStringList& kinds);

 Q_SIGNALS:
  void connectivityChanged(const QStringList& kinds);

 private:
  std::optional<QStringList> last_;
};

// The desktop's connectivity, from Qt's network information backend (the
// network manager on Linux). Without a backend nothing is ever reported.
class APP_EXPORT NetworkInformationConnectivity final : public ConnectivityService {
  Q_OBJECT

 public:
  explicit NetworkInformationConnectivity(QObject* parent = nullptr);

 private:
  void publish();
};

// Keeps connectionProvider in step with the connectivity stream: false
// while the list holds "none", true otherwise. The current state is not
// asked for: connectionProvider stays true until the first event. The
// subscription lasts as long as this object.
class APP_EXPORT ConnectivityProvider : public QObject {
  Q_OBJECT

 public:
  ConnectivityProvider(std::shared_ptr<ConnectivityService> service, providers::ProviderContainer& container);

  ConnectivityService& service() const { return *service_; }

  static bool isOnline(const QStringList& kinds) { return !kinds.contains(QStringLiteral("none")); }

 private:
  std::shared_ptr<ConnectivityService> service_;
  QPointer<providers::ProviderContainer> container_;
};

// True while the device is online; true at start.
extern APP_EXPORT const providers::StateProvider<bool> connectionProvider;
// The platform's connectivity stream; tests override it.
extern APP_EXPORT const providers::Provider<std::shared_ptr<ConnectivityService>> connectivityServiceProvider;
// The application's one ConnectivityProvider, created on first read (the
// desktop shell reads it while it starts) and kept.
extern APP_EXPORT const providers::Provider<std::shared_ptr<ConnectivityProvider>> connectivityProvider;

}  // namespace tarvano::network
