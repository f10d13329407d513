/*
 * Ties the AI chat and report pages to the router and the providers. registerAiChat installs the
 * report block and the chat opener, registerAiPages the builders for pages opened by name, and the
 * remaining functions push pages or decide which chart to talk about. The usual path runs from
 * openChatForOwnChart through the chat opener to chatPage, whose hooks lead on to the saved
 * reports and the viewer. The closures keep plain pointers to the router and the container, so
 * both must outlive the pages and the registered providers.
 */
#include "shell/ai_chat_routes.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "features/home/home_hooks.h"
#include "models/user_kundali.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/detailed_report_provider.h"
#include "core/state/provider_container.h"
#include "features/home/home_hooks.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "routing/route_pages.h"
#include "time/clock.h"
#include "ui/ai_chat/ai_usage_page.h"
#include "ui/ai_chat/detailed_report_widget.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "ui/ai_chat/saved_report_screens.h"

namespace tarvano::ai {

namespace {

// With the chart it belongs to, the viewer also prints and saves the report.
void openViewer(routing::AppRouter& router, const models::SavedChatReportModelPtr& report,
                std::optional<ai_chat::KundaliData> kundali) {
  // The back hook runs long after this call has returned, so the closures hold a pointer to the
  // router and their own copies of the report and the chart.
  routing::AppRouter* r = &router;
  router.pushPage([r, report, kundali](const routing::PageBuildContext& page) -> QWidget* {
    return new SavedReportViewerScreen(page.container, report, kundali, [r] { r->pop(); }, page.parent);
  });
}

}  // namespace

void openSavedReports(routing::AppRouter& router, const ai_chat::KundaliData& kundali) {
  routing::AppRouter* r = &router;
  router.pushPage([r, kundali](const routing::PageBuildContext& page) -> QWidget* {
    SavedReportHooks hooks;
    hooks.back = [r] { r->pop(); };
    // Passes the list's chart on to the viewer, which openReportHistory cannot do.
    hooks.openReport = [r, kundali](const models::SavedChatReportModelPtr& report) { openViewer(*r, report, kundali); };
    return new SavedReportsScreen(page.container, kundali, std::move(hooks), page.parent);
  });
}

// The chat about one chart; `question` is sent once the page shows.
QWidget* chatPage(const routing::PageBuildContext& page, routing::AppRouter& router, const ai_chat::KundaliData& kundali,
                  std::optional<QString> question) {
  routing::AppRouter* r = &router;
  // Sign-in, settings and history are pushed on top of the chat, so going back from them returns
  // to it.
  ChatScreenHooks hooks;
  hooks.back = [r] { r->pop(); };
  hooks.signIn = [r] { r->push(QStringLiteral("/auth")); };
  hooks.openSettings = [r] { r->push(QStringLiteral("/ai-usage")); };
  hooks.openHistory = [r, kundali] { openSavedReports(*r, kundali); };
  // The rail marks Ask AI while the chat is in front, whichever branch it
  // was opened in.
  providers::ProviderContainer* c = &page.container;
  hooks.shown = [c] { routing::HomeScreenExtensions::select(routing::HomeScreen::askAi, *c); };
  return new KundaliChatScreen(page.container, kundali, std::move(question), std::move(hooks), page.parent);
}

void openReportHistory(routing::AppRouter& router) {
  routing::AppRouter* r = &router;
  router.pushPage([r](const routing::PageBuildContext& page) -> QWidget* {
    SavedReportHooks hooks;
    hooks.back = [r] { r->pop(); };
    // No single chart belongs to this list, so the viewer opens without one and lacks what depends
    // on it.
    hooks.openReport = [r](const models::SavedChatReportModelPtr& report) { openViewer(*r, report, std::nullopt); };
    return new DetailedReportHistoryScreen(page.container, std::move(hooks), page.parent);
  });
}

// Both overrides look the router up when the user acts, not while registering, so registration
// works before there is a router. If there is still none by then, the action does nothing.
void registerAiChat(providers::ProviderContainer& container) {
  providers::ProviderContainer* c = &container;
  container.overrideWith(
      detailedReportBlockProvider,
      providers::Provider<DetailedReportBlockBuilder>("detailedReportBlockProvider", [c](providers::Ref&) {
        return DetailedReportBlockBuilder(
            [c](providers::ProviderContainer& in, const models::KundaliModelPtr& chart, QWidget* parent) -> QWidget* {
              return new DetailedReportWidget(
                  in, chart,
                  [c] {
                    // The local shared pointer holds the router for the length of the call.
                    if (const auto router = c->read(routing::appRouterProvider)) openReportHistory(*router);
                  },
                  parent);
            });
      }));
  container.overrideWith(chatOpenerProvider, providers::Provider<ChatOpener>("chatOpenerProvider", [c](providers::Ref&) {
                           return ChatOpener([c](QWidget*, const models::KundaliModelPtr& chart) {
                             if (!chart) return;
                             const std::shared_ptr<routing::AppRouter> router = c->read(routing::appRouterProvider);
                             if (!router) return;
                             // Mapped once, before the page is pushed; the page then keeps this
                             // data and not the model.
                             const ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*chart, SystemClock());
                             // The page gets a plain pointer: a shared one kept in the router's
                             // own page could hold the router alive through itself.
                             routing::AppRouter* r = router.get();
                             r->pushPage([kundali, r](const routing::PageBuildContext& page) -> QWidget* {
                               return chatPage(page, *r, kundali, std::nullopt);
                             });
                           });
                         }));
}

