// Life intents and line texts, and the screen-state rules below Qt: which
// charts are offered, which one is shown, the body selection and the lines
// searched for places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "features/astrocartography/acg_intent.h"
#include "features/astrocartography/acg_options.h"
#include "models/kundali_detail_model.h"

namespace tarvano::astrocartography {
namespace {

using B = AcgBody;
using A = AcgAngle;

TEST(Intents, LinesBodiesAndLabels) {
  // An intent matches a pair of body and angle, not a body alone: Venus belongs to love on the
  // descendant but not on the midheaven. The line needs no points for this.
  EXPECT_TRUE(intentMatches(AcgIntent::love, AcgLine{B::venus, A::dsc, {}}));
  EXPECT_FALSE(intentMatches(AcgIntent::love, AcgLine{B::venus, A::mc, {}}));
  // Each body is listed once, however many of its lines the intent has: love has three Venus
  // lines, and its five lines give three bodies.
  EXPECT_EQ(intentBodies(AcgIntent::love), (AcgBodySet{B::venus, B::moon, B::jupiter}));
  EXPECT_EQ(intentBodies(AcgIntent::health), (AcgBodySet{B::sun, B::mars, B::jupiter}));
  EXPECT_EQ(intentBodies(AcgIntent::career), (AcgBodySet{B::sun, B::jupiter, B::saturn, B::pluto}));
  EXPECT_EQ(intentBodies(AcgIntent::finalRest), (AcgBodySet{B::ketu, B::saturn, B::neptune, B::jupiter}));
  EXPECT_EQ(intentLabelKey(AcgIntent::freshStart), "acg_intent_fresh_start");
  EXPECT_EQ(intentLabelKey(AcgIntent::finalRest), "acg_intent_final_rest");
  EXPECT_EQ(intentLabelKey(AcgIntent::money), "acg_intent_money");

  // A line shared by several intents counts once in this set, so the total below is the number of
  // different lines in use, out of the 48 pairs of body and angle.
  std::set<AcgLineKind> distinct;
  int withJupiter = 0;
  for (AcgIntent intent : kAcgIntents) {
    const auto& lines = intentLines(intent);
    EXPECT_GE(lines.size(), 3u) << intentName(intent);
    distinct.insert(lines.begin(), lines.end());
    // The bool adds 0 or 1, which counts the intents that include Jupiter. This total and the one
    // for distinct lines pin the whole table, so a changed intent may need both numbers updated.
    withJupiter += containsBody(intentBodies(intent), B::jupiter);
  }
  EXPECT_EQ(distinct.size(), 29u);
  EXPECT_EQ(withJupiter, 9);
}

TEST(Interpretations, KeysAndKeywordSplitting) {
  // Stands in for the translator: one key has a text and all others come back unchanged, which
  // lets the checks below read the very key that was asked for.
  const auto tr = [](const std::string& key) {
    if (key == "acg_keywords_mars") return std::string("  drive, ,courage ,, action  ");
    return key;
  };
  // The text splits at its commas into five pieces, two of them blank. Blank pieces are dropped
  // and the others lose their outer spaces.
  EXPECT_EQ(AcgInterpretations::keywordsFor(B::mars, tr), (std::vector<std::string>{"drive", "courage", "action"}));
  // A missing key comes back as the key: one word.
  EXPECT_EQ(AcgInterpretations::keywordsFor(B::ketu, tr), (std::vector<std::string>{"acg_keywords_ketu"}));
  EXPECT_TRUE(AcgInterpretations::splitKeywords(" , ,").empty());
  EXPECT_EQ(AcgInterpretations::paragraphFor(B::sun, A::mc, tr), "acg_interp_sun_mc");
  EXPECT_EQ(AcgInterpretations::angleHintFor(A::dsc, tr), "acg_angle_hint_dsc");
}

// A complete birth record; the tests vary the name, latitude and city and keep the rest fixed, so
// two calls with the same name and latitude describe the same birth.
models::KundaliDetailModelPtr detail(const std::string& name, double latitude = 18.52,
                                     std::optional<std::string> city = "Pune") {
  models::KundaliDetailModelFields f;
  f.name = name;
  f.city = std::move(city);
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = 3.5;
  f.latitude = latitude;
  f.longitude = 73.86;
  return models::KundaliDetailModel::create(f);
}

TEST(ChartOptions, InputsFromBirthData) {
  // The pointer returned by detail() is a temporary that is gone after this statement, so the
  // input must not depend on it in the checks that follow.
  const auto input = acgInputFromDetail(detail("  Asha \t").get(), 27);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->name, "Asha");
  EXPECT_EQ(input->year, 1990);
  EXPECT_EQ(input->hour, 3.5);
  EXPECT_EQ(input->siderealMode, 27);
  EXPECT_EQ(input->place, "Pune");

