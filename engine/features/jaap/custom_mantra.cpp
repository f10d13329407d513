/*
 * Keeps the user's mantras as one JSON array in a preferences string, and converts between that
 * text and records. Loading decodes element by element and sorts newest first; changing the list
 * means loading it, editing the copy and passing it to persist. That step first sets aside stored
 * elements that could not be decoded, then overwrites the whole string, so each change rewrites
 * the full list.
 */
#include "features/jaap/custom_mantra.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "prefs/kept_aside.h"
#include "prefs/prefs_store.h"
#include "text/bounded_json.h"

namespace tarvano::jaap {

namespace {

using json = nlohmann::json;

// A missing or null field reads as empty, while another type throws, which decodeList turns into
// an unreadable element.
std::string textOrEmpty(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
  return it->get<std::string>();
}

// A JSON number truncated towards zero, kept inside the 64-bit range.
std::int64_t wholeNumber(const json& object, const char* key, std::int64_t absent) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return absent;
  if (it->is_number_integer()) {
    // Converting a larger unsigned value would wrap to a negative number, so 9223372036854775808
    // becomes 9223372036854775807 instead.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      return std::numeric_limits<std::int64_t>::max();
    }
    return it->get<std::int64_t>();
  }
  if (it->is_number_float()) {
    const double d = std::trunc(it->get<double>());
    if (std::isnan(d)) return absent;
    // Casting a double outside the 64-bit range is undefined. The bound sits a little below 2^63,
    // so values from 9.2e18 up give the maximum.
    if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(d);
  }
  throw std::invalid_argument(std::string(key) + " is not a number");
}

// Records with equal times keep their order because the sort is stable; a record without createdAt
// counts as 0.
void sortNewestFirst(std::vector<CustomMantra>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const CustomMantra& a, const CustomMantra& b) { return a.createdAt > b.createdAt; });
}

}  // namespace

nlohmann::ordered_json CustomMantra::toJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["name"] = name;
  j["text"] = text;
  j["goalMalas"] = goalMalas;
  j["createdAt"] = createdAt;
  return j;
}

CustomMantra CustomMantra::fromJson(const nlohmann::json& value) {
  if (!value.is_object()) throw std::invalid_argument("not an object");
  const auto id = value.find("id");
  // The id is the one required field, because upsert and remove find records by it.
  if (id == value.end() || !id->is_string()) throw std::invalid_argument("id is not a text");
  CustomMantra m;
  m.id = id->get<std::string>();
  m.name = textOrEmpty(value, "name");
  m.text = textOrEmpty(value, "text");
  // A stored goal of 0 or -3 becomes 1.
  m.goalMalas = std::clamp<std::int64_t>(wholeNumber(value, "goalMalas", 1), 1, kMaxGoalMalas);
  m.createdAt = wholeNumber(value, "createdAt", 0);
  return m;
}

// Keeps id and createdAt, so passing the copy to upsert replaces the original and leaves its time
// order unchanged.
CustomMantra CustomMantra::copyWith(std::int64_t goal, std::string newName, std::string newText) const {
  CustomMantra m = *this;
  m.goalMalas = goal;
  m.name = std::move(newName);
  m.text = std::move(newText);
  return m;
}

std::string CustomMantra::encodeList(const std::vector<CustomMantra>& list) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const CustomMantra& m : list) array.push_back(m.toJson());
  return text::dumpJsonLenient(array);
}

CustomMantra::Decoded CustomMantra::decodeList(std::string_view stored) {
  Decoded out;
  const auto lost = [&](std::string_view piece) {
    out.lossy = true;
    out.unreadable.emplace_back(piece);
  };
  text::forEachJsonElement(
      stored,
      [&](std::string_view element) {
        const std::optional<json> parsed = text::parseBoundedJson<json>(element);
        // Text that does not parse is reported back by returning false. An element that parses but
        // is no mantra is recorded in the catch below, and true is returned.
        if (!parsed) return false;
        try {
          // fromJson throws before anything is added, so a bad record leaves no partial entry.
          out.mantras.push_back(fromJson(*parsed));
        } catch (const std::invalid_argument&) {
          lost(element);
        }
        return true;
      },
      lost);
  return out;
}

std::vector<CustomMantra> CustomMantraStore::load() const {
  const std::optional<std::string> stored = prefs_.getString(kKey);
  if (!stored || stored->empty()) return {};
  std::vector<CustomMantra> list = CustomMantra::decodeList(*stored).mantras;
  sortNewestFirst(list);
  return list;
}

std::vector<CustomMantra> CustomMantraStore::upsert(const CustomMantra& mantra) {
  std::vector<CustomMantra> list = load();
  // The loaded list is sorted, so if several records share the id, the newest is the one replaced.
  const auto it = std::find_if(list.begin(), list.end(), [&](const CustomMantra& m) { return m.id == mantra.id; });
  if (it != list.end()) {
    *it = mantra;
  } else {
    list.push_back(mantra);
  }
  sortNewestFirst(list);
  return persist(std::move(list));
}

std::vector<CustomMantra> CustomMantraStore::remove(std::string_view id) {
  std::vector<CustomMantra> list = load();
  std::erase_if(list, [&](const CustomMantra& m) { return m.id == id; });
  return persist(std::move(list));
}

std::vector<CustomMantra> CustomMantraStore::persist(std::vector<CustomMantra> list) {
  // What the list could not read would be gone after this write: each such
  // element is added to the texts kept aside first.
  const std::optional<std::string> stored = prefs_.getString(kKey);
  // The stored text is decoded again because load returns only the readable mantras. This must
  // come before setString: if setting aside throws, the old list is still in place.
  if (stored && !stored->empty()) prefs::keepAside(prefs_, kUnreadableKey, CustomMantra::decodeList(*stored).unreadable);
  prefs_.setString(kKey, CustomMantra::encodeList(list));
  return list;
}

}  // namespace tarvano::jaap
