#pragma once

// What other screens tell the engagement machinery: re-engagement reminders
// armed or withdrawn after a user moment, and moments that may earn a rating
// prompt. Until notifications and the rating prompt exist, the providers
// hand out implementations that do nothing; start-up may override them.

#include <memory>

#include "app_export.h"
#include "core/state/provider.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::engagement {

// In declaration order (the order re-planning walks them).
enum class LifecycleTrigger { comeBack, longGone, chartUnexplored, reportUnfinished };

class APP_EXPORT LifecycleTriggers {
 public:
  virtual ~LifecycleTriggers();
  // Schedules the trigger's one-shot reminder; not waited for.
  virtual void arm(LifecycleTrigger trigger);
  // Withdraws a pending reminder of the trigger; not waited for.
  virtual void disarm(LifecycleTrigger trigger);
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<LifecycleTriggers>> lifecycleTriggersProvider;

enum class RatingTrigger { aiChatCompleted, kundaliCreated, muhurtaChecked, kundaliViewed, reportRead, reportSaved };

class APP_EXPORT RatingMoments {
 public:
  virtual ~RatingMoments();
  // Counts one qualifying moment; may show the rating prompt over `page`
  // after `dwellMs` while the page is still shown.
  virtual void note(QWidget* page, RatingTrigger trigger, int dwellMs);
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<RatingMoments>> ratingMomentsProvider;

// Returns at once; never fails the caller.
APP_EXPORT void noteRatingMomentUnawaited(QWidget* page, providers::ProviderContainer& container,
                                          RatingTrigger trigger, int dwellMs = 600);

}  // namespace tarvano::engagement
