#include "features/muhurta/muhurta_presentation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "features/muhurta/muhurta_repository.h"
#include "localization/localized_text.h"
#include "text/unicode.h"
#include "utils/name_translation.h"

namespace tarvano::muhurta {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};

std::string_view monthName(int month) { return kMonths[std::clamp(month, 1, 12) - 1]; }
std::string_view weekdayName(int weekday) { return kWeekdays[std::clamp(weekday, 1, 7) - 1]; }
std::string shortName(std::string_view full) { return std::string(full.substr(0, 3)); }

// An English text in the translation's language, "{name}" filled in.
std::string said(const utils::TranslateFn& translate, std::string_view english,
                 const localization::LocalizedText::Args& values = {}) {
  const std::string templ = translate ? translate(std::string(english)) : std::string(english);
  return values.empty() ? templ : localization::fillPlaceholders(templ, values);
}

}  // namespace

// --- times and dates ---

std::string formatClock(const LocalFields& f, const utils::TranslateFn& translate) {
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  std::string text = std::to_string(hour12) + ":";
  if (f.minute < 10) text += '0';
  text += std::to_string(f.minute);
  text += f.hour < 12 ? " AM" : " PM";
  // The day half in the language, or the 24-hour clock where it tells the
  // time so.
  return utils::translateDayHalves(text, translate);
}

std::string formatClock(const ZonedTime& time, const utils::TranslateFn& translate) {
  return formatClock(time.fields(), translate);
}

std::string formatClockRange(const ZonedTime& start, const ZonedTime& end, const utils::TranslateFn& translate) {
  return formatClock(start, translate) + " \u2013 " + formatClock(end, translate);
}

std::string monthYearLong(const DateTime& date) {
  const LocalFields f = date.fields();
  return std::string(monthName(f.month)) + " " + std::to_string(f.year);
}

std::string monthYearShort(const DateTime& date) {
  const LocalFields f = date.fields();
  return shortName(monthName(f.month)) + " " + std::to_string(f.year);
}

std::string dayCardDate(const DateTime& date) {
  const LocalFields f = date.fields();
  return std::to_string(f.day) + " " + shortName(monthName(f.month)) + " " + std::to_string(f.year) + " (" +
         shortName(weekdayName(f.weekday)) + ")";
}

std::string detailDate(const DateTime& date) {
  const LocalFields f = date.fields();
  return std::string(weekdayName(f.weekday)) + ", " + std::to_string(f.day) + " " + std::string(monthName(f.month)) +
         " " + std::to_string(f.year);
}

// --- month filter ---

MuhurtaMonthBounds scanMonthBounds(const DateTime& now) {
  const LocalFields f = now.toLocal().fields();
  return {DateTime(f.year, f.month, 1), DateTime(f.year, f.month + 11, 1)};
}

bool isSameMonth(const DateTime& a, const DateTime& b) {
  const LocalFields fa = a.fields();
  const LocalFields fb = b.fields();
  return fa.year == fb.year && fa.month == fb.month;
}

DateTime addMonths(const DateTime& month, int n) {
  const LocalFields f = month.fields();
  return DateTime(f.year, static_cast<std::int64_t>(f.month) + n, 1);
}

DateTime clampMonth(const DateTime& month, const MuhurtaMonthBounds& bounds) {
  if (month.isBefore(bounds.first)) return bounds.first;
  if (month.isAfter(bounds.last)) return bounds.last;
  const LocalFields f = month.fields();
  return DateTime(f.year, f.month, 1);
}

std::vector<DateTime> filterMonths(const MuhurtaMonthBounds& bounds) {
  std::vector<DateTime> months;
  for (DateTime m = bounds.first; !m.isAfter(bounds.last); m = addMonths(m, 1)) months.push_back(m);
  return months;
}

// --- list ---

std::string scanSummaryText(std::size_t n, bool loading, bool hasMore, const utils::TranslateFn& translate) {
  if (n == 0) return said(translate, loading ? "Scanning\u2026" : "No Auspicious Days");
  if (n == 1) return said(translate, hasMore ? "First 1 Auspicious Day" : "1 Auspicious Day");
  return said(translate, hasMore ? "First {count} Auspicious Days" : "{count} Auspicious Days",
              {{"count", std::to_string(n)}});
}

std::string scanSummaryText(const MuhurtaScanState& state, const utils::TranslateFn& translate) {
  return scanSummaryText(state.days.size(), state.loading, state.hasMore, translate);
}

std::string scanErrorText(const std::exception_ptr& error, const utils::TranslateFn& translate) {
  std::string what = "Unknown error";
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  return said(translate, "Failed to scan Muhurtas:\n{error}", {{"error", what}});
}

std::vector<MuhurtaListRow> muhurtaListRows(const std::vector<MuhurtaDay>& days, bool wholeYear, bool hasMore) {
  std::vector<MuhurtaListRow> rows;
  std::string previous;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (wholeYear) {
      std::string caption = monthYearLong(days[i].date);
      if (caption != previous) {
        rows.push_back({MuhurtaListRow::Kind::monthHeader, caption, 0});
        previous = std::move(caption);
      }
    }
    rows.push_back({MuhurtaListRow::Kind::day, {}, i});
  }
  if (hasMore) rows.push_back({MuhurtaListRow::Kind::loadMore, {}, 0});
  return rows;
}

