#pragma once

// What the router, the navigation frame and the shells need from the
// subsystems above them (accounts, link delivery, home content, panchang,
// places). Each is a provider with a harmless default that the start-up
// replaces with one watching the owning subsystem's holders, so the routing
// code does not include them.

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>

#include "app_export.h"
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"

class QWidget;

namespace tarvano::routing {

// The part of the local user profile (userProvider) the redirect reads.
struct RouteUser {
  // Absent counts as unfinished; only true is finished.
  std::optional<bool> onboardingCompleted;
};

// The profile holder's state: loading, the profile, or the failure. Every
// change of it makes the router run its redirect again. Until accounts exist
// it stays loading, so nothing is redirected.
extern APP_EXPORT const providers::Provider<providers::AsyncValue<RouteUser>> routeUserProvider;

// Whether a link session runs (funnelSessionProvider is not empty). Set by
// the link flow and never reset.
extern APP_EXPORT const providers::Provider<bool> linkSessionActiveProvider;

// Whether the user is signed in (isLoggedInProvider); the rail's last button
// says "logout" or "login" by it.
extern APP_EXPORT const providers::Provider<bool> signedInProvider;

// The website's base address of the four policy pages.
extern APP_EXPORT const providers::Provider<QString> websiteBaseAddressProvider;

// Actions of other subsystems started from the navigation rail, none of them
// waited for. The defaults do nothing.
struct RailActions {
  // AuthNotifier::logout.
  std::function<void(providers::ProviderContainer&)> logout;
  // Sets showOTPScreenProvider to false before "/auth" opens.
  std::function<void(providers::ProviderContainer&)> hideOtpScreen;
  // Fills the panchang page's form with today at 06:00 in Pune and computes
  // that chart; reports a failure (also a later one) through onFailure.
  std::function<void(providers::ProviderContainer&, std::function<void(std::exception_ptr)> onFailure)> setUpPanchang;
  // Opens the AI chat about the user's own chart over the rail's window.
  std::function<void(providers::ProviderContainer&, QWidget* context)> openAiChat;
};
extern APP_EXPORT const providers::Provider<RailActions> railActionsProvider;

// The long-running work the desktop shell starts (and does not wait for).
struct DesktopShellStarts {
  // CountryProvider::getAllCountryData of countryProvider.
  std::function<void(providers::ProviderContainer&)> loadCountries;
  // Reads connectivityProvider, which starts listening.
  std::function<void(providers::ProviderContainer&)> readConnectivity;
  // Reads authProvider (which starts the session restore) and calls back with
  // the kind of each new state ("loading", "data", "error") until the
  // returned subscription closes.
  std::function<providers::ProviderSubscription(providers::ProviderContainer&,
                                                std::function<void(std::string_view kind)>)>
      listenAuth;
};
extern APP_EXPORT const providers::Provider<DesktopShellStarts> desktopShellStartsProvider;

}  // namespace tarvano::routing
