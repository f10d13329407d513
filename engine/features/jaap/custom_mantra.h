#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarvano::prefs {
class PrefsStore;
}

// The user's own mantras, kept beside the built-in catalogue as one JSON
// array in the preferences store. A mala is 108 beads; goals are whole
// malas, at least 1.
namespace tarvano::jaap {

inline constexpr int kBeadsPerMala = 108;
inline constexpr std::int64_t kMaxGoalMalas = std::int64_t(1) << 30;

struct CustomMantra {
  std::string id;    // decimal microseconds since the epoch at creation
  std::string name;  // may be empty (shown as "jaap_custom_default_name")
  std::string text;
  std::int64_t goalMalas = 1;
  std::int64_t createdAt = 0;  // milliseconds since the epoch; orders the list

  // {"id", "name", "text", "goalMalas", "createdAt"} in that order.
  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument for a record it cannot read: an "id" that
  // is not a text, a "name" or "text" that is neither text nor null, or a
  // "goalMalas" or "createdAt" that is neither number nor null. Fractional
  // numbers are truncated; the goal is clamped to 1 .. 2^30.
  static CustomMantra fromJson(const nlohmann::json& value);
  CustomMantra copyWith(std::int64_t goal, std::string newName, std::string newText) const;

  // The JSON text of the array, without white space.
  static std::string encodeList(const std::vector<CustomMantra>& list);

  struct Decoded {
    std::vector<CustomMantra> mantras;
    // Whether anything in the text was lost: not an array, or an element
    // that is not a readable object.
    bool lossy = false;
    // The text of each element that could not be read (the whole text when
    // it is not an array).
    std::vector<std::string> unreadable;
  };
  // The readable objects of the array in stored order, read element by
  // element: one bad element, or a text cut short, costs only the elements
  // it touches.
  static Decoded decodeList(std::string_view text);

  bool operator==(const CustomMantra&) const = default;
};

// The list under "custom_jaap_mantras", newest first. Calls run one after
// another on the caller's thread; a failing write reaches the caller.
class CustomMantraStore {
 public:
  static constexpr const char* kKey = "custom_jaap_mantras";
  // Where the elements of the stored text that could not be read are kept
  // (a JSON array of their texts, only ever added to) before the list is
  // written over them.
  static constexpr const char* kUnreadableKey = "custom_jaap_mantras_unreadable";

  explicit CustomMantraStore(prefs::PrefsStore& prefs) : prefs_(prefs) {}

  // Never fails: an absent, empty or unreadable value gives what could be read.
  std::vector<CustomMantra> load() const;
  // Replaces the record with the same id in place, or appends it; sorts;
  // writes; returns the stored list.
  std::vector<CustomMantra> upsert(const CustomMantra& mantra);
  // Removes every record with the id and writes the list (also when none was
  // removed); returns it.
  std::vector<CustomMantra> remove(std::string_view id);

 private:
  std::vector<CustomMantra> persist(std::vector<CustomMantra> list);
  prefs::PrefsStore& prefs_;
};

}  // namespace tarvano::jaap
