/*
 * Connects the AI chat to the rest of the app. registerAiChat() installs the opener that maps a
 * chart and pushes the chat screen, registerAiPages() supplies the usage page, and
 * openChatForOwnChart() finds the user's chart and hands it to the installed opener. Registration
 * therefore has to come before the opener is read.
 */
#include "ui/ai_chat/ai_chat_routes.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "models/user_kundali.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "time/clock.h"
#include "ui/ai_chat/ai_usage_page.h"
#include "ui/ai_chat/kundali_chat_screen.h"

namespace tarvano::ai {

void registerAiChat(providers::ProviderContainer& container) {
  // The lambdas keep this raw pointer, so the container must outlive the opener and the callbacks
  // made from it.
  providers::ProviderContainer* c = &container;
  container.overrideWith(chatOpenerProvider, providers::Provider<ChatOpener>("chatOpenerProvider", [c](providers::Ref&) {
                           return ChatOpener([c](QWidget*, const models::KundaliModelPtr& chart) {
                             if (!chart) return;
                             // The router is read at each opening, not at registration, so it need
                             // not exist yet when registerAiChat() runs.
                             const std::shared_ptr<routing::AppRouter> router = c->read(routing::appRouterProvider);
                             if (!router) return;
                             // Mapped once, before the push, and captured by value, so the page
                             // does not depend on the chart object staying alive.
                             const ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*chart, SystemClock());
                             // The page builder and its hooks hold a plain pointer and do not keep
                             // the router alive; it must outlive the chat screen.
                             routing::AppRouter* r = router.get();
                             r->pushPage([kundali, r](const routing::PageBuildContext& page) -> QWidget* {
                               ChatScreenHooks hooks;
                               hooks.back = [r] { r->pop(); };
                               hooks.signIn = [r] { r->push(QStringLiteral("/auth")); };
                               hooks.openSettings = [r] { r->push(QStringLiteral("/ai-usage")); };
                               return new KundaliChatScreen(page.container, kundali, std::nullopt, std::move(hooks),
                                                            page.parent);
                             });
                           });
                         }));
}

void registerAiPages(routing::RoutePages& pages) {
  pages.setBuilder("AiUsagePage", [](const routing::PageBuildContext& c) -> QWidget* {
    routing::AppRouter* router = &c.router;
    std::function<void()> back;
    // Decided once, when the page is built: with nothing to go back to, the callback stays empty.
    if (router->canPop()) back = [router] { router->pop(); };
    return new AiUsagePage(c.container, std::move(back), c.parent);
  });
}

void openChatForOwnChart(providers::ProviderContainer& container, QWidget* context) {
  models::KundaliModelPtr chart;
  try {
    const auto& own = container.read(user_kundali::userKundaliProvider);
    // Both the value and the pointer inside it may be null, so each is tested before the chart is
    // taken.
    if (const models::UserKundaliPtr* saved = own.valueOrNull(); saved && *saved) chart = (*saved)->kundaliModel;
  } catch (...) {
    // A chart that cannot be read is no chart to talk about.
  }
  // A saved chart without data counts as missing too, so the personal chart gets its turn.
  if (!chart || !chart->data) chart = container.read(kundali::personalKundaliProvider);
  const ChatOpener& open = container.read(chatOpenerProvider);
  // With no usable chart or an empty opener, the user gets a dialog whose action leads to the
  // chart page, and the opener is not called.
  if (!chart || !chart->data || !open) {
    providers::ProviderContainer* c = &container;
    widgets::showCustomDialog(context, QStringLiteral("OK"),
                              widgets::translated(QStringLiteral("askAiNeedsChart"), context),
                              [c] {
                                if (const auto router = c->read(routing::appRouterProvider)) {
                                  router->go(QStringLiteral("/kundali"));
                                }
                              },
                              widgets::translated(QStringLiteral("askAiTitle"), context));
    return;
  }
  open(context, chart);
}

}  // namespace tarvano::ai
