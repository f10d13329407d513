/*
 * Turns the charts of a pair into labelled rows, table cells and sentences, and scores their gun
 * melan. Scoring runs in steps: gunMelanPerson extracts each side, computeGunMelan combines the
 * two, and the total and verdict lines format that result. The order of the two people matters,
 * because the first selects the table column and the second the row. Rows keep their place when
 * data is missing and show a placeholder, while a score that cannot be read is returned as
 * nothing.
 */
#include "features/kundali_details/match_making/match_making_rows.h"

#include <array>
#include <cmath>
#include <exception>

#include "models/kundali_model.h"
#include "text/number_text.h"
#include "time/date_time.h"
#include "utils/ac_helpers.h"
#include "utils/gun_melan_table.h"
#include "utils/helpers.h"
#include "utils/position_text.h"
#include "utils/manglik_verdict.h"
#include "utils/name_translation.h"

namespace tarvano::kundali_details {

namespace {

constexpr std::string_view kMissing = "---";

// Indexed by sign number minus one: sign 8 reads entry 7, "Mars".
constexpr std::array<std::string_view, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",
                                                         "Sun",     "Mercury", "Venus",  "Mars",
                                                         "Jupiter", "Saturn", "Saturn", "Jupiter"};

std::string orMissing(const std::optional<std::string>& text) {
  return text ? *text : std::string(kMissing);
}

std::string translatedOrMissing(const std::optional<std::string>& text, const MatchTranslators& tr) {
  return text ? tr.value(*text) : std::string(kMissing);
}

// Null means either that the list is too short or that the slot itself is empty, so callers test
// the pointer in both cases. Entry 0 is used as the ascendant and entry 2 as the Moon.
const models::Planets* entryAt(const models::KundaliModel& chart, std::size_t index) {
  if (!chart.ascendantPlanets || chart.ascendantPlanets->size() <= index) return nullptr;
  return chart.ascendantPlanets->at(index).get();
}

// Finds a body by name wherever it stands in the list, unlike entryAt, which relies on the list
// order.
const models::Planets* firstNamed(const models::KundaliModel& chart, std::string_view name) {
  if (!chart.ascendantPlanets) return nullptr;
  for (const models::PlanetsPtr& row : *chart.ascendantPlanets) {
    if (row && row->name == name) return row.get();
  }
  return nullptr;
}

// Runs of spaces give no empty words: in "Pada  2" the second space is found at `at` itself, so
// nothing is added and the result is "Pada", "2". Only the space character separates words.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find(' ', at);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > at) out.emplace_back(text.substr(at, stop - at));
    at = stop + 1;
  }
  return out;
}

// `what` must not be empty: an empty text is found at 0 every time and the loop would never end.
// Only the exact text goes, so "Pada 2" without "Pada" keeps its space, " 2".
std::string removeAll(std::string text, std::string_view what) {
  for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
  return text;
}

// Date and zone are all required, while a missing hour or minute counts as 0. A std::exception
// thrown while building or converting the moment also ends as "---", so one bad field does not
// lose the other birth rows.
std::string weekdayOf(const models::KundaliDetailModel& data) {
  if (!data.year || !data.month || !data.day || !data.timezone) return std::string(kMissing);
  try {
    const DateTime moment = DateTime::utc(*data.year, *data.month, *data.day, data.hour.value_or(0),
                                          data.minute.value_or(0));
    return utils::Helpers::getDayOfWeekFromDate(moment, *data.timezone);
  } catch (const std::exception&) {
    return std::string(kMissing);
  }
}

std::string numberOrMissing(const std::optional<double>& value) {
  return value ? text::numberToText(*value) : std::string(kMissing);
}

}  // namespace

