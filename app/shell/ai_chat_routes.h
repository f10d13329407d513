#pragma once

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"

class QWidget;

namespace tarvano::routing {
class AppRouter;
class RoutePages;
}
namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::ai {

// Lets the chart pages open the AI chat (before the first page is built).
APP_EXPORT void registerAiChat(providers::ProviderContainer& container);

// The saved report screens over the page in front.
APP_EXPORT void openSavedReports(routing::AppRouter& router, const ai_chat::KundaliData& kundali);
APP_EXPORT void openReportHistory(routing::AppRouter& router);

// The AI settings page ("AiUsagePage").
APP_EXPORT void registerAiPages(routing::RoutePages& pages);

// The rail's AI entry: the chat about the user's own chart, else about the
// personal chart in view; without either, a word on how to make one.
APP_EXPORT void openChatForOwnChart(providers::ProviderContainer& container, QWidget* context);

}  // namespace tarvano::ai
