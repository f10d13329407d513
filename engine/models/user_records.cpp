/*
 * Builds the two immutable user records, turns them into JSON and text, and moves them to and from
 * storage as numbered entries. Reading, JSON parsing and copyWith all end in the record's create,
 * because a shared record is replaced by a new one and not changed in place. The account's token
 * lives in memory only: fromJson and the storage adapter leave it empty, and copyWith can put one
 * in. The adapters are picked by type id at the end.
 */
#include "models/user_records.h"

#include <stdexcept>

#include "models/record_support.h"

namespace tarvano::models {

namespace {

std::string jsonText(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  // The end test has to come first, since an end iterator must not be dereferenced for the null
  // test.
  if (it == json.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string("The profile's \"") + key + "\" is not a text");
  return it->get<std::string>();
}

template <class T>
nlohmann::ordered_json jsonOrNull(const std::optional<T>& value) {
  // Tests presence, not truth: an optional holding false or 0 gives false or 0, and just an empty
  // one gives null. The parentheses matter, as braces could wrap the value in a one-element array.
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

std::string textOrNull(const std::optional<std::string>& value) { return value ? *value : "null"; }

}  // namespace

AstrologyUserPtr AstrologyUser::create(std::string id, std::string email, std::string displayName, std::string token,
                                       std::string key) {
  // make_shared needs a public constructor. The Token argument, whose type is private to the
  // class, keeps outside code from calling that constructor directly.
  return std::make_shared<const AstrologyUser>(Token{}, std::move(id), std::move(email), std::move(displayName),
                                               std::move(token), std::move(key));
}

AstrologyUserPtr AstrologyUser::empty() { return create({}, {}, {}); }

AstrologyUserPtr AstrologyUser::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) throw std::invalid_argument("The profile is not a JSON object");
  // The {} holds the token's place, fourth of create's five texts. Without it the key would
  // silently become the token, because both are strings.
  return create(jsonText(json, "_id"), jsonText(json, "email"), jsonText(json, "displayName"), {},
                jsonText(json, "key"));
}

nlohmann::ordered_json AstrologyUser::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["_id"] = id;
  json["key"] = key;
  json["email"] = email;
  json["displayName"] = displayName;
  return json;
}

AstrologyUserPtr AstrologyUser::copyWith(const std::optional<std::string>& newToken) const {
  // An empty text counts as given: copyWith("") clears the token, while copyWith(std::nullopt)
  // keeps it.
  return create(id, email, displayName, newToken ? *newToken : token, key);
}

std::string AstrologyUser::toString() const {
  return "AstrologyUser(id: " + id + ", email: " + email + ", displayName: " + displayName + ", key: " + key + ")";
}

UserModelPtr UserModel::create(UserModelFields fields) {
  return std::make_shared<const UserModel>(Token{}, std::move(fields));
}

UserModelPtr UserModel::empty() { return create({}); }

UserModelPtr UserModel::copyWith(const UserModelChanges& c) const {
  // Copies just the field part of the record, which is allowed although UserModel itself cannot be
  // copied. The id and focusAreas have no counterpart in the changes and are carried over as they
  // are.
  UserModelFields f = *this;
  if (c.name) f.name = *c.name;
  if (c.email) f.email = *c.email;
  if (c.phone) f.phone = *c.phone;
  if (c.address) f.address = *c.address;
  if (c.officeName) f.officeName = *c.officeName;
  // For the optional fields an empty change also means "keep", so copyWith can set them but cannot
  // make them absent again.
  if (c.selectedLanguage) f.selectedLanguage = c.selectedLanguage;
  if (c.onboardingStep) f.onboardingStep = c.onboardingStep;
  if (c.onboardingCompleted) f.onboardingCompleted = c.onboardingCompleted;
  return create(std::move(f));
}

nlohmann::ordered_json UserModel::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = id;
  json["name"] = name;
  json["email"] = email;
  json["phone"] = phone;
  json["address"] = address;
  json["officeName"] = officeName;
  json["selectedLanguage"] = jsonOrNull(selectedLanguage);
  json["focusAreas"] = jsonOrNull(focusAreas);
  json["onboardingStep"] = jsonOrNull(onboardingStep);
  json["onboardingCompleted"] = jsonOrNull(onboardingCompleted);
  return json;
}