std::vector<InfoRow> birthDetailRows(const models::KundaliModel& chart, const MatchTranslators& tr) {
  // One shared empty model stands in for a chart without data, so the list below keeps its nine
  // rows without a null test in each. It is static so that the reference `d` stays valid.
  static const models::KundaliDetailModelPtr none = models::KundaliDetailModel::create();
  const models::KundaliDetailModel& d = chart.data ? *chart.data : *none;
  return {{tr.key("name"), orMissing(d.name)},
          {tr.key("dob"), orMissing(d.dob)},
          {tr.key("day"), tr.value(weekdayOf(d))},
          {tr.key("time"), orMissing(d.tob)},
          {tr.key("city"), orMissing(d.city)},
          {tr.key("country"), orMissing(d.country)},
          {tr.key("latitude"), numberOrMissing(d.latitude)},
          {tr.key("longitude"), numberOrMissing(d.longitude)},
          {tr.key("timeZone"), orMissing(d.timezone)}};
}

// An absent Moon entry or panchang is replaced by a shared empty object, so all ten rows are built
// in the same order whatever the chart lacks. The Moon is taken by position, entry 2, not by name.
std::vector<InfoRow> avakadaRows(const models::KundaliModel& chart, const MatchTranslators& tr,
                                 std::string_view languageCode, bool emptyMissingKaran, std::string_view missingPada) {
  static const models::PlanetsPtr noBody = models::Planets::create();
  static const models::PanchangPtr noPanchang = models::Panchang::create();
  const models::Planets* found = entryAt(chart, 2);
  const models::Planets& moon = found ? *found : *noBody;
  const models::Panchang& p = chart.panchang ? *chart.panchang : *noPanchang;

  // The row keeps its shape when the Moon lacks a nakshatra or a pada: only
  // the missing part is replaced.
  const std::vector<std::string> padaWords = words(moon.pada.value_or(""));
  // The last word of the pada text is taken as its number, so both "Pada 2" and a bare "2" give
  // "2". With "Rohini" and untranslated labels the row reads "Rohini - pada - 2".
  const std::string nakshatra = tr.value(moon.nakshatra.value_or(std::string(kMissing))) + " - " + tr.key("pada") +
                                " - " + (padaWords.empty() ? std::string(missingPada) : padaWords.back());
  const std::string nakshatraName = moon.nakshatra.value_or("");
  const std::string sign = moon.zodiacSign.value_or("");
  std::string karan = p.karan ? tr.value(*p.karan) : std::string(emptyMissingKaran ? "" : kMissing);
  return {{tr.key("moonSign"), translatedOrMissing(moon.zodiacSign, tr)},
          {tr.key("nakshatra"), nakshatra},
          {tr.key("nakshatraLord"), translatedOrMissing(moon.nakshtraLord, tr)},
          {tr.key("birthLetter"), utils::ACHelpers::getBirthLetters(moon.nakshatra.get(), moon.pada.get(), languageCode)},
          {tr.key("tithi"), translatedOrMissing(p.tithiName, tr)},
          {tr.key("yog"), translatedOrMissing(p.yoga, tr)},
          {tr.key("karan"), std::move(karan)},
          {tr.key("naadi"), tr.value(utils::ACHelpers::getNadi(nakshatraName))},
          {tr.key("gan"), tr.value(utils::ACHelpers::getGanFromNakshtra(nakshatraName))},
          {tr.key("varna"), tr.value(utils::ACHelpers::getVarnaFromRashi(sign))}};
}

std::string signLordName(std::optional<long long> signNumber) {
  // The range is tested before the subtraction, since 0 would otherwise turn into a huge unsigned
  // index.
  if (!signNumber || *signNumber < 1 || *signNumber > 12) return std::string(kMissing);
  return std::string(kSignLords[static_cast<std::size_t>(*signNumber - 1)]);
}

// The order must match the cells of matchTableCells, as titles and cells are paired only by
// position.
std::vector<std::string> matchTableTitles(const MatchTranslators& tr) {
  std::vector<std::string> out;
  for (const char* key : {"name", "zodiacSigns", "zodiacLords", "positions", "nakshatra", "pada", "nakshatraLord"})
    out.push_back(tr.key(key));
  return out;
}

