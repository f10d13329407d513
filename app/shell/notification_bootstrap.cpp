#include "shell/notification_bootstrap.h"

#include <QGuiApplication>
#include <QWidget>

#include "core/observability/startup_trace.h"
#include "features/notifications/tap_routing.h"
#include "models/user_kundali.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/notification_providers/lifecycle_triggers.h"
#include "providers/notification_providers/notification_providers.h"
#include "providers/notification_providers/notification_scheduler.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "services/notification_service.h"

namespace tarvano::notifications {
namespace {

using routing::HomeScreen;
using routing::HomeScreenExtensions;

const void* loadedChart(const providers::AsyncValue<models::UserKundaliPtr>& value) {
  const models::UserKundaliPtr* chart = value.valueOrNull();
  return chart ? chart->get() : nullptr;
}

bool isAuthenticated(const accounts::AuthValue& value) {
  const accounts::AuthState* state = value.valueOrNull();
  return state && *state == accounts::AuthState::authenticated;
}

}  // namespace

NotificationBootstrap::NotificationBootstrap(providers::ProviderContainer& container, QWidget* window, QObject* parent)
    : QObject(parent), container_(&container), window_(window) {
  QPointer<NotificationBootstrap> self(this);
  tapListener_ = container.read(notificationServiceProvider)->addTapListener([self](const std::string& payload) {
    if (self) self->handlePayload(payload);
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive || !started_) return;
    refreshSchedule();
    noteAppOpen();
  });
}

NotificationBootstrap::~NotificationBootstrap() {
  if (container_) container_->read(notificationServiceProvider)->removeTapListener(tapListener_);
}

void NotificationBootstrap::log(const std::string& line) const {
  if (container_) container_->read(notificationLogProvider)(line);
}

void NotificationBootstrap::start() {
  observability::StartupTrace::time(kTraceLabel, [this] { bootstrap(); });
}

void NotificationBootstrap::bootstrap() {
  if (started_ || !container_) return;
  try {
    // Local notifications start here: what fell due while the app was
    // closed shows once, then the timer waits for the next.
    const int shown = container_->read(notificationServiceProvider)->deliverDue();
    observability::StartupTrace::mark("notification bootstrap delivered " + std::to_string(shown) + " due");
  } catch (const std::exception& e) {
    log(std::string("notification start FAILED: ") + e.what());
    return;
  }
  started_ = true;
  wasAuthenticated_ = isAuthenticated(container_->read(accounts::authProvider));
  lastChart_ = loadedChart(container_->read(user_kundali::userKundaliProvider));
  authListener_ = container_->listen(accounts::authProvider, [this](const accounts::AuthValue& value) {
    const bool now = isAuthenticated(value);
    if (now && !wasAuthenticated_) registerPushForNewSession();
    wasAuthenticated_ = now;
  });
  chartListener_ = container_->listen(
      user_kundali::userKundaliProvider, [this](const providers::AsyncValue<models::UserKundaliPtr>& value) {
        const void* chart = loadedChart(value);
        if (chart == lastChart_) return;
        lastChart_ = chart;
        refreshSchedule();
      });
  refreshSchedule();
  noteAppOpen();
}

void NotificationBootstrap::refreshSchedule() {
  try {
    container_->read(notificationSchedulerProvider)->refresh();
  } catch (const std::exception& e) {
    log(std::string("NotificationScheduler.refresh (resume) FAILED: ") + e.what());
  }
}

void NotificationBootstrap::noteAppOpen() {
  try {
    if (auto triggers = std::dynamic_pointer_cast<LocalLifecycleTriggers>(
            container_->read(engagement::lifecycleTriggersProvider))) {
      triggers->noteAppOpen();
    }
  } catch (const std::exception& e) {
    log(std::string("lifecycle noteAppOpen FAILED: ") + e.what());
  }
}

void NotificationBootstrap::registerPushForNewSession() {
  if (!started_) return;
  try {
    container_->read(notificationSchedulerProvider)->registerPushAfterLogin();
    log("push re-registered after sign-in");
  } catch (const std::exception& e) {
    log(std::string("push re-registration after sign-in FAILED: ") + e.what());
  }
}

void NotificationBootstrap::goHome() {
  HomeScreenExtensions::selectMobile(HomeScreen::home, *container_);
  container_->read(routing::appRouterProvider)->go(QStringLiteral("/home"));
}

void NotificationBootstrap::bringWindowForward() {
  if (!window_) return;
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void NotificationBootstrap::handlePayload(const std::string& payload) {
  if (!container_) return;
  const TapRoute route = tapRouteForPayload(payload);
  if (route.kind == TapRoute::Kind::ignore) return;
  bringWindowForward();
  const std::shared_ptr<routing::AppRouter> router = container_->read(routing::appRouterProvider);
  const NotificationDeepLinks& links = container_->read(notificationDeepLinksProvider);
  try {
    switch (route.kind) {
      case TapRoute::Kind::ignore:
        return;
      case TapRoute::Kind::home:
        goHome();
        return;
      case TapRoute::Kind::location:
        router->go(QString::fromStdString(route.location));
        return;
      case TapRoute::Kind::kundali:
        HomeScreenExtensions::selectMobile(HomeScreen::kundali, *container_);
        router->go(QString::fromStdString(route.location));
        return;
      case TapRoute::Kind::horoscope:
        goHome();
        try {
          if (!links.openHoroscopeFullScreen || !links.openHoroscopeFullScreen(*container_)) {
            router->go(QStringLiteral("/horoscope"));
          }
        } catch (const std::exception& e) {
          log(std::string("horoscope notification deep-link failed: ") + e.what());
          router->go(QStringLiteral("/horoscope"));
        }
        return;
      case TapRoute::Kind::verse:
        goHome();
        try {
          if (links.openVerseFullScreen) links.openVerseFullScreen(*container_);
        } catch (const std::exception& e) {
          log(std::string("geeta notification deep-link failed: ") + e.what());
        }
        return;
    }
  } catch (const std::exception& e) {
    log(std::string("notification tap FAILED: ") + e.what());
  }
}

}  // namespace tarvano::notifications