std::string UserModel::toString() const {
  // Keeps absent and empty apart: no list prints null, an empty list prints [], and the items "a"
  // and "b" print [a, b].
  std::string areas = "null";
  if (focusAreas) {
    areas = "[";
    for (std::size_t i = 0; i < focusAreas->size(); ++i) areas += (i ? ", " : "") + (*focusAreas)[i];
    areas += "]";
  }
  return "UserModel{id: " + id + ", name: " + name + ", email: " + email + ", phone: " + phone +
         ", address: " + address + ", officeName: " + officeName + ", selectedLanguage: " +
         textOrNull(selectedLanguage) + ", focusAreas: " + areas +
         ", onboardingStep: " + (onboardingStep ? std::to_string(*onboardingStep) : "null") +
         ", onboardingCompleted: " + (onboardingCompleted ? (*onboardingCompleted ? "true" : "false") : "null") + "}";
}

storage::RecordPtr AstrologyUserAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "AstrologyUser");
  // The {} fills the token's place again, so a loaded account carries no token until copyWith
  // supplies one.
  return AstrologyUser::create(stored.required<std::string>(0, "id"), stored.required<std::string>(1, "email"),
                               stored.required<std::string>(3, "displayName"), {},
                               stored.required<std::string>(10, "key"));
}

void AstrologyUserAdapter::writeRecord(storage::RecordWriter& writer, const AstrologyUser& record) const {
  // Entries 2 and 6 are reserved and always empty; the token is never written.
  writer.writeFields({
      {0, record.id},
      {1, record.email},
      {2, std::string()},
      {3, record.displayName},
      {6, std::string()},
      {10, record.key},
  });
}

storage::RecordPtr UserModelAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "UserModel");
  UserModelFields f;
  f.id = stored.required<std::string>(0, "id");
  f.name = stored.required<std::string>(1, "name");
  f.email = stored.required<std::string>(2, "email");
  f.phone = stored.required<std::string>(3, "phone");
  f.address = stored.required<std::string>(4, "address");
  f.officeName = stored.required<std::string>(5, "officeName");
  stored.read(6, "selectedLanguage", f.selectedLanguage);
  // The list is accepted in two shapes: a vector of texts, as writeRecord passes it, or a general
  // value list whose items are checked one by one. Null leaves focusAreas absent, while an empty
  // list gives a present, empty one.
  const storage::Value& areas = stored.value(7);
  if (areas.is<std::vector<std::string>>()) {
    f.focusAreas = areas.as<std::vector<std::string>>();
  } else if (areas.is<storage::ValueList>()) {
    std::vector<std::string> texts;
    for (const storage::Value& item : areas.as<storage::ValueList>()) {
      // One wrong item fails the whole record: a list of "a" and 5 throws at the 5, and the "a"
      // already collected is dropped with it.
      if (!item.is<std::string>()) {
        throw storage::StorageError("UserModel field 7 (focusAreas) holds " + detail::describeValue(item) +
                                    ", expected a list of texts");
      }
      texts.push_back(item.as<std::string>());
    }
    f.focusAreas = std::move(texts);
  } else if (!areas.isNull()) {
    throw storage::StorageError("UserModel field 7 (focusAreas) holds " + detail::describeValue(areas) +
                                ", expected a list of texts");
  }
  stored.read(8, "onboardingStep", f.onboardingStep);
  stored.read(9, "onboardingCompleted", f.onboardingCompleted);
  return UserModel::create(std::move(f));
}

void UserModelAdapter::writeRecord(storage::RecordWriter& writer, const UserModel& r) const {
  // Tests presence like jsonOrNull, so onboardingCompleted = false is stored as false and step 0
  // as 0. An absent value still gets its entry, holding null.
  const auto optional = [](const auto& v) { return v ? storage::Value(*v) : storage::Value(); };
  writer.writeFields({
      {0, r.id},
      {1, r.name},
      {2, r.email},
      {3, r.phone},
      {4, r.address},
      {5, r.officeName},
      {6, optional(r.selectedLanguage)},
      {7, optional(r.focusAreas)},
      {8, optional(r.onboardingStep)},
      {9, optional(r.onboardingCompleted)},
  });
}

// Makes a new adapter on each call. An id of another record kind, such as 17, gives null, so the
// caller must test the result.
std::shared_ptr<const storage::TypeAdapter> userRecordAdapter(int typeId) {
  if (typeId == AstrologyUserAdapter::kTypeId) return std::make_shared<AstrologyUserAdapter>();
  if (typeId == UserModelAdapter::kTypeId) return std::make_shared<UserModelAdapter>();
  return nullptr;
}

}  // namespace tarvano::models
