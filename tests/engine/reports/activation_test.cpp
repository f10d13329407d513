/*
 * Checks how running dasha lords and transiting bodies turn into activation reasons for the report
 * domains. The engine tests build a context from fixed natal placements, hang a small synthetic
 * dasha or transit timeline on it, and ask an engine about chosen domains. The result is an
 * ActivationState keyed by domain, whose entries keep dasha and transit reasons apart. Reasons are
 * compared as ordered lists, so changing the order in which an engine emits them fails here even
 * if the set stays the same. The closing tests cover merging two states and the static
 * significator and trigger tables.
 */
#include <gtest/gtest.h>

#include "features/reports/activation.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using transits::TransitBody;

// Sagittarius lagna: Jupiter rules the 1st and the 4th.
const yoga_test::Placements kSagittarius{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                                         .jupiter = 4, .venus = 7, .saturn = 9, .rahu = 2};

// Ten days into a mahadasha its own lord runs at all three levels.
const DateTime kMahaStart = kNow.subtract(Duration::days(10));

// Shortens reasons for comparison: the key is cut after its "_dasha_" or "_transit_" marker and
// the house argument, if there is one, is appended. So "report_activation_dasha_lord" with house
// "4th" becomes "lord 4th". The key must contain one of the two markers, as the offsets 7 and 9
// are their lengths. Input order is kept.
std::vector<std::string> keysOf(const std::vector<ActivationReason>& reasons, std::string_view level = {}) {
  std::vector<std::string> keys;
  for (const auto& r : reasons) {
    const std::string* l = argOf(r.args, "level");
    // With a level given, a reason that carries no level argument is dropped as well, not just one
    // of another level. An empty level keeps everything, which the transit tests rely on.
    if (!level.empty() && (!l || *l != level)) continue;
    const std::string* house = argOf(r.args, "house");
    keys.push_back(r.key.substr(r.key.rfind("_dasha_") != std::string::npos ? r.key.rfind("_dasha_") + 7
                                                                               : r.key.rfind("_transit_") + 9) +
                   (house ? " " + *house : ""));
  }
  return keys;
}

// A domain without reasons has no entry in the state, yet asking for it must still work and yield
// the dormant value, so callers can look up a domain without testing for it first.
TEST(Activation, EmptyTimelinesLeaveEveryDomainDormant) {
  const auto context = contextOf(kSagittarius);
  ASSERT_TRUE(context->dashas->isEmpty());
  const auto state = activationAt(*context, {kReportDomains.begin(), kReportDomains.end()});
  EXPECT_TRUE(state.isEmpty());
  for (auto d : kReportDomains) {
    EXPECT_TRUE(state.of(d).isDormant());
    EXPECT_EQ(state.of(d), DomainActivation::none());
  }
}

// The period starts ten days after the context's own instant, so the default query finds nothing
// running. Passing the start itself as the third argument does find it: the beginning of a
// mahadasha is inclusive.
TEST(Activation, BeforeTheFirstMahadashaNothingRuns) {
  auto context = contextOf(kSagittarius);
  context->dashas = mahadashaOf("Jupiter", kNow.add(Duration::days(10)), 16);
  EXPECT_TRUE(DashaActivationEngine().at(*context, {ReportDomain::education}).isEmpty());
  EXPECT_FALSE(DashaActivationEngine().at(*context, {ReportDomain::education}, kNow.add(Duration::days(10))).isEmpty());
}

// Reasons come in a fixed order: houses ruled, then houses aspected, then the karaka role. Ruling
// a house and aspecting it count separately, which is why the 4th appears twice. Only houses that
// matter to the domain are named: Jupiter also rules the 1st and aspects the 12th, but education
// lists neither while foreign lists both.
TEST(DashaActivation, JupiterMahadashaWithASagittariusLagna) {
  auto context = contextOf(kSagittarius);
  // By the usual Vimshottari proportions the first pratyantardasha of a 16-year period lasts 16 *
  // 16/120 * 16/120 years, about 104 days. Ten days in, Jupiter therefore holds all three levels,
  // and education gets 4 reasons * 3 levels = 12.
  context->dashas = mahadashaOf("Jupiter", kMahaStart, 16);
  const auto state = DashaActivationEngine().at(*context, {ReportDomain::education, ReportDomain::foreign});
  // Jupiter in Cancer (8th) aspects the 12th, 2nd and 4th signs from it.
  EXPECT_EQ(keysOf(state.of(ReportDomain::education).dashaReasons, "maha"),
            (std::vector<std::string>{"lord 4th", "aspects 2nd", "aspects 4th", "karaka"}));
  EXPECT_EQ(keysOf(state.of(ReportDomain::foreign).dashaReasons, "maha"),
            (std::vector<std::string>{"lord 1st", "lord 4th", "aspects 4th", "aspects 12th"}));
  // The antardasha and pratyantardasha of Jupiter within it repeat the reasons.
  EXPECT_EQ(state.of(ReportDomain::education).dashaReasons.size(), 12u);
  // The dasha engine fills only its own half of an entry; transit reasons come from the other
  // engine.
  EXPECT_TRUE(state.of(ReportDomain::education).transitReasons.empty());
  const auto& first = state.of(ReportDomain::education).dashaReasons.front();
  EXPECT_EQ(first.key, "report_activation_dasha_lord");
  // Arguments are compared with their order, so planet, level, house is part of what is fixed
  // here.
  EXPECT_EQ(first.args, (ReportArgs{{"planet", "Jupiter"}, {"level", "maha"}, {"house", "4th"}}));
}

