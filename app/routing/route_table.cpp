#include "routing/route_table.h"

#include <QUrl>
#include <QUrlQuery>
#include <array>

namespace tarvano::routing {

namespace {

using T = PageTransitionKind;

// clang-format off
constexpr std::array<TopLevelRoute, 17> kTopLevel{{
    {"/login-callback", "", "", T::custom, "/home", "", "", ""},
    {"/onboarding/welcome", "OnboardingWelcomePage", "OnboardingWelcomePage", T::custom, "", "", "", ""},
    {"/onboarding/login", "OnboardingLoginPage", "OnboardingLoginPage", T::custom, "", "", "", ""},
    {"/onboarding/name", "OnboardingNamePage", "OnboardingNamePage", T::custom, "", "", "", ""},
    {"/onboarding/birth", "OnboardingBirthPage", "OnboardingBirthPage", T::custom, "", "", "", ""},
    {"/onboarding/analysis", "OnboardingAnalysisPage", "OnboardingAnalysisPage", T::custom, "", "", "", ""},
    {"/onboarding/desktop", "OnboardingWelcomePage", "OnboardingDesktopPage", T::custom, "", "", "", ""},
    {"/auth", "AuthWrapperMobile", "AuthWrapper", T::platformDefault, "", "", "", ""},
    {"/terms-conditions", kWebViewPage, kWebViewPage, T::custom, "", "/terms-conditions", "termsAndConditions", ""},
    {"/privacy-policy", kWebViewPage, kWebViewPage, T::custom, "", "/privacy-policy", "privacy_policy", ""},
    {"/shipping-delivery-details", kWebViewPage, kWebViewPage, T::custom, "", "/shipping-delivery-details",
     "shipping_and_delivery_policy", ""},
    {"/cancellation-refund", kWebViewPage, kWebViewPage, T::custom, "", "/cancellation-refund",
     "cancellation_and_refund", ""},
    {"/cart", "CartPageMobile", "CartPage", T::custom, "", "", "", ""},
    {"/edit-profile", "EditProfilePage", "EditProfilePage", T::custom, "", "", "", ""},
    {"/astrocartography", "AstrocartographyPage", "AstrocartographyPage", T::custom, "", "", "", ""},
    {"/muhurta/list", "MuhurtaListPage", "MuhurtaListPage", T::custom, "", "", "", ""},
    // The only caller (the muhurta list) always passes its day; a bare link
    // or a lost extra falls back to the list rather than failing.
    {"/muhurta/detail", "MuhurtaDetailPage", "MuhurtaDetailPage", T::custom, "", "", "", "/muhurta/list"},
}};

constexpr std::array<ShellBranch, 19> kBranches{{
    {"/home", "HomePage", "HomePage"},
    {"/kundali", "KundaliPageMobile", "KundaliPage"},
    {"/horoscope", "HoroScopePageMobile", "HoroScopePage"},
    {"/services", "ServicesPage", "ServicesPage"},
    {"/panchang", "PanchangPageMobile", "PanchangPage"},
    {"/muhurta", "MuhurtaHomePage", "MuhurtaHomePage"},
    {"/calendar-crm", "PoojaDiaryPageMobile", "CalendarCrmPage"},
    {"/numerology", "NumerologyPage", "NumerologyPage"},
    {"/jaap-mantra", "JaapMantraScreen", "JaapMantraScreen"},
    {"/ai-usage", "AiUsagePage", "AiUsagePage"},
    {"/dev-mode", "DevModePage", "DevModePage"},
    {"/report-settings", "ReportSettingsMobile", "ReportSettings"},
    {"/astrologer-details", "AstrologerDetailsMobile", "AstrologerDetails"},
    {"/my-orders", "OrdersPage", "OrdersPageMac"},
    {"/saved-kundalis", "SavedKundalisPageMobile", "SavedKundalisPage"},
    {"/saravo", "SaravoPageMobile", "SaravoPage"},
    {"/notifications", "NotificationPage", "NotificationPage"},
    {"/account", "AccountPageMobile", "AccountPage"},
    {"/settings", "SettingsPageMobile", "SettingsPage"},
}};

constexpr std::array<ChildRoute, 3> kKundaliChildren{{
    {"kundali-details", "/kundali/kundali-details", "KundaliDetailsPageMobile", "KundaliDetailsPage", false},
    {"reports", "/kundali/reports", "ReportSelectionPage", "ReportSelectionPage", false},
    {"quick", "/kundali/quick", kQuickKundaliPage, kQuickKundaliPage, true},
}};
// clang-format on

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

std::span<const TopLevelRoute> topLevelRoutes() { return kTopLevel; }
std::span<const ShellBranch> shellBranches() { return kBranches; }
std::span<const ChildRoute> kundaliChildRoutes() { return kKundaliChildren; }

std::optional<RouteMatch> matchPath(const QString& path) {
  for (int i = 0; i < int(kTopLevel.size()); ++i) {
    if (path == text(kTopLevel[i].path)) return RouteMatch{RouteMatch::Kind::topLevel, i, -1, -1};
  }
  for (int b = 0; b < int(kBranches.size()); ++b) {
    if (path == text(kBranches[b].path)) return RouteMatch{RouteMatch::Kind::branch, -1, b, -1};
  }
  for (int c = 0; c < int(kKundaliChildren.size()); ++c) {
    if (path == text(kKundaliChildren[c].path)) return RouteMatch{RouteMatch::Kind::branch, -1, kKundaliBranch, c};
  }
  return std::nullopt;
}

std::string_view pageNameOf(const RouteMatch& match, bool isMobile) {
  if (match.kind == RouteMatch::Kind::topLevel) {
    const auto& r = kTopLevel[std::size_t(match.topLevel)];
    return isMobile ? r.phonePage : r.desktopPage;
  }
  if (match.child >= 0) {
    const auto& c = kKundaliChildren[std::size_t(match.child)];
    return isMobile ? c.phonePage : c.desktopPage;
  }
  const auto& b = kBranches[std::size_t(match.branch)];
  return isMobile ? b.phonePage : b.desktopPage;
}

RouteLocation RouteLocation::parse(const QString& location) {
  RouteLocation loc;
  const QUrl url(location, QUrl::TolerantMode);
  QString path = url.path();
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty()) path = QStringLiteral("/");
  loc.path = path;
  loc.text = path;
  if (url.hasQuery()) {
    loc.text += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    const QUrlQuery q(url);
    for (const auto& [key, value] : q.queryItems(QUrl::FullyDecoded)) loc.query.insert(key, value);
  }
  return loc;
}

}  // namespace tarvano::routing
