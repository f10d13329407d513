/*
 * Supplies inert defaults for reminders and rating moments, and a helper that reports a rating
 * moment to whichever implementation the container holds.
 */
#include "providers/engagement/engagement_hooks.h"

#include "observability/app_logger.h"
#include "core/state/provider_container.h"

namespace tarvano::engagement {

LifecycleTriggers::~LifecycleTriggers() = default;
void LifecycleTriggers::arm(LifecycleTrigger) {}
void LifecycleTriggers::disarm(LifecycleTrigger) {}

RatingMoments::~RatingMoments() = default;
// Ignores the moment; an override decides what page, trigger and dwell time lead to.
void RatingMoments::note(QWidget*, RatingTrigger, int) {}

const providers::Provider<std::shared_ptr<LifecycleTriggers>> lifecycleTriggersProvider(
    "lifecycleTriggersProvider", [](providers::Ref&) { return std::make_shared<LifecycleTriggers>(); });

const providers::Provider<std::shared_ptr<RatingMoments>> ratingMomentsProvider(
    "ratingMomentsProvider", [](providers::Ref&) { return std::make_shared<RatingMoments>(); });

void noteRatingMomentUnawaited(QWidget* page, providers::ProviderContainer& container, RatingTrigger trigger,
                               int dwellMs) {
  // Covers both obtaining the implementation and calling it, so a std::exception from either ends
  // as a log line. A null implementation is skipped silently.
  try {
    if (const std::shared_ptr<RatingMoments> moments = container.read(ratingMomentsProvider))
      moments->note(page, trigger, dwellMs);
  } catch (const std::exception& e) {
    observability::AppLogger::w(std::string("rating moment failed: ") + e.what(), "rating");
  }
}

}  // namespace tarvano::engagement
