/*
 * Turns notification taps into navigation and keeps the planned notifications in step with the
 * app's state. A payload is parsed into a route, the window comes forward, and then the router or
 * one of the deep-link openers shows the target; during the first run the payload waits instead.
 * Taps are heard from construction on, while re-planning on activation, chart change or sign-in
 * needs a start that succeeded. The deep-link openers are installed separately in the container
 * and report back through a callback, as their text may still be loading.
 */
#include "shell/notification_bootstrap.h"

#include <QGuiApplication>
#include <QVariant>
#include <QTimer>
#include <QWidget>

#include "core/observability/startup_trace.h"
#include "features/notifications/tap_routing.h"
#include "models/user_kundali.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/notification_providers/lifecycle_triggers.h"
#include "providers/notification_providers/notification_providers.h"
#include "providers/notification_providers/notification_scheduler.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/route_inputs.h"
#include "routing/app_redirect.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "repos/background_work.h"
#include "services/notification_service.h"
#include "features/home/gita_repo.h"
#include "features/home/horoscope_repository.h"
#include "ui/home/home_sheets.h"

namespace tarvano::notifications {
namespace {

using routing::HomeScreen;
using routing::HomeScreenExtensions;

// The address serves only as an identity to compare and is never dereferenced. It is null while no
// chart is loaded, and a new object counts as a new chart even when its contents are equal.
const void* loadedChart(const providers::AsyncValue<models::UserKundaliPtr>& value) {
  const models::UserKundaliPtr* chart = value.valueOrNull();
  return chart ? chart->get() : nullptr;
}

// A state without a value, such as a first load, counts as not signed in.
bool isAuthenticated(const accounts::AuthValue& value) {
  const accounts::AuthState* state = value.valueOrNull();
  return state && *state == accounts::AuthState::authenticated;
}

// Calls `done` once with the provider's first value that is not loading;
// listening keeps a value that nothing else watches alive meanwhile.
template <class P, class V = typename P::Value>
void whenLoaded(providers::ProviderContainer& container, const P& provider, std::function<void(const V&)> done) {
  struct Wait {
    providers::ProviderSubscription subscription;
    bool answered = false;
  };
  // The listener and the closing timer both hold this state, so the subscription can outlive the
  // return of whenLoaded().
  auto wait = std::make_shared<Wait>();
  const auto answer = [wait, done](const V& value) {
    // With the values loading, data, data, the first is skipped, the second answers and the third
    // finds the flag set.
    if (wait->answered || value.isLoading()) return;
    // Set before done() runs, so a change that done() itself causes cannot answer a second time.
    wait->answered = true;
    // Closed after this call returns, never from inside its own listener.
    QTimer::singleShot(0, qApp, [wait] { wait->subscription.close(); });
    done(value);
  };
  wait->subscription = container.listen(provider, answer);
  // Covers a value that was already loaded. Reading after listening leaves no gap in which a
  // change could be missed, and the flag stops a double answer.
  answer(container.read(provider));
}

}  // namespace

// Both openers wait for their text, then check again that the window still exists, since it may
// have closed during the load.
void useHomeDeepLinks(providers::ProviderContainer& container, QWidget* window) {
  QPointer<QWidget> root(window);
  NotificationDeepLinks links;
  links.openHoroscopeFullScreen = [root](providers::ProviderContainer& c, DeepLinkDone done) {
    // The callback may run after this function has returned, so it keeps the container's address;
    // the container has to live until then.
    providers::ProviderContainer* at = &c;
    whenLoaded(c, home::dailyHoroscopeProvider,
               std::function<void(const providers::AsyncValue<std::optional<home::DailyHoroscope>>&)>(
                   [root, at, done](const providers::AsyncValue<std::optional<home::DailyHoroscope>>& value) {
                     try {
                       // Rethrowing sends a failed load down the same path as a failure to open
                       // the card: the catch below reports nothingToOpen together with the
                       // exception.
                       if (value.isError()) std::rethrow_exception(value.AsyncValueBase::error());
                       if (!root) return done(DeepLinkOutcome::noWindow, nullptr);
                       const auto* horoscope = value.valueOrNull();
                       // Two ways to have no text: the provider holds no value, or it loaded an
                       // empty optional.
                       if (!horoscope || !*horoscope) return done(DeepLinkOutcome::nothingToOpen, nullptr);
                       home_ui::openHoroscopeFullScreen(root, *at, **horoscope);
                       done(DeepLinkOutcome::opened, nullptr);
                     } catch (...) {
                       done(DeepLinkOutcome::nothingToOpen, std::current_exception());
                     }
                   }));
  };
  links.openVerseFullScreen = [root](providers::ProviderContainer& c, DeepLinkDone done) {
    providers::ProviderContainer* at = &c;
    whenLoaded(c, home::dailyGitaProvider,
               std::function<void(const providers::AsyncValue<home::OptionalVerse>&)>(
                   [root, at, done](const providers::AsyncValue<home::OptionalVerse>& value) {
                     try {
                       if (value.isError()) std::rethrow_exception(value.AsyncValueBase::error());
                       const auto* verse = value.valueOrNull();
                       // The text is checked before the window here, so with both gone the outcome
                       // is nothingToOpen, while the horoscope opener above answers noWindow.
                       if (!verse || !*verse) return done(DeepLinkOutcome::nothingToOpen, nullptr);
                       if (!root) return done(DeepLinkOutcome::noWindow, nullptr);
                       home_ui::openWisdomFullScreen(root, *at, **verse);
                       done(DeepLinkOutcome::opened, nullptr);
                     } catch (...) {
                       done(DeepLinkOutcome::nothingToOpen, std::current_exception());
                     }
                   }));
  };
  container.overrideWith(notificationDeepLinksProvider,
                         providers::Provider<NotificationDeepLinks>("notificationDeepLinksProvider",
                                                                    [links](providers::Ref&) { return links; }));
}

NotificationBootstrap::NotificationBootstrap(providers::ProviderContainer& container, QWidget* window, QObject* parent)
    : QObject(parent), container_(&container), window_(window) {
  QPointer<NotificationBootstrap> self(this);
  // Registered in the constructor, so a tap is handled even before start(). The guarded pointer
  // turns a late call after destruction into nothing.
  tapListener_ = container.read(notificationServiceProvider)->addTapListener([self](const std::string& payload) {
    if (self) self->handlePayload(payload);
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && started_) onActivated();
  });
}

