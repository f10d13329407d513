/*
 * Turns the pooja JSON asset into a catalogue that is searched by the name of the day. The
 * repository reads the text on the first loadAll and keeps the parsed result; parse walks the
 * top-level object and passes each entry to infoFrom, which uses mantraFrom for the nested mantra.
 * An absent or null member leaves its field at the default, while a member of the wrong type
 * raises AuspiciousPoojaError with the place named in the message.
 */
#include "features/muhurta/auspicious_pooja.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "localization/asset_reader.h"

namespace tarvano::muhurta {

namespace {

using nlohmann::ordered_json;

// Being noreturn, it lets callers go on after a failed type check without a return of their own.
[[noreturn]] void wrongType(std::string_view where, std::string_view key, std::string_view expected) {
  throw AuspiciousPoojaError(std::string(where) + ": \"" + std::string(key) + "\" must be " + std::string(expected));
}

// The member, or null when it is absent or JSON null.
template <typename Json>
const Json* member(const Json& object, std::string_view key) {
  // The end check must come first, since an end iterator cannot be dereferenced. The returned
  // pointer refers into object and is valid only as long as that is.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// Nothing is converted: a number where text belongs is an error, not its digits.
template <typename Json>
std::string stringMember(const Json& object, std::string_view where, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return "";
  if (!value->is_string()) wrongType(where, key, "a string");
  return value->template get<std::string>();
}

// A template because the catalogue is parsed as ordered_json while the public fromJson takes plain
// json.
template <typename Json>
AuspiciousMantra mantraFrom(const Json& object, std::string_view where) {
  if (!object.is_object()) throw AuspiciousPoojaError(std::string(where) + " must be an object");
  AuspiciousMantra m;
  m.text = stringMember(object, where, "text");
  m.transliteration = stringMember(object, where, "transliteration");
  m.meaning = stringMember(object, where, "meaning");
  if (const Json* count = member(object, "recommendedCount")) {
    // A whole JSON number only (108.0 is not one); beyond 64 bits is no count.
    if (count->is_number_unsigned()) {
      const auto u = count->template get<std::uint64_t>();
      // The parser stores non-negative whole numbers as unsigned, so 108 takes this branch. The
      // limit is tested before the cast, as a larger value would not fit the signed field.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        wrongType(where, "recommendedCount", "an integer");
      m.recommendedCount = static_cast<std::int64_t>(u);
    } else if (count->is_number_integer()) {
      // Signed values, such as a parsed -5, come here and are stored as they are.
      m.recommendedCount = count->template get<std::int64_t>();
    } else {
      wrongType(where, "recommendedCount", "an integer");
    }
  }
  return m;
}

template <typename Json>
AuspiciousPoojaInfo infoFrom(const Json& object, std::string_view where) {
  if (!object.is_object()) throw AuspiciousPoojaError(std::string(where) + " must be an object");
  AuspiciousPoojaInfo info;
  info.deity = stringMember(object, where, "deity");
  info.description = stringMember(object, where, "description");
  if (const Json* poojas = member(object, "poojas")) {
    if (!poojas->is_array()) wrongType(where, "poojas", "an array of strings");
    for (const Json& p : *poojas) {
      // One element of the wrong type rejects the whole entry, and with it the parse that asked
      // for it.
      if (!p.is_string()) wrongType(where, "poojas", "an array of strings");
      info.poojas.push_back(p.template get<std::string>());
    }
  }
  if (const Json* mantra = member(object, "mantra")) {
    // Checked here so that the message names the key; the check in mantraFrom serves direct calls
    // of AuspiciousMantra::fromJson.
    if (!mantra->is_object()) wrongType(where, "mantra", "an object");
    info.mantra = mantraFrom(*mantra, std::string(where) + " mantra");
  }
  info.stotra = stringMember(object, where, "stotra");
  return info;
}

const char* const kAssetName = "auspicious_pooja.json";

}  // namespace

AuspiciousMantra AuspiciousMantra::fromJson(const nlohmann::json& object, std::string_view where) {
  return mantraFrom(object, where);
}

AuspiciousPoojaInfo AuspiciousPoojaInfo::fromJson(const nlohmann::json& object, std::string_view where) {
  return infoFrom(object, where);
}

// Compares names exactly, case included, and returns null for a day without an entry. The pointer
// refers into the catalogue, so it must not be used after the catalogue is gone.
const AuspiciousPoojaInfo* AuspiciousPoojaCatalog::find(std::string_view dayName) const {
  for (const Entry& e : entries_) {
    if (e.first == dayName) return &e.second;
  }
  return nullptr;
}

AuspiciousPoojaCatalog AuspiciousPoojaCatalog::parse(std::string_view jsonText) {
  // ordered_json keeps the keys in the order of the text, so the entries do too; plain json would
  // sort them.
  ordered_json root;
  try {
    root = ordered_json::parse(jsonText);
  } catch (const ordered_json::parse_error& e) {
    throw AuspiciousPoojaError(std::string(kAssetName) + " is not valid JSON: " + e.what());
  }
  if (!root.is_object()) throw AuspiciousPoojaError(std::string(kAssetName) + ": the top level must be an object");
  std::vector<Entry> entries;
  entries.reserve(root.size());
  for (const auto& [key, value] : root.items()) {
    // Keys that start with an underscore are skipped before their value is looked at, so their
    // content cannot cause an error. Values that are not objects are also passed over silently,
    // but an object with a wrongly typed member fails the whole parse.
    if (!key.empty() && key.front() == '_') continue;
    if (!value.is_object()) continue;
    entries.emplace_back(key, infoFrom(value, std::string(kAssetName) + ": entry \"" + key + "\""));
  }
  return AuspiciousPoojaCatalog(std::move(entries));
}

const AuspiciousPoojaCatalog& AuspiciousPoojaRepository::loadAll() {
  if (catalog_) return *catalog_;
  std::string text;
  // Only the reading is wrapped; parse stands outside because its errors already name the asset.
  // If either throws, catalog_ stays unset and the next call tries again.
  try {
    text = assets_->readText(std::string(assetPath));
  } catch (const std::exception& e) {
    throw AuspiciousPoojaError(std::string(kAssetName) + " could not be read: " + e.what());
  }
  catalog_ = AuspiciousPoojaCatalog::parse(text);
  return *catalog_;
}

}  // namespace tarvano::muhurta
