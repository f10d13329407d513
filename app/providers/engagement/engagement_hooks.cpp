#include "providers/engagement/engagement_hooks.h"

#include <QPointer>
#include <QTimer>

#include "observability/app_logger.h"
#include "core/state/provider_container.h"
#include "providers/engagement_providers/rating_prompt_service.h"

namespace tarvano::engagement {
namespace {

// The moments go to the rating rules, which show the sheet start-up handed
// in.
class RulesRatingMoments final : public RatingMoments {
 public:
  explicit RulesRatingMoments(providers::ProviderContainer& container) : container_(&container) {}
  void note(QWidget* page, RatingTrigger trigger, int dwellMs) override {
    if (!container_) return;
    container_->read(ratingPromptServiceProvider)
        ->noteRatingMoment(page, trigger, dwellMs, container_->read(ratingSheetPresenterProvider));
  }

 private:
  QPointer<providers::ProviderContainer> container_;
};

}  // namespace

LifecycleTriggers::~LifecycleTriggers() = default;
void LifecycleTriggers::arm(LifecycleTrigger) {}
void LifecycleTriggers::disarm(LifecycleTrigger) {}

RatingMoments::~RatingMoments() = default;

const providers::Provider<std::shared_ptr<LifecycleTriggers>> lifecycleTriggersProvider(
    "lifecycleTriggersProvider", [](providers::Ref&) { return std::make_shared<LifecycleTriggers>(); });

const providers::Provider<std::shared_ptr<RatingMoments>> ratingMomentsProvider(
    "ratingMomentsProvider",
    [](providers::Ref& ref) -> std::shared_ptr<RatingMoments> {
      return std::make_shared<RulesRatingMoments>(ref.container());
    });

void noteChartOpened(providers::ProviderContainer& container) {
  QPointer<providers::ProviderContainer> owner(&container);
  QTimer::singleShot(0, &container, [owner] {
    if (!owner) return;
    try {
      if (const auto triggers = owner->read(lifecycleTriggersProvider)) triggers->disarm(LifecycleTrigger::chartUnexplored);
    } catch (const std::exception& e) {
      observability::AppLogger::w(std::string("lifecycle disarm failed: ") + e.what(), "notif");
    }
  });
}

void noteRatingMomentUnawaited(QWidget* page, providers::ProviderContainer& container, RatingTrigger trigger,
                               int dwellMs) {
  try {
    if (const std::shared_ptr<RatingMoments> moments = container.read(ratingMomentsProvider))
      moments->note(page, trigger, dwellMs);
  } catch (const std::exception& e) {
    observability::AppLogger::w(std::string("rating moment failed: ") + e.what(), "rating");
  }
}

}  // namespace tarvano::engagement