NotificationBootstrap::~NotificationBootstrap() {
  // The container may be destroyed first; its guarded pointer is then null and there is no service
  // left to unregister from.
  if (container_) container_->read(notificationServiceProvider)->removeTapListener(tapListener_);
}

void NotificationBootstrap::log(const std::string& line) const {
  if (container_) container_->read(notificationLogProvider)(line);
}

void NotificationBootstrap::start() {
  observability::StartupTrace::time(kTraceLabel, [this] { bootstrap(); });
}

// Runs its body once: a second start() returns at the first line. The flag is set only after
// delivery succeeded, so a start that failed there can be tried again.
void NotificationBootstrap::bootstrap() {
  if (started_ || !container_) return;
  // Re-armed before anything is shown: the come-back reminders move on from
  // this opening, so one that fell due while the app was closed is not put
  // in front of the user who has just come back.
  noteAppOpen();
  try {
    // Local notifications start here: of the day series, what fell due
    // while the app was closed shows once; then the timer waits for the next.
    const std::shared_ptr<NotificationService> service = container_->read(notificationServiceProvider);
    // The reminders go first, so that deliverDue() does not find the overdue ones and show them.
    const int dropped = service->dropOverdueReminders();
    const int shown = service->deliverDue();
    observability::StartupTrace::mark("notification bootstrap delivered " + std::to_string(shown) + " due, dropped " +
                                      std::to_string(dropped) + " reminders");
  } catch (const std::exception& e) {
    log(std::string("notification start FAILED: ") + e.what());
    return;
  }
  started_ = true;
  // The sign-in state and chart present at start are taken as the baseline before listening, so
  // neither is mistaken for a change.
  wasAuthenticated_ = isAuthenticated(container_->read(accounts::authProvider));
  lastChart_ = loadedChart(container_->read(user_kundali::userKundaliProvider));
  authListener_ = container_->listen(accounts::authProvider, [this](const accounts::AuthValue& value) {
    const bool now = isAuthenticated(value);
    // Only the step from signed out to signed in registers. Starting signed in, the values signed
    // out, signed in, signed in give one registration, at the second.
    if (now && !wasAuthenticated_) registerPushForNewSession();
    wasAuthenticated_ = now;
  });
  chartListener_ = container_->listen(
      user_kundali::userKundaliProvider, [this](const providers::AsyncValue<models::UserKundaliPtr>& value) {
        const void* chart = loadedChart(value);
        // The provider can publish again with the same chart object, for instance around a reload;
        // that needs no new plan.
        if (chart == lastChart_) return;
        lastChart_ = chart;
        refreshSchedule();
      });
  // The first plan also sets plannedDay_, against which onActivated() compares.
  refreshSchedule();
}

