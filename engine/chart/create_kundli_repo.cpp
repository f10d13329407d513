/*
 * Computes a chart in three stages: the birth data and ayanamsa become one kernel input, the
 * kernel computes positions and signs from it, and the builders turn those into house lists,
 * published to the shared holders. The returned model is then filled mostly by reading the holders
 * back, so everything has to be published before that reading starts. A second, smaller path
 * builds only the ascendant chart and its panchang and leaves the holders alone. One recursive
 * mutex per repo keeps the computations apart. The Kaal Sarpa functions at the end are static and
 * use none of this state.
 */
#include "chart/create_kundli_repo.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "chart/chart_math.h"
#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/panchang_repo.h"
#include "observability/telemetry.h"
#include "text/ids.h"
#include "time/clock.h"

namespace tarvano::chart {

using models::KundaliDetailModelPtr;
using models::KundaliModel;
using models::KundaliModelFields;
using models::PlanetsFields;
using models::PlanetsList;
using observability::Telemetry;

namespace {

// Indexed by the house of Rahu minus one, so the order is part of the meaning: house 1 gives the
// first name and house 12 the last.
constexpr std::array<std::string_view, 12> kKalSarpaNames = {
    "Anant Kaal Sarpa Yog",    "Kulik Kaal Sarpa Yog",    "Vasuki Kaal Sarpa Yog",     "Shankhpal Kaal Sarpa Yog",
    "Padma Kaal Sarpa Yog",    "Mahapadma Kaal Sarpa Yog", "Takshak Kaal Sarpa Yog",   "Karkotak Kaal Sarpa Yog",
    "Shankhachud Kaal Sarpa Yog", "Ghatak Kaal Sarpa Yog", "Vishdhar Kaal Sarpa Yog", "Sheshnag Kaal Sarpa Yog"};

// The moment and place of a computation from the birth data, or a plain
// message naming what is missing.
KundaliComputeInput inputFrom(const models::KundaliDetailModel& data, bool isCurrentKundali, const DateTime& now,
                              int siderealMode) {
  // Gathers every absent field before throwing, so that one message names them all. The date and
  // time are asked for only in a birth chart, because the present-moment chart takes them from the
  // clock; the place is needed by both.
  std::vector<std::string> missing;
  if (!isCurrentKundali) {
    if (!data.year) missing.push_back("year");
    if (!data.month) missing.push_back("month");
    if (!data.day) missing.push_back("day");
    if (!data.time) missing.push_back("time");
  }
  if (!data.latitude) missing.push_back("latitude");
  if (!data.longitude) missing.push_back("longitude");
  if (!missing.empty()) {
    // With year and latitude absent the text reads "The birth data is incomplete: the year,
    // latitude are missing."; with one absent field the verb is "is".
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    throw ChartError("The birth data is incomplete: the " + list + (missing.size() == 1 ? " is" : " are") +
                     " missing.");
  }

  KundaliComputeInput in;
  if (isCurrentKundali) {
    const LocalFields f = now.fields();
    in.year = f.year;
    in.month = f.month;
    in.day = f.day;
    // Hours are decimal: 14:45:30 becomes 14 + 45 / 60.0 = 14.75. Dividing by 60.0 and not 60
    // keeps the fraction.
    in.hour = f.hour + f.minute / 60.0;
  } else {
    // The checks above guarantee that these optional fields hold values; any field newly read here
    // needs its own check there. The stored time is taken unchanged, so it has to be in decimal
    // hours like the other branch's.
    in.year = static_cast<int>(*data.year);
    in.month = static_cast<int>(*data.month);
    in.day = static_cast<int>(*data.day);
    in.hour = *data.time;
  }
  in.latitude = *data.latitude;
  in.longitude = *data.longitude;
  // The time zone is not among the checked fields and goes to the kernel as stored.
  in.timezone = data.timezone;
  in.siderealMode = siderealMode;
  return in;
}

// The first record with exactly this name, or nullptr; null entries are skipped. The pointer is
// borrowed from the list and is valid only as long as the list keeps the record.
const models::Planets* find(const PlanetsList& planets, std::string_view name) {
  for (const auto& p : planets)
    if (p && p->name == name) return p.get();
  return nullptr;
}

}  // namespace

// Only references are stored. The birth data and the ayanamsa are read at each computation, so a
// change made in their holders takes effect with the next chart.
CreateKundliRepo::CreateKundliRepo(ephemeris::Ephemeris& ephemeris, const Clock& clock, ChartStateHolders& holders,
                                   const CreateKundaliProvider& birthData, const AyanmasMode& ayanamsa)
    : ephemeris_(ephemeris), clock_(clock), holders_(holders), birthData_(birthData), ayanamsa_(ayanamsa) {}

void CreateKundliRepo::devLog(const std::string& line) const {
  if (devLog_) devLog_(line);
}

DateTime CreateKundliRepo::getCurrentDateTimeInGMT() const { return clock_.now().toUtc(); }

models::KundaliModelPtr CreateKundliRepo::getPersonalKundali(bool isCurrentKundali) {
  // Held from reading the input until the model is complete. It must be recursive, because
  // _assembleKundaliFromResult locks it again on the same thread.
  std::lock_guard<std::recursive_mutex> lock(computing_);
  const nlohmann::ordered_json data = {{"is_current", isCurrentKundali}};
  Telemetry::addBreadcrumb("Kundali generation started", "kundali", data);

  // The same pointer supplies the kernel's input and the finished model's data field, so the two
  // agree even if the provider is given other birth data in between.
  const KundaliDetailModelPtr birthData = birthData_.state().kundaliDetailModel();
  const models::AyanmasModel ayanamsa = ayanamsa_.state();
  devLog(ayanamsa.name());
  if (!birthData) throw ChartError("The birth data is incomplete: there is none.");

  // The clock is read only for the present-moment chart. A birth chart passes a default DateTime,
  // which inputFrom never looks at in that case.
  const DateTime now = isCurrentKundali ? getCurrentDateTimeInGMT() : DateTime();
  const KundaliComputeInput input = inputFrom(*birthData, isCurrentKundali, now, ayanamsa.siderealMode());
  // The kernel runs before any holder is written, so an error thrown here leaves the previous
  // charts in place.
  const KundaliComputeResult result = Telemetry::trackBlocking(
      "kundali.kernel", [&] { return _runKundaliKernel(ephemeris_, input); }, data);
  models::KundaliModelPtr chart = _assembleKundaliFromResult(isCurrentKundali, birthData, result);
  // Set only after the assembly has succeeded, so a failed computation keeps the flag of the birth
  // chart before it. A present-moment chart leaves it alone too.
  if (!isCurrentKundali) porphyryHouses_ = result.porphyryHouses;
  return chart;
}

models::KundaliModelPtr CreateKundliRepo::getAscendantChart(const KundaliDetailModelPtr& birthData) {
  std::lock_guard<std::recursive_mutex> lock(computing_);
  if (!birthData) throw ChartError("The birth data is incomplete: there is none.");
  // The false asks for a birth moment, so year, month, day and time are required here as well, and
  // the default DateTime is not used.
  KundaliComputeInput input = inputFrom(*birthData, false, DateTime(), ayanamsa_.state().siderealMode());
  input.sunRiseAndSet = false;
  const KundaliComputeResult result = _runKundaliKernel(ephemeris_, input);
  // The other charts stay empty, as in a chart made of nothing.
  KundaliModelFields f = *KundaliModel::empty(clock_);
  f.ascendantPlanets = result.ascendantPlanets;
  // Grouped exactly as createAscedantKundali does it, but put straight into the model, since going
  // through the holders would replace the chart other screens show.
  f.ascedantHouses = houseListsOf(*result.ascendantPlanets, &PlanetsFields::houseNumber);
  f.ascendantHouseNumbers = houseSignsFrom(result.ascendantSign);
  f.panchang = models::PanchangController(PanchangRepo::chartPanchang(result.moonLongitude, result.sunLongitude)).panchang();
  f.data = birthData;
  f.createdAt = clock_.now().toLocal();
  f.id = text::uuidV4();
  f.bhavaMadhyas = result.bhavaMadhyas;
  f.kpCuspStarts = result.kpCuspStarts;
  return KundaliModel::create(std::move(f));
}

// Publishes first and reads back second. For a present-moment chart only the ascendant holders are
// rewritten, so most of the fields read below come from the earlier birth chart.
models::KundaliModelPtr CreateKundliRepo::_assembleKundaliFromResult(bool isCurrentKundali,
                                                                     const KundaliDetailModelPtr& birthData,
                                                                     const KundaliComputeResult& result) {
  std::lock_guard<std::recursive_mutex> lock(computing_);
  const PlanetsList& ascendantPlanets = *result.ascendantPlanets;
  createAscedantKundali(result.ascendantSign, ascendantPlanets);

  if (!isCurrentKundali) {
    // This call is what gives the panchang read back below its new value.
    holders_.panchangProvider.updatePanchang(PanchangRepo::chartPanchang(result.moonLongitude, result.sunLongitude));
    holders_.planetsProvider.updatePlanetsList(result.ascendantPlanets);
    createBhavchalitKundali(ascendantPlanets);
    createChandraKundali(result.moonSign, *result.moonPlanets);
    createSuryaKundali(*result.sunPlanets, result.sunSign);
    createHoraKundali(result.ascendantSign, ascendantPlanets);

    // The inputs refuse what would make a division fail, so the divisions
    // are published one by one as they are made: the memory the previous
    // chart's division frees is at hand for the next one's.
    const std::vector<DivisionInput> inputs = divisionInputsOf(ascendantPlanets);
    // Each number in divisions needs a case in ChartStateHolders::divisional, which throws for one
    // it does not know.
    for (const int k : divisions) {
      DivisionResult chart = createDKundali(k, ascendantPlanets, inputs);
      // A struct of references, so the three writes below land in the shared holders although h
      // itself is a local.
      DivisionalHolders h = holders_.divisional(k);
      h.houseNumber.getHouseNumber(std::move(chart.houseNumber));
      h.houses.getHouses(std::move(chart.housesWithPlanets));
      h.planets.setState(std::move(chart.dplanets));
    }
  }
  Telemetry::addBreadcrumb("Kundali generated successfully", "kundali", nullptr, observability::ServiceLevel::info);

  const ChartStateHolders& h = holders_;
  KundaliModelFields f;
  f.ascendantPlanets = result.ascendantPlanets;
  f.bhavChalitHouses = h.bhavChalitHousesProvider.state();
  f.ascedantHouses = h.ascedantHousesProvider.state();
  f.chandraHouses = h.chandraHousesProvider.state();
  // The ninth division goes into the fields named navamsa; its signs and its bodies are filled
  // further down, apart from the other divisions' runs. A new division needs its houses, signs and
  // planets read back here as well as a place in the loop above.
  f.navamsaHouses = h.d9KundaliHouseProvider.state();
  // A present-moment chart carries the birth data too, although only the place and time zone in it
  // were used.
  f.data = birthData;
  f.ascendantHouseNumbers = h.ascendantHouseNumberProvider.state();
  f.moonHouseNumbers = h.moonHouseNumberProvider.state();
  f.panchang = h.panchangProvider.state().panchang();
  f.createdAt = clock_.now().toLocal();
  // A fresh id for each assembly, so computing the same birth data twice gives two distinct
  // models.
  f.id = text::uuidV4();
  f.horaHouses = h.horaKundaliHouseProvider.state();
  f.horaHouseNumbers = h.horaHouseNumberProvider.state();
  f.drekkanaHouses = h.drekkanaKundaliHouseProvider.state();
  f.drekkanaHouseNumbers = h.drekkanHouseNumberProvider.state();
  f.d4Houses = h.d4KundaliHouseProvider.state();
  f.d4HouseNumbers = h.d4HouseNumberProvider.state();
  f.d5Houses = h.d5KundaliHouseProvider.state();
  f.d5HouseNumbers = h.d5HouseNumberProvider.state();
  f.d6Houses = h.d6KundaliHouseProvider.state();
  f.d6HouseNumbers = h.d6HouseNumberProvider.state();
  f.d7Houses = h.d7KundaliHouseProvider.state();
  f.d7HouseNumbers = h.d7HouseNumberProvider.state();
  f.d8Houses = h.d8KundaliHouseProvider.state();
  f.d8HouseNumbers = h.d8HouseNumberProvider.state();
  f.d10Houses = h.d10KundaliHouseProvider.state();
  f.d10HouseNumbers = h.d10HouseNumberProvider.state();
  f.d11Houses = h.d11KundaliHouseProvider.state();
  f.d11HouseNumbers = h.d11HouseNumberProvider.state();
  f.d12Houses = h.d12KundaliHouseProvider.state();
  f.d12HouseNumbers = h.d12HouseNumberProvider.state();
  f.d16Houses = h.d16KundaliHouseProvider.state();
  f.d16HouseNumbers = h.d16HouseNumberProvider.state();
  f.d20Houses = h.d20KundaliHouseProvider.state();
  f.d20HouseNumbers = h.d20HouseNumberProvider.state();
  f.d24Houses = h.d24KundaliHouseProvider.state();
  f.d24HouseNumbers = h.d24HouseNumberProvider.state();
  f.d30Houses = h.d30KundaliHouseProvider.state();
  f.d30HouseNumbers = h.d30HouseNumberProvider.state();
  f.d40Houses = h.d40KundaliHouseProvider.state();
  f.d40HouseNumbers = h.d40HouseNumberProvider.state();
  f.d60Houses = h.d60KundaliHouseProvider.state();
  f.d60HouseNumbers = h.d60HouseNumberProvider.state();
  f.navamsaHouseNumbers = h.d9HouseNumberProvider.state();
  f.d2Planets = h.d2PlanetsProvider.state();
  f.d3Planets = h.d3PlanetsProvider.state();
  f.d4Planets = h.d4PlanetsProvider.state();
  f.d5Planets = h.d5PlanetsProvider.state();
  f.d6Planets = h.d6PlanetsProvider.state();
  f.d7Planets = h.d7PlanetsProvider.state();
  f.d8Planets = h.d8PlanetsProvider.state();
  f.d10Planets = h.d10PlanetsProvider.state();
  f.d11Planets = h.d11PlanetsProvider.state();
  f.d12Planets = h.d12PlanetsProvider.state();
  f.d16Planets = h.d16PlanetsProvider.state();
  f.d20Planets = h.d20PlanetsProvider.state();
  f.d24Planets = h.d24PlanetsProvider.state();
  f.d30Planets = h.d30PlanetsProvider.state();
  f.d40Planets = h.d40PlanetsProvider.state();
  f.d60Planets = h.d60PlanetsProvider.state();
  f.d9Planets = h.d9PlanetsProvider.state();
  f.sunHouseNumbers = h.sunHouseNumberProvider.state();
  f.sunHouses = h.sunHousesProvider.state();
  // These two come from the kernel result and not from the holders, so they belong to this
  // computation even in a present-moment chart.
  f.bhavaMadhyas = result.bhavaMadhyas;
  f.kpCuspStarts = result.kpCuspStarts;
  return KundaliModel::create(std::move(f));
}

void CreateKundliRepo::createAscedantKundali(int ascendantSign, const PlanetsList& ascendantPlanets) {
  holders_.ascendantHouseNumberProvider.setState(houseSignsFrom(ascendantSign));
  holders_.ascedantHousesProvider.getHouses(houseListsOf(ascendantPlanets, &PlanetsFields::houseNumber));
}

// Groups by adjustedHouseNumber where the other charts use houseNumber. No signs are published, as
// this chart has no sign holder.
void CreateKundliRepo::createBhavchalitKundali(const PlanetsList& ascendantPlanets) {
  // The ascendant itself (the first record) has no bhav chalit house.
  holders_.bhavChalitHousesProvider.getHouses(houseListsOf(ascendantPlanets, &PlanetsFields::adjustedHouseNumber, 1));
}

// The bodies arrive with their houses already set in moonPlanets; this only groups them by that
// number, and moonSign serves just the sign list.
void CreateKundliRepo::createChandraKundali(int moonSign, const PlanetsList& moonPlanets) {
  holders_.moonHouseNumberProvider.setState(houseSignsFrom(moonSign));
  holders_.chandraHousesProvider.getHouses(houseListsOf(moonPlanets, &PlanetsFields::houseNumber));
}

// Works as the Moon's builder does, but takes the planets before the sign.
void CreateKundliRepo::createSuryaKundali(const PlanetsList& sunPlanets, int sunSign) {
  holders_.sunHouseNumberProvider.setState(houseSignsFrom(sunSign));
  holders_.sunHousesProvider.getHouses(houseListsOf(sunPlanets, &PlanetsFields::houseNumber));
}

// The ascendant sign is unused: horaChart gets its signs from the records alone, and one call
// yields all three parts, so they match each other.
void CreateKundliRepo::createHoraKundali(int, const PlanetsList& ascendantPlanets) {
  HoraChart hora = horaChart(ascendantPlanets);
  holders_.d2PlanetsProvider.setState(std::move(hora.planets));
  holders_.horaHouseNumberProvider.setState(std::move(hora.houseNumbers));
  holders_.horaKundaliHouseProvider.getHouses(std::move(hora.houses));
}

// Reads the inputs anew on each call, which suits a single division; a loop should prepare them
// once and use the overload below.
DivisionResult CreateKundliRepo::createDKundali(int division, const PlanetsList& ascendantPlanets) {
  return createDKundali(division, ascendantPlanets, divisionInputsOf(ascendantPlanets));
}

DivisionResult CreateKundliRepo::createDKundali(int division, const PlanetsList& ascendantPlanets,
                                                const std::vector<DivisionInput>& inputs) {
  DivisionResult result = divisionalChart(division, ascendantPlanets, inputs);
  // The line is only built when someone reads it.
  if (devLog_) {
    // An empty sign list is logged as 0. Division 9 with sign 5 in house 1 gives the line " 9 5".
    const int first = result.houseNumber->empty() ? 0 : static_cast<int>(result.houseNumber->front());
    std::string line = " ";
    line += std::to_string(division);
    line += ' ';
    line += std::to_string(first);
    devLog(line);
  }
  return result;
}

KalSarpaDetails CreateKundliRepo::getKalSarpaDoshDetails(int houseOfRahu) {
  // The range is checked before the index is formed, so 0 or 13 gives an empty name and never
  // reaches the array. House 3 reads index 2, "Vasuki Kaal Sarpa Yog".
  const std::string name =
      houseOfRahu >= 1 && houseOfRahu <= 12 ? std::string(kKalSarpaNames[static_cast<std::size_t>(houseOfRahu - 1)]) : "";
  return {
      {"isKalsarpaDosh", "No"},
      {"nameOfKalsarpaDosh", name},
      {"define",
       "Kaal Sarpa Yog is an astrological condition in Vedic astrology where all the seven planets (Sun, Moon, Mars, "
       "Mercury, Jupiter, Venus, and Saturn) are positioned between the two shadow planets, Rahu (the North Node of "
       "the Moon) and Ketu (the South Node of the Moon). This alignment is believed to have significant impacts on a "
       "person's life"},
      {"remidies",
       "Performing specific rituals, mantras (like the Maha Mrityunjaya Mantra), visiting temples dedicated to Rahu "
       "and Ketu, wearing gemstones, and conducting charitable acts are some commonly suggested remedies."},
      {"impact",
       "It is traditionally believed that Kaal Sarpa Yog can lead to delays, obstacles, financial losses, health "
       "issues, and strained relationships, depending on the type and the houses involved."},
      {"importantNotes",
       "Not Always Malefic: Modern astrologers often debate the intensity of Kaal Sarpa Yog. It may not always be "
       "malefic, especially if other positive factors or beneficial planetary aspects and placements are present in "
       "the horoscope."},
      {"consultExpert",
       "Given its complexities, it is always advisable to consult a learned astrologer for a detailed and "
       "personalized analysis"},
  };
}

// Works on whole houses, not on longitudes. Every house is re-counted from Rahu's, which makes the
// test independent of where the axis lies: with Rahu in 3 and Ketu in 9, k is 6, houses 4 to 8
// become 1 to 5 and houses 10 to 2 become 7 to 11.
bool CreateKundliRepo::isKalsarpaDosh(const PlanetsList& ascendantPlanets) {
  const models::Planets* rahu = find(ascendantPlanets, "Rahu");
  const models::Planets* ketu = find(ascendantPlanets, "Ketu");
  if (!rahu || !rahu->houseNumber) throw std::invalid_argument("The planet list has no Rahu with a house");
  if (!ketu || !ketu->houseNumber) throw std::invalid_argument("The planet list has no Ketu with a house");
  const int r = static_cast<int>(*rahu->houseNumber);
  // Houses counted from Rahu's: Ketu's splits the circle into two sides.
  const int k = positiveMod(static_cast<int>(*ketu->houseNumber) - r, 12);
  // With both nodes in one house there are no two sides to compare, so the answer is no.
  if (k == 0) return false;
  // Both sides start as possible and a graha can only rule one out. In the example above Mars in 5
  // (offset 2) clears fromKetuToRahu, and Saturn in 10 (offset 7) then clears fromRahuToKetu,
  // giving false.
  bool fromRahuToKetu = true;
  bool fromKetuToRahu = true;
  for (const std::string_view name : {"Sun", "Moon", "Mars", "Mercury", "Jupiter", "Venus", "Saturn"}) {
    const models::Planets* p = find(ascendantPlanets, name);
    // A graha that is absent or has no house is passed over and rules nothing out, unlike a
    // missing Rahu or Ketu, which throws.
    if (!p || !p->houseNumber) continue;
    // The wrap matters for houses numbered below Rahu's: house 2 with Rahu in 3 gives -1, which
    // becomes 11.
    const int o = positiveMod(static_cast<int>(*p->houseNumber) - r, 12);
    if (o == 0 || o == k) continue;
    if (o < k)
      fromKetuToRahu = false;
    else
      fromRahuToKetu = false;
  }
  // True as long as one side survived. If no graha stood off the axis, both flags are still set
  // and the result is true.
  return fromRahuToKetu || fromKetuToRahu;
}

}  // namespace tarvano::chart
