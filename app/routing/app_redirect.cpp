#include "routing/app_redirect.h"

#include "core/state/provider_container.h"

namespace tarvano::routing {

std::optional<QString> appRedirect(const providers::AsyncValue<RouteUser>& user, bool linkSession,
                                   const QString& path) {
  if (user.kind() != providers::AsyncValueBase::Kind::data) return std::nullopt;
  if (path == QStringLiteral("/kundali/quick")) return std::nullopt;
  if (linkSession) return std::nullopt;
  if (user.value().onboardingCompleted == true) {
    if (path.startsWith(QStringLiteral("/onboarding"))) return QStringLiteral("/home");
    return std::nullopt;
  }
  // The first-run pages lead from one to the next; every other path leads
  // to the first-run page of the window's layout.
  if (path.startsWith(QStringLiteral("/onboarding/"))) return std::nullopt;
  return QStringLiteral("/onboarding/desktop");
}

AppRouter::Redirect appRedirectFor(providers::ProviderContainer& container) {
  return [&container](const RouteLocation& location) -> std::optional<QString> {
    try {
      return appRedirect(container.read(routeUserProvider), container.read(linkSessionActiveProvider), location.path);
    } catch (...) {
      // A holder that failed to build counts as no loaded profile.
      return std::nullopt;
    }
  };
}

}  // namespace tarvano::routing
