/*
 * Carries Qt's network state changes into an online flag in the provider container. A change runs
 * publish(), which turns the state into a one-word list; report() drops repeats and emits the
 * rest, and ConnectivityProvider sets connectionProvider from it. The subscription is made when
 * connectivityProvider is created, so something has to read that provider first.
 */
#include "core/network/connectivity.h"

#include <QNetworkInformation>

#include "core/state/provider_container.h"

namespace tarvano::network {

void ConnectivityService::report(const QStringList& kinds) {
  // Different Qt states can give the same list: going from Local to Online over a cable reports
  // "ethernet" twice and emits once.
  if (last_ && *last_ == kinds) return;
  // Stored before the signal, so a listener that calls report() again is compared with the current
  // list.
  last_ = kinds;
  emit connectivityChanged(kinds);
}

NetworkInformationConnectivity::NetworkInformationConnectivity(QObject* parent) : ConnectivityService(parent) {
  // Qt holds one backend per process, so one that is already loaded is used as it is.
  if (!QNetworkInformation::instance() &&
      !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    return;
  }
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info) return;
  connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { publish(); });
  // Moving from Wi-Fi to cable may change only the medium, so this signal is needed too; publish()
  // reads both values afresh each time.
  connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { publish(); });
}

void NetworkInformationConnectivity::publish() {
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info) return;
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Unknown:
      return;  // the backend cannot tell: no event
    case QNetworkInformation::Reachability::Disconnected:
      report({QStringLiteral("none")});
      return;
    // Local and Site count as connected just like Online; the medium picks the word.
    default:
      break;
  }
  switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
      report({QStringLiteral("ethernet")});
      break;
    case QNetworkInformation::TransportMedium::WiFi:
      report({QStringLiteral("wifi")});
      break;
    case QNetworkInformation::TransportMedium::Cellular:
      report({QStringLiteral("mobile")});
      break;
    case QNetworkInformation::TransportMedium::Bluetooth:
      report({QStringLiteral("bluetooth")});
      break;
    // An unknown medium still means online, as only "none" clears the flag.
    default:
      report({QStringLiteral("other")});
      break;
  }
}

ConnectivityProvider::ConnectivityProvider(std::shared_ptr<ConnectivityService> service,
                                           providers::ProviderContainer& container)
    : service_(std::move(service)), container_(&container) {
  if (!service_) return;
  connect(service_.get(), &ConnectivityService::connectivityChanged, this, [this](const QStringList& kinds) {
    // The container may be destroyed before this object; the guarded pointer is then null.
    if (!container_) return;
    container_->notifier(connectionProvider).setState(isOnline(kinds));
  });
}

const providers::StateProvider<bool> connectionProvider("connectionProvider", [](providers::Ref&) { return true; });

const providers::Provider<std::shared_ptr<ConnectivityService>> connectivityServiceProvider(
    "connectivityServiceProvider",
    [](providers::Ref&) -> std::shared_ptr<ConnectivityService> {
      return std::make_shared<NetworkInformationConnectivity>();
    });

const providers::Provider<std::shared_ptr<ConnectivityProvider>> connectivityProvider(
    "connectivityProvider", [](providers::Ref& ref) {
      return std::make_shared<ConnectivityProvider>(ref.read(connectivityServiceProvider), ref.container());
    });

}  // namespace tarvano::network
