/*
 * Checks the rules around winning a user back: when a lifecycle reminder fires, whether a rating
 * prompt may be shown, what a push registration sends and which screen a tapped notification
 * opens. The table cases feed plain values to free functions and compare the results. The rating
 * cases build states by chaining, since recording an action, a prompt or an outcome returns a new
 * RatingState, and RatingStore carries such a state to a box and back. Their dates depend on a
 * process-wide device zone, which the fixture sets before each case.
 */
#include <gtest/gtest.h>

#include "features/notifications/lifecycle_trigger.h"
#include "features/notifications/push_registration.h"
#include "features/notifications/rating_rules.h"
#include "features/notifications/tap_routing.h"
#include "storage/memory_box.h"
#include "time/time_zone.h"

namespace tarvano::engagement {
namespace {

// The delay is counted in days and the clock is then set to 11:00 local time. comeBack adds 14
// days, so 3 March 15:00 gives 17 March 11:00; longGone adds 30 and chartUnexplored 2. In Berlin
// the 30 days cross the clock change of 29 March 2026, so the wall time must be resolved on the
// target date.
TEST(LifecycleFireTimeTest, FiresOnTheDayOfTheDelayAtTheReminderTime) {
  struct Case {
    LifecycleTrigger trigger;
    LocalFields now;
    LocalFields fires;
  };
  const Case cases[] = {
      {LifecycleTrigger::comeBack, {2026, 3, 3, 15, 0}, {2026, 3, 17, 11, 0}},
      {LifecycleTrigger::longGone, {2026, 3, 3, 9, 0}, {2026, 4, 2, 11, 0}},
      // Base is 1 March at 23:30; that date at 11:00 lies after now.
      {LifecycleTrigger::reportUnfinished, {2026, 2, 28, 23, 30}, {2026, 3, 1, 11, 0}},
      {LifecycleTrigger::chartUnexplored, {2026, 3, 3, 10, 0}, {2026, 3, 5, 11, 0}},
  };
  for (const char* zoneName : {"Asia/Kolkata", "Europe/Berlin"}) {
    const TimeZone zone = TimeZone::find(zoneName);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zoneName) + " " + std::string(infoOf(c.trigger).name));
      const DateTime now = zone.instantFromLocal(c.now.year, c.now.month, c.now.day, c.now.hour, c.now.minute);
      const DateTime fire = lifecycleFireTime(c.trigger, now, 11, 0, zone);
      const LocalFields wall = zone.localFields(fire);
      // Both sides are rebuilt from year to minute, so the comparison stops at the minute.
      EXPECT_EQ((LocalFields{wall.year, wall.month, wall.day, wall.hour, wall.minute}),
                (LocalFields{c.fires.year, c.fires.month, c.fires.day, c.fires.hour, c.fires.minute}));
    }
  }
}

// Names match exactly, capitals included; an empty, unknown or absent detail gives no trigger
// instead of a default one.
TEST(LifecycleFireTimeTest, PayloadDetailNamesATrigger) {
  EXPECT_EQ(lifecycleTriggerFromPayloadDetail("comeBack"), LifecycleTrigger::comeBack);
  EXPECT_EQ(lifecycleTriggerFromPayloadDetail("reportUnfinished"), LifecycleTrigger::reportUnfinished);
  EXPECT_EQ(lifecycleTriggerFromPayloadDetail(""), std::nullopt);
  EXPECT_EQ(lifecycleTriggerFromPayloadDetail("comeback"), std::nullopt);
  EXPECT_EQ(lifecycleTriggerFromPayloadDetail(std::nullopt), std::nullopt);
  EXPECT_EQ(lifecycleKey(LifecycleTrigger::longGone), "lifecycle_longGone");
}

// DateTime values here name no zone, so they follow the device zone. It is static state, and
// TearDown sets it to UTC so that later tests don't inherit India time.
class RatingRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { DateTime::setDeviceZone("Asia/Kolkata"); }
  void TearDown() override { DateTime::setDeviceZone("UTC"); }
  static DateTime at(int day, int hour = 10) { return DateTime(2026, 3, day, hour); }
};

