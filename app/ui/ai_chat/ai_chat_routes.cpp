#include "ui/ai_chat/ai_chat_routes.h"

#include "features/ai_chat/kundali_chat_mapper.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "time/clock.h"
#include "ui/ai_chat/kundali_chat_screen.h"

namespace tarvano::ai {

void registerAiChat(providers::ProviderContainer& container) {
  providers::ProviderContainer* c = &container;
  container.overrideWith(chatOpenerProvider, providers::Provider<ChatOpener>("chatOpenerProvider", [c](providers::Ref&) {
                           return ChatOpener([c](QWidget*, const models::KundaliModelPtr& chart) {
                             if (!chart) return;
                             const std::shared_ptr<routing::AppRouter> router = c->read(routing::appRouterProvider);
                             if (!router) return;
                             const ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*chart, SystemClock());
                             routing::AppRouter* r = router.get();
                             r->pushPage([kundali, r](const routing::PageBuildContext& page) -> QWidget* {
                               ChatScreenHooks hooks;
                               hooks.back = [r] { r->pop(); };
                               hooks.signIn = [r] { r->push(QStringLiteral("/auth")); };
                               return new KundaliChatScreen(page.container, kundali, std::nullopt, std::move(hooks),
                                                            page.parent);
                             });
                           });
                         }));
}

}  // namespace tarvano::ai
