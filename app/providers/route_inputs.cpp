/*
 * Gives the routing code defaults it can run on before start-up overrides them with the real
 * subsystems. The session flag alone follows a live holder; the others return fixed values or
 * actions without effect.
 */
#include "providers/route_inputs.h"

#include "providers/funnel_session_provider.h"

namespace tarvano::routing {

using providers::AsyncValue;
using providers::Provider;
using providers::ProviderContainer;
using providers::Ref;

const Provider<AsyncValue<RouteUser>> routeUserProvider("routeUserProvider",
                                                        [](Ref&) { return AsyncValue<RouteUser>::loading(); });

// Watched and not just read, so the flag is computed again when the session holder changes.
const Provider<bool> linkSessionActiveProvider("linkSessionActiveProvider", [](Ref& ref) {
  return ref.watch(funnel::funnelSessionProvider).has_value();
});

const Provider<bool> signedInProvider("signedInProvider", [](Ref&) { return false; });

const Provider<QString> websiteBaseAddressProvider("websiteBaseAddressProvider",
                                                   [](Ref&) { return QStringLiteral("https://www.tarvano.com"); });

const Provider<RailActions> railActionsProvider("railActionsProvider", [](Ref&) {
  RailActions a;
  a.logout = [](ProviderContainer&) {};
  a.hideOtpScreen = [](ProviderContainer&) {};
  a.setUpPanchang = [](ProviderContainer&, std::function<void(std::exception_ptr)>) {};
  return a;
});

const Provider<DesktopShellStarts> desktopShellStartsProvider("desktopShellStartsProvider", [](Ref&) {
  DesktopShellStarts s;
  // Each start gets a callable, because invoking an empty std::function throws
  // std::bad_function_call.
  s.loadCountries = [](ProviderContainer&) {};
  s.readConnectivity = [](ProviderContainer&) {};
  s.listenAuth = [](ProviderContainer&, std::function<void(std::string_view)>) {
    // An empty subscription: this default never calls back with a kind.
    return providers::ProviderSubscription();
  };
  return s;
});

}  // namespace tarvano::routing
