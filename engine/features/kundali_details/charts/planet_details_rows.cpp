/*
 * Builds the planet details table by making one row of nine texts per body and, for the short
 * form, picking five of them. planetDetailsTable drives the work: it finds the list's Sun once,
 * then getDataForPlanet calls getData for each entry that is present. The disposition combines the
 * strength test against that Sun with the body's relation to the lord of its sign. Titles and row
 * texts are matched by position alone, so a change to the columns has to be made in both key
 * lists, in getData and in the short selection.
 */
#include "features/kundali_details/charts/planet_details_rows.h"

#include <array>
#include <string_view>

#include "text/unicode.h"
#include "utils/planet_dignity.h"
#include "utils/name_translation.h"
#include "utils/position_text.h"

namespace tarvano::kundali_details {

namespace {

// The lords of the signs, Aries first.
constexpr std::array<std::string_view, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",
                                                         "Sun",     "Mercury", "Venus",  "Mars",
                                                         "Jupiter", "Saturn", "Saturn", "Jupiter"};

// Shown for a missing value, and also the answer of signLordOf that getData compares against to
// recognise a body without a sign lord.
const std::string kMissing = "---";

std::string translatedOr(const std::optional<std::string>& value, const utils::TranslateFn& translate) {
  if (!value) return kMissing;
  return translate ? translate(*value) : *value;
}

// The search resumes at the place of the cut, and only the word itself goes: "Pada 2" becomes " 2"
// with its space. The word must not be empty, since an empty one is found again without end.
std::string withoutWord(std::string text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
    text.erase(at, word.size());
  }
  return text;
}

}  // namespace

// The range test protects the index number - 1. Sign 1 reads index 0, "Mars", and sign 8 reads
// index 7, "Mars" again.
std::string signLordOf(std::optional<std::int64_t> zodiacNumber) {
  if (!zodiacNumber || *zodiacNumber < 1 || *zodiacNumber > 12) return kMissing;
  return std::string(kSignLords[static_cast<std::size_t>(*zodiacNumber - 1)]);
}

// The reference points into the given list or to a static empty record. In the first case it is
// valid only as long as the list's entry lives.
const models::PlanetsFields& sunOf(const models::PlanetsList& planets) {
  static const models::PlanetsFields none;
  for (const models::PlanetsPtr& planet : planets) {
    // An absent name compares unequal to "Sun", so unnamed entries are passed over.
    if (planet && planet->name == "Sun") return *planet;
  }
  return none;
}

std::string getMergedDisposition(const models::PlanetsFields& planet, const models::PlanetsFields& sun,
                                 const utils::TranslateFn& translate) {
  const auto tr = [&](const std::string& key) { return translate ? translate(key) : key; };
  // Strength is decided first, so an exalted or debilitated body does not reach the relation test.
  const std::string status = utils::getPlanetStrengthStatus(planet, sun);
  if (status == "Exalted") return tr("exalted");
  if (status == "Debilitated") return tr("debilitated");
  // The relation is lower-cased so that its spelling in capitals does not matter. A body without a
  // valid sign number passes "---" as the lord, and any answer other than "friendly" or "enemy"
  // ends as neutral.
  const std::string relation =
      text::toLowerUnicode(utils::getPlanetSignRelation(planet.name.value_or(""), signLordOf(planet.zodiacNumber)));
  if (relation == "friendly") return tr("friendly");
  if (relation == "enemy") return tr("enemy");
  return tr("neutral");
}

const std::vector<std::string>& planetDetailTitleKeys(bool full) {
  static const std::vector<std::string> fullKeys = {"name",          "zodiacSigns",   "zodiacLords",
                                                    "positions",     "nakshatra",     "pada",
                                                    "nakshatraLord", "nakshatraSubLord", "disposition"};
  // These must stay the keys at indexes 0 to 3 and 8 of the full list, the same ones
  // getDataForPlanet picks.
  static const std::vector<std::string> shortKeys = {"name", "zodiacSigns", "zodiacLords", "positions",
                                                     "disposition"};
  return full ? fullKeys : shortKeys;
}

std::vector<std::string> getTitles(bool full, const utils::TranslateFn& translate) {
  std::vector<std::string> titles;
  for (const std::string& key : planetDetailTitleKeys(full)) titles.push_back(translate ? translate(key) : key);
  return titles;
}

std::vector<std::string> getData(const models::PlanetsFields& planet, const models::PlanetsFields& sun,
                                 const utils::TranslateFn& translate) {
  std::string name = kMissing;
  // The retrograde mark is added after the name is translated, so the translator sees the plain
  // name. A nameless body gets no mark even if it is retrograde.
  if (planet.name) {
    name = utils::withRetrogradeMark(translatedOr(planet.name, translate), planet.isRetrograde.value_or(false),
                                     translate);
  }
  const std::string lord = signLordOf(planet.zodiacNumber);
  // The order is that of fullKeys. The placeholder for a missing lord bypasses the translator, and
  // "Pada" is cut from the translated text, so a translation that does not contain that word is
  // left whole.
  return {
      std::move(name),
      translatedOr(planet.zodiacSign, translate),
      lord == kMissing ? kMissing : translatedOr(lord, translate),
      translatedOr(utils::shownPosition(planet.position), translate),
      translatedOr(planet.nakshatra, translate),
      planet.pada ? withoutWord(translatedOr(planet.pada, translate), "Pada") : kMissing,
      translatedOr(planet.nakshtraLord, translate),
      translatedOr(planet.nakshtraSubLord, translate),
      getMergedDisposition(planet, sun, translate),
  };
}

std::vector<std::string> getDataForPlanet(const models::PlanetsFields& planet, const models::PlanetsFields& sun,
                                          bool full, const utils::TranslateFn& translate) {
  std::vector<std::string> row = getData(planet, sun, translate);
  if (full) return row;
  // Index 8 is the disposition; the nakshatra, pada and two lord columns between are left out.
  return {row[0], row[1], row[2], row[3], row[8]};
}

PlanetDetailsTable planetDetailsTable(const models::PlanetsListPtr& planets, bool full,
                                      const utils::TranslateFn& translate) {
  // Titles are filled before the null test, so a missing list still yields a table with its
  // header.
  PlanetDetailsTable table{getTitles(full, translate), {}};
  if (!planets) return table;
  const models::PlanetsFields& sun = sunOf(*planets);
  for (const models::PlanetsPtr& planet : *planets) {
    if (planet) table.rows.push_back(getDataForPlanet(*planet, sun, full, translate));
  }
  return table;
}

}  // namespace tarvano::kundali_details
