/*
 * Computes a chart for the current day and combines it with the user's natal data into one home
 * record. The notifier's build() and refresh() both go through scheduleLoad(), which gathers the
 * inputs from the container, computes the day chart and hands both to assembleHomeData(). A
 * generation counter decides which scheduled load may still publish. The planets provider computes
 * its own day chart the same way, without going through the notifier.
 */
#include "features/home/home_data.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "time/clock.h"
#include "utils/ac_helpers.h"

namespace tarvano::home {

namespace {

std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// An unset sign number stays none rather than becoming 0, so the scoring can tell an unknown sign
// from a real one.
std::optional<int> signOf(const models::PlanetsPtr& planet) {
  if (!planet || !planet->zodiacNumber) return std::nullopt;
  return static_cast<int>(*planet->zodiacNumber);
}

// Watches the chart, so a provider that calls this is computed again when the user's chart
// changes. Null while the chart is loading, failed or absent.
models::KundaliDetailModelPtr userBirthData(providers::Ref& ref) {
  const auto& user = ref.watch(user_kundali::userKundaliProvider);
  if (!user.hasValue() || !user.value()) return nullptr;
  return user.value()->kundaliDetailModel;
}

}  // namespace

// The repo is given plain references, so the two shared pointers and both holders are locals
// declared before it and outlive it. The birth data must be in the input holder before
// getPersonalKundali() runs.
models::KundaliModelPtr computeDetachedChart(providers::ProviderContainer& container,
                                             const models::KundaliDetailModelFields& birth) {
  const std::shared_ptr<ephemeris::Ephemeris> ephemeris = container.read(kundali::ephemerisProvider);
  const std::shared_ptr<const Clock> clock = container.read(kundali::clockProvider);
  if (!ephemeris || !clock) throw std::runtime_error("the chart engine is not set up");
  const chart::AyanmasMode ayanamsa = container.notifier(kundali::ayanmassModeProvider).mode();
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider input;
  chart::CreateKundliRepo repo(*ephemeris, *clock, holders, input, ayanamsa);
  input.updateKundaliDetailModel(models::KundaliDetailModel::create(birth));
  return repo.getPersonalKundali();
}

// Works with a null chart too: the fields taken from it stay unset, while the weekday's remedy,
// the scores, the personalization and the nudge are still filled.
HomeData assembleHomeData(const models::KundaliModelPtr& dayChart, const HomeInputs& in) {
  HomeData d;
  d.now = in.now;
  d.firstName = in.firstName.empty() ? "there" : in.firstName;
  d.dayChart = dayChart;
  const models::PanchangPtr panchang = dayChart ? dayChart->panchang : nullptr;
  const models::PlanetsList empty;
  const models::PlanetsList& planets = dayChart && dayChart->ascendantPlanets ? *dayChart->ascendantPlanets : empty;
  // Index 0 is the ascendant, 1 the sun and 2 the moon. The size checks let a short list through:
  // with two entries the sun's times are set and the moon's fields stay empty.
  const models::PlanetsPtr sun = planets.size() > 1 ? planets[1] : nullptr;
  const models::PlanetsPtr moon = planets.size() > 2 ? planets[2] : nullptr;
  if (moon) {
    d.moonSign = moon->zodiacSign;
    d.nakshatra = moon->nakshatra;
    d.moonrise = moon->risingTime;
    d.moonset = moon->setingTime;
  }
  if (sun) {
    d.sunrise = sun->risingTime;
    d.sunset = sun->setingTime;
  }
  if (panchang) {
    d.paksha = panchang->moonPaksha;
    d.tithiName = panchang->tithiName;
    d.yoga = panchang->yoga;
    d.karana = panchang->karan;
    d.moonPhase = panchang->moonPhase;
  }
  const Minutes sunriseMin = parseTimeToMinutes(d.sunrise ? std::optional<std::string_view>(*d.sunrise) : std::nullopt);
  const Minutes sunsetMin = parseTimeToMinutes(d.sunset ? std::optional<std::string_view>(*d.sunset) : std::nullopt);
  // The weekday is taken from local time and feeds the day lord, the fallback scores, the remedy
  // and the time windows, so these agree on which day it is.
  const int weekday = in.now.toLocal().weekday();
  const std::string lord = utils::ACHelpers::getDayLord(englishWeekdayName(weekday));
  // "---" is getDayLord's answer for no lord; it is kept out of the record so that readers see an
  // unset value.
  if (lord != "---") d.dayLord = lord;

  // Scores from the natal signs and today's planets come first. When they give no result, the moon
  // phase, paksha and tithi make an energy percentage, which is spread over the life areas by
  // weekday.
  const std::optional<GocharResult> gochar =
      computeGocharScores(signOf(in.natalAscendant), signOf(in.natalMoon), in.natalVenusSign, planets);
  if (gochar) {
    d.scores = gochar->lifeScores;
  } else {
    // Takes the optional by reference because the view points into its string; with a by-value
    // parameter the view would dangle on return.
    const auto view = [](const std::optional<std::string>& s) {
      return s ? std::optional<std::string_view>(*s) : std::nullopt;
    };
    std::optional<int> tithi;
    if (panchang && panchang->tithi) tithi = static_cast<int>(*panchang->tithi);
    d.scores = lifeScoresFor(energyScorePercent(view(d.moonPhase), view(d.paksha), tithi), weekday);
  }
  d.remedy = remedyForWeekday(weekday);
  if (in.natalMoon) d.userMoonSign = nonEmpty(in.natalMoon->zodiacSign);
  if (in.natalAscendant) d.userLagnaSign = nonEmpty(in.natalAscendant->zodiacSign);
  if (in.hasChart) {
    // A named copy, so the string behind the view lives until the call below has returned.
    const std::optional<std::string> moonSign = in.natalMoon ? in.natalMoon->zodiacSign : std::nullopt;
    d.personalization = natalPersonalizationFor(in.dashaLord ? std::optional<std::string_view>(*in.dashaLord)
                                                             : std::nullopt,
                                                moonSign ? std::optional<std::string_view>(*moonSign) : std::nullopt);
  } else {
    d.personalization = personalizationFor(d.moonSign ? std::optional<std::string_view>(*d.moonSign) : std::nullopt);
  }
  // Needs d.scores, so it has to stay after the scoring above.
  const PracticalNudge nudge = practicalNudgeFor(in.now, d.scores);
  d.nudgeArea = nudge.area;
  d.nudgeKey = nudge.key;
  const DayWindows w = dayWindows(sunriseMin, sunsetMin, weekday);
  d.brahmaMuhurat = w.brahmaMuhurat;
  d.abhijitMuhurat = w.abhijitMuhurat;
  d.vijayaMuhurat = w.vijayaMuhurat;
  d.afternoonWindow = w.afternoonWindow;
  d.godhuliWindow = w.godhuliWindow;
  d.rahuKaal = w.rahuKaal;
  return d;
}

const providers::Provider<models::CityData> panchangLocationProvider(
    "panchangLocationProvider", [](providers::Ref& ref) { return resolveCity(userBirthData(ref).get()); });

// The clock is read rather than watched, so the passing of time alone does not compute the planets
// again. An exception from the clock or the engine is logged and becomes an empty list, which
// readers must expect.
const providers::Provider<models::PlanetsList> gocharPlanetsProvider(
    "gocharPlanetsProvider", [](providers::Ref& ref) -> models::PlanetsList {
      const models::CityData place = resolveCity(userBirthData(ref).get());
      try {
        const DateTime now = ref.read(kundali::clockProvider)->now();
        const models::KundaliModelPtr chart = computeDetachedChart(ref.container(), dayChartInput(place, now));
        if (chart && chart->ascendantPlanets) return *chart->ascendantPlanets;
      } catch (const std::exception& e) {
        qDebug().noquote() << "gocharPlanetsProvider failed:" << e.what();
      }
      return {};
    });

// Raising the generation first makes a load still waiting from an earlier build give up. The
// watched values are not used here; the load reads them afresh when it runs.
HomeDataValue HomeDataNotifier::build() {
  ++generation_;
  // Watched so a new chart or profile loads the day again.
  ref().watch(user_kundali::userKundaliProvider);
  ref().watch(accounts::userProvider);
  ref().watch(accounts::astrologyUserProvider);
  scheduleLoad();
  return HomeDataValue::loading();
}

void HomeDataNotifier::refresh() {
  ++generation_;
  setState(HomeDataValue::loading());
  scheduleLoad();
}

// Each load remembers the generation it was scheduled under. Two quick refreshes from generation 1
// schedule loads for 2 and 3; the first then finds 3 and returns, so one load runs. The timer is
// bound to this object and does not fire after its destruction.
void HomeDataNotifier::scheduleLoad() {
  const std::uint64_t generation = generation_;
  // One turn of the event loop first, so the page shows its loading state
  // before the ephemeris is asked.
  QTimer::singleShot(0, this, [this, generation] {
    if (generation != generation_) return;
    setState(HomeDataValue::guard([&] {
      providers::ProviderContainer& c = ref().container();
      HomeInputs in;
      in.now = c.read(kundali::clockProvider)->now().toLocal();
      // The profile's name, else the signed-in account's: a profile made
      // before signing in has none.
      const auto firstWord = [](const std::string& name) {
        // For "  First Last" start is 2 and the next blank is at 7, so 5 characters are taken:
        // "First". With no later blank the length is huge and substr stops at the end of the text.
        // A name of blanks only gives an empty string, so the next source is tried.
        const auto start = name.find_first_not_of(" \t\n\r");
        if (start == std::string::npos) return std::string();
        return name.substr(start, name.find_first_of(" \t\n\r", start) - start);
      };
      std::string first;
      const auto& user = c.read(accounts::userProvider);
      if (user.hasValue() && user.value()) first = firstWord(user.value()->name);
      if (first.empty()) {
        if (const models::AstrologyUserPtr& account = c.read(accounts::astrologyUserProvider)) {
          first = firstWord(account->displayName);
        }
      }
      // With no name from either source the default "there" in HomeInputs stands.
      if (!first.empty()) in.firstName = first;
      const auto& userChart = c.read(user_kundali::userKundaliProvider);
      models::KundaliDetailModelPtr birth;
      if (userChart.hasValue() && userChart.value()) {
        birth = userChart.value()->kundaliDetailModel;
        // Set even if the chart carries no birth details: it selects the natal personalization,
        // while the place is resolved separately from birth.
        in.hasChart = true;
      }
      models::KundaliModelPtr dayChart;
      // A failed chart is caught here, so the page still gets a record built from the other inputs
      // instead of an error.
      try {
        dayChart = computeDetachedChart(c, dayChartInput(resolveCity(birth.get()), in.now));
      } catch (const std::exception& e) {
        qDebug().noquote() << "Home panchang load failed:" << e.what();
      }
      in.natalMoon = c.read(user_kundali::userMoonPlanetProvider);
      in.natalAscendant = c.read(user_kundali::userAscendantPlanetProvider);
      if (const models::PlanetsPtr venus = c.read(user_kundali::userNatalPlanetsByNameProvider).find("Venus")) {
        in.natalVenusSign = signOf(venus);
      }
      if (const auto& dasha = c.read(user_kundali::currentMahadashaProvider)) in.dashaLord = dasha->lord;
      return assembleHomeData(dayChart, in);
    }));
  });
}

const providers::NotifierProvider<HomeDataNotifier> homeDataProvider("homeDataProvider");

}  // namespace tarvano::home
