/*
 * Sorts, groups, searches and splits diary bookings, and works out the day ranges of calendar
 * views. Day comparisons go through one key, the local day in microseconds, so bookings at
 * different hours of a day fall together. Sorting comes first: grouping and searching keep their
 * input's order, and the split at today reverses the past part on the assumption that it arrives
 * oldest first. The functions keep no state between calls.
 */
#include "features/calendar_crm/booking_search.h"

#include <algorithm>
#include <utility>
#include <array>

#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::calendar_crm {

using namespace tarvano::text;
namespace {

// Lower case without the round trip through ICU for plain ASCII, which is
// what almost every diary text is; search runs on every keystroke.
std::string lower(std::string_view s) {
  // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be negative
  // there and pass for ASCII.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  return toLowerUnicode(s);
}

// Strips punctuation and spacing, so "+91 98-765" becomes "9198765" and phone numbers compare
// regardless of how they were typed.
std::string digitsOf(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

bool isBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0x85 ||
         c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::vector<std::string> termsOf(std::string_view query) {
  std::vector<std::string> terms;
  std::u32string current;
  // The query is lowered just as the searched text is, or the two would not match. Splitting works
  // on code points because several blanks, such as the no-break space, take more than one byte in
  // UTF-8.
  for (char32_t c : toCodePoints(lower(query))) {
    if (isBlank(c)) {
      if (!current.empty()) terms.push_back(fromCodePoints(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) terms.push_back(fromCodePoints(current));
  return terms;
}

std::int64_t dayMicros(const DateTime& date) { return localDay(date).microsecondsSinceEpoch(); }

}  // namespace

void sortLive(std::vector<PoojaBooking>& bookings) {
  std::vector<std::pair<std::int64_t, std::size_t>> keys;
  keys.reserve(bookings.size());
  // Day keys are computed once per booking, not in each comparison. They stay in input order, so
  // keys[a] belongs to bookings[a] throughout the sort.
  for (std::size_t i = 0; i < bookings.size(); ++i) keys.emplace_back(dayMicros(bookings[i].date), i);
  std::vector<std::size_t> order(bookings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only indices are sorted; the records are moved once afterwards. Stability keeps input order
  // for bookings equal in day, minute and creation.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const PoojaBooking& x = bookings[a];
    const PoojaBooking& y = bookings[b];
    if (keys[a].first != keys[b].first) return keys[a].first < keys[b].first;
    if (x.time.minuteOfDay() != y.time.minuteOfDay()) return x.time.minuteOfDay() < y.time.minuteOfDay();
    return x.createdAt < y.createdAt;
  });
  std::vector<PoojaBooking> sorted;
  sorted.reserve(bookings.size());
  for (std::size_t i : order) sorted.push_back(std::move(bookings[i]));
  bookings = std::move(sorted);
}

void sortLive(std::vector<PoojaName>& names) {
  std::vector<std::pair<std::u16string, std::size_t>> keys;
  keys.reserve(names.size());
  // UTF-16 order differs from code point order: characters above U+FFFF start with a surrogate and
  // so sort before U+E000 to U+FFFF. Comparing UTF-8 bytes would give another order.
  for (std::size_t i = 0; i < names.size(); ++i) keys.emplace_back(toUtf16(names[i].matchKey()), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PoojaName> sorted;
  sorted.reserve(names.size());
  for (const auto& k : keys) sorted.push_back(std::move(names[k.second]));
  names = std::move(sorted);
}

std::vector<DayBookings> groupBookingsByDate(const std::vector<PoojaBooking>& bookings) {
  std::vector<DayBookings> out;
  std::map<std::int64_t, std::size_t> at;
  for (const PoojaBooking& b : bookings) {
    const DateTime day = b.dateKey();
    // out.size() is the index the new group is about to get, so the push must follow at once when
    // the key is new. Days B, A, B give two groups, B with two bookings and then A.
    const auto [it, inserted] = at.try_emplace(day.microsecondsSinceEpoch(), out.size());
    if (inserted) out.push_back({day, {}});
    out[it->second].bookings.push_back(b);
  }
  return out;
}

BookingsByDay bookingsByDay(const std::vector<PoojaBooking>& bookings) {
  BookingsByDay out;
  // Unlike groupBookingsByDate, the map iterates in ascending day order.
  for (const PoojaBooking& b : bookings) out[dayMicros(b.date)].push_back(b);
  return out;
}

std::vector<PoojaBooking> bookingsOnDate(const std::vector<PoojaBooking>& bookings, const DateTime& day) {
  const std::int64_t key = dayMicros(day);
  std::vector<PoojaBooking> out;
  for (const PoojaBooking& b : bookings) {
    if (dayMicros(b.date) == key) out.push_back(b);
  }
  return out;
}

std::vector<PoojaBooking> searchBookings(const std::vector<PoojaBooking>& bookings, std::string_view query) {
  const std::vector<std::string> terms = termsOf(query);
  if (terms.empty()) return bookings;
  std::vector<std::string> termDigits;
  termDigits.reserve(terms.size());
  for (const std::string& t : terms) termDigits.push_back(digitsOf(t));
  std::vector<PoojaBooking> out;
  std::string haystack;
  for (const PoojaBooking& b : bookings) {
    haystack.clear();
    // Terms contain no blanks, so the spaces between fields keep a term from matching across the
    // end of one field and the start of the next.
    haystack.append(b.title).append(" ").append(b.clientName).append(" ").append(b.phone).append(" ");
    haystack.append(b.location).append(" ").append(b.notes);
    haystack = lower(haystack);
    const std::string phoneDigits = digitsOf(b.phone);
    bool all = true;
    for (std::size_t i = 0; i < terms.size() && all; ++i) {
      // Typing "98-76" finds the phone "+91 98 765" through the digits 9876. The emptiness test is
      // essential: an empty string is found in any text, so a term without digits would match
      // every booking.
      all = haystack.find(terms[i]) != std::string::npos ||
            (!termDigits[i].empty() && phoneDigits.find(termDigits[i]) != std::string::npos);
    }
    if (all) out.push_back(b);
  }
  return out;
}

SplitBookings splitByToday(std::vector<PoojaBooking> bookings, const DateTime& now) {
  const std::int64_t today = dayMicros(now);
  SplitBookings split;
  // Moved, not copied: a search's matches over a diary of years are many.
  for (PoojaBooking& b : bookings) {
    if (dayMicros(b.date) >= today) {
      split.upcoming.push_back(std::move(b));
    } else {
      split.past.push_back(std::move(b));
    }
  }
  // Turns ascending days into latest first; this holds only if the input was in ascending order,
  // as sortLive leaves it.
  std::reverse(split.past.begin(), split.past.end());
  return split;
}

DateTime addDays(const DateTime& date, int days) {
  const LocalFields f = date.fields();
  // Relies on the constructor to carry days outside the month: 31 January plus 1 is passed as 32
  // January and means 1 February.
  return DateTime(f.year, f.month, f.day + days);
}

DateTime addMonths(const DateTime& date, int months) {
  const LocalFields f = date.fields();
  // Day 1 exists in every month; keeping the 31st could spill into the month after the target.
  return DateTime(f.year, f.month + months, 1);
}

DateTime weekStart(const DateTime& date) {
  const LocalFields f = date.fields();
  // The term counts the days since Monday: Monday (1) gives 0, Wednesday (3) gives 2, and Sunday
  // gives 6 whether numbered 0 or 7.
  return DateTime(f.year, f.month, f.day - (f.weekday + 6) % 7);
}

MonthRange monthRange(const DateTime& anyDayOfMonth) {
  const LocalFields f = anyDayOfMonth.fields();
  MonthRange r;
  r.first = DateTime(f.year, f.month, 1);
  const int offset = (r.first.weekday() + 6) % 7;
  // Day 0 of the next month is the last day of this one, so its day number is the month's length.
  const int days = DateTime(f.year, f.month + 1, 0).day();
  r.start = DateTime(f.year, f.month, 1 - offset);
  // Rounds up to whole weeks. A 31-day month starting on a Saturday has offset 5, and 42 / 7 makes
  // 6 rows; a 28-day February starting on a Monday gives 34 / 7, which is 4.
  r.rows = (offset + days + 6) / 7;
  return r;
}

// The last cell itself, not one past it: 5 rows end 34 days after the start.
DateTime MonthRange::end() const { return addDays(start, rows * 7 - 1); }
DateTime MonthRange::cell(int index) const { return addDays(start, index); }

namespace {

struct ShortName {
  const char* name;
  const char* shortForm;
};

constexpr std::array<ShortName, 8> kShortNakshatras{{{"Purva Phalguni", "P.Phalguni"},
                                                    {"Uttara Phalguni", "U.Phalguni"},
                                                    {"Purva Ashadha", "P.Ashadha"},
                                                    {"Uttara Ashadha", "U.Ashadha"},
                                                    {"Purva Bhadrapada", "P.Bhadra"},
                                                    {"Uttara Bhadrapada", "U.Bhadra"},
                                                    {"Mrigashira", "Mrigshira"},
                                                    {"Shatabhisha", "Shatabhis"}}};
constexpr std::array<ShortName, 4> kShortTithis{{{"Chaturthi", "Chaturth"},
                                                {"Chaturdashi", "Chaturda"},
                                                {"Trayodashi", "Trayodas"},
                                                {"Pratipada", "Pratipad"}}};

// Matches the whole name exactly, including case; a name not in the table comes back unchanged.
template <std::size_t N>
std::string lookup(const std::array<ShortName, N>& table, const std::string& name) {
  for (const ShortName& s : table) {
    if (name == s.name) return s.shortForm;
  }
  return name;
}

}  // namespace

std::string shortNakshatraName(const std::string& name) { return lookup(kShortNakshatras, name); }
std::string shortTithiName(const std::string& name) { return lookup(kShortTithis, name); }

}  // namespace tarvano::calendar_crm