// The day is taken in the notification zone, not the machine's own, so it turns at that zone's
// midnight.
std::string NotificationBootstrap::todayKey() const {
  const DateTime now = container_->read(kundali::clockProvider)->now();
  return dateKey(container_->read(notificationZoneProvider)().localFields(now));
}

void NotificationBootstrap::onActivated() {
  if (!container_) return;
  try {
    // Planned on the 4th, a return on the 4th ends here without noting an app open either; a
    // return on the 5th does both.
    if (todayKey() == plannedDay_) return;
  } catch (const std::exception& e) {
    log(std::string("NotificationScheduler.refresh (resume) FAILED: ") + e.what());
    return;
  }
  refreshSchedule();
  noteAppOpen();
}

void NotificationBootstrap::refreshSchedule() {
  try {
    plannedDay_ = todayKey();
    container_->read(notificationSchedulerProvider)->refresh();
  } catch (const std::exception& e) {
    log(std::string("NotificationScheduler.refresh (resume) FAILED: ") + e.what());
  }
}

void NotificationBootstrap::noteAppOpen() {
  try {
    // Only the local implementation has reminders to re-arm; with another one behind the provider
    // the cast gives null and nothing happens.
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
  // A failure is logged and goes no further, so it cannot escape into the provider that is
  // announcing the sign-in.
  try {
    container_->read(notificationSchedulerProvider)->registerPushAfterLogin();
    log("push re-registered after sign-in");
  } catch (const std::exception& e) {
    log(std::string("push re-registration after sign-in FAILED: ") + e.what());
  }
}

void NotificationBootstrap::goHome() {
  // The home screen is selected before the route changes, so that "/home" does not come up on
  // whichever screen was chosen last.
  HomeScreenExtensions::selectMobile(HomeScreen::home, *container_);
  container_->read(routing::appRouterProvider)->go(QStringLiteral("/home"));
}

void NotificationBootstrap::bringWindowForward() {
  if (!window_) return;
  // A maximised window comes back maximised: showNormal() would drop that.
  // The host's window keeps its state from before it was minimised in this
  // property, as some window managers report a minimised window as that alone.
  if (window_->isMinimized()) {
    const QVariant kept = window_->property("stateBeforeMinimised");
    // With maximised kept in the property, the window returns maximised and active. Without the
    // property only the minimised bit is cleared, so maximised plus minimised also becomes
    // maximised.
    const Qt::WindowStates before = kept.isValid() ? Qt::WindowStates(kept.toInt())
                                                   : window_->windowState() & ~Qt::WindowMinimized;
    window_->setWindowState(before | Qt::WindowActive);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

// Puts "/home" to the router's redirect rule without navigating; an empty answer means home can be
// reached.
bool NotificationBootstrap::inFirstRun() const {
  // The first-run rule would send home elsewhere: the slides hold the user.
  return routing::appRedirect(container_->read(routing::routeUserProvider),
                              container_->read(routing::linkSessionActiveProvider), QStringLiteral("/home"))
      .has_value();
}

void NotificationBootstrap::holdUntilFirstRunEnds(const std::string& payload) {
  // The latest tap stands for the others.
  heldPayload_ = payload;
  // One listener serves all held taps. If A and then B are tapped during the first run, B
  // overwrites A and is the one opened.
  if (firstRunListener_.isActive()) return;
  firstRunListener_ = container_->listen(routing::routeUserProvider, [this](const providers::AsyncValue<routing::RouteUser>&) {
    if (!heldPayload_ || inFirstRun()) return;
    // After the first run's own step to home, in a later turn.
    QTimer::singleShot(0, this, [this] {
      firstRunListener_.close();
      // Several user changes can queue several of these timers. The first one to run empties
      // heldPayload_, and the later ones stop here.
      if (!heldPayload_ || !container_ || inFirstRun()) return;
      // Taken out and cleared before it is handled, because handlePayload() may hold a payload
      // again and would otherwise have it erased.
      const std::string held = std::move(*heldPayload_);
      heldPayload_.reset();
      handlePayload(held);
    });
  });
}

// The order matters: an ignored payload must not raise the window, and the first-run check must
// come before any navigation. Errors are logged here, so a bad tap does not throw into the
// notification service.
void NotificationBootstrap::handlePayload(const std::string& payload) {
  if (!container_) return;
  const TapRoute route = tapRouteForPayload(payload);
  if (route.kind == TapRoute::Kind::ignore) return;
  bringWindowForward();
  try {
    if (inFirstRun()) {
      holdUntilFirstRunEnds(payload);
      return;
    }
  } catch (const std::exception& e) {
    log(std::string("notification tap FAILED: ") + e.what());
    return;
  }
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
        // The location alone does not choose the screen within the mobile home, so that is
        // selected first.
        HomeScreenExtensions::selectMobile(HomeScreen::kundali, *container_);
        router->go(QString::fromStdString(route.location));
        return;
      case TapRoute::Kind::horoscope: {
        // Home is opened at once, so the card later lies over it and the user sees a page while
        // the text loads.
        goHome();
        if (!links.openHoroscopeFullScreen) {
          router->go(QStringLiteral("/horoscope"));
          return;
        }
        // The opener may answer long after this call, when this object or its container is gone.
        QPointer<NotificationBootstrap> self(this);
        links.openHoroscopeFullScreen(*container_, [self](DeepLinkOutcome outcome, std::exception_ptr error) {
          if (!self || !self->container_) return;
          if (error) self->log("horoscope notification deep-link failed: " + repos::describeError(error));
          // A failed load arrives as nothingToOpen too, and so ends on the horoscope page. With
          // noWindow the route stays at home.
          if (outcome == DeepLinkOutcome::nothingToOpen) {
            self->container_->read(routing::appRouterProvider)->go(QStringLiteral("/horoscope"));
          }
        });
        return;
      }
      case TapRoute::Kind::verse: {
        goHome();
        // The verse has no page to fall back on here: with no opener, or after a failure, the user
        // stays at home.
        if (!links.openVerseFullScreen) return;
        QPointer<NotificationBootstrap> self(this);
        links.openVerseFullScreen(*container_, [self](DeepLinkOutcome, std::exception_ptr error) {
          if (self && error) self->log("geeta notification deep-link failed: " + repos::describeError(error));
        });
        return;
      }
    }
  } catch (const std::exception& e) {
    log(std::string("notification tap FAILED: ") + e.what());
  }
}

}  // namespace tarvano::notifications