void registerAiPages(routing::RoutePages& pages) {
  // The home page's Ask-AI bar: the chat about the request's chart.
  pages.setBuilder("KundaliChatScreen", [](const routing::PageBuildContext& c) -> QWidget* {
    // The pointer form of any_cast gives null for an empty or foreign argument instead of
    // throwing, so a wrong call ends on the failure page, as does a request whose chart has no
    // data.
    const auto* request = std::any_cast<home::AskAiRequest>(&c.argument);
    if (!request || !request->chart || !request->chart->data) return routing::RoutePages::failure("KundaliChatScreen", c);
    std::optional<QString> question;
    // Blank text, such as three spaces, counts as no question, and the chat opens without sending
    // anything. Other text is passed on untrimmed.
    if (!request->question.trimmed().isEmpty()) question = request->question;
    return chatPage(c, c.router, ai_chat::mapToKundaliData(*request->chart, SystemClock()), std::move(question));
  });
  pages.setBuilder("AiUsagePage", [](const routing::PageBuildContext& c) -> QWidget* {
    routing::AppRouter* router = &c.router;
    std::function<void()> back;
    // Decided when the page is built. With nothing to go back to, the hook stays empty instead of
    // popping a lone page.
    if (router->canPop()) back = [router] { router->pop(); };
    return new AiUsagePage(c.container, std::move(back), c.parent);
  });
}

// Opens the chat about the user's own chart: the saved one if it has data, else the one from
// personalKundaliProvider. If neither has data, a dialog leads to the chart page instead.
void openChatForOwnChart(providers::ProviderContainer& container, QWidget* context) {
  models::KundaliModelPtr chart;
  try {
    const auto& own = container.read(user_kundali::userKundaliProvider);
    // Two checks, because the pointer is null while there is no value, and the value itself may be
    // an empty pointer.
    if (const models::UserKundaliPtr* saved = own.valueOrNull(); saved && *saved) chart = (*saved)->kundaliModel;
  } catch (...) {
    // A chart that cannot be read is no chart to talk about.
  }
  // Also replaces a saved chart that exists but has no data, which the chat could not use.
  if (!chart || !chart->data) chart = container.read(kundali::personalKundaliProvider);
  const ChatOpener& open = container.read(chatOpenerProvider);
  // An empty opener takes the same way out, since calling an empty function would throw.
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
