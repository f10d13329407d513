#pragma once

// What the home page hands to screens of other families, and what it takes
// from them, without including them:
// - the cards of other families placed on it (the weekly forecast, today's
//   auspicious banner, the lucky-number card), built by start-up's
//   builders (none by default: the card is left out);
// - the chat page opened by the Ask-AI bar: the page "KundaliChatScreen",
//   pushed as a plain page with an AskAiRequest as its argument;
// - the mantra counter opened by the know-your-mantra sheet: the page
//   "JaapCounterScreen", pushed with a JaapCounterRequest.

#include <QString>

#include <functional>

#include "app_export.h"
#include "models/kundali_model.h"
#include "core/state/provider.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home {

using HomeCardBuilder = std::function<QWidget*(providers::ProviderContainer&, QWidget* parent)>;

struct APP_EXPORT HomeCardBuilders {
  HomeCardBuilder weeklyForecast;
  HomeCardBuilder auspiciousBanner;
  HomeCardBuilder myNumber;
};

extern APP_EXPORT const providers::Provider<HomeCardBuilders> homeCardBuildersProvider;

inline constexpr const char* kKundaliChatScreenPage = "KundaliChatScreen";
inline constexpr const char* kJaapCounterScreenPage = "JaapCounterScreen";

// The chat about the user's own chart, with the question typed on the home
// page (empty: the chat opens on its history). The chat page sends a
// non-empty question after its first frame.
struct APP_EXPORT AskAiRequest {
  models::KundaliModelPtr chart;
  QString question;
};

// The counter of one mantra: 108 beads a mala, `goalMalas` at least 1.
struct APP_EXPORT JaapCounterRequest {
  QString title;
  QString subtitle;
  QString mantra;
  int goalMalas = 1;
};

}  // namespace tarvano::home
