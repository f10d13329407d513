#include "features/muhurta/muhurta_scanner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "features/muhurta/auspicious_day_engine.h"
#include "time/calendar.h"

namespace tarvano::muhurta {

namespace {

using panchang::MuhurtaPanchangEngine;

struct PeriodRow {
  int startHour, endHour;
  double offset;
  std::string_view name;
};
// By period, in declaration order; wall-clock hours in the reference zone.
constexpr std::array<PeriodRow, 3> kPeriods = {{
    {8, 10, 0.5, "Morning Muhurta"},
    {11, 13, 0.75, "Midday Muhurta"},
    {13, 15, 0.0, "Afternoon Muhurta"},
}};

struct ScoreRow {
  std::string_view label;
  std::uint32_t light, dark;
};
// By class, in declaration order: "average" shows "Good", "good" shows "Best".
constexpr std::array<ScoreRow, 4> kScores = {{
    // Each reads at 4.5:1 on its own tint over the theme's cards.
    {"Ok", 0xFF6B6661, 0xFF938C84},
    {"Good", 0xFF8A6100, 0xFFB98938},
    {"Best", 0xFF631A25, 0xFFD87581},
    // The light green is too dark to read on the dark theme's cards.
    {"Excellent", 0xFF187535, 0xFF4CAF50},
}};

constexpr std::array<std::string_view, 7> kHarshNakshatras = {"Bharani", "Krittika", "Ardra", "Ashlesha",
                                                              "Magha",   "Jyeshtha", "Mula"};

const MuhurtaDoshaEngine kDoshaEngine;
const AuspiciousDayEngine kAuspiciousDayEngine;

const std::string& referenceZone() {
  static const std::string zone(referenceZoneName);
  return zone;
}

std::int64_t dayNumber(const DateTime& localDate) {
  const LocalFields f = localDate.fields();
  return calendar::daysFromCivil(f.year, f.month, f.day);
}

}  // namespace

std::string_view name(MuhurtaPeriod period) { return kPeriods[static_cast<std::size_t>(period)].name; }

std::string_view label(MuhurtaScore score) { return kScores[static_cast<std::size_t>(score)].label; }

std::uint32_t colour(MuhurtaScore score, bool dark) {
  const ScoreRow& row = kScores[static_cast<std::size_t>(score)];
  return dark ? row.dark : row.light;
}

MuhurtaScore scoreClass(double value) {
  if (value <= 0) return MuhurtaScore::avoid;
  if (value < 4) return MuhurtaScore::average;
  if (value < 7) return MuhurtaScore::good;
  return MuhurtaScore::excellent;
}

MuhurtaScore MuhurtaDay::auspiciousness() const {
  MuhurtaScore best = MuhurtaScore::avoid;
  for (const MuhurtaWindow& w : windows) best = std::max(best, w.score);
  return best;
}

// --- the sequence ---

MuhurtaDaySequence::MuhurtaDaySequence(const MuhurtaScanner& scanner, LunarConvention convention,
                                       MuhurtaEventType eventType, std::int64_t firstDay, std::int64_t lastDay)
    : scanner_(&scanner),
      convention_(convention),
      eventType_(eventType),
      rule_(muhurtaRuleFor(eventType)),
      day_(firstDay),
      last_(lastDay) {}

bool MuhurtaDaySequence::prepareStep() {
  if (calendar_ || rule_ == nullptr || day_ > last_) return true;
  try {
    if (!preparing_) {
      const calendar::CivilDate a = calendar::civilFromDays(day_);
      const calendar::CivilDate b = calendar::civilFromDays(last_);
      preparing_ = std::make_unique<LunarCalendar>(referenceZone(), referenceLatitude, referenceLongitude,
                                                   scanner_->panchangEngine(), scanner_->cache());
      preparation_.emplace(
          preparing_->startPreparation(DateTime::utc(a.year, a.month, a.day), DateTime::utc(b.year, b.month, b.day)));
    }
    if (!preparation_->step()) return false;
  } catch (...) {
    // Nothing is kept of a failed preparation: the next step starts again.
    preparation_.reset();
    preparing_.reset();
    throw;
  }
  preparation_.reset();
  calendar_.emplace(std::move(*preparing_));
  preparing_.reset();
  return true;
}

std::optional<MuhurtaDay> MuhurtaDaySequence::next() {
  if (rule_ == nullptr) return std::nullopt;
  while (day_ <= last_) {
    // Kept only once prepared, so a failed preparation is retried.
    while (!prepareStep()) {
    }
    const calendar::CivilDate d = calendar::civilFromDays(day_);
    ++day_;
    std::optional<MuhurtaDay> day = scanner_->_scanDayFast(eventType_, *rule_, static_cast<int>(d.year), d.month,
                                                           d.day, *calendar_, convention_);
    if (day && !day->windows.empty()) return day;
  }
  return std::nullopt;
}

// --- the scanner ---

MuhurtaScanner::MuhurtaScanner(const MuhurtaPanchangEngine& panchang, const MuhurtaDoshaEngine& doshas,
                               const AuspiciousDayEngine& auspicious, panchang::AmavasyaCache* cache)
    : panchang_(&panchang), doshas_(&doshas), auspicious_(&auspicious), cache_(cache) {}

MuhurtaScanner::MuhurtaScanner(const MuhurtaPanchangEngine& panchang, panchang::AmavasyaCache* cache)
    : MuhurtaScanner(panchang, kDoshaEngine, kAuspiciousDayEngine, cache) {}

MuhurtaDaySequence MuhurtaScanner::scanRangeFast(LunarConvention convention, MuhurtaEventType eventType,
                                                 const DateTime& from, const DateTime& to) const {
  return MuhurtaDaySequence(*this, convention, eventType, dayNumber(from), dayNumber(to));
}

TimeZone MuhurtaScanner::_location() { return MuhurtaPanchangEngine::_safeLocation(referenceZone()); }

std::optional<MuhurtaDay> MuhurtaScanner::_scanDayFast(MuhurtaEventType eventType, const MuhurtaRule& rule, int year,
                                                       int month, int day, const LunarCalendar& calendar,
                                                       LunarConvention convention) const {
  // The cheap tests first: a rejected date costs no sunset, dosha, window or
  // auspicious-day work.
  const std::optional<panchang::Sunrise> rise = panchang_->sunriseForDate(
      DateTime::utc(year, month, day), referenceZone(), referenceLatitude, referenceLongitude);
  if (!rise) return std::nullopt;
  const int weekday = rise->time.fields().weekday;
  if (rule.avoidsWeekday(weekday)) return std::nullopt;
  const PanchangSnapshot snapshot = panchang_->snapshotAt(rise->time, referenceZone());
  if (_rejectsAtSunrise(rule, snapshot)) return std::nullopt;
  const std::optional<ZonedTime> sunset = panchang_->sunsetAfter(*rise, referenceLatitude, referenceLongitude);
  if (!sunset) return std::nullopt;

  MuhurtaDay result;
  result.date = DateTime(year, month, day);
  result.eventType = eventType;
  result.sunrise = rise->time;
  result.sunset = *sunset;
  // Every period blocks: Rahu Kaal, Gulika Kaal and Yamaganda alike.
  result.doshaPeriods = doshas_->dayPeriods(result.sunrise, result.sunset);
  result.windows = _buildNamedMuhurtas(year, month, day, result.doshaPeriods, rule, snapshot, weekday);
  if (!rule.preferredWeekdays.empty() && !rule.prefersWeekday(weekday))
    result.notes.emplace_back(notPreferredWeekdayNote);
  result.auspiciousDays = auspicious_->daysFor(calendar, convention, result.date, snapshot, weekday);
  return result;
}

bool MuhurtaScanner::_rejectsAtSunrise(const MuhurtaRule& rule, const PanchangSnapshot& sunrise) {
  const std::string& n = sunrise.nakshatra;
  const int t = sunrise.tithiNumber;
  if (rule.avoidsNakshatra(n)) return true;
  if (!rule.allowedNakshatras.empty() && !rule.allowsNakshatra(n)) return true;
  if (rule.avoidsTithi(t)) return true;
  if (!rule.allowedTithis.empty() && !rule.allowsTithi(t)) return true;
  if (MuhurtaDoshaEngine::isBhadra(sunrise.karana)) return true;
  return rule.avoidPanchaka && MuhurtaDoshaEngine::isPanchaka(n);
}

double MuhurtaScanner::_baseScoreForDay(const PanchangSnapshot& sunrise, const MuhurtaRule& rule, int weekday) {
  double score = rule.allowsNakshatra(sunrise.nakshatra) ? 8 : 5;
  if (std::find(kHarshNakshatras.begin(), kHarshNakshatras.end(), sunrise.nakshatra) != kHarshNakshatras.end())
    score -= 1.5;
  if (rule.prefersWeekday(weekday)) score += 1.5;
  if (sunrise.paksha == "Shukla") score += 1.0;
  // Panchami, Dashami and Trayodashi of the bright half only.
  const int t = sunrise.tithiNumber;
  if (t == 5 || t == 10 || t == 13) score += 0.5;
  return std::clamp(score, 0.0, 10.0);
}

std::vector<MuhurtaWindow> MuhurtaScanner::_buildNamedMuhurtas(int year, int month, int day,
                                                               const std::vector<DoshaPeriod>& blocking,
                                                               const MuhurtaRule& rule,
                                                               const PanchangSnapshot& sunrise, int weekday) {
  const double base = _baseScoreForDay(sunrise, rule, weekday);
  const TimeZone zone = _location();
  std::vector<MuhurtaWindow> windows;
  for (std::size_t i = 0; i < kPeriods.size(); ++i) {
    const PeriodRow& p = kPeriods[i];
    const ZonedTime start = ZonedTime::fromLocal(zone, year, month, day, p.startHour);
    const ZonedTime end = ZonedTime::fromLocal(zone, year, month, day, p.endHour);
    const auto trimmed = _trimAgainstDoshas(start, end, blocking);
    if (!trimmed) continue;
    const double v = std::clamp(base + p.offset, 0.0, 10.0);
    MuhurtaWindow w;
    w.period = static_cast<MuhurtaPeriod>(i);
    w.start = trimmed->first;
    w.end = trimmed->second;
    w.score = scoreClass(v);
    w.scoreValue = std::round(v * 100) / 100;
    w.tithi = sunrise.tithiName;
    w.nakshatra = sunrise.nakshatra;
    w.yoga = sunrise.yoga;
    w.karana = sunrise.karana;
    w.moonSign = sunrise.moonSign;
    windows.push_back(std::move(w));
  }
  std::stable_sort(windows.begin(), windows.end(),
                   [](const MuhurtaWindow& a, const MuhurtaWindow& b) { return a.start.isBefore(b.start); });
  return windows;
}

std::optional<std::pair<ZonedTime, ZonedTime>> MuhurtaScanner::_trimAgainstDoshas(
    const ZonedTime& start, const ZonedTime& end, const std::vector<DoshaPeriod>& periods) {
  if (!end.isAfter(start)) return std::nullopt;
  std::vector<DoshaPeriod> sorted = periods;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const DoshaPeriod& a, const DoshaPeriod& b) { return a.start.isBefore(b.start); });

  ZonedTime cursor = start;
  Duration blocked;
  std::vector<std::pair<ZonedTime, ZonedTime>> free;
  for (const DoshaPeriod& p : sorted) {
    const ZonedTime s = p.start.isAfter(start) ? p.start : start;
    const ZonedTime e = p.end.isBefore(end) ? p.end : end;
    if (!s.isBefore(e)) continue;
    // Overlapping periods each count in full.
    blocked += e.difference(s);
    if (cursor.isBefore(s)) free.emplace_back(cursor, s);
    if (e.isAfter(cursor)) cursor = e;
  }
  if (cursor.isBefore(end)) free.emplace_back(cursor, end);

  if (blocked * 2 > end.difference(start) || free.empty()) return std::nullopt;
  const auto* longest = &free.front();
  for (const auto& part : free) {
    if (part.second.difference(part.first) > longest->second.difference(longest->first)) longest = &part;
  }
  if (longest->second.difference(longest->first) < Duration::minutes(15)) return std::nullopt;
  return *longest;
}

}  // namespace tarvano::muhurta