std::vector<std::string> matchTableCells(const models::Planets& planet, const MatchTranslators& tr) {
  std::string name(kMissing);
  if (planet.name) {
    // The mark is added after translation, so the translator sees the plain planet name. A missing
    // retrograde flag counts as not retrograde.
    name = utils::withRetrogradeMark(tr.value(*planet.name), planet.isRetrograde.value_or(false), tr.key);
  }
  // The lord cell comes from the sign number and the sign cell from the sign's text, so one can
  // show "---" while the other is filled.
  std::optional<long long> sign;
  if (planet.zodiacNumber) sign = *planet.zodiacNumber;
  return {name,
          translatedOrMissing(planet.zodiacSign, tr),
          tr.value(signLordName(sign)),
          translatedOrMissing(utils::shownPosition(planet.position), tr),
          translatedOrMissing(planet.nakshatra, tr),
          planet.pada ? removeAll(tr.value(*planet.pada), "Pada") : std::string(kMissing),
          translatedOrMissing(planet.nakshtraLord, tr)};
}

GunMelanPerson gunMelanPerson(const models::KundaliModel& chart) {
  GunMelanPerson person;
  if (const models::Planets* moon = firstNamed(chart, "Moon")) {
    person.nakshatra = moon->nakshatra;
    person.padaText = moon->pada;
    const std::vector<std::string> padaWords = words(moon->pada.value_or(""));
    // The number must be the second word and lie in 1..4: "Pada 2" gives 2, while "2" alone or
    // "Pada 5" leaves padaNumber empty, and computeGunMelan then returns nothing.
    if (padaWords.size() >= 2) {
      if (const std::optional<std::int64_t> n = text::parseInt(padaWords[1]); n && *n >= 1 && *n <= 4)
        person.padaNumber = static_cast<int>(*n);
    }
  }
  const models::Planets* second = entryAt(chart, 2);
  person.nadi = utils::ACHelpers::getNadi(second && second->nakshatra ? *second->nakshatra : std::string());
  return person;
}

// Swapping the arguments reads the mirrored cell, as the second person gives the row and the first
// the column. All four optionals are tested first because every later step dereferences them.
std::optional<GunMelanResult> computeGunMelan(const GunMelanPerson& first, const GunMelanPerson& second) {
  if (!first.nakshatra || !second.nakshatra || !first.padaNumber || !second.padaNumber) return std::nullopt;
  GunMelanResult result;
  result.row = utils::ACHelpers::getGunMelanTableIndex(*second.nakshatra, *second.padaNumber);
  result.column = utils::ACHelpers::getGunMelanTableIndex(*first.nakshatra, *first.padaNumber);
  // An unknown nakshatra has no index (-1): the table cannot be read.
  if (result.row < 0 || result.row >= utils::kGunMelanSize || result.column < 0 ||
      result.column >= utils::kGunMelanSize)
    return std::nullopt;
  const utils::GunMelanCell& cell = utils::gunMelanTable()[result.row][result.column];
  result.tablePoints = cell.points;
  // Either sign is enough: equal nadi names or the flag stored in the table cell.
  result.sameNadi = first.nadi == second.nadi || cell.nadi;
  if (result.sameNadi) {
    // The second person goes first here too, in step with row before column. Cancellation is asked
    // only for the same nadi, so `cancelled` stays false for a different one.
    result.cancelled = utils::ACHelpers::nadiCancelation(*second.nakshatra, *second.padaNumber, *first.nakshatra,
                                                         *first.padaNumber);
  }
  result.points = gunPointsAfterNadi(cell.points, result.sameNadi, result.cancelled);
  return result;
}

// Both flags are needed for the bonus: 20.5 becomes 28.5, and 30 becomes 36 because 38 is over the
// cap. The same nadi without cancellation leaves the table points as they are.
double gunPointsAfterNadi(double tablePoints, bool sameNadi, bool cancelled) {
  return sameNadi && cancelled ? std::min(tablePoints + 8, 36.0) : tablePoints;
}

