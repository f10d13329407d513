#pragma once

// The hook through which finished actions note a moment worth asking for a
// rating. The engagement subsystem overrides the provider; until it does,
// the null service does nothing.

#include <memory>
#include <string>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::engagement {

class APP_EXPORT RatingPromptService {
 public:
  virtual ~RatingPromptService() = default;
  // Not waited for; `dwellMs` is how long the moment should settle first.
  virtual void noteRatingMoment(const std::string& trigger, int dwellMs) = 0;
};

class APP_EXPORT NullRatingPromptService final : public RatingPromptService {
 public:
  void noteRatingMoment(const std::string&, int) override {}
};

inline constexpr int kDefaultRatingDwellMs = 600;

extern APP_EXPORT const providers::Provider<std::shared_ptr<RatingPromptService>> ratingPromptServiceProvider;

// The open "rating_prompt" box, where the rating state lives one key per
// field. Start-up overrides it with the box it opened; until then an
// in-memory box.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> ratingPromptBoxProvider;

// The rating state's six keys with their initial values: no qualifying
// action, no first sighting, never asked, no outcome, no version. Written
// in one write; a failed write throws. The per-run prompt flag is not the
// store's and stays as it is.
APP_EXPORT void resetRatingState(storage::Box& box);

}  // namespace tarvano::engagement
