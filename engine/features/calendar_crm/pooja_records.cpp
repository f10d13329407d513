/*
 * Turns bookings and pooja names into their stored JSON and their backend rows, and reads both
 * forms back. The small readers at the top look up one key each and share one rule: a missing or
 * null value gives nothing or a default, while a value of the wrong type throws PoojaDecodeError.
 * Reading stored JSON keeps texts whole and treats a record without a sync flag as pending.
 * Reading a row cuts texts, refuses an overlong id and marks the record as not pending. Dates that
 * cannot be parsed fall back instead of failing the record.
 */
#include "features/calendar_crm/pooja_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::calendar_crm {

using namespace tarvano::text;
namespace {

// A missing key and an explicit null look the same to every reader built on this. The pointer
// leads into the object itself, so it holds only while that object lives unchanged.
const Json* present(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw PoojaDecodeError(std::string("The diary value \"") + key + "\" is not " + expected);
}

// A limit of 0 means no cut: fromJson reads its texts whole, while fromRow passes the limits for
// outside texts.
std::string text(const Json& object, const char* key, std::size_t limit = 0) {
  const Json* v = present(object, key);
  if (!v) return {};
  if (!v->is_string()) wrongType(key, "a text");
  const std::string& s = v->get_ref<const std::string&>();
  return limit ? utf16Clamp(s, limit) : s;
}

// A record is known by its id: one without a usable id cannot be told from
// another (an edit of one would replace both) and is read as unreadable.
std::string recordId(const Json& object) {
  // A missing or null id arrives here as an empty text and fails the same check as one of blanks
  // only. The id is returned untrimmed, so it still matches the stored one exactly.
  std::string id = text(object, "id");
  if (trimUnicode(id).empty()) throw PoojaDecodeError("A diary record has no id");
  return id;
}

// A row's id as it was sent: cut, it would name another record (the echo
// of a pushed booking would show beside it).
std::string rowId(const Json& row) {
  std::string id = recordId(row);
  // Only rows are checked for length. fromJson calls recordId directly, so a stored record with an
  // overlong id still loads and can be given a new one.
  if (idTooLong(id)) {
    throw PoojaDecodeError("A diary row's id is longer than " + std::to_string(kMaxIdLength) + " characters");
  }
  return id;
}

bool flag(const Json& object, const char* key, bool fallback) {
  const Json* v = present(object, key);
  if (!v) return fallback;
  if (!v->is_boolean()) wrongType(key, "true or false");
  return v->get<bool>();
}

// A number truncated towards zero; huge or non-finite values are held at
// the ends of the range instead of overflowing.
std::optional<std::int64_t> whole(const Json& object, const char* key) {
  const Json* v = present(object, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) wrongType(key, "a number");
  if (v->is_number_integer()) {
    // An unsigned value above the signed maximum would not fit the return type, so it is compared
    // as unsigned first and held at the maximum.
    if (v->is_number_unsigned()) {
      const auto u = v->get<std::uint64_t>();
      return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(u);
    }
    return v->get<std::int64_t>();
  }
  const double d = std::trunc(v->get<double>());
  // NaN passes neither comparison below, so without this line it would reach the cast, which is
  // undefined for it.
  if (std::isnan(d)) return 0;
  // The bound lies a little under 2^63 (about 9.223e18), so whatever gets past both checks fits
  // the cast. 9.21e18 already reads as the maximum.
  if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

int clamped(std::optional<std::int64_t> v, int fallback, int lo, int hi) {
  // The fallback is for a missing value only; one out of range moves to the nearer end. With the
  // hour's arguments (9, 0, 23), missing gives 9, 27 gives 23 and -4 gives 0. Clamping in 64 bits
  // first keeps the cast to int from losing digits.
  if (!v) return fallback;
  return static_cast<int>(std::clamp<std::int64_t>(*v, lo, hi));
}

std::optional<DateTime> parsed(const Json& object, const char* key) {
  const Json* v = present(object, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongType(key, "a date text");
  // A text that is no date gives nothing, just like a missing key, so the caller's fallback
  // applies. Only a value that is not a text fails the record.
  try {
    return DateTime::tryParse(v->get_ref<const std::string&>());
  } catch (const std::exception&) {
    return std::nullopt;  // a date beyond the representable range
  }
}

// Milliseconds to a local date-time, held inside the representable range.
DateTime localFromMillis(std::int64_t ms) {
  const std::int64_t limit = DateTime::maxMillisecondsSinceEpoch;
  return DateTime::fromMillisecondsSinceEpoch(std::clamp(ms, -limit, limit));
}

// "yyyy-mm-dd" of the date's local calendar date.
std::string dayText(const DateTime& date) {
  const LocalFields f = date.fields();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", f.year, f.month, f.day);
  return buffer;
}

DateTime readUpdatedAtJson(const Json& object, std::int64_t createdAt) {
  // A record without a readable update time counts as last changed when it was created, so callers
  // must have read createdAt first.
  if (auto t = parsed(object, "updatedAt")) return *t;
  return localFromMillis(createdAt);
}

}  // namespace

std::string TimeOfDayValue::label() const {
  // Hours 0 and 12 both leave remainder 0 and show as 12; hour 13 shows as 1, with PM from hour 12
  // on.
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d:%02d %s", h12, minute, hour > 11 ? "PM" : "AM");
  return buffer;
}

DateTime localDay(const DateTime& date) {
  const LocalFields f = date.fields();
  return DateTime(f.year, f.month, f.day);
}

bool sameDay(const DateTime& a, const DateTime& b) {
  // Fields are compared, not instants: 00:10 and 23:50 of one local day are the same day.
  const LocalFields x = a.fields();
  const LocalFields y = b.fields();
  return x.year == y.year && x.month == y.month && x.day == y.day;
}

std::string utcIso(const DateTime& instant) { return instant.toUtc().toIso8601String(); }

bool idTooLong(std::string_view id) { return utf16Length(id) > kMaxIdLength; }

bool PoojaBooking::sameContent(const PoojaBooking& o) const {
  // The id is left out as well, so two different records can have the same content. The date
  // counts by its day only, unlike in operator==, which compares every field.
  return title == o.title && clientName == o.clientName && phone == o.phone && sameDay(date, o.date) &&
         time == o.time && location == o.location && notes == o.notes && isDeleted == o.isDeleted;
}

PoojaBooking PoojaBooking::created(const DateTime& now) {
  PoojaBooking b;
  // The id is finer than createdAt: an instant of 1234567 microseconds gives the id "1234567" and
  // createdAt 1234. pendingSync stays false here; PoojaBookingStore::upsert sets it on saving.
  b.id = std::to_string(now.microsecondsSinceEpoch());
  b.createdAt = now.millisecondsSinceEpoch();
  b.updatedAt = now;
  b.date = localDay(now);
  return b;
}

Json PoojaBooking::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["title"] = title;
  o["clientName"] = clientName;
  o["phone"] = phone;
  o["date"] = dateKey().toIso8601String();
  o["hour"] = time.hour;
  o["minute"] = time.minute;
  o["location"] = location;
  o["notes"] = notes;
  o["createdAt"] = createdAt;
  o["updatedAt"] = updatedAt.toIso8601String();
  o["isDeleted"] = isDeleted;
  o["pendingSync"] = pendingSync;
  return o;
}

PoojaBooking PoojaBooking::fromJson(const Json& o) {
  PoojaBooking b;
  b.id = recordId(o);
  b.title = text(o, "title");
  b.clientName = text(o, "clientName");
  b.phone = text(o, "phone");
  const std::optional<DateTime> date = parsed(o, "date");
  // Only the parsed year, month and day are used, and any time in the text is dropped, so the date
  // is again a local midnight as toJson wrote it.
  b.date = date ? DateTime(date->year(), date->month(), date->day()) : localDay(DateTime::fromMicrosecondsSinceEpoch(0));
  b.time.hour = clamped(whole(o, "hour"), 9, 0, 23);
  b.time.minute = clamped(whole(o, "minute"), 0, 0, 59);
  b.location = text(o, "location");
  b.notes = text(o, "notes");
  b.createdAt = whole(o, "createdAt").value_or(0);
  b.updatedAt = readUpdatedAtJson(o, b.createdAt);
  b.isDeleted = flag(o, "isDeleted", false);
  // Without the flag it is unknown whether the record was ever sent. Pending is the careful
  // choice: at worst it is sent once more, while the opposite could leave a change on the device.
  b.pendingSync = flag(o, "pendingSync", true);
  return b;
}

Json PoojaBooking::toRow(const std::string& accountId) const {
  const std::string trimmed = trimUnicode(title);
  Json r = Json::object();
  r["id"] = id;
  r["astrologer_id"] = accountId;
  r["pooja_name"] = trimmed.empty() ? std::string("Pooja") : trimmed;
  r["client_family_name"] = clientName;
  r["phone_number"] = phone;
  // The day goes out as a bare calendar date without time or zone, while the two stamps below are
  // instants and go out in UTC.
  r["booking_date"] = dayText(date);
  r["booking_hour"] = time.hour;
  r["booking_minute"] = time.minute;
  r["venue"] = location;
  r["notes"] = notes;
  r["is_deleted"] = isDeleted;
  r["created_at"] = utcIso(localFromMillis(createdAt));
  r["updated_at"] = utcIso(updatedAt);
  return r;
}

namespace {

std::int64_t createdFromRow(const Json& row, const DateTime& now) {
  // Only a missing or unparsable date falls back to now; a value that is not a text still throws.
  if (auto t = parsed(row, "created_at")) return t->millisecondsSinceEpoch();
  return now.millisecondsSinceEpoch();
}

DateTime updatedFromRow(const Json& row) {
  if (auto t = parsed(row, "updated_at")) return t->toLocal();
  // An old stamp instead of now: a row without a readable update time must not pass for the newest
  // version in a merge.
  return DateTime(1970);
}

}  // namespace

PoojaBooking PoojaBooking::fromRow(const Json& row, const DateTime& now) {
  if (!row.is_object()) throw PoojaDecodeError("A diary row is not an object");
  PoojaBooking b;
  b.id = rowId(row);
  b.title = text(row, "pooja_name", kMaxShortText);
  b.clientName = text(row, "client_family_name", kMaxShortText);
  b.phone = text(row, "phone_number", kMaxShortText);
  const std::optional<DateTime> date = parsed(row, "booking_date");
  b.date = date ? DateTime(date->year(), date->month(), date->day()) : DateTime(1970);
  b.time.hour = clamped(whole(row, "booking_hour"), 9, 0, 23);
  b.time.minute = clamped(whole(row, "booking_minute"), 0, 0, 59);
  b.location = text(row, "venue", kMaxShortText);
  b.notes = text(row, "notes", kMaxNotesText);
  b.isDeleted = flag(row, "is_deleted", false);
  b.createdAt = createdFromRow(row, now);
  b.updatedAt = updatedFromRow(row);
  // The record has just come from the backend, so there is nothing to send.
  b.pendingSync = false;
  return b;
}

// "  Ganesh Puja " and "ganesh puja" give the same key; spaces inside the name still count.
// PoojaNameStore builds the key of a typed name with the same two steps, and they must stay alike
// for the comparison to work.
std::string PoojaName::matchKey() const { return toLowerUnicode(trimUnicode(name)); }

Json PoojaName::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["name"] = name;
  o["createdAt"] = createdAt;
  o["updatedAt"] = updatedAt.toIso8601String();
  o["isDeleted"] = isDeleted;
  o["pendingSync"] = pendingSync;
  return o;
}