std::string gunPointsText(double points) {
  // One decimal at most: the table holds halves (and one 19.6).
  const double rounded = std::round(points * 10) / 10;
  // The test for a whole number uses the rounded value, so 27.96 becomes 28.0 and prints "28",
  // while 24.46 becomes 24.5 and keeps its decimal.
  if (rounded == std::floor(rounded)) return text::intToText(static_cast<std::int64_t>(rounded));
  return text::numberToText(rounded);
}

std::string gunTotalLine(const GunMelanResult& result, const MatchTranslators& tr) {
  return tr.key("totalGun") + ": " + gunPointsText(result.points);
}

std::string gunVerdictLine(const GunMelanResult& result, const MatchTranslators& tr) {
  if (!result.sameNadi) return tr.key("differentNadi");
  return tr.key("sameNadi") + " " + tr.key(result.cancelled ? "ekNadiDoshCancelled" : "ekNadiDoshNotCancelled") + ".";
}

// `sameNadi` is passed in because it belongs to the pair and cannot be derived from one person.
// "Purva " is removed before translation, so the translator receives "Phalguni" for "Purva
// Phalguni".
std::vector<InfoRow> gunMelanCardRows(const models::KundaliModel& chart, const GunMelanPerson& person, bool sameNadi,
                                      const MatchTranslators& tr) {
  const models::Planets* ascendant = entryAt(chart, 0);
  const models::Planets* moon = entryAt(chart, 2);
  // Gives the conditionals below an empty optional to choose when the row is absent, which
  // translatedOrMissing turns into "---".
  const std::optional<std::string> none;
  return {{tr.key("name"), chart.data ? orMissing(chart.data->name) : std::string(kMissing)},
          {tr.key("ascendant"), translatedOrMissing(ascendant ? ascendant->zodiacSign.get() : none, tr)},
          {tr.key("moonSign"), translatedOrMissing(moon ? moon->zodiacSign.get() : none, tr)},
          {tr.key("moonNakshtra"), person.nakshatra ? tr.value(removeAll(*person.nakshatra, "Purva "))
                                                    : std::string(kMissing)},
          {tr.key("pada"), person.padaText ? tr.value(removeAll(*person.padaText, "Pada")) : std::string(kMissing)},
          {tr.key("naadi"), tr.value(person.nadi)},
          {tr.key("ekNadi"), tr.key(sameNadi ? "yes" : "no")}};
}

std::optional<int> marsHouse(const models::KundaliModel& chart) {
  const models::Planets* mars = firstNamed(chart, "Mars");
  if (!mars || !mars->houseNumber) return std::nullopt;
  return static_cast<int>(*mars->houseNumber);
}

// Mars in house 7 returns 7, while house 2 returns nothing. A chart without a Mars house also
// returns nothing, so manglikSentence uses the not-manglik wording for both.
std::optional<int> manglikHouse(const models::KundaliModel& chart) {
  const std::optional<int> h = marsHouse(chart);
  if (h && (*h == 1 || *h == 4 || *h == 7 || *h == 8 || *h == 12)) return h;
  return std::nullopt;
}

std::string manglikSentence(const models::KundaliModel& chart, bool firstPerson, bool dropFinalStopForSecond,
                            const MatchTranslators& tr) {
  const std::string name = chart.data ? orMissing(chart.data->name) : std::string(kMissing);
  if (const std::optional<int> house = manglikHouse(chart)) {
    return name + " " + tr.key("isMangalik") + " " + tr.value(utils::manglikHouseToken(*house)) + " " + tr.key("house") +
           ".";
  }
  std::string sentence = name + " " + tr.key("isNotMangalik");
  // The stop is left out only for the second person and only when the caller asks for it; the
  // manglik sentence above keeps its stop in every case.
  if (firstPerson || !dropFinalStopForSecond) sentence += ".";
  return sentence;
}

}  // namespace tarvano::kundali_details