// Each step satisfies the gate before it, so the next reason shows: action count, age since the
// first action, then the waits after a prompt.
TEST_F(RatingRulesTest, GatesInOrder) {
  const RatingState fresh;
  EXPECT_EQ(fresh.recordAction(at(1)).blockedReason("1.0.0", at(1)), "1 of 2 qualifying actions");

  // The first action fixes firstSeenAt; the second, ten hours later, raises the count but leaves
  // that time alone. A full day after 10:00 the gate opens.
  const RatingState two = fresh.recordAction(at(1)).recordAction(at(1, 20));
  EXPECT_EQ(two.blockedReason("1.0.0", at(1, 20)),
            "day 0 of 1 since the first action (first seen 2026-03-01T10:00:00.000)");
  EXPECT_EQ(two.blockedReason("1.0.0", at(2, 10)), std::nullopt);

  const RatingState asked = two.recordAsked(at(2), "1.0.0");
  EXPECT_EQ(asked.blockedReason("1.0.0", at(2, 15)), "asked 5h ago; one prompt a day");
  EXPECT_EQ(asked.blockedReason("1.0.0", at(4)), "asked 2 days ago (wait 60)");
  // From 2 March to 2 May is 61 days, just past the wait of 60.
  EXPECT_EQ(asked.withOutcome(RatingOutcome::declined).blockedReason("1.0.0", DateTime(2026, 5, 2, 10)),
            std::nullopt);

  EXPECT_EQ(asked.withOutcome(RatingOutcome::reviewed).blockedReason("9", DateTime(2030, 1, 1)),
            "already sent to the store; never asked again");

  const RatingState feedback = asked.withOutcome(RatingOutcome::feedbackSent);
  EXPECT_EQ(feedback.blockedReason("1.0.0", at(12)), "feedback 10 days ago (wait 120)");
  // 150 days clear the wait of 120, which leaves the version as the one thing that can still
  // block.
  const DateTime later = at(2).add(Duration::days(150));
  EXPECT_EQ(feedback.blockedReason("1.0.0", later), "nothing has shipped since the feedback on 1.0.0");
  EXPECT_EQ(feedback.blockedReason("1.1.0", later), std::nullopt);
  RatingState noVersion = feedback;
  // With no version stored and none passed in, a new release can't be shown, so the prompt stays
  // blocked.
  noVersion.lastAskedVersion.reset();
  EXPECT_EQ(noVersion.blockedReason("", later), "nothing has shipped since the feedback on an unknown build");

  // recordAsked doesn't check the gates itself, so three prompts can be recorded within days. By
  // 2027 the 60-day wait is long over and only the lifetime ceiling is left to block.
  RatingState ceiling = asked.recordAsked(at(5), "1").recordAsked(at(9), "1");
  for (const RatingOutcome outcome : {RatingOutcome::none, RatingOutcome::declined}) {
    EXPECT_EQ(ceiling.withOutcome(outcome).blockedReason("2", DateTime(2027, 1, 1)),
              "asked 3 times already (lifetime ceiling 3)");
  }
}

