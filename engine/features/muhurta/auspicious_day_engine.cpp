/*
 * Lists the named observances of one date by matching its tithi, weekday, nakshatra and lunar
 * month against constant tables. The tithi and weekday tables need only the snapshot and the
 * weekday, while the month rules also need a calendar that is ready and are skipped without one.
 * Every candidate goes through one Collector, so the order of the blocks in daysFor is the order
 * of the result and also decides which of two equal names wins. Festivals are matched on the
 * amanta month, whatever convention the caller uses.
 */
#include "features/muhurta/auspicious_day_engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace tarvano::muhurta {

namespace {

using C = AuspiciousDayCategory;
using panchang::LunarMonth;

// A day that follows from the tithi (one or two tithi numbers, 0 unused).
struct TithiDay {
  // Tithis run from 1 to 30 through the lunar month, with 16..30 as the Krishna half: 26 is
  // Krishna 11 and 19 is Krishna 4. Pradosh needs two numbers, 13 and 28, because it falls on the
  // thirteenth of both halves.
  std::array<int, 2> tithis;
  std::string_view name;
  std::string_view subtitle;
};
constexpr std::array<TithiDay, 8> kTithiDays = {{
    {{30, 0}, "Amavasya", "New moon — Pitru tarpan, ancestral rites"},
    {{15, 0}, "Purnima", "Full moon — Satyanarayan puja"},
    {{11, 0}, "Shukla Ekadashi", "Vishnu vrat — fasting day"},
    {{26, 0}, "Krishna Ekadashi", "Vishnu vrat — fasting day"},
    {{13, 28}, "Pradosh Vrat", "Trayodashi — Shiva worship at twilight"},
    {{19, 0}, "Sankashti Chaturthi", "Krishna Chaturthi — Ganesha vrat, moon-rise fast"},
    {{4, 0}, "Vinayak Chaturthi", "Shukla Chaturthi — Ganesha worship"},
    {{29, 0}, "Masik Shivratri", "Krishna Chaturdashi — monthly Shivratri"},
}};

// A tithi (or, with no tithi, a nakshatra) on a weekday.
struct Combination {
  std::array<int, 2> tithis;  // {0, 0}: any tithi
  // 1 is Monday and 7 is Sunday, the numbering daysFor receives.
  int weekday;
  // When this is set, the tithis of the row are not looked at.
  std::string_view nakshatra;  // empty: any nakshatra
  std::string_view name;
  std::string_view subtitle;
};
constexpr std::array<Combination, 8> kCombinations = {{
    {{30, 0}, 6, "", "Shani Amavasya", "Saturday Amavasya — Shani shanti, Pitru tarpan"},
    {{30, 0}, 1, "", "Somavati Amavasya", "Monday Amavasya — rare, highly auspicious"},
    {{30, 0}, 2, "", "Bhaumvati Amavasya", "Tuesday Amavasya — Mangal Dosha remedies"},
    {{13, 28}, 1, "", "Soma Pradosh", "Monday Pradosh — wish-fulfilling Shiva vrat"},
    {{13, 28}, 2, "", "Bhaum Pradosh", "Tuesday Pradosh — health & longevity"},
    {{13, 28}, 6, "", "Shani Pradosh", "Saturday Pradosh — progeny & prosperity"},
    {{0, 0}, 4, "Pushya", "Guru Pushya Yoga", "Thursday + Pushya — finest day for purchases"},
    {{0, 0}, 7, "Pushya", "Ravi Pushya Yoga", "Sunday + Pushya — wealth & success"},
}};

// The test for 0 is needed because 0 also fills the unused slots: without it a tithi number of 0
// would match each row that has a free slot.
bool tithiMatches(const std::array<int, 2>& tithis, int t) { return t != 0 && (tithis[0] == t || tithis[1] == t); }

// Fills in the amanta convention for each row, so the month numbers in the table below must be
// amanta ones.
LunarFestivalRule festival(int month, std::string_view paksha, int tithi, std::string_view name,
                           std::string_view subtitle, C category = C::festival) {
  return LunarFestivalRule{month, paksha, tithi, LunarConvention::amanta, name, subtitle, category};
}

// In amanta reckoning the Krishna half follows the Shukla half of the same month. Diwali is
// therefore month 6, Krishna 15, the new moon that closes Ashwin, although purnimanta usage places
// it in Kartik. A new row must be converted to this reckoning first.
std::vector<LunarFestivalRule> buildFestivals() {
  constexpr std::string_view S = "Shukla", K = "Krishna";
  return {
      festival(0, S, 1, "Gudi Padwa", "Maharashtrian New Year"),
      festival(0, S, 9, "Ram Navami", "Birth of Shri Ram"),
      festival(0, S, 15, "Hanuman Jayanti", "", C::jayanti),
      festival(1, S, 3, "Akshay Tritiya", ""),
      festival(1, S, 15, "Buddha Purnima", ""),
      festival(2, S, 15, "Vat Purnima", "Vat Savitri Vrat"),
      festival(3, S, 11, "Ashadhi Ekadashi", "Devshayani — Pandharpur Wari"),
      festival(3, S, 15, "Guru Purnima", "Vyasa Purnima"),
      festival(4, S, 5, "Nag Panchami", ""),
      festival(4, S, 15, "Raksha Bandhan", "Narali Purnima"),
      festival(4, K, 8, "Krishna Janmashtami", ""),
      festival(5, S, 3, "Hartalika", ""),
      festival(5, S, 4, "Ganesh Chaturthi", ""),
      festival(5, S, 5, "Rishi Panchami", ""),
      festival(5, S, 8, "Jyeshtha Gauri / Gauri Puja", ""),
      festival(5, S, 14, "Anant Chaturdashi", "Ganesh Visarjan"),
      festival(5, K, 15, "Mahalaya / Sarvapitri Amavasya", "End of Pitru Paksha"),
      festival(6, S, 1, "Ghatasthapana / Navratri begins", ""),
      festival(6, S, 10, "Vijayadashami / Dussehra", "Sai Baba Punyatithi"),
      festival(6, S, 15, "Kojagiri / Sharad Purnima", ""),
      festival(6, K, 4, "Karva Chauth", ""),
      festival(6, K, 13, "Dhanteras", ""),
      festival(6, K, 14, "Narak Chaturdashi", ""),
      festival(6, K, 15, "Diwali — Lakshmi Pujan", ""),
      festival(7, S, 1, "Bali Pratipada / Padwa", "Govardhan Puja"),
      festival(7, S, 2, "Bhai Dooj / Bhau-beej", ""),
      festival(7, S, 11, "Tulsi Vivah / Prabodhini Ekadashi", ""),
      festival(7, S, 15, "Kartik Purnima / Tripuri Purnima", "Dev Diwali"),
      festival(8, S, 6, "Champa Shashthi", "Khandoba"),
      festival(8, S, 15, "Datta Jayanti", "", C::jayanti),
      festival(9, S, 7, "Gajanan Maharaj Pragat Din", "Shegaon", C::jayanti),
      festival(9, S, 15, "Shakambhari Purnima", ""),
      festival(10, S, 4, "Ganesh Jayanti", "Tilkund Chaturthi", C::jayanti),
      festival(10, S, 5, "Vasant Panchami", "Saraswati Puja"),
      festival(10, S, 15, "Magha Purnima", ""),
      festival(10, K, 14, "Maha Shivratri", ""),
      festival(11, S, 15, "Holi Purnima / Holika Dahan", ""),
  };
}

// An index outside 0..11 gives a dash instead of reading past the table of names.
std::string monthName(int index) {
  if (index < 0 || index > 11) return "—";
  return std::string(panchang::lunarMonthNames[static_cast<std::size_t>(index)]);
}

// Collects the day's candidates; a name already taken is dropped.
class Collector {
 public:
  // insert reports false in second when the name is already present, so the earlier entry keeps
  // its category and subtitle.
  void add(std::string_view name, C category, std::string subtitle) {
    if (!names_.insert(std::string(name)).second) return;
    days_.push_back(AuspiciousDay{std::string(name), category, std::move(subtitle)});
  }
  // Moves the list out but leaves the names behind, so the collector is finished after this call.
  std::vector<AuspiciousDay> take() { return std::move(days_); }

