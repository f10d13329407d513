#include "providers/engagement_providers/rating_prompt_service.h"

#include "storage/box.h"
#include "storage/memory_box.h"

namespace tarvano::engagement {

const providers::Provider<std::shared_ptr<RatingPromptService>> ratingPromptServiceProvider(
    "ratingPromptServiceProvider",
    [](providers::Ref&) -> std::shared_ptr<RatingPromptService> { return std::make_shared<NullRatingPromptService>(); });

const providers::Provider<std::shared_ptr<storage::Box>> ratingPromptBoxProvider(
    "ratingPromptBoxProvider", [](providers::Ref&) { return storage::makeMemoryBox("rating_prompt"); });

void resetRatingState(storage::Box& box) {
  box.putAll({
      {storage::BoxKey("qualifyingActions"), storage::Value(std::int64_t{0})},
      {storage::BoxKey("firstSeenAt"), storage::Value(nullptr)},
      {storage::BoxKey("lastAskedAt"), storage::Value(nullptr)},
      {storage::BoxKey("askCount"), storage::Value(std::int64_t{0})},
      {storage::BoxKey("outcome"), storage::Value("none")},
      {storage::BoxKey("lastAskedVersion"), storage::Value(nullptr)},
  });
}

}  // namespace tarvano::engagement