PoojaName PoojaName::fromJson(const Json& o) {
  PoojaName n;
  n.id = recordId(o);
  n.name = text(o, "name");
  n.createdAt = whole(o, "createdAt").value_or(0);
  n.updatedAt = readUpdatedAtJson(o, n.createdAt);
  n.isDeleted = flag(o, "isDeleted", false);
  n.pendingSync = flag(o, "pendingSync", true);
  return n;
}

Json PoojaName::toRow(const std::string& accountId) const {
  Json r = Json::object();
  r["id"] = id;
  r["astrologer_id"] = accountId;
  r["name"] = trimUnicode(name);
  r["is_deleted"] = isDeleted;
  r["created_at"] = utcIso(localFromMillis(createdAt));
  r["updated_at"] = utcIso(updatedAt);
  return r;
}

PoojaName PoojaName::fromRow(const Json& row, const DateTime& now) {
  if (!row.is_object()) throw PoojaDecodeError("A diary row is not an object");
  PoojaName n;
  n.id = rowId(row);
  n.name = text(row, "name", kMaxShortText);
  n.isDeleted = flag(row, "is_deleted", false);
  n.createdAt = createdFromRow(row, now);
  n.updatedAt = updatedFromRow(row);
  n.pendingSync = false;
  return n;
}

}  // namespace tarvano::calendar_crm