 private:
  std::set<std::string, std::less<>> names_;
  std::vector<AuspiciousDay> days_;
};

}  // namespace

// Built on the first call and kept until the program ends, so references to the list and its rows
// stay valid.
const std::vector<LunarFestivalRule>& lunarFestivalRules() {
  static const std::vector<LunarFestivalRule> rules = buildFestivals();
  return rules;
}

// Kept apart from the lunar list: month -1 and tithi 0 mark it as having no lunar date, and
// daysFor finds it by the month and day key alone.
const LunarFestivalRule& fixedDateFestivalRule() {
  static const LunarFestivalRule rule{-1, "", 0, LunarConvention::amanta, "Swami Samarth Pragat Din", "Akkalkot",
                                      C::jayanti};
  return rule;
}

std::vector<AuspiciousDay> AuspiciousDayEngine::daysFor(const LunarCalendar& calendar, LunarConvention convention,
                                                        const DateTime& date, const PanchangSnapshot& snapshot,
                                                        int weekday) {
  const int t = snapshot.tithiNumber;
  Collector days;

  for (const TithiDay& d : kTithiDays) {
    if (tithiMatches(d.tithis, t)) days.add(d.name, C::panchang, std::string(d.subtitle));
  }
  for (const Combination& c : kCombinations) {
    if (c.weekday != weekday) continue;
    // A row is tested by nakshatra or by tithi, never by both. On a Monday with tithi 28 the Soma
    // Pradosh row matches, and the result also holds Pradosh Vrat from the first table, since the
    // names differ.
    const bool matches = c.nakshatra.empty() ? tithiMatches(c.tithis, t) : snapshot.nakshatra == c.nakshatra;
    if (matches) days.add(c.name, C::combo, std::string(c.subtitle));
  }

  if (calendar.isReady()) {
    // Both months are needed: the amanta one selects the festival, while the one of the caller's
    // convention decides the intercalary notice.
    const LunarMonth amanta = calendar.amantaMonthFor(date, t);
    const LunarMonth purnimanta = calendar.purnimantaMonthFor(date, t);
    const LunarMonth& own = convention == LunarConvention::amanta ? amanta : purnimanta;
    if (own.isAdhik) {
      const std::string month = monthName(own.monthIndex);
      days.add("Adhik " + month, C::panchang, "Intercalary month — festivals shift to the following Nij " + month);
    }
    // No festival is held in an intercalary month.
    if (!amanta.isUnknown() && !amanta.isAdhik) {
      for (const LunarFestivalRule& r : lunarFestivalRules()) {
        // Month, paksha and tithi must all agree. The tithi here counts within the paksha, 1..15,
        // unlike t, which counts through the whole month.
        if (r.monthIndex != amanta.monthIndex || r.paksha != amanta.paksha || r.tithi != amanta.tithiInPaksha) continue;
        // The rule's amanta date is worded in the caller's convention. The label comes first and
        // the rule's own text follows after a dash; if the label is empty, the rule's text stands
        // alone.
        std::string subtitle = panchang::LunarLabelFormatter::format(r.monthIndex, r.paksha, r.tithi, convention);
        if (subtitle.empty()) {
          subtitle = std::string(r.subtitle);
        } else if (!r.subtitle.empty()) {
          subtitle += " — ";
          subtitle += r.subtitle;
        }
        days.add(r.name, r.category, std::move(subtitle));
      }
    }
  }

  const LocalFields f = date.fields();
  char key[8];
  // The remainders hold month and day to two digits, and a key such as "04-23" takes six of the
  // eight bytes with its terminator. This check stands outside the calendar block, so the fixed
  // day is found even when no calendar is ready.
  std::snprintf(key, sizeof key, "%02d-%02d", f.month % 100, f.day % 100);
  if (fixedDateFestivalKey == key) {
    const LunarFestivalRule& r = fixedDateFestivalRule();
    days.add(r.name, r.category, std::string(r.subtitle));
  }
  return days.take();
}

}  // namespace tarvano::muhurta
