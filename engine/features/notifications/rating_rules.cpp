/*
 * Decides whether a rating prompt may be shown and keeps the history that decision rests on.
 * RatingStore reads a RatingState from the box; the record methods and withOutcome return changed
 * copies, which last once written back. blockedReason works from the state, the current version
 * and the given time alone, and answers with the first rule that forbids asking.
 */
#include "features/notifications/rating_rules.h"

#include <array>

#include "storage/box.h"

namespace tarvano::engagement {
namespace {

// These names are the stored text, and their positions are the enum values. Reordering them would
// change what saved outcomes mean, and a renamed one would no longer be recognised by read.
constexpr std::array<std::string_view, 4> kOutcomeNames{"none", "reviewed", "feedbackSent", "declined"};

// Missing, non-text and unparsable entries all give none. For firstSeenAt that means blockedReason
// refuses until recordAction sets a new start.
std::optional<DateTime> readDate(const storage::Box& box, std::string_view key) {
  const storage::Value value = box.get(storage::BoxKey(key));
  if (!value.is<std::string>()) return std::nullopt;
  const std::optional<DateTime> parsed = DateTime::tryParse(value.as<std::string>());
  if (!parsed) return std::nullopt;
  return parsed->toLocal();
}

int readInt(const storage::Box& box, std::string_view key) {
  const storage::Value value = box.get(storage::BoxKey(key));
  return value.is<std::int64_t>() ? static_cast<int>(value.as<std::int64_t>()) : 0;
}

storage::Value dateValue(const std::optional<DateTime>& date) {
  // An absent date is written as an empty value, not skipped, so that it replaces a date stored
  // earlier.
  if (!date) return storage::Value();
  return storage::Value(date->toLocal().toIso8601String());
}

}  // namespace

std::string_view ratingOutcomeName(RatingOutcome outcome) { return kOutcomeNames[static_cast<std::size_t>(outcome)]; }

RatingState RatingState::recordAction(const DateTime& now) const {
  RatingState next = *this;
  ++next.qualifyingActions;
  // Set by the first action and kept afterwards, since the minimum waiting time is counted from
  // it.
  if (!next.firstSeenAt) next.firstSeenAt = now;
  return next;
}

// Counts the prompt whatever the user then does; the answer is recorded separately through
// withOutcome. The version is kept so that a later ask after feedback can require a different one.
RatingState RatingState::recordAsked(const DateTime& now, const std::string& version) const {
  RatingState next = *this;
  next.lastAskedAt = now;
  ++next.askCount;
  next.lastAskedVersion = version;
  return next;
}

RatingState RatingState::withOutcome(RatingOutcome value) const {
  RatingState next = *this;
  next.outcome = value;
  return next;
}

// No value means asking is allowed; otherwise the text says why not. The order matters: the
// lasting blocks come first, then the conditions for a first ask, then the waits since the last
// one.
std::optional<std::string> RatingState::blockedReason(const std::string& currentVersion, const DateTime& now) const {
  using std::to_string;
  if (outcome == RatingOutcome::reviewed) return "already sent to the store; never asked again";
  if (askCount >= kLifetimeAskCeiling) {
    return "asked " + to_string(askCount) + " times already (lifetime ceiling " + to_string(kLifetimeAskCeiling) + ")";
  }
  if (qualifyingActions < kMinQualifyingActions) {
    return to_string(qualifyingActions) + " of " + to_string(kMinQualifyingActions) + " qualifying actions";
  }
  // Reached when the action count is high enough but the date is missing, for example because the
  // stored text could not be parsed.
  if (!firstSeenAt) return "no action recorded yet, so no clock started";
  const std::int64_t daysSinceFirst = now.difference(*firstSeenAt).inDays();
  if (daysSinceFirst < kMinDaysSinceFirstAction) {
    return "day " + to_string(daysSinceFirst) + " of " + to_string(kMinDaysSinceFirstAction) +
           " since the first action (first seen " + firstSeenAt->toIso8601String() + ")";
  }
  if (lastAskedAt) {
    const Duration since = now.difference(*lastAskedAt);
    // Applies before the outcome is considered, so it holds after feedback as well.
    if (since.inHours() < kHoursBetweenAsks) return "asked " + to_string(since.inHours()) + "h ago; one prompt a day";
    if (outcome == RatingOutcome::feedbackSent) {
      if (since.inDays() < kDaysAfterFeedback) {
        return "feedback " + to_string(since.inDays()) + " days ago (wait " + to_string(kDaysAfterFeedback) + ")";
      }
      // After feedback, the wait must be over and the version must differ from the one last asked
      // on. Any difference counts, an older version included. This path returns here, so
      // kDaysBetweenAsks does not apply to it.
      if (lastAskedVersion && *lastAskedVersion != currentVersion) return std::nullopt;
      return "nothing has shipped since the feedback on " + (lastAskedVersion ? *lastAskedVersion : "an unknown build");
    }
    // A declined prompt and one without a recorded answer wait equally long.
    if (since.inDays() < kDaysBetweenAsks) {
      return "asked " + to_string(since.inDays()) + " days ago (wait " + to_string(kDaysBetweenAsks) + ")";
    }
  }
  return std::nullopt;
}

std::string RatingState::toString() const {
  return "RatingState(actions: " + std::to_string(qualifyingActions) + ", asks: " + std::to_string(askCount) +
         ", outcome: " + std::string(ratingOutcomeName(outcome)) +
         ", lastAsked: " + (lastAskedAt ? lastAskedAt->toString() : std::string("null")) + ")";
}

RatingState RatingStore::read(const storage::Box* box) {
  RatingState state;
  // A missing or closed box gives a fresh state with no actions, which callers cannot tell from a
  // new user's.
  if (!box || !box->isOpen()) return state;
  state.qualifyingActions = readInt(*box, "qualifyingActions");
  state.firstSeenAt = readDate(*box, "firstSeenAt");
  state.lastAskedAt = readDate(*box, "lastAskedAt");
  state.askCount = readInt(*box, "askCount");
  const storage::Value outcome = box->get(storage::BoxKey("outcome"));
  // An unknown outcome name leaves the state's default outcome in place.
  if (outcome.is<std::string>()) {
    for (std::size_t i = 0; i < kOutcomeNames.size(); ++i) {
      if (kOutcomeNames[i] == outcome.as<std::string>()) state.outcome = static_cast<RatingOutcome>(i);
    }
  }
  const storage::Value version = box->get(storage::BoxKey("lastAskedVersion"));
  if (version.is<std::string>()) state.lastAskedVersion = version.as<std::string>();
  return state;
}

void RatingStore::write(storage::Box* box, const RatingState& state) {
  if (!box || !box->isOpen()) return;
  // All six entries are written together, absent ones as empty values, so nothing from an older
  // state lingers. The key spellings must match those in read.
  box->putAll({
      {storage::BoxKey("qualifyingActions"), storage::Value(state.qualifyingActions)},
      {storage::BoxKey("firstSeenAt"), dateValue(state.firstSeenAt)},
      {storage::BoxKey("lastAskedAt"), dateValue(state.lastAskedAt)},
      {storage::BoxKey("askCount"), storage::Value(state.askCount)},
      {storage::BoxKey("outcome"), storage::Value(std::string(ratingOutcomeName(state.outcome)))},
      {storage::BoxKey("lastAskedVersion"),
       state.lastAskedVersion ? storage::Value(*state.lastAskedVersion) : storage::Value()},
  });
}

}  // namespace tarvano::engagement