  EXPECT_FALSE(acgInputFromDetail(nullptr, 1));
  // Copies the fields of a complete record, lets the callback change them and builds a new model,
  // so an empty result can only come from that change.
  const auto without = [](auto drop) {
    models::KundaliDetailModelFields f = *detail("x");
    drop(f);
    return acgInputFromDetail(models::KundaliDetailModel::create(f).get(), 1);
  };
  using F = models::KundaliDetailModelFields;
  EXPECT_FALSE(without([](F& f) { f.year.reset(); }));
  EXPECT_FALSE(without([](F& f) { f.month.reset(); }));
  EXPECT_FALSE(without([](F& f) { f.day.reset(); }));
  EXPECT_FALSE(without([](F& f) { f.time.reset(); }));
  EXPECT_FALSE(without([](F& f) { f.latitude.reset(); }));
  EXPECT_FALSE(without([](F& f) { f.longitude.reset(); }));
  // A latitude that is present but not a number is refused like a missing one.
  EXPECT_FALSE(without([](F& f) { f.latitude = std::nan(""); }));
  // Name and city are not needed for a chart: a missing name becomes an empty string, a missing
  // city stays an empty optional.
  const auto unnamed = without([](F& f) {
    f.name.reset();
    f.city.reset();
  });
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->name, "");
  EXPECT_FALSE(unnamed->place);
}

TEST(ChartOptions, OwnChartFirstAndListedOnce) {
  const auto own = detail("Asha", 18.52, "Pune");
  const auto ownCopy = detail("Asha", 18.52, "Elsewhere");  // same birth data
  const auto ravi = detail("Ravi", 28.6);
  const auto raviTwin = detail("Ravi", 28.6);
  // With no fields set there is no birth data to make an input from, so this chart is left out of
  // the options.
  const auto broken = models::KundaliDetailModel::create({});

  // Of the five charts, ownCopy is dropped because it equals the own chart in all but the city,
  // which does not count in the comparison, and broken because it gives no input. Three remain.
  const auto options = acgChartOptions(own.get(), {ravi.get(), ownCopy.get(), broken.get(), raviTwin.get()}, 1);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].name, "Asha");
  EXPECT_EQ(options[1].name, "Ravi");
  EXPECT_EQ(options[2].name, "Ravi");  // saved charts are not compared with each other

  // With no own chart to compare with, the copy is offered like any saved chart; its city proves
  // which record was used.
  const auto withoutOwn = acgChartOptions(nullptr, {ownCopy.get(), ravi.get()}, 1);
  ASSERT_EQ(withoutOwn.size(), 2u);
  EXPECT_EQ(withoutOwn[0].place, "Elsewhere");
  EXPECT_TRUE(acgChartOptions(nullptr, {}, 1).empty());

  // The shown chart: the selection while it is offered, else the first.
  EXPECT_EQ(resolveAcgInput(options[1], options)->name, "Ravi");
  EXPECT_EQ(resolveAcgInput(std::nullopt, options)->name, "Asha");
  // Another ayanamsa makes every option a new input; the old selection is
  // ignored.
  const auto lahiri = acgChartOptions(own.get(), {ravi.get()}, 1);
  const auto raman = acgChartOptions(own.get(), {ravi.get()}, 3);
  // The old selection is Ravi with mode 1, and no option with mode 3 equals it. The result is the
  // first option, Asha, and not Ravi under the new mode.
  EXPECT_EQ(resolveAcgInput(lahiri[1], raman)->siderealMode, 3);
  EXPECT_EQ(resolveAcgInput(lahiri[1], raman)->name, "Asha");
  // With nothing offered there is no chart to show, even when a selection is given.
  EXPECT_FALSE(resolveAcgInput(lahiri[0], {}));
}

TEST(BodySelection, ToggleAppendsOrRemovesAndSearchLinesFollowTheIntent) {
  const AcgBodySet love{B::venus, B::moon, B::jupiter};
  EXPECT_EQ(toggledBodies(love, B::moon), (AcgBodySet{B::venus, B::jupiter}));
  // Switching a body off and on again moves it to the end; it does not return to its old place.
  EXPECT_EQ(toggledBodies(toggledBodies(love, B::moon), B::moon), (AcgBodySet{B::venus, B::jupiter, B::moon}));
  // Ketu is dropped because it is not available, and the Moon is not added merely because it is.
  EXPECT_EQ(availableSelection({B::ketu, B::sun}, {B::sun, B::moon}), (AcgBodySet{B::sun}));

  AcgChart chart;
  // One line for each pair of body and angle, without points: the selection below goes by body and
  // angle alone.
  for (AcgBody b : kAcgBodies)
    for (AcgAngle a : kAcgAngles) chart.lines.push_back({b, a, {}});
  const AcgBodySet all(kAcgBodies.begin(), kAcgBodies.end());
  // Without an intent every line of the selected bodies is searched, here 12 bodies with 4 angles
  // each.
  EXPECT_EQ(placeSearchLines(chart, all, std::nullopt).size(), 48u);
  const auto love_lines = placeSearchLines(chart, all, AcgIntent::love);
  std::vector<std::string> ids;
  for (const AcgLine& l : love_lines) ids.push_back(l.id());
  // Chart order, not the intent's order.
  EXPECT_EQ(ids, (std::vector<std::string>{"moon_dsc", "venus_ic", "venus_asc", "venus_dsc", "jupiter_dsc"}));
  // The Sun's line comes first although Ketu is named first, since the lines keep the chart's
  // order.
  EXPECT_EQ(chart.forBodies({B::ketu, B::sun}).front().id(), "sun_mc");
  // An empty selection means no lines, not all of them.
  EXPECT_EQ(chart.forBodies({}).size(), 0u);
}

}  // namespace
}  // namespace tarvano::astrocartography
