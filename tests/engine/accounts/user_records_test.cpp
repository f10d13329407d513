/*
 * Takes the two user records through JSON and through the storage codec and back, and checks what
 * each form keeps, drops or refuses. One registry with both adapters serves every encode and
 * decode. Records are also put together byte by byte, which shows the exact stored layout and lets
 * a test omit, add or mistype a field before decoding it.
 */
#include <gtest/gtest.h>

#include "models/user_records.h"
#include "storage/frame_codec.h"
#include "storage/storage_error.h"
#include "storage/type_registry.h"

namespace {

using namespace tarvano;
using models::AstrologyUser;
using models::UserModel;
using storage::Bytes;
using storage::Value;

// Built once, on first use, and shared by all tests. The ids must match those given to record(): 8
// is used for AstrologyUser and 5 for UserModel.
const storage::TypeRegistry& registry() {
  static const auto shared = [] {
    auto r = std::make_shared<storage::TypeRegistry>();
    r->registerAdapter(models::userRecordAdapter(8));
    r->registerAdapter(models::userRecordAdapter(5));
    return r;
  }();
  return *shared;
}

Bytes encode(const Value& v) { return storage::encodeValue(v, registry()); }
Value decode(const Bytes& b) { return storage::decodeValue(b, registry()); }

Bytes text(const std::string& t) { return encode(Value(t)); }

// A record written by hand: type byte, count, then number and value pairs.
Bytes record(int typeId, const std::vector<std::pair<std::uint8_t, Bytes>>& fields) {
  // Type 8 gives the byte 40 and type 5 gives 37. The count follows the pairs passed in, so a
  // record with a field left out is still well formed. It is one byte, so 255 fields are the
  // limit.
  Bytes out{static_cast<std::uint8_t>(32 + typeId), static_cast<std::uint8_t>(fields.size())};
  for (const auto& [n, v] : fields) {
    out.push_back(n);
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

TEST(AstrologyUserRecord, TheTokenAndThePasswordNeverReachTheStoredFormOrTheJson) {
  // The JSON carries a token and a password on purpose: neither is taken over, and a token enters
  // through copyWith alone.
  const auto user = AstrologyUser::fromJson(nlohmann::ordered_json::parse(
      R"({"_id":"u1","email":"a@b.com","displayName":"Asha","key":"k","password":"secret","token":"t"})"));
  EXPECT_EQ(user->token, "");
  const auto signedIn = user->copyWith(std::string("access"));
  EXPECT_EQ(signedIn->token, "access");
  // An absent argument keeps the present token and does not clear it.
  EXPECT_EQ(signedIn->copyWith(std::nullopt)->token, "access");
  EXPECT_EQ(signedIn->toJson().dump(), R"({"_id":"u1","key":"k","email":"a@b.com","displayName":"Asha"})");
  EXPECT_EQ(signedIn->toString(), "AstrologyUser(id: u1, email: a@b.com, displayName: Asha, key: k)");

  const Bytes bytes = encode(Value(signedIn));
  // Entries 2 and 6 are written as empty texts although this user holds the token "access". The
  // whole byte string is compared, so the order of the entries counts as well.
  EXPECT_EQ(bytes, record(8, {{0, text("u1")}, {1, text("a@b.com")}, {2, text("")}, {3, text("Asha")},
                              {6, text("")}, {10, text("k")}}));
  const auto read = decode(bytes).record<AstrologyUser>();
  EXPECT_EQ(read->id, "u1");
  EXPECT_EQ(read->email, "a@b.com");
  EXPECT_EQ(read->displayName, "Asha");
  EXPECT_EQ(read->key, "k");
  EXPECT_EQ(read->token, "");
}

TEST(AstrologyUserRecord, JsonWithMissingOrNullKeysGivesEmptyTextsAndOtherKindsFail) {
  const auto none = AstrologyUser::fromJson(nlohmann::ordered_json::parse(R"({"email":null})"));
  // Joining the four texts checks in one go that each is empty, whether its key was null or
  // missing.
  EXPECT_EQ(none->id + none->email + none->displayName + none->key, "");
  EXPECT_THROW(AstrologyUser::fromJson(nlohmann::ordered_json::parse(R"({"_id":7})")), std::invalid_argument);
  EXPECT_THROW(AstrologyUser::fromJson(nlohmann::ordered_json::parse("[]")), std::invalid_argument);
}

TEST(AstrologyUserRecord, ReadingDropsReservedAndUnknownEntriesButNeedsTheFourTexts) {
  // Entry 2 holds a real text here, and the token still reads back empty. Entry 7 is a number the
  // record has no use for and is skipped.
  const auto read = decode(record(8, {{0, text("u")}, {1, text("e")}, {2, text("old token")}, {3, text("n")},
                                      {6, text("x")}, {7, encode(Value(42))}, {10, text("k")}}))
                        .record<AstrologyUser>();
  EXPECT_EQ(read->token, "");
  EXPECT_EQ(read->key, "k");
  // The first record lacks entry 10; the second has all four texts' numbers, but entry 1 holds a
  // number.
  EXPECT_THROW(decode(record(8, {{0, text("u")}, {1, text("e")}, {3, text("n")}})), storage::StorageError);
  EXPECT_THROW(decode(record(8, {{0, text("u")}, {1, encode(Value(1))}, {3, text("n")}, {10, text("k")}})),
               storage::StorageError);
}

TEST(UserModelRecord, AbsentOptionalFieldsStayAbsentThroughTheStore) {
  const auto empty = UserModel::empty();
  const auto onboarded = empty->copyWith({.onboardingStep = 4, .onboardingCompleted = true});
  EXPECT_EQ(onboarded->name, "");
  EXPECT_FALSE(onboarded->selectedLanguage);
  EXPECT_FALSE(onboarded->focusAreas);
  EXPECT_EQ(onboarded->onboardingStep, 4);

  const auto hindi = onboarded->copyWith({.selectedLanguage = std::string("Hindi")});
  EXPECT_EQ(hindi->toJson().dump(),
            R"({"id":"","name":"","email":"","phone":"","address":"","officeName":"","selectedLanguage":"Hindi",)"
            R"("focusAreas":null,"onboardingStep":4,"onboardingCompleted":true})");
  // Even without changes copyWith gives a new object, so the two handles differ.
  EXPECT_NE(hindi->copyWith(), hindi);

  const Bytes bytes = encode(Value(empty));
  // Byte 1 is the field count: all ten are written, the four absent ones included.
  EXPECT_EQ(bytes[1], 10);
  const auto read = decode(bytes).record<UserModel>();
  EXPECT_FALSE(read->selectedLanguage || read->focusAreas || read->onboardingStep || read->onboardingCompleted);
  EXPECT_EQ(read->toString(),
            "UserModel{id: , name: , email: , phone: , address: , officeName: , selectedLanguage: null, "
            "focusAreas: null, onboardingStep: null, onboardingCompleted: null}");

  models::UserModelFields f;
  f.name = "Asha";
  f.focusAreas = std::vector<std::string>{"career", "health"};
  // False is chosen because it must come back as false and not turn into absent.
  f.onboardingCompleted = false;
  const auto full = decode(encode(Value(UserModel::create(f)))).record<UserModel>();
  EXPECT_EQ(full->focusAreas, f.focusAreas);
  EXPECT_EQ(full->onboardingCompleted, false);
}

TEST(UserModelRecord, AFieldOfAnotherKindCannotBeRead) {
  std::vector<std::pair<std::uint8_t, Bytes>> fields;
  // Entries 0 to 5 are valid texts, so the failure below comes from the entry added after them.
  for (std::uint8_t i = 0; i < 6; ++i) fields.push_back({i, text("x")});
  fields.push_back({6, encode(Value(3))});
  EXPECT_THROW(decode(record(5, fields)), storage::StorageError);
  // The bad entry goes out first, so the second failure is down to the list that mixes a text with
  // a number.
  fields.pop_back();
  fields.push_back({7, encode(Value(storage::ValueList{Value("a"), Value(1)}))});
  EXPECT_THROW(decode(record(5, fields)), storage::StorageError);
}

}  // namespace
