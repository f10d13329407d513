/*
 * Pins the account helpers to exact values: the text shown for an error reply, the body of a link
 * request, the reading of an OAuth callback and the messages for form fields. The device id lookup
 * and the local purge then run against in-memory boxes, with the id maker and the purge's box
 * access passed in as callbacks. That lets a test count calls, record deletions and make a single
 * box fail. Most tests walk a table of rows, so a further rule is usually one more row.
 */
#include <gtest/gtest.h>

#include "features/accounts/auth_protocol.h"
#include "features/accounts/device_identity.h"
#include "prefs/prefs_store.h"
#include "storage/memory_box.h"
#include "storage/storage_error.h"

namespace {

using namespace tarvano;
using namespace tarvano::accounts;

TEST(ErrorBodies, TheFirstPresentKeyGivesTheMessage) {
  // The first row puts message ahead of msg in the body and still gets msg, so rank decides and
  // not position. A null counts as absent, an object is shown as its JSON text, and a body that is
  // no JSON object gives the fallback.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"message":"a","msg":"b"})", "b"},
      {R"({"error":"e","err":"x"})", "e"},
      {R"({"err":"only err"})", "only err"},
      {R"({"msg":null,"message":"m"})", "m"},
      {R"({"msg":{"code":7}})", R"({"code":7})"},
      {R"({"other":"x"})", "fallback"},
      {"plain text", "fallback"},
      {"", "fallback"},
      {R"(["msg"])", "fallback"},
      // A blank text names no failure: the next key, else the fallback.
      {R"({"error":""})", "fallback"},
      {R"({"msg":" \n","error":"e"})", "e"},
  };
  for (const auto& [body, shown] : cases) EXPECT_EQ(extractErrorFromBody(body, "fallback"), shown) << body;
  // Unlike extractErrorFromBody, this reader looks at msg alone, so a body with just message gives
  // the fallback.
  EXPECT_EQ(extractMsg(R"({"message":"a"})", "fb"), "fb");
  EXPECT_EQ(extractMsg(R"({"message":"a","msg":"b"})", "fb"), "b");
  EXPECT_EQ(extractMsg(R"({"msg":""})", "fb"), "fb");
}

TEST(LinkBodies, OnlyTheGivenProofGoesWithTheNormalisedAddress) {
  // An empty proof leaves its key out instead of sending "". The comparison is on the dumped text,
  // so the key order email, password, otp is fixed too.
  EXPECT_EQ(linkAccountBody(" A@B.com ", "", "pw").dump(), R"({"email":"a@b.com","password":"pw"})");
  EXPECT_EQ(linkAccountBody("a@b.com", "123456", "").dump(), R"({"email":"a@b.com","otp":"123456"})");
  EXPECT_EQ(linkAccountBody("a@b.com", "1", "p").dump(), R"({"email":"a@b.com","password":"p","otp":"1"})");
  // Ä becomes ä, which lowercasing byte by byte for ASCII letters would miss.
  EXPECT_EQ(normalizeEmail("\t ÄSHA@Example.COM\n"), "äsha@example.com");
}

TEST(OAuthCallbacks, TheCallbacksQueryGivesTheCodeOrTheFailure) {
  using Q = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(readOAuthCallback(Q{{"code", "c1"}}).code, "c1");
  // An error beats a code that came with it, and a description, where given, beats the short error
  // name.
  EXPECT_EQ(readOAuthCallback(Q{{"code", "c1"}, {"error", "denied"}}).error, "denied");
  EXPECT_EQ(readOAuthCallback(Q{{"error", "denied"}, {"error_description", "User said no"}}).error, "User said no");
  // With neither code nor error the result still carries a message, so a caller finds one of the
  // two set.
  const OAuthCallback none = readOAuthCallback(Q{{"state", "s"}});
  EXPECT_FALSE(none.code);
  EXPECT_EQ(none.error, std::string(kNoAuthorizationCode));
}

TEST(FieldRules, LengthsCountEveryCharacterAndNothingIsTrimmed) {
  struct Case {
    std::optional<std::string> (*rule)(std::string_view);
    std::string text;
    std::optional<std::string> message;
  };
  // No message means the text is accepted. Five blanks are a valid password and two a valid name,
  // while "अ" is one character in three UTF-8 bytes and is refused, which a byte count would let
  // through.
  const std::vector<Case> cases = {
      {passwordRule, "abcd", "Password must be at least 5 characters"},
      {passwordRule, "     ", std::nullopt},
      {passwordRule, "", "Password must be at least 5 characters"},
      {nameRule, "", "Name cannot be blank"},
      {nameRule, " ", "Name must be at least 2 characters"},
      {nameRule, "  ", std::nullopt},
      {nameRule, "अ", "Name must be at least 2 characters"},
      {codeRule, "12345", "Enter the 6-digit code"},
      {codeRule, "123456", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.text), c.message) << "'" << c.text << "'";
  // One prefix is taken off, not every repeat.
  EXPECT_EQ(stripExceptionPrefix("Exception: Exception: x"), "Exception: x");
  EXPECT_EQ(stripExceptionPrefix("plain"), "plain");
}

