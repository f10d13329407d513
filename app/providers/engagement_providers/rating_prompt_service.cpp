#include "providers/engagement_providers/rating_prompt_service.h"

namespace tarvano::engagement {

const providers::Provider<std::shared_ptr<RatingPromptService>> ratingPromptServiceProvider(
    "ratingPromptServiceProvider",
    [](providers::Ref&) -> std::shared_ptr<RatingPromptService> { return std::make_shared<NullRatingPromptService>(); });

}  // namespace tarvano::engagement
