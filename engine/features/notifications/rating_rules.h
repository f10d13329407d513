#pragma once

// When the app may ask for a store rating: a small record of past moments
// and asks, and the gates that read it.

#include <optional>
#include <string>
#include <string_view>

#include "time/date_time.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::engagement {

enum class RatingOutcome { none, reviewed, feedbackSent, declined };
std::string_view ratingOutcomeName(RatingOutcome outcome);

inline constexpr int kMinQualifyingActions = 2;
inline constexpr int kMinDaysSinceFirstAction = 1;
inline constexpr int kLifetimeAskCeiling = 3;
inline constexpr int kHoursBetweenAsks = 24;
inline constexpr int kDaysBetweenAsks = 60;
inline constexpr int kDaysAfterFeedback = 120;
inline constexpr std::string_view kRatingPromptBox = "rating_prompt";

struct RatingState {
  int qualifyingActions = 0;
  std::optional<DateTime> firstSeenAt;  // local
  std::optional<DateTime> lastAskedAt;  // local
  int askCount = 0;
  RatingOutcome outcome = RatingOutcome::none;
  std::optional<std::string> lastAskedVersion;

  RatingState recordAction(const DateTime& now) const;
  RatingState recordAsked(const DateTime& now, const std::string& version) const;
  RatingState withOutcome(RatingOutcome next) const;
  // The first gate that holds, as its reason text; none when the prompt may
  // show.
  std::optional<std::string> blockedReason(const std::string& currentVersion, const DateTime& now) const;
  // "RatingState(actions: 2, asks: 0, outcome: none, lastAsked: null)".
  std::string toString() const;

  bool operator==(const RatingState&) const = default;
};

// The state in the "rating_prompt" box, one key per field. A closed box
// reads the initial state and is not written.
struct RatingStore {
  static RatingState read(const storage::Box* box);
  static void write(storage::Box* box, const RatingState& state);
};

}  // namespace tarvano::engagement