TEST(DeviceIdentity, TheBoxCopyWinsAndBothStoresEndUpHoldingIt) {
  struct Case {
    std::optional<std::string> inBox;
    std::optional<std::string> inPrefs;
    std::string expected;
  };
  // An empty id in either store counts as missing, so the fourth row falls through to the
  // preferences and the last makes a new id.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "new-id"},
      {std::nullopt, "prefs-id", "prefs-id"},
      {"box-id", "prefs-id", "box-id"},
      {"", "prefs-id", "prefs-id"},
      {"", "", "new-id"},
  };
  for (const Case& c : cases) {
    auto box = storage::makeMemoryBox("device_info");
    prefs::MemoryPrefsStore prefs;
    if (c.inBox) box->put("deviceId", *c.inBox);
    if (c.inPrefs) prefs.setString("deviceId", *c.inPrefs);
    // Counts runs of the id maker: it may run once when neither store has an id, and not at all
    // otherwise.
    int made = 0;
    const auto info = deviceInfo(*box, &prefs, [&] {
      ++made;
      return std::string("new-id");
    });
    EXPECT_EQ(info.at("deviceId"), c.expected);
    EXPECT_EQ(info.at("deviceType"), "desktop");
    EXPECT_EQ(box->get("deviceId").as<std::string>(), c.expected);
    EXPECT_EQ(prefs.getString("deviceId"), c.expected);
    EXPECT_EQ(made, c.expected == "new-id" ? 1 : 0);
    // A second lookup finds the same id and makes none.
    EXPECT_EQ(deviceInfo(*box, &prefs, [] { return std::string("other"); }).at("deviceId"), c.expected);
  }
  // Without preferences only the box is used.
  auto box = storage::makeMemoryBox("device_info");
  EXPECT_EQ(deviceInfo(*box, nullptr, [] { return std::string("n"); }).at("deviceId"), "n");
}

TEST(LocalPurge, EveryBoxIsPurgedInOrderAndAFailureDoesNotStopTheRest) {
  // Each name can be reached in three ways: a box already open, a box from the store, or deletion
  // on disk.
  std::map<std::string, std::shared_ptr<storage::Box>> opened;
  for (const char* name : {"astrologyUserBox", "user_box", "personal_kundali"}) {
    opened[name] = storage::makeMemoryBox(name);
    opened[name]->put("k", 1);
  }
  // A closed box is handed out for this name, so clearing it fails.
  auto closed = storage::makeMemoryBox("chat_history");
  closed->close();
  auto viaStore = storage::makeMemoryBox("rating_prompt");
  viaStore->put("k", 1);
  std::vector<std::string> deleted;
  std::vector<std::string> log;
  PurgeTargets targets;
  targets.openedBox = [&](const std::string& n) -> std::shared_ptr<storage::Box> {
    if (n == "chat_history") return closed;
    return opened.count(n) ? opened[n] : nullptr;
  };
  targets.storeBox = [&](const std::string& n) -> std::shared_ptr<storage::Box> {
    return n == "rating_prompt" ? viaStore : nullptr;
  };
  targets.deleteFromDisk = [&](const std::string& n) {
    if (n == "addresses") throw storage::StorageError("locked");
    deleted.push_back(n);
  };
  const std::vector<std::string> failed =
      purgeLocalUserData(targets, [&](const std::string& line) { log.push_back(line); });
  // What failed is handed back, so the caller can say so and try again.
  EXPECT_EQ(failed, (std::vector<std::string>{"chat_history", "addresses"}));
  for (const auto& [name, box] : opened) EXPECT_TRUE(box->isEmpty()) << name;
  EXPECT_TRUE(viaStore->isEmpty());
  ASSERT_EQ(log.size(), 2u);
  // Just the start is compared here, as the rest is the box's own error text.
  EXPECT_EQ(log[0].rfind("purgeLocalUserData: could not clear \"chat_history\": ", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "purgeLocalUserData: could not clear \"addresses\": locked");
  // These are the names for which both lookups gave null, in purge order. "addresses" is absent
  // because its callback throws before it records the name, yet the names after it are still
  // deleted.
  EXPECT_EQ(deleted, (std::vector<std::string>{"kundaliBox", "match_making_kundali", "user_kundali",
                                               "saved_chat_reports", "generated_reports", "weekly_forecast",
                                               "ai_usage", "billingDetails", "localCartBox", "custom_places"}));
}

}  // namespace
