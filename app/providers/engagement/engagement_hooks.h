#pragma once

// What other screens tell the engagement machinery: re-engagement reminders
// armed or withdrawn after a user moment, and moments that may earn a rating
// prompt. The reminders do nothing until start-up hands in the local
// notifications; the moments go to the rating prompt's rules.

#include <memory>

#include "app_export.h"
#include "core/state/provider.h"
#include "features/notifications/lifecycle_trigger.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::engagement {

class APP_EXPORT LifecycleTriggers {
 public:
  virtual ~LifecycleTriggers();
  // Schedules the trigger's one-shot reminder; not waited for.
  virtual void arm(LifecycleTrigger trigger);
  // Withdraws a pending reminder of the trigger; not waited for.
  virtual void disarm(LifecycleTrigger trigger);
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<LifecycleTriggers>> lifecycleTriggersProvider;

// The chart details page was built: after the next frame the "chart
// unexplored" reminder is withdrawn. Not waited for.
APP_EXPORT void noteChartOpened(providers::ProviderContainer& container);

class APP_EXPORT RatingMoments {
 public:
  virtual ~RatingMoments();
  // Counts one qualifying moment; may show the rating prompt over `page`
  // after `dwellMs` while the page is still shown.
  virtual void note(QWidget* page, RatingTrigger trigger, int dwellMs) = 0;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<RatingMoments>> ratingMomentsProvider;

// Returns at once; never fails the caller. Screens without a widget of
// their own at hand pass null: the prompt then waits on the active window.
// The AI chat reports aiChatCompleted here once a streamed answer finished
// and the chat has messages; the home page kundaliViewed when the lagna
// chart sheet closed after two seconds or more.
APP_EXPORT void noteRatingMomentUnawaited(QWidget* page, providers::ProviderContainer& container,
                                          RatingTrigger trigger, int dwellMs = 600);

}  // namespace tarvano::engagement
