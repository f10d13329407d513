#pragma once

// The hook through which finished actions note a moment worth asking for a
// rating. The engagement subsystem overrides the provider; until it does,
// the null service does nothing.

#include <memory>
#include <string>

#include "app_export.h"
#include "core/state/provider.h"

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

}  // namespace tarvano::engagement