TEST_F(RatingRulesTest, StoreRoundTripsAndReadsOddValuesAsDefaults) {
  auto box = storage::makeMemoryBox("rating_prompt");
  EXPECT_EQ(RatingStore::read(box.get()), RatingState{});
  const RatingState state =
      RatingState{}.recordAction(at(1)).recordAction(at(2)).recordAsked(at(3), "1.2.0").withOutcome(
          RatingOutcome::feedbackSent);
  RatingStore::write(box.get(), state);
  EXPECT_EQ(box->get("firstSeenAt"), storage::Value("2026-03-01T10:00:00.000"));
  EXPECT_EQ(box->get("outcome"), storage::Value("feedbackSent"));
  EXPECT_EQ(RatingStore::read(box.get()), state);
  EXPECT_EQ(state.toString(), "RatingState(actions: 2, asks: 1, outcome: feedbackSent, lastAsked: 2026-03-03 10:00:00.000)");

  // Values of the right key but wrong content fall back field by field: an unknown outcome to
  // none, an unparsable date to no date, text in place of a number to 0.
  box->put("outcome", "loved");
  box->put("firstSeenAt", "yesterday");
  box->put("qualifyingActions", "two");
  const RatingState odd = RatingStore::read(box.get());
  EXPECT_EQ(odd.outcome, RatingOutcome::none);
  EXPECT_EQ(odd.firstSeenAt, std::nullopt);
  EXPECT_EQ(odd.qualifyingActions, 0);

  // Writing a default state must overwrite the stored "1.2.0" with null, or the old version would
  // survive the reset.
  RatingStore::write(box.get(), RatingState{});
  EXPECT_TRUE(box->get("lastAskedVersion").isNull());
  EXPECT_EQ(RatingStore::read(nullptr), RatingState{});
}

TEST(PushRegistrationTest, PayloadSignatureAndRedaction) {
  using notifications::buildRegistrationPayload;
  EXPECT_EQ(buildRegistrationPayload("tok", 4, true).dump(),
            R"({"fcm_token":"tok","horoscope_sign":4,"horoscope_opt_in":true})");
  // A sign outside 1 to 12 is left out of the payload just like an absent one.
  for (const std::optional<int> sign : {std::optional<int>(), std::optional<int>(0), std::optional<int>(13)}) {
    EXPECT_EQ(buildRegistrationPayload("tok", sign, false).dump(), R"({"fcm_token":"tok","horoscope_opt_in":false})");
  }
  // The signature puts the account first and the fields in alphabetical order, unlike the payload,
  // where the sign precedes the opt-in.
  EXPECT_EQ(notifications::registrationSignature("acc", buildRegistrationPayload("tok", 4, true)),
            "acc|fcm_token=tok|horoscope_opt_in=true|horoscope_sign=4");
  // Up to 12 characters pass unchanged; the thirteenth is replaced by an ellipsis.
  EXPECT_EQ(notifications::redactToken("abcdefghijklm"), "abcdefghijkl…");
  EXPECT_EQ(notifications::redactToken("abcdefghijkl"), "abcdefghijkl");
  notifications::PushDiagnostics none{true, std::nullopt, std::nullopt,
                                      "no APNS token — FCM cannot mint one without it"};
  EXPECT_EQ(none.summary(), "APNS=MISSING · FCM=MISSING · no APNS token — FCM cannot mint one without it");
  EXPECT_EQ((notifications::PushDiagnostics{true, "a", "b", "ok"}.summary()), "APNS=yes · FCM=yes · ok");
}

TEST(TapRoutingTest, EachChannelLeadsToItsScreen) {
  using notifications::TapRoute;
  using K = TapRoute::Kind;
  struct Case {
    const char* payload;
    TapRoute route;
  };
  const Case cases[] = {
      {"daily_nudge", {K::home, "/home"}},
      {"daily_muhurta", {K::home, "/home"}},
      {"daily_horoscope", {K::horoscope, "/home"}},
      {"daily_geeta", {K::verse, "/home"}},
      {"daily_relationship", {K::location, "/horoscope"}},
      {"chart_event", {K::kundali, "/kundali"}},
      {"lifecycle#reportUnfinished", {K::kundali, "/kundali"}},
      {"lifecycle#chartUnexplored", {K::kundali, "/kundali"}},
      {"lifecycle#comeBack", {K::home, "/home"}},
      {"lifecycle#", {K::home, "/home"}},
      {"lifecycle#nobody", {K::home, "/home"}},
      {"", {}},
      {"weekly#x", {}},
  };
  // The lifecycle detail picks the screen, with home for an empty or unknown trigger, while an
  // unknown channel gives the default route.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(notifications::tapRouteForPayload(c.payload), c.route);
  }
}

}  // namespace
}  // namespace tarvano::engagement