// Saturn stands in the lagna sign and aspects houses 3, 7 and 10, but only the 10th is reported
// for career. It likewise rules the 2nd and the 3rd, and only the 2nd is named. Filtering by
// "antar" shows that the lower levels get the full list too, not a shortened one.
TEST(DashaActivation, SaturnInTheFirstHouseForCareer) {
  auto context = contextOf(kSagittarius);
  context->dashas = mahadashaOf("Saturn", kMahaStart, 19);
  const auto reasons = DashaActivationEngine().at(*context, {ReportDomain::career}).of(ReportDomain::career);
  EXPECT_EQ(keysOf(reasons.dashaReasons, "antar"),
            (std::vector<std::string>{"lord 2nd", "occupies 1st", "aspects 10th", "karaka"}));
}

// A lord can also act through the domain's divisional chart. For career that is the D10, and the
// reason then carries a fourth argument naming the chart, placed after the house.
TEST(DashaActivation, VargaLordNamesTheChartAndKeepsArgumentOrder) {
  // The D10 chart with an Aries lagna: Mars rules its 1st house.
  const yoga_test::Placements d10{.lagna = 1, .sun = 2, .moon = 3, .mars = 4, .mercury = 5,
                                  .jupiter = 6, .venus = 7, .saturn = 8, .rahu = 9};
  auto context = contextOf(
      kSagittarius,
      [&](models::KundaliModelFields& f) {
        // The D10 rows must go into the kundali fields before the context is built, and D10 must
        // also be in the requested list below.
        f.d10Planets = std::make_shared<const models::PlanetsList>(yoga_test::planetRows(d10));
      },
      {Varga::d10});
  ASSERT_TRUE(context->chart(Varga::d10));
  context->dashas = mahadashaOf("Mars", kMahaStart, 7);
  const auto reasons = DashaActivationEngine().at(*context, {ReportDomain::career}).of(ReportDomain::career);
  // The search returns the first match, and the expected arguments below show that this is the
  // mahadasha's reason.
  const auto it = std::find_if(reasons.dashaReasons.begin(), reasons.dashaReasons.end(),
                               [](const auto& r) { return r.key == "report_activation_dasha_varga_lord"; });
  ASSERT_NE(it, reasons.dashaReasons.end());
  EXPECT_EQ(it->args, (ReportArgs{{"planet", "Mars"}, {"level", "maha"}, {"house", "1st"}, {"varga", "D10"}}));
  // Without the D10 view the reason is simply absent.
  auto plain = contextOf(kSagittarius);
  // Both contexts run the same Mars period, so the missing D10 view is the only thing that can
  // remove the reason.
  plain->dashas = context->dashas;
  // Asked of a temporary state, the entry is a copy that outlives it.
  for (const auto& r : DashaActivationEngine().at(*plain, {ReportDomain::career}).of(ReportDomain::career).dashaReasons) {
    EXPECT_NE(r.key, "report_activation_dasha_varga_lord");
  }
}

// An unknown lord name is not an error: it yields an empty list, so the rest of an evaluation can
// go on.
TEST(DashaActivation, ALordOutsideTheGrahasGivesNoReasons) {
  auto context = contextOf(kSagittarius);
  EXPECT_TRUE(DashaActivationEngine::_reasons(*context, ReportDomain::career, "Pluto", "maha").empty());
}

// An ingress counts from its exact instant onwards. Jupiter's falls on the instant and moves it
// from Leo to Virgo; Saturn's is one microsecond later, so Saturn is still in Pisces.
TEST(TransitActivation, SignsFollowIngressesUpToTheInstant) {
  const DateTime ingressAt = kNow.toUtc();
  auto context = contextOf(kSagittarius);
  // Jupiter enters Virgo, the 10th from Sagittarius, exactly at the instant.
  context->transits = transitsOf({{TransitBody::jupiter, 5}, {TransitBody::saturn, 12}},
                                 {ingress(TransitBody::jupiter, 6, ingressAt),
                                  ingress(TransitBody::saturn, 1, ingressAt.add(Duration::microseconds(1)))});
  const auto signs = TransitActivationEngine::_signsAt(*context->transits, kNow);
  EXPECT_EQ(signs.at(TransitBody::jupiter), 6);
  EXPECT_EQ(signs.at(TransitBody::saturn), 12);
  const auto reasons = TransitActivationEngine().at(*context, {ReportDomain::career}).of(ReportDomain::career);
  // Two separate triggers fire for one body: Jupiter transits the 10th house, and that sign also
  // holds natal Mercury, which rules the 10th. Saturn in the 4th adds nothing to career.
  EXPECT_EQ(keysOf(reasons.transitReasons), (std::vector<std::string>{"house 10th", "over_lord 10th"}));
  EXPECT_TRUE(reasons.dashaReasons.empty());
  // Over the natal lord of the 10th (Mercury in Virgo): planet, house, lord.
  EXPECT_EQ(reasons.transitReasons[1].args, (ReportArgs{{"planet", "Jupiter"}, {"house", "10th"}, {"lord", "Mercury"}}));
  // Saturn in Pisces, the 4th, triggers property only.
  const auto property = TransitActivationEngine().at(*context, {ReportDomain::property});
  EXPECT_EQ(keysOf(property.of(ReportDomain::property).transitReasons), std::vector<std::string>{"house 4th"});
}

