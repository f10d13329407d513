/*
 * Builds the onboarding, settings, profile and web pages for the router. Registration stores
 * builders by page name; when a route opens, its builder reads the container, parent and argument
 * from the build context and wraps navigation in callbacks made by the helpers here. Those
 * callbacks outlive the build call, so they capture guarded router pointers and plain container
 * pointers, not the context itself. Desktop and phone variants of a page mostly share one class
 * and differ in a flag.
 */
#include "shell/settings_routes.h"

#include <QPointer>

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/kundali/widgets/language_selector.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "features/kundali_form/add_custom_place_dialog.h"
#include "common_widgets/common_scaffold.h"
#include "ui/auth/auth_wrapper.h"
#include "ui/auth/link_account_sheet.h"
#include "ui/onboarding/onboarding_desktop_page.h"
#include "ui/onboarding/onboarding_phone_pages.h"
#include "ui/settings/astrologer_details_page.h"
#include "ui/settings/common_web_view_page.h"
#include "ui/settings/dev_mode_page.h"
#include "ui/settings/edit_profile_page.h"
#include "ui/settings/report_settings_page.h"
#include "ui/settings/settings_page.h"

namespace tarvano::settings {

namespace {

using routing::PageBuildContext;

// Back to the page below, or to the settings list when the page was opened
// on its own.
std::function<void()> backOf(const PageBuildContext& c) {
  // QPointer turns null when the router is destroyed, so a callback that fires late, for example
  // during shutdown, does nothing instead of reaching a dead object.
  QPointer<routing::AppRouter> router(&c.router);
  return [router] {
    if (!router) return;
    // A page opened directly, say from a start location, has nothing below it to pop, so the user
    // lands on the settings list.
    if (router->canPop()) {
      router->pop();
    } else {
      router->go(QStringLiteral("/settings"));
    }
  };
}

// Pushing keeps the current page below the new one, which is what lets backOf pop to it later.
std::function<void(const QString&)> pushOf(const PageBuildContext& c) {
  QPointer<routing::AppRouter> router(&c.router);
  return [router](const QString& location) {
    if (router) router->push(location);
  };
}

QWidget* settingsPage(const PageBuildContext& c, bool mobile) {
  SettingsPageHooks hooks;
  hooks.push = pushOf(c);
  // The container is held by plain pointer, without the guard the router gets, so it must outlive
  // the page and its hooks.
  providers::ProviderContainer* container = &c.container;
  hooks.languageSelector = [container](QWidget* parent) -> QWidget* {
    return new kundali::LanguageSelector(*container, parent);
  };
  hooks.reportAiContent = [container](QWidget* context) {
    ai::showReportAiContentSheet(context, *container, ai::AiReportSurface::general);
  };
  return new SettingsPage(c.container, std::move(hooks), mobile, c.parent);
}

// Has the signature the hooks expect, so the profile page and the onboarding pages can share it;
// both get the dialog's phone layout.
void addCustomPlace(QWidget* context, providers::ProviderContainer& container,
                    std::function<void(const models::CityData&)> onPlace) {
  kundali::AddCustomPlaceDialog::show(context, container, std::move(onPlace),
                                      kundali::AddCustomPlaceDialog::Layout::phone);
}

QWidget* editProfilePage(const PageBuildContext& c) {
  QPointer<routing::AppRouter> router(&c.router);
  EditProfileHooks hooks;
  // Leaving for home uses go, while the back hook returns to the page below when there is one.
  hooks.goHome = [router] {
    if (router) router->go(QStringLiteral("/home"));
  };
  hooks.back = backOf(c);
  hooks.addCustomPlace = addCustomPlace;
  return new EditProfilePage(c.container, std::move(hooks), c.parent);
}

onboarding::OnboardingPhoneHooks onboardingHooks(const PageBuildContext& c) {
  QPointer<routing::AppRouter> router(&c.router);
  providers::ProviderContainer* container = &c.container;
  // Copied out now because signInScreen runs later, when the build context may be gone; the choice
  // of wrapper therefore stays as it was when the page was built.
  const bool mobile = c.isMobile;
  onboarding::OnboardingPhoneHooks hooks;
  hooks.go = [router](const QString& location) {
    if (router) router->go(location);
  };
  hooks.addCustomPlace = addCustomPlace;
  hooks.signInScreen = [container, mobile]() -> QWidget* {
    // The sign-in step decides where the user goes once signed in; the
    // embedded pages' own ways out stay inert.
    accounts::AuthNavigation inert;
    // All four callbacks are filled in, since calling an empty std::function throws
    // std::bad_function_call.
    inert.canPop = [] { return false; };
    inert.pop = [] {};
    inert.go = [](const QString&) {};
    inert.select = [](accounts::AuthDestination) {};
    // The two wrappers are different classes, so one branch is cast to QWidget* to give the
    // conditional expression a common type.
    QWidget* wrapper = mobile ? static_cast<QWidget*>(new accounts::AuthWrapperMobile(*container, inert))
                              : new accounts::AuthWrapper(*container, inert);
    return new widgets::AuthChrome(wrapper, false);
  };
  hooks.afterFinish = [container](QWidget* window) {
    // The mark is set before the sheet is requested, so code that checks it while the sheet opens
    // already sees it.
    accounts::markLaunchPromptsRan();
    accounts::maybeShowLinkAccountSheet(*container, window);
  };
  return hooks;
}

// Page must be constructible from the container, the phone hooks and a parent. The type is fixed
// at compile time, so the builder lambda needs no capture, and fresh hooks are made at each build.
template <class Page>
void registerOnboardingPage(routing::RoutePages& pages, const char* name) {
  pages.setBuilder(name, [](const PageBuildContext& c) -> QWidget* {
    return new Page(c.container, onboardingHooks(c), c.parent);
  });
}

QWidget* webPage(const PageBuildContext& c) {
  // The route has to be opened with WebPageArgs; with no argument or another type the result is
  // null and no page is made.
  const auto* args = std::any_cast<routing::WebPageArgs>(&c.argument);
  if (!args) return nullptr;
  // The path of the parsed address alone selects the local copy, so the host and query play no
  // part; the page still receives the address as given.
  const QString copy = CommonWebViewPage::localCopyFor(CommonWebViewPage::requestUrl(args->address).path());
  return new CommonWebViewPage(args->address, args->title, backOf(c), copy, c.parent);
}

}  // namespace

void registerSettingsPages(routing::RoutePages& pages) {
  pages.setBuilder("OnboardingDesktopPage", [](const PageBuildContext& c) -> QWidget* {
    // The desktop flow needs a single way out, to the kundali page, so it takes one callback
    // instead of the phone hooks.
    QPointer<routing::AppRouter> router(&c.router);
    return new onboarding::OnboardingDesktopPage(
        c.container,
        [router] {
          if (router) router->go(QStringLiteral("/kundali"));
        },
        c.parent);
  });
  registerOnboardingPage<onboarding::OnboardingWelcomePage>(pages, "OnboardingWelcomePage");
  registerOnboardingPage<onboarding::OnboardingNamePage>(pages, "OnboardingNamePage");
  registerOnboardingPage<onboarding::OnboardingBirthPage>(pages, "OnboardingBirthPage");
  registerOnboardingPage<onboarding::OnboardingAnalysisPage>(pages, "OnboardingAnalysisPage");
  registerOnboardingPage<onboarding::OnboardingLoginPage>(pages, "OnboardingLoginPage");
  pages.setBuilder("SettingsPage", [](const PageBuildContext& c) { return settingsPage(c, false); });
  pages.setBuilder("SettingsPageMobile", [](const PageBuildContext& c) { return settingsPage(c, true); });
  pages.setBuilder("ReportSettings", [](const PageBuildContext& c) -> QWidget* {
    return new ReportSettings(c.container, backOf(c), false, c.parent);
  });
  pages.setBuilder("ReportSettingsMobile", [](const PageBuildContext& c) -> QWidget* {
    return new ReportSettings(c.container, backOf(c), true, c.parent);
  });
  pages.setBuilder("AstrologerDetails", [](const PageBuildContext& c) -> QWidget* {
    return new AstrologerDetails(c.container, backOf(c), false, c.parent);
  });
  pages.setBuilder("AstrologerDetailsMobile", [](const PageBuildContext& c) -> QWidget* {
    return new AstrologerDetails(c.container, backOf(c), true, c.parent);
  });
  pages.setBuilder("DevModePage", [](const PageBuildContext& c) -> QWidget* {
    return new DevModePage(c.container, backOf(c), c.parent);
  });
  pages.setBuilder("EditProfilePage", editProfilePage);
  pages.setBuilder(routing::kWebViewPage, webPage);
}

}  // namespace tarvano::settings
