/*
 * Cuts one day and the night after it into almanac time bands and works out the almanac's short
 * texts. panchangExtrasFor fetches the two sunrises, the sunset, the noon Sun and the Moon's
 * nakshatra window from the engine, then hands them to compute, which needs no engine. There the
 * bands come from three sources: equal parts of day or night, ghatis of the nakshatra window, and
 * fixed tables picked by weekday. The weekday is that of the sunrise, so bands after midnight
 * still belong to the day that began them.
 */
#include "features/panchang/panchang_extras.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "features/muhurta/muhurta_dosha_engine.h"
#include "localization/localized_text.h"
#include "utils/astro_math.h"

namespace tarvano::panchang {

namespace {

using Q = PanchangQuality;

// Weekday numbers are 1 (Monday) .. 7 (Sunday); tables are indexed by weekday - 1.
std::size_t dayIndex(int weekday) { return static_cast<std::size_t>((weekday + 6) % 7); }

// The names are views of string literals, and band() copies them into each result, so a returned
// band does not depend on these tables.
struct Choghadiya {
  std::string_view name;
  Q quality;
};
// The order is what the arithmetic in _choghadiya walks through, so moving an entry changes both
// day and night sequences and makes kChoghadiyaDayStart point at the wrong names.
constexpr std::array<Choghadiya, 7> kChoghadiyaCycle = {{
    {"Udveg", Q::bad}, {"Char", Q::neutral}, {"Labh", Q::good}, {"Amrit", Q::good},
    {"Kaal", Q::bad},  {"Shubh", Q::good},   {"Rog", Q::bad},
}};
// Position in the cycle of the day's first part, Monday first.
constexpr std::array<int, 7> kChoghadiyaDayStart = {3, 6, 2, 5, 1, 4, 0};

// Same shape as Choghadiya, but stepped one place per hora through day and night alike.
struct Hora {
  std::string_view planet;
  Q quality;
};
// The order has to agree with kHoraDayLord. 24 horas move the position by 24 % 7 = 3, so Monday's
// 3 (Moon) leads to 6 (Mars) at the next sunrise, which is Tuesday's entry.
constexpr std::array<Hora, 7> kHoraOrder = {{
    {"Sun", Q::neutral}, {"Venus", Q::good},   {"Mercury", Q::good}, {"Moon", Q::good},
    {"Saturn", Q::bad},  {"Jupiter", Q::good}, {"Mars", Q::bad},
}};
// Position in kHoraOrder of the weekday's lord, Monday (Moon) first.
constexpr std::array<int, 7> kHoraDayLord = {3, 6, 2, 5, 1, 4, 0};

// Each value is a starting ghati only; ghatiBand adds the length of four. The largest start in the
// table is 56, so a band ends at ghati 60 at the latest and stays inside the window.
struct Ghatis {
  int varjyam;
  int secondVarjyam;  // 0: none
  int amritKalam;
};
// Ghatis into the nakshatra (which counts as 60) at which each band begins.
constexpr std::array<Ghatis, 27> kNakshatraGhatis = {{
    {50, 0, 42}, {24, 0, 48}, {30, 0, 54}, {40, 0, 52}, {14, 0, 38}, {21, 0, 35}, {30, 0, 54},
    {20, 0, 44}, {32, 0, 56}, {30, 0, 54}, {20, 0, 44}, {18, 0, 42}, {21, 0, 45}, {20, 0, 44},
    {14, 0, 38}, {14, 0, 38}, {10, 0, 34}, {14, 0, 38}, {20, 56, 44}, {24, 0, 48}, {20, 0, 44},
    {10, 0, 34}, {10, 0, 34}, {18, 0, 42}, {16, 0, 40}, {24, 0, 48}, {30, 0, 54},
}};

// Muhurtas (1..15 of the daytime) of dur muhurtam, Monday first; 0: none.
constexpr std::array<std::array<int, 2>, 7> kDurMuhurtas = {{
    {9, 12}, {4, 0}, {8, 0}, {6, 12}, {4, 9}, {3, 0}, {14, 0},
}};

// Indexed by weekday - 1 like the other weekday tables, so the first entry is Monday's.
constexpr std::array<std::string_view, 7> kDishaShool = {"East", "North", "North", "South", "West", "East", "West"};

// Ritu by the Sun's sign 1 (Aries) .. 12 (Pisces).
constexpr std::array<std::string_view, 12> kRitu = {"Vasanta", "Grishma", "Grishma", "Varsha",  "Varsha",
                                                    "Sharad",  "Sharad",  "Hemanta", "Hemanta", "Shishira",
                                                    "Shishira", "Vasanta"};

PanchangBand band(std::string_view label, const ZonedTime& start, const ZonedTime& end, Q quality) {
  return PanchangBand{std::string(label), start, end, quality};
}

// The division drops the fraction of a microsecond, so n parts added up can fall as much as n - 1
// microseconds short of `to`. Callers that need a gapless end set the last end themselves.
Duration part(const ZonedTime& from, const ZonedTime& to, int n) { return to.difference(from) / n; }

// The stable sort keeps bands with equal starts in the order they were added.
void sortByStart(std::vector<PanchangBand>& bands) {
  std::stable_sort(bands.begin(), bands.end(),
                   [](const PanchangBand& a, const PanchangBand& b) { return a.start.isBefore(b.start); });
}

// The band that begins g ghatis into the nakshatra window and lasts four.
PanchangBand ghatiBand(std::string_view label, const NakshatraWindow& w, int g, Q quality) {
  // The span is a double because ghatis are scaled to the real length of the window. In a window
  // of exactly 24 hours, ghati 50 falls 20 h after its start and the four ghatis last 1 h 36 min.
  const double span = static_cast<double>(w.end.difference(w.start).inMicroseconds());
  const auto at = [&](int ghatis) {
    return w.start.add(Duration::microseconds(std::llround(ghatis / 60.0 * span)));
  };
  return band(label, at(g), at(g + 4), quality);
}

}  // namespace

std::string toString(PanchangQuality quality) {
  switch (quality) {
    case Q::good: return "PanchangQuality.good";
    case Q::neutral: return "PanchangQuality.neutral";
    case Q::bad: return "PanchangQuality.bad";
  }
  // Reached only by a value outside the three enumerators, which is then reported as neutral.
  return "PanchangQuality.neutral";
}

std::vector<PanchangBand> PanchangExtrasCalculator::_dayPeriods(const ZonedTime& sunrise, const ZonedTime& sunset) {
  // The muhurta search cuts its windows around the same periods.
  std::vector<PanchangBand> bands;
  // The engine's order is kept here; compute sorts the bands afterwards, since the order of the
  // three in time depends on the weekday.
  for (const muhurta::DoshaPeriod& p : muhurta::MuhurtaDoshaEngine::dayPeriods(sunrise, sunset))
    bands.push_back(band(muhurta::label(p.kind), p.start, p.end, Q::bad));
  return bands;
}

std::vector<PanchangBand> PanchangExtrasCalculator::_choghadiya(const ZonedTime& start, const ZonedTime& end,
                                                                int weekday, bool night) {
  const int dayFirst = kChoghadiyaDayStart[dayIndex(weekday)];
  // The day steps one place through the cycle per part. The night starts
  // five places on and steps five places (two back) per part, as the
  // published tables read (Monday night: Char, Rog, Kaal, Labh, Udveg,
  // Shubh, Amrit, Char).
  const int first = night ? (dayFirst + 5) % 7 : dayFirst;
  const int stride = night ? 5 : 1;
  const Duration length = part(start, end, 8);
  std::vector<PanchangBand> bands;
  bands.reserve(8);
  for (int k = 0; k < 8; ++k) {
    // Eight parts over a cycle of seven make the last part repeat the first. Monday's day starts
    // at 3 and reads Amrit, Kaal, Shubh, Rog, Udveg, Char, Labh, Amrit.
    const Choghadiya& c = kChoghadiyaCycle[static_cast<std::size_t>((first + stride * k) % 7)];
    // Each boundary is measured from `start` rather than from the previous band, and the eighth
    // ends at `end` itself, so the truncated microseconds land in the last band.
    bands.push_back(band(c.name, start.add(length * k), k == 7 ? end : start.add(length * (k + 1)), c.quality));
  }
  return bands;
}

std::string spanText(Duration span, const utils::TranslateFn& translate) {
  const std::int64_t hours = span.inHours();
  // What is left after the whole hours; seconds are dropped, so 12 h 5 min 59 s gives 12 and 5.
  const std::int64_t minutes = span.inMinutes() - 60 * hours;
  constexpr const char* kEnglish = "{hours}h {minutes}m";
  // An empty translate function tests false and the English template is used. A translated
  // template must keep both placeholder names, or the numbers have nowhere to go.
  return localization::fillPlaceholders(translate ? translate(kEnglish) : std::string(kEnglish),
                                        {{"hours", std::to_string(hours)}, {"minutes", std::to_string(minutes)}});
}

std::string PanchangExtrasCalculator::_lengthText(Duration span) { return spanText(span); }

PanchangExtras PanchangExtrasCalculator::compute(const DateTime& date, const std::optional<NakshatraWindow>& window,
                                                 const ZonedTime& nextSunrise, const ZonedTime& sunrise,
                                                 const ZonedTime& sunset, double sunLongitude) {
  PanchangExtras x;
  x.sunrise = sunrise;
  x.sunset = sunset;
  const int weekday = sunrise.fields().weekday;
  const std::size_t wd = dayIndex(weekday);

  x.inauspicious = _dayPeriods(sunrise, sunset);
  sortByStart(x.inauspicious);

  // With sunrise at 06:00 and sunset at 18:00 a day muhurta is 48 minutes, which makes Abhijit,
  // the eighth of fifteen, run from 11:36 to 12:24 around midday.
  const Duration dayMuhurta = part(sunrise, sunset, 15);
  const Duration nightMuhurta = part(sunset, nextSunrise, 15);
  // The bands before sunrise are measured with the muhurta of the night that follows this day, the
  // only night whose length is passed in. Godhuli Bela alone has a fixed width, 24 minutes.
  x.auspicious = {
      band("Brahma Muhurat", sunrise.subtract(nightMuhurta * 2), sunrise.subtract(nightMuhurta), Q::good),
      band("Pratah Sandhya", sunrise.subtract(nightMuhurta), sunrise, Q::good),
      band("Abhijit Muhurat", sunrise.add(dayMuhurta * 7), sunrise.add(dayMuhurta * 8), Q::good),
      band("Godhuli Bela", sunset.subtract(Duration::minutes(12)), sunset.add(Duration::minutes(12)), Q::good),
      band("Sayahna Sandhya", sunset, sunset.add(nightMuhurta), Q::good),
  };
  sortByStart(x.auspicious);

  x.dayChoghadiya = _choghadiya(sunrise, sunset, weekday, false);
  x.nightChoghadiya = _choghadiya(sunset, nextSunrise, weekday, true);

  const Duration dayHora = part(sunrise, sunset, 12);
  const Duration nightHora = part(sunset, nextSunrise, 12);
  x.hora.reserve(24);
  ZonedTime start = sunrise;
  // Each hora starts where the previous one ended, so there are no gaps. The last one ends at
  // nextSunrise and takes up the microseconds truncated from both halves.
  for (int i = 0; i < 24; ++i) {
    const Hora& h = kHoraOrder[static_cast<std::size_t>((kHoraDayLord[wd] + i) % 7)];
    const ZonedTime end = i == 23 ? nextSunrise : start.add(i < 12 ? dayHora : nightHora);
    x.hora.push_back(band(h.planet, start, end, h.quality));
    start = end;
  }

  // An empty or reversed window gives neither Varjyam nor Amrit Kalam, as there is no span to
  // scale the ghatis to.
  if (window && window->end.difference(window->start) >= Duration::microseconds(1)) {
    const auto index = static_cast<std::size_t>(std::clamp(window->nakshatraIndex, 0, 26));
    const Ghatis& g = kNakshatraGhatis[index];
    x.varjyam.push_back(ghatiBand("Varjyam", *window, g.varjyam, Q::bad));
    if (g.secondVarjyam != 0) x.varjyam.push_back(ghatiBand("Varjyam", *window, g.secondVarjyam, Q::bad));
    x.amritKalam.push_back(ghatiBand("Amrit Kalam", *window, g.amritKalam, Q::good));
  }

  for (int m : kDurMuhurtas[wd]) {
    if (m == 0) continue;
    // Muhurtas are numbered from 1, so number m starts after m - 1 of them. Monday's 9 in a day
    // from 06:00 to 18:00 is 12:24 to 13:12.
    x.durMuhurtam.push_back(
        band("Dur Muhurtam", sunrise.add(dayMuhurta * (m - 1)), sunrise.add(dayMuhurta * m), Q::bad));
  }

  if (window) {
    const int n = window->nakshatraIndex;
    for (int i = 0; i < 27; ++i) {
      // Counts from star i to the Moon's star n in rounds of nine, with i == n giving 1. Adding 9
      // before the second remainder is needed because C++ keeps the sign: n = 0, i = 1 gives -1,
      // then 8, so tara 9.
      const int tara = ((n - i) % 9 + 9) % 9 + 1;
      if (tara == 2 || tara == 4 || tara == 6 || tara == 8 || tara == 9)
        x.tarabalam.emplace_back(utils::detail::nakshatraNames[static_cast<std::size_t>(i)]);
    }
  }

  x.dishaShool = std::string(kDishaShool[wd]);

  PanchangAlmanac& a = x.almanac;
  // Zero stands for an unknown sign, left so by a longitude that is not finite; ritu then shows a
  // dash and ayana falls to Dakshinayana. A longitude of 280 gives sign 10: Uttarayana and
  // Shishira.
  int sign = 0;
  if (std::isfinite(sunLongitude)) {
    sign = static_cast<int>(std::floor(utils::detail::reduceLongitude(sunLongitude) / 30)) + 1;
    sign = std::clamp(sign, 1, 12);
  }
  a.ayana = (sign >= 10 || (sign >= 1 && sign <= 3)) ? "Uttarayana" : "Dakshinayana";
  a.ritu = sign == 0 ? "—" : std::string(kRitu[static_cast<std::size_t>(sign - 1)]);
  const LocalFields f = date.fields();
  // Both eras change year on 22 March. For 2026 that means 2082 and 1947 up to 21 March, then 2083
  // and 1948.
  const bool newYearBegun = f.month > 3 || (f.month == 3 && f.day > 21);
  a.vikramSamvat = std::to_string(f.year + (newYearBegun ? 57 : 56));
  a.shakaSamvat = std::to_string(f.year - (newYearBegun ? 78 : 79));
  a.midday = sunrise.add(sunset.difference(sunrise) / 2);
  a.daySpan = sunset.difference(sunrise);
  a.nightSpan = nextSunrise.difference(sunset);
  a.dayLength = _lengthText(a.daySpan);
  a.nightLength = _lengthText(a.nightSpan);
  return x;
}

std::optional<PanchangExtras> panchangExtrasFor(const MuhurtaPanchangEngine& engine, const DateTime& date,
                                                double latitude, double longitude, const std::string& tzName) {
  const LocalFields f = date.fields();
  const DateTime day = DateTime::utc(f.year, f.month, f.day);
  // On the last day of a month this asks for a day such as 32 January, so DateTime::utc has to
  // carry it into the next month.
  const DateTime nextDay = DateTime::utc(f.year, f.month, f.day + 1);
  const auto today = engine.sunRiseSetForDate(day, tzName, latitude, longitude);
  if (!today) return std::nullopt;
  // Of tomorrow only the sunrise is read, and of noon only the Sun.
  const auto tomorrow = engine.sunriseForDate(nextDay, tzName, latitude, longitude);
  if (!tomorrow) return std::nullopt;
  const double noonSun =
      engine.sunLongitudeAt(DateTime::utc(f.year, f.month, f.day, 12), MuhurtaPanchangEngine::_safeLocation(tzName));
  // A missing window is no failure, unlike a missing sunrise: compute leaves the lists that depend
  // on it empty.
  const auto window = engine.moonNakshatraWindow(today->sunrise, tzName);
  return PanchangExtrasCalculator::compute(day, window, tomorrow->time, today->sunrise, today->sunset, noonSun);
}

}  // namespace tarvano::panchang
