#pragma once

// The pooja diary's two records, bookings and pooja names, with their JSON
// form (the device's preferences) and their row form (the backend tables).
// Both are synchronised records: an id, an update time (the clock of the
// last-writer-wins merge), a tombstone flag and a pending flag.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/bounded_json.h"
#include "time/date_time.h"

namespace tarvano::calendar_crm {

using Json = nlohmann::ordered_json;

// A stored record or a backend row that cannot be read (a value of the
// wrong type); a stored list keeps such an element aside and reads the
// others, a pull counts it as a failure.
class PoojaDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Texts from outside (the backend, another device) are cut to these many
// UTF-16 units, so one oversized row cannot swamp a screen or the store.
inline constexpr std::size_t kMaxShortText = 200;
inline constexpr std::size_t kMaxNotesText = 4000;

// The longest id a record has, in UTF-16 units, on its way to the backend
// and on its way back. An id is never cut (a cut id would name another
// record): a row with a longer one is unreadable, and a stored record with
// one is given a new id before it is sent (see withDistinctIds).
inline constexpr std::size_t kMaxIdLength = 200;
bool idTooLong(std::string_view id);

struct TimeOfDayValue {
  int hour = 9;
  int minute = 0;

  // "9:05 AM", "12:00 PM", "12:05 AM".
  std::string label() const;
  int minuteOfDay() const { return hour * 60 + minute; }
  bool operator==(const TimeOfDayValue&) const = default;
};

// Local midnight of the date's year, month and day: what every day
// comparison of the diary uses.
DateTime localDay(const DateTime& date);
bool sameDay(const DateTime& a, const DateTime& b);

struct PoojaBooking {
  std::string id;
  std::string title;
  std::string clientName;
  std::string phone;
  DateTime date = DateTime(1970);
  TimeOfDayValue time;
  std::string location;
  std::string notes;
  std::int64_t createdAt = 0;
  DateTime updatedAt = DateTime(1970);
  bool isDeleted = false;
  bool pendingSync = false;

  // A fresh booking made on the device at `now`: id the instant in
  // microseconds, createdAt in milliseconds, updatedAt the instant.
  static PoojaBooking created(const DateTime& now);

  DateTime dateKey() const { return localDay(date); }
  // What a person sees of it is the same: the texts, the day, the time and
  // whether it is deleted (not the stamps or the sync state).
  bool sameContent(const PoojaBooking& other) const;
  bool operator==(const PoojaBooking&) const = default;

  Json toJson() const;
  // Missing or null keys take their defaults; a value of the wrong type
  // throws PoojaDecodeError.
  static PoojaBooking fromJson(const Json& object);
  Json toRow(const std::string& accountId) const;
  // `now` stands in for an unreadable "created_at". Row texts are cut to
  // the limits above; the id is read whole or not at all.
  static PoojaBooking fromRow(const Json& row, const DateTime& now);
};

struct PoojaName {
  std::string id;
  std::string name;
  std::int64_t createdAt = 0;
  DateTime updatedAt = DateTime(1970);
  bool isDeleted = false;
  bool pendingSync = false;

  // The name trimmed and in lower case: two names with the same key are the
  // same name.
  std::string matchKey() const;
  bool operator==(const PoojaName&) const = default;

  Json toJson() const;
  static PoojaName fromJson(const Json& object);
  Json toRow(const std::string& accountId) const;
  static PoojaName fromRow(const Json& row, const DateTime& now);
};

// A JSON array text of the records' objects, in list order.
template <class R>
std::string encodeList(const std::vector<R>& records) {
  Json array = Json::array();
  for (const R& r : records) array.push_back(r.toJson());
  return text::dumpJsonLenient(array);
}

template <class R>
struct DecodedList {
  std::vector<R> records;
  // The text of every element that could not be read (not an object, a
  // value of the wrong type, torn), or the whole text when it is not an
  // array at all.
  std::vector<std::string> unreadable;
};

// Reads the list element by element: one bad element costs only itself.
template <class R>
DecodedList<R> decodeList(std::string_view stored) {
  DecodedList<R> out;
  text::forEachJsonElement(
      stored,
      [&](std::string_view element) {
        const std::optional<Json> parsed = text::parseBoundedJson(element);
        if (!parsed) return false;
        try {
          if (parsed->is_object()) {
            out.records.push_back(R::fromJson(*parsed));
            return true;
          }
        } catch (const PoojaDecodeError&) {
        }
        out.unreadable.emplace_back(element);
        return true;
      },
      [&](std::string_view piece) { out.unreadable.emplace_back(piece); });
  return out;
}

// An instant in UTC as ISO-8601 text with "Z".
std::string utcIso(const DateTime& instant);

}  // namespace tarvano::calendar_crm