std::vector<MuhurtaWindow> topWindows(const MuhurtaDay& day) {
  std::vector<MuhurtaWindow> windows = day.windows;
  std::stable_sort(windows.begin(), windows.end(),
                   [](const MuhurtaWindow& a, const MuhurtaWindow& b) { return a.scoreValue > b.scoreValue; });
  if (windows.size() > 2) windows.resize(2);
  std::stable_sort(windows.begin(), windows.end(),
                   [](const MuhurtaWindow& a, const MuhurtaWindow& b) { return a.start.isBefore(b.start); });
  return windows;
}

std::string sunrisePanchangLine(const MuhurtaWindow& w, const utils::TranslateFn& translate) {
  const auto name = [&](const std::string& text) { return translate ? utils::translatePieces(text, translate) : text; };
  return name(w.nakshatra) + "  \u2022  " + name(w.tithi) + "  \u2022  " +
         said(translate, "Moon in {sign}", {{"sign", name(w.moonSign)}});
}

std::string AuspiciousChipStrip::moreText(const utils::TranslateFn& translate) const {
  return more == 0 ? std::string() : said(translate, "+{count} more", {{"count", std::to_string(more)}});
}

AuspiciousChipStrip auspiciousChipStrip(const std::vector<AuspiciousDay>& days) {
  AuspiciousChipStrip strip;
  const std::size_t shown = std::min<std::size_t>(days.size(), 3);
  strip.shown.assign(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(shown));
  strip.more = days.size() - shown;
  return strip;
}

// --- home page ---

const MuhurtaEventStyle& muhurtaEventStyle(MuhurtaEventType event) {
  using I = MuhurtaEventIcon;
  // In the enum's order.
  static const std::array<MuhurtaEventStyle, 11> styles = {{
      {"House warming", I::house, 0xFFFFE8C9, 0xFFB0641A},
      {"Vastu purification", I::spa, 0xFFE0F0DA, 0xFF4F7A3F},
      {"First haircut", I::scissors, 0xFFFFE2D6, 0xFFB85A37},
      {"Ground breaking", I::foundation, 0xFFEDE3D2, 0xFF7A5F37},
      {"Buying a vehicle", I::car, 0xFFDDE9F7, 0xFF2D6CDF},
      {"New shop launch", I::storefront, 0xFFFAEDC0, 0xFFB07A1F},
      {"Namakaran", I::celebration, 0xFFFBD7E3, 0xFFB83A6D},
      {"First feeding", I::restaurant, 0xFFF8EBD0, 0xFFA17A2A},
      {"Sagai / Roka", I::diamond, 0xFFF8D4D8, 0xFFB14757},
      {"Vivah", I::heart, 0xFFF4D2D2, 0xFF8C2436},
      {"New office", I::briefcase, 0xFFE2DCF2, 0xFF5B4DB0},
  }};
  return styles.at(static_cast<std::size_t>(event));
}

std::vector<MuhurtaEventType> muhurtaEventsByPopularity() {
  std::vector<MuhurtaEventType> order(popularMuhurtaEvents.begin(), popularMuhurtaEvents.end());
  for (MuhurtaEventType e : allMuhurtaEventTypes) {
    if (std::find(order.begin(), order.end(), e) == order.end()) order.push_back(e);
  }
  return order;
}

bool muhurtaEventMatches(MuhurtaEventType event, std::string_view query, const utils::TranslateFn& translate) {
  if (query.empty()) return true;
  const std::string q = text::toLowerUnicode(query);
  const auto holds = [&](std::string_view english) {
    if (text::toLowerUnicode(english).find(q) != std::string::npos) return true;
    return translate && text::toLowerUnicode(translate(std::string(english))).find(q) != std::string::npos;
  };
  return holds(muhurta::label(event)) || holds(muhurtaEventStyle(event).shortDescription);
}

std::vector<MuhurtaEventType> matchingMuhurtaEvents(const std::vector<MuhurtaEventType>& order,
                                                    std::string_view query, const utils::TranslateFn& translate) {
  std::vector<MuhurtaEventType> found;
  for (MuhurtaEventType e : order) {
    if (muhurtaEventMatches(e, query, translate)) found.push_back(e);
  }
  return found;
}

// --- sheet ---

int jaapGoalMalas(std::int64_t recommendedCount) {
  const double malas = std::round(static_cast<double>(recommendedCount) / 108.0);  // halves away from zero
  return std::max(1, static_cast<int>(std::clamp(malas, -1e9, 1e9)));
}

DateTime nextLocalMidnight(const DateTime& now) {
  const LocalFields f = now.toLocal().fields();
  return DateTime(f.year, f.month, f.day + 1);
}

}  // namespace tarvano::muhurta
