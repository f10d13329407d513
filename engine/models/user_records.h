#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/type_adapter.h"
#include "storage/value.h"

namespace tarvano::models {

class AstrologyUser;
using AstrologyUserPtr = std::shared_ptr<const AstrologyUser>;

// The signed-in account's profile as the backend's profile function gives
// it, with the session's access token while the app runs. Every field is a
// text; empty means unknown. The token is never stored with the record.
class AstrologyUser final : public storage::Record {
  struct Token {
    explicit Token() = default;
  };

 public:
  AstrologyUser(Token, std::string id, std::string email, std::string displayName, std::string token, std::string key)
      : id(std::move(id)),
        email(std::move(email)),
        displayName(std::move(displayName)),
        token(std::move(token)),
        key(std::move(key)) {}
  AstrologyUser(const AstrologyUser&) = delete;
  AstrologyUser& operator=(const AstrologyUser&) = delete;

  static AstrologyUserPtr create(std::string id, std::string email, std::string displayName, std::string token = {},
                                 std::string key = {});
  static AstrologyUserPtr empty();
  // "_id", "key", "email", "displayName": missing or null give the empty
  // text; any other kind of value throws std::invalid_argument. Every other
  // key ("password" too) is ignored; the token is always empty.
  static AstrologyUserPtr fromJson(const nlohmann::ordered_json& json);

  // "_id", "key", "email", "displayName", in this order; never the token.
  nlohmann::ordered_json toJson() const;
  // A copy with the token replaced when one is given.
  AstrologyUserPtr copyWith(const std::optional<std::string>& newToken) const;
  // For logs; never holds the token.
  std::string toString() const;

  const std::string id;
  const std::string email;
  const std::string displayName;
  const std::string token;
  const std::string key;
};

class UserModel;
using UserModelPtr = std::shared_ptr<const UserModel>;

// The local profile of this installation: the astrologer's name and
// contacts that documents print, the document language and the onboarding
// progress.
struct UserModelFields {
  std::string id;
  std::string name;
  std::string email;
  std::string phone;
  std::string address;
  std::string officeName;
  std::optional<std::string> selectedLanguage;
  std::optional<std::vector<std::string>> focusAreas;
  std::optional<std::int64_t> onboardingStep;
  std::optional<bool> onboardingCompleted;
};

// What copyWith replaces; an argument left out keeps the old value.
struct UserModelChanges {
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> address;
  std::optional<std::string> officeName;
  std::optional<std::string> selectedLanguage;
  std::optional<std::int64_t> onboardingStep;
  std::optional<bool> onboardingCompleted;
};

class UserModel final : public storage::Record, public UserModelFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  UserModel(Token, UserModelFields fields) : UserModelFields(std::move(fields)) {}
  UserModel(const UserModel&) = delete;
  UserModel& operator=(const UserModel&) = delete;

  static UserModelPtr create(UserModelFields fields);
  static UserModelPtr empty();

  UserModelPtr copyWith(const UserModelChanges& changes = {}) const;
  // The ten fields by name, in field order; absent values are null.
  nlohmann::ordered_json toJson() const;
  std::string toString() const;
};

// Type 8: six entries (0 id, 1 email, 2 reserved empty, 3 displayName,
// 6 reserved empty, 10 key); reading drops entries 2, 6 and any others.
class AstrologyUserAdapter final : public storage::RecordAdapter<AstrologyUser> {
 public:
  static constexpr int kTypeId = 8;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;
  bool operator==(const AstrologyUserAdapter&) const { return true; }

 protected:
  void writeRecord(storage::RecordWriter& writer, const AstrologyUser& record) const override;
};

// Type 5: the ten fields as entries 0 to 9; absent optionals as null.
class UserModelAdapter final : public storage::RecordAdapter<UserModel> {
 public:
  static constexpr int kTypeId = 5;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;
  bool operator==(const UserModelAdapter&) const { return true; }

 protected:
  void writeRecord(storage::RecordWriter& writer, const UserModel& record) const override;
};

// The adapter of the user record kinds (5 and 8) with that type id, or null.
std::shared_ptr<const storage::TypeAdapter> userRecordAdapter(int typeId);

}  // namespace tarvano::models