// One transit is read against two charts. Libra holds natal Venus in the D1 and is the lagna of
// the D9, so marriage gets a reason from each. Love shares the Venus trigger but gets no D9
// reason, although the context has that chart. The 11th house itself is reported for neither.
TEST(TransitActivation, OverNatalPlanetAndVargaHouse) {
  // Venus natal in Libra; Jupiter transits Libra: the 11th from Sagittarius.
  const yoga_test::Placements d9{.lagna = 7, .sun = 2, .moon = 3, .mars = 4, .mercury = 5,
                                 .jupiter = 6, .venus = 7, .saturn = 8, .rahu = 9};
  auto context = contextOf(
      kSagittarius,
      [&](models::KundaliModelFields& f) {
        f.d9Planets = std::make_shared<const models::PlanetsList>(yoga_test::planetRows(d9));
      },
      {Varga::d9});
  // Without any ingress the starting sign simply holds at every instant asked about.
  context->transits = transitsOf({{TransitBody::jupiter, 7}});
  const auto reasons = TransitActivationEngine().at(*context, {ReportDomain::marriage, ReportDomain::love});
  EXPECT_EQ(keysOf(reasons.of(ReportDomain::marriage).transitReasons),
            (std::vector<std::string>{"over_planet", "varga_house 1st"}));
  EXPECT_EQ(reasons.of(ReportDomain::marriage).transitReasons[0].args,
            (ReportArgs{{"planet", "Jupiter"}, {"natal", "Venus"}}));
  EXPECT_EQ(reasons.of(ReportDomain::marriage).transitReasons[1].args,
            (ReportArgs{{"planet", "Jupiter"}, {"house", "1st"}, {"varga", "D9"}}));
  EXPECT_EQ(keysOf(reasons.of(ReportDomain::love).transitReasons), (std::vector<std::string>{"over_planet"}));
}

// For a shared domain each reason list is joined separately, left before right: career gets dasha
// reasons a, b and transit reason c. A domain found on one side only, such as job, is taken over
// unchanged, and the left state's domains lead the order.
TEST(ActivationState, MergeConcatenatesThisStateFirst) {
  const ActivationReason a{"a", {{"planet", "Sun"}}}, b{"b", {{"planet", "Moon"}}}, c{"c", {{"planet", "Mars"}}};
  const ActivationState left({{ReportDomain::career, DomainActivation{{a}, {}}}});
  const ActivationState right(
      {{ReportDomain::career, DomainActivation{{b}, {c}}}, {ReportDomain::job, DomainActivation{{}, {c}}}});
  const auto merged = left.merge(right);
  ASSERT_EQ(merged.byDomain().size(), 2u);
  EXPECT_EQ(merged.byDomain()[0].first, ReportDomain::career);
  EXPECT_EQ(merged.of(ReportDomain::career).dashaReasons, (std::vector<ActivationReason>{a, b}));
  EXPECT_EQ(merged.of(ReportDomain::career).transitReasons, (std::vector<ActivationReason>{c}));
  EXPECT_EQ(merged.of(ReportDomain::job), (DomainActivation{{}, {c}}));
  EXPECT_TRUE(merged.of(ReportDomain::love).isDormant());
}

// Guards the tables against a domain being added without its rows: each one needs significator
// houses and exactly four transit triggers. The domain name is streamed so that a failure tells
// which one is incomplete.
TEST(ActivationTables, EveryDomainHasSignificatorsAndFourTriggers) {
  for (auto d : kReportDomains) {
    EXPECT_FALSE(DomainSignificators::of(d).houses.empty()) << valueName(d);
    EXPECT_EQ(TransitTrigger::of(d).size(), 4u) << valueName(d);
  }
  EXPECT_EQ(DomainSignificators::of(ReportDomain::job).lordHouses, (std::vector<int>{3, 6, 10, 11, 12}));
  // The varga is optional, so code reading this table has to handle a domain without one.
  EXPECT_FALSE(DomainSignificators::of(ReportDomain::wealth).varga);
  EXPECT_EQ(TransitTrigger::of(ReportDomain::health).front().body, TransitBody::saturn);
  EXPECT_EQ(TransitTrigger::of(ReportDomain::health).front().natalPlanets, (std::vector<std::string>{"Sun", "Moon"}));
}

}  // namespace
}  // namespace report_test
