/*
 * Connects the home and horoscope pages to the router. The home page's hooks either push a route
 * by its path or, for the chat and the mantra counter, push a page by name through pushNamedPage,
 * which carries the request along as the page's argument.
 */
#include "shell/home_routes.h"

#include <QPointer>

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/auth/link_account_sheet.h"
#include "ui/home/home_page.h"
#include "ui/home/horoscope_page.h"

namespace tarvano::home_ui {

namespace {

QWidget* buildPage(const routing::PageBuildContext& context) {
  // Held weakly because the hooks run long after this function returns; without a router they do
  // nothing.
  QPointer<routing::AppRouter> router(&context.router);
  HomePageHooks hooks;
  hooks.push = [router](const QString& route) {
    if (router) router->push(route);
  };
  hooks.openChat = [router](const home::AskAiRequest& request) {
    if (router) pushNamedPage(*router, home::kKundaliChatScreenPage, request);
  };
  hooks.openJaap = [router](const home::JaapCounterRequest& request) {
    if (router) pushNamedPage(*router, home::kJaapCounterScreenPage, request);
  };
  providers::ProviderContainer* container = &context.container;
  // The window is asked for when the hook runs, since a page still being built may not have been
  // placed in one yet.
  hooks.afterFirstFrame = [container](QWidget* page) { accounts::runLaunchPrompts(*container, page->window()); };
  return createHomePage(context.container, std::move(hooks), context.parent);
}

QWidget* buildHoroscopePage(const routing::PageBuildContext& context) {
  return new HoroScopePage(context.container, context.parent);
}

QWidget* buildHoroscopePageMobile(const routing::PageBuildContext& context) {
  QPointer<routing::AppRouter> router(&context.router);
  return new HoroScopePageMobile(context.container, [router] {
    if (router) router->go(QStringLiteral("/services"));
  }, context.parent);
}

}  // namespace

void pushNamedPage(routing::AppRouter& router, const char* pageName, std::any argument) {
  // The name is copied into a string because the builder below keeps it after this call returns.
  const std::string name(pageName);
  router.pushPage([name, argument = std::move(argument)](const routing::PageBuildContext& c) {
    // Same context as the router gave, with only the argument replaced. The values are given by
    // position, so they must follow the field order of PageBuildContext. The name is looked up
    // when the page is built, so it has to be registered by then.
    const routing::PageBuildContext withArgument{c.container, c.router, c.entry, c.isMobile, argument, c.parent};
    return c.router.pages().build(name, withArgument);
  });
}

void registerHomePages(routing::RoutePages& pages) {
  pages.setBuilder("HomePage", buildPage);
  pages.setBuilder("HoroScopePage", buildHoroscopePage);
  pages.setBuilder("HoroScopePageMobile", buildHoroscopePageMobile);
}

}  // namespace tarvano::home_ui
