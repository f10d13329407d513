#pragma once

// The pure half of the home page's day record: the day chart's input and
// place, the transit scores of today's sky against the user's chart, the
// muhurat windows with rahu kaal taken out, the weekday remedy, the personal
// line and the practical nudge of the weakest life area. No clock, no store:
// every input is an argument.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localization/localized_text.h"
#include "models/city_data.h"
#include "models/kundali_detail_model.h"
#include "models/planets.h"
#include "time/date_time.h"

namespace tarvano::home {

// --- place and day chart input

// Pune, the place of the day chart when the user's birth data has none.
models::CityData fallbackCity();
// The birth place when the birth data has latitude, longitude and a
// non-empty zone ("Birth location" when its city is empty or "---"), else
// the fallback place.
models::CityData resolveCity(const models::KundaliDetailModel* birthData);
// The chart input for 06:00 device-local time on the local date of `now`, at
// the place: name "---", time text "06:00 AM", the UTC fields of that moment.
models::KundaliDetailModelFields dayChartInput(const models::CityData& place, const DateTime& now);

// --- transit scores

struct LifeScores {
  int career = 63;
  int love = 63;
  int health = 63;
  int finance = 63;
  bool operator==(const LifeScores&) const = default;
};

struct GocharResult {
  LifeScores lifeScores;
};

// 33 x + 63 rounded (halves away from zero), clamped to 30 .. 96.
int toPercent(double x);
// Degrees within the sign from the "d:m:s" position; none without a number.
std::optional<double> degreeWithinSign(const models::Planets& planet);
// +-1 at mid-sign down to +-0.7 at a sign's edge; + in a favourable house
// from the natal Moon.
double moonTransitSignal(std::optional<double> degrees, int house, std::string_view name);
// The sign numbers a graha aspects from a sign (classical rashi aspects).
std::vector<int> rashiAspectsFrom(std::string_view name, int sign);
// Career, love, health and finance from today's planets against the natal
// lagna, Moon and Venus signs (1 .. 12); none without a Moon sign, planets
// or a graha among them.
std::optional<GocharResult> computeGocharScores(std::optional<int> lagnaSign, std::optional<int> moonSign,
                                                std::optional<int> venusSign, const models::PlanetsList& planets);

// --- time windows (minutes after local midnight)

struct TimeWindow {
  int start = 0;
  int end = 0;
  bool operator==(const TimeWindow&) const = default;
};

// "12:05 AM" -> 5, "18:30:00" -> 1110; none for text without hour and minute.
std::optional<int> parseTimeToMinutes(std::optional<std::string_view> text);
// 45 -> "12:45 AM", 780 -> "1:00 PM".
std::string formatMinutesAsTime(int minutes);
// "6:00 AM – 7:30 AM" (an en dash between spaces).
std::string formatTimeWindow(int start, int end);

using Minutes = std::optional<int>;
// Weekday Monday = 1 .. Sunday = 7.
std::optional<TimeWindow> computeRahuKaal(Minutes sunrise, Minutes sunset, int weekday);
std::optional<TimeWindow> computeAbhijitMuhurat(Minutes sunrise, Minutes sunset);
std::optional<TimeWindow> computeVijayaMuhurat(Minutes sunrise, Minutes sunset);
std::optional<TimeWindow> computeAfternoonWindow(Minutes sunrise, Minutes sunset);
// The window's longer piece outside rahu kaal, kept when over 9 minutes.
std::optional<TimeWindow> subtractTimeWindow(const std::optional<TimeWindow>& rahu,
                                             const std::optional<TimeWindow>& window);

// The five windows of the day with rahu kaal taken out, and rahu kaal.
struct DayWindows {
  std::optional<TimeWindow> brahmaMuhurat;
  std::optional<TimeWindow> abhijitMuhurat;
  std::optional<TimeWindow> vijayaMuhurat;
  std::optional<TimeWindow> afternoonWindow;
  std::optional<TimeWindow> godhuliWindow;
  std::optional<TimeWindow> rahuKaal;
};
DayWindows dayWindows(Minutes sunrise, Minutes sunset, int weekday);

// --- the day's texts

struct DailyRemedy {
  std::string_view planet;
  std::string_view actionKey;
  std::string_view mantra;
  std::string_view colorKey;
  bool operator==(const DailyRemedy&) const = default;
};
// The remedy of the weekday (Monday = 1 .. Sunday = 7; the Sun's for any
// other value).
const DailyRemedy& remedyForWeekday(int weekday);
// The swatch of a colour key as 0xRRGGBB; FEFEFE for white and unknown keys.
std::uint32_t luckyColorSwatch(std::string_view colorKey);

// The life areas of the practical nudge, and their 100 keys each
// ("nudge_career_01" .. "nudge_career_100").
inline constexpr std::array<std::string_view, 4> kNudgeAreas{"Career", "Relationships", "Health", "Finance"};
inline constexpr int kNudgeKeysPerArea = 100;
std::vector<std::string> nudgeKeysFor(std::string_view area);
int nudgeSaltFor(std::string_view area);

struct PracticalNudge {
  std::string area;
  std::string key;
  bool operator==(const PracticalNudge&) const = default;
};
// One of the weakest areas (within 6 points of the lowest), chosen by the
// day, and that area's key of the day.
PracticalNudge practicalNudgeFor(const DateTime& date, const LifeScores& scores);

// "home_personalization_no_sign" or "home_personalization_moon_in" {sign}.
localization::LocalizedText personalizationFor(std::optional<std::string_view> moonSign);
// "home_natal_line_*" by which of the dasha planet and the Moon sign exist.
localization::LocalizedText natalPersonalizationFor(std::optional<std::string_view> planet,
                                                    std::optional<std::string_view> sign);

// The fallback day energy from the panchang, 35 .. 96 (65 without a tithi).
int energyScorePercent(std::optional<std::string_view> moonPhase, std::optional<std::string_view> paksha,
                       std::optional<int> tithi);
// The percent plus the weekday's offsets, each clamped to 30 .. 96.
LifeScores lifeScoresFor(int percent, int weekday);

// "Monday" .. "Sunday" for 1 .. 7.
std::string_view englishWeekdayName(int weekday);

}  // namespace tarvano::home
